// The devices of a route request whose topography format is older than the graph search of this library was made
// for. The primitive settings of the route requests hold one: compiling a route adds its devices, and the set keeps
// each older device's record, with whatever owns it, so that the topography stays loaded while the settings live.
//
// Its external form is u32 4 (the header size), u32 count and count × {GUID, u32}. Nothing that is read back is
// kept: writers always write the empty form, and a reader skips what it finds.
//
// A set serves one thread at a time. The operations that take a status do nothing when it already holds an error.

#pragma once

#include "platform/object/objectStreams.h"
#include "platform/object/tGUID.h"
#include "platform/status/tStatus2.h"
#include "qbskw/export.h"
#include "qbskw/topographyInformation.h"

#include <cstddef>
#include <map>
#include <memory>

namespace nQBSKW230 {

/// The first topography format that the set does not take in.
inline constexpr uint32_t kCurrentTopographyFormat = 0x0100400A;

class QBSKW_API t210DeviceTopographies
{
public:
    t210DeviceTopographies();
    /// Copies throw std::bad_alloc when memory runs out; `assign` is the form that reports it in a status.
    t210DeviceTopographies(const t210DeviceTopographies& other);
    t210DeviceTopographies& operator=(const t210DeviceTopographies& other);
    virtual ~t210DeviceTopographies();

    /// Takes a copy of the other set's devices. When memory runs out this set is left as it was, with
    /// kStatusMemoryFull.
    void assign(const t210DeviceTopographies& other, nQBHASK100::tStatus2& status);

    /// Takes in the device when its topography format is older than kCurrentTopographyFormat (a device whose
    /// topography cannot be had counts as older), by making it a routing session through the process's facade.
    /// Fails when the topography of an older device cannot be had: the facade's error for it, kStatusNullPointer for
    /// a topography object that gives no record, or kStatusMemoryFull; the set is then as it was. The null GUID and a
    /// device already held change nothing.
    void addDevice(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status);

    /// Writes the empty form: u32 4, u32 0.
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const;

    /// Reads and drops one external form; the set does not change. Data that ends early gives kStatusEndOfData.
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status);

    size_t size() const { return devices_.size(); }
    bool contains(const nQBLYX100::tGUID& device) const { return devices_.count(device) != 0; }

private:
    // Each record shares the ownership of what keeps it alive.
    std::map<nQBLYX100::tGUID, std::shared_ptr<const nQBSKW210::tTopographyInformation>> devices_;
};

} // namespace nQBSKW230
