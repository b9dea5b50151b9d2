// The terminal-name service of one host. Callers name a terminal fully, as a slash, the device name, a slash and the
// terminal name (/Dev1/PFI0), or bare (PFI0) on a default device given by GUID. The service splits and builds such
// names, resolves them to a device and a terminal, tells whether two names denote one physical terminal, gives the
// canonical (alias-free) name of a terminal, maps names to terminal identifiers and back and tests group membership.
//
// Wide names are UTF-16; narrow terminal names are byte strings, widened byte by byte. Every operation takes the
// caller's status last and does nothing, returning its output unchanged, when the status already holds an error.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/status/tStatus2.h"
#include "qbskw/export.h"
#include "qbskw/terminalIdentifier.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQBSKW220 {

/// One object keeps the device of its last lookup, so it serves one thread at a time. Terminal identifiers are the
/// vertex and alias ordinal of the device's topography; for a device that only the routing coordinator knows they are
/// the coordinator terminal's 64-bit number, its low half in `vertex`.
///
/// The codes that the utilities set themselves: kStatusTerminalNotFound for a name that must be full and is not, and
/// for an identifier or terminal that the device lacks; kStatusDriverDeviceGUIDNotFound for the all-zero GUID where a
/// device is needed; kStatusMemoryFull. A device name that neither the runtime nor the coordinator knows gives the
/// runtime's error for it (kStatusDeviceNameNotFound); the coordinator's and the kernel-side service's failures arrive
/// as they report them.
class QBSKW_API iTerminalUtilities
{
public:
    virtual ~iTerminalUtilities() = default;

    /// The full name of a terminal of the device. A name that begins with '/' is taken as full already; an empty name
    /// gives the device's own prefix, "/Dev1/".
    virtual std::u16string& fullyQualifiedName(const nQBLYX100::tGUID& device, const std::string& name,
                                               std::u16string& out, nQBHASK100::tStatus2& status) = 0;

    /// The same for a wide name, except that an empty name stays empty.
    virtual std::u16string& fullyQualifiedName(const std::u16string& name, const nQBLYX100::tGUID& device,
                                               std::u16string& out, nQBHASK100::tStatus2& status) = 0;

    /// The device and terminal that a name denotes: a full name is split, any other name is on the default device.
    virtual void resolveTerminal(const std::u16string& name, const nQBLYX100::tGUID& defaultDevice,
                                 nQBLYX100::tGUID& device, std::string& terminal, nQBHASK100::tStatus2& status) = 0;

    /// Splits a full name and looks its device up by name. A name that is not full fails and leaves `terminal` alone;
    /// a device that nobody knows leaves `device` all zero and still gives the terminal part.
    virtual void splitTerminalName(const std::u16string& name, nQBLYX100::tGUID& device, std::string& terminal,
                                   nQBHASK100::tStatus2& status) = 0;

    /// 1 when the two names denote one physical terminal (an alias and its terminal, or two ends of a wire between
    /// partner devices), else 0.
    virtual uint32_t areTerminalsEquivalent(const std::u16string& a, const std::u16string& b,
                                            const nQBLYX100::tGUID& defaultDevice, nQBHASK100::tStatus2& status) = 0;

    /// The primary name of the terminal that the name denotes; with `qualify` non-zero, as a full name that keeps the
    /// caller's device part as it was written.
    virtual std::u16string& canonicalName(const std::string& name, const nQBLYX100::tGUID& defaultDevice,
                                          std::u16string& out, uint32_t qualify, nQBHASK100::tStatus2& status) = 0;
    virtual std::u16string& canonicalName(const std::u16string& name, const nQBLYX100::tGUID& defaultDevice,
                                          std::u16string& out, uint32_t qualify, nQBHASK100::tStatus2& status) = 0;

    /// The first of `names`, all on the default device, that denotes the same terminal as `name`; the end when none
    /// does, or when `name` is on another device.
    virtual std::vector<std::string>::const_iterator findEquivalent(const std::u16string& name,
                                                                    const nQBLYX100::tGUID& defaultDevice,
                                                                    const std::vector<std::string>& names,
                                                                    nQBHASK100::tStatus2& status) = 0;

    /// The identifier of a terminal of the device: {0, 0} for an empty name, kNoTerminal for a name that the device
    /// lacks or hides.
    virtual nQBSKW230::tTerminalIdentifier terminalId(const nQBLYX100::tGUID& device, const std::string& name,
                                                      nQBHASK100::tStatus2& status) = 0;

    /// The terminal name that an identifier of the device stands for.
    virtual void terminalName(const nQBLYX100::tGUID& device, const nQBSKW230::tTerminalIdentifier& id,
                              std::string& name, nQBHASK100::tStatus2& status) = 0;

    /// Whether the vertex is a member of the device's terminal group of that name.
    virtual bool isTerminalInGroup(const nQBLYX100::tGUID& device, uint32_t vertex, const std::string& group,
                                   nQBHASK100::tStatus2& status) = 0;
};

/// Makes and destroys terminal utilities. The caller owns what it is given and gives it back to
/// `destroyTerminalUtilities` (or deletes it through its virtual destructor).
class QBSKW_API tTerminalUtilitiesFactory
{
public:
    tTerminalUtilitiesFactory() = delete;

    /// Utilities for this host; null when the status holds an error already or there is no memory for them.
    static iTerminalUtilities* createTerminalUtilities(nQBHASK100::tStatus2& status);

    /// Utilities for the host when `remote` is non-zero, otherwise for this host (the host is then not looked at).
    /// An object is returned even when building it left an error in the status; the caller owns it either way.
    static iTerminalUtilities* createTerminalUtilities(uint32_t remote, const std::u16string& host,
                                                       nQBHASK100::tStatus2& status);

    /// Destroys the object (null is allowed) and clears the pointer. With an error in the status it does nothing: the
    /// object stays alive and the pointer as it was.
    static void destroyTerminalUtilities(iTerminalUtilities*& utilities, nQBHASK100::tStatus2& status);
};

} // namespace nQBSKW220
