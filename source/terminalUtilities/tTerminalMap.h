// One device's terminal table as route requests see it: names to terminal identifiers and back, the flags a route
// needs, canonical names and group membership, all under the device's terminal-set mask.

#pragma once

#include "source/skwFacade/tDeviceTopographyReference.h"
#include "source/topography/tTopographyInformationWrapper.h"

#include <string>

namespace nQBSKW210 {
class iTopography;
}

namespace nQBSKW230 {

/// Empty until a device is loaded. Every operation with a status does nothing under an error and returns its neutral
/// value. A map belongs to one caller at a time.
class tTerminalMap
{
public:
    tTerminalMap();
    tTerminalMap(const tTerminalMap&) = delete;
    tTerminalMap& operator=(const tTerminalMap&) = delete;
    virtual ~tTerminalMap();

    /// Loads the device's topography from this host's cache (`remote` 0) or from another host. On any failure the map
    /// keeps what it had.
    virtual void loadForDevice(const tGUID& device, uint32_t remote, const std::string& host, tStatus2& status);

    /// kNoTerminal for a name that the device lacks or its mask hides; no error either way.
    virtual void getTerminalIdentifier(const std::string& name, tTerminalIdentifier& out, tStatus2& status) const;

    /// The name that `id` identifies; kStatusTerminalNotFound and an empty `out` when there is none.
    virtual void getTerminalName(const tTerminalIdentifier& id, std::string& out, tStatus2& status) const;

    /// Entries of the name table: names, not vertices.
    virtual uint32_t getTerminalNameCount() const;

    virtual bool isTerminalUnmasked(uint32_t vertex, tStatus2& status) const;
    virtual bool isPublic(uint32_t vertex, tStatus2& status) const;
    virtual bool isAdvanced(uint32_t vertex, tStatus2& status) const;

    /// Stands for a property that no device has.
    virtual bool isAlwaysFalse(uint32_t vertex, tStatus2& status) const;

    /// The flag that only the topography's producer gives a meaning to.
    virtual bool hasFlag0x01(uint32_t vertex, tStatus2& status) const;
    virtual bool isSource(uint32_t vertex, tStatus2& status) const;
    virtual bool isDestination(uint32_t vertex, tStatus2& status) const;

    /// The primary name of the name's vertex, widened. An unknown or hidden name gives kStatusTerminalNotFound,
    /// described with the name, and leaves `out` alone.
    virtual std::u16string& getCanonicalName(const std::string& name, std::u16string& out, tStatus2& status) const;
    virtual std::u16string& getCanonicalNameWide(const std::u16string& name, std::u16string& out,
                                                 tStatus2& status) const;

    /// Whether the vertex is a member of the first group of that name.
    virtual bool isTerminalInGroup(uint32_t vertex, const std::string& group, tStatus2& status) const;

    const tTopographyInformationWrapper& wrapper() const { return wrapper_; }
    const tGUID& device() const { return deviceReference_.device(); }

private:
    bool hasFlag(uint32_t vertex, uint32_t flag, const tStatus2& status) const;
    tTerminalIdentifier findUnmasked(const std::string& name, tStatus2& status) const;

    tTopographyInformationWrapper wrapper_;
    tDeviceTopographyReference deviceReference_;
};

} // namespace nQBSKW230
