// The facade: the routing library's door for whatever concerns whole devices and immediate connections. Driver
// libraries and tools reset terminals, make and break immediate connections, ask for a device's topography, its
// trigger buses or its attributes, and query terminal paths, on this host or on another one.
//
// `nQBSKW220::iSKWFacade` is the process's one facade, from `getSingleton`. `nQBSKW230::iSKWRemotableFacade` is the
// part that can be served for another host: the facade implements it for this host, and a network facade for another.
//
// Every operation takes the caller's status last (the path queries excepted, which take their option after it) and
// does nothing when it already holds an error. A wide name is a full terminal name in UTF-16: a slash, the device
// name, a slash and the terminal name. A host is a host name, empty for this host.

#pragma once

#include "platform/object/tClass.h"
#include "platform/object/tGUID.h"
#include "platform/status/tStatus2.h"
#include "qbskw/export.h"
#include "qbskw/topography.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQBSKW210 {
class tRoutingSession;
} // namespace nQBSKW210

namespace nQBSKW230 {
/// A device and two words about it: a hop of a terminal path (its terminal index in `first`), a device removal (its
/// acknowledgement cookie in `first`), or a terminal of a device (its vertex in `first`, its alias ordinal in
/// `second`). `second` does not travel in a path or a removal.
struct tDeviceIdRecord
{
    nQBLYX100::tGUID device;
    uint32_t first = 0;
    uint32_t second = 0;

    friend bool operator==(const tDeviceIdRecord&, const tDeviceIdRecord&) = default;
};

/// A terminal of a device and the matching terminal of its partner device.
struct tPartnerTerminalPair;
} // namespace nQBSKW230

namespace nQBSKW220 {

class QBSKW_API iSKWFacade
{
public:
    /// The process's facade, from the library's load to its unload. Callers never delete it.
    static iSKWFacade& getSingleton();

    virtual ~iSKWFacade() = default;

    /// Returns the terminal to its undriven state: through the routing coordinator when the redirection settings hand
    /// its device to the coordinator, otherwise through the kernel-side service. A name that is not a full one, or
    /// that its device does not have or hides, gives kStatusTerminalNotFound (replacing a warning that `status` held);
    /// a device that nobody knows gives the device lookup's error; the coordinator's and the service's own failures
    /// arrive as they report them.
    virtual void resetTerminal(const std::u16string& terminal, nQBHASK100::tStatus2& status) = 0;

    /// Hands the device to the kernel-side service's device operation, which the service defines.
    virtual void deviceOperation(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0;

    /// Drives `destination` from `source` at once; `disconnectImmediate` undoes it the same way. A route that the
    /// redirection settings hand to the routing coordinator is made on the coordinator's immediate session; any other
    /// is compiled here and made by the kernel-side service. `option` may hold the inversion bit 0x2 alone: a route
    /// kept here refuses any other bit with kStatusInvalidSignalModifiers. A terminal connected to itself, under any of
    /// its names, is kStatusIdenticalTerminals; an end that cannot be resolved is kStatusSourceNotFound or
    /// kStatusDestinationNotFound (a connection may give a more specific code that says why the device lacks it); a
    /// name that is not a full one is kStatusTerminalNotFound.
    virtual void connectImmediate(const std::u16string& source, const std::u16string& destination, uint32_t option,
                                  nQBHASK100::tStatus2& status) = 0;
    virtual void disconnectImmediate(const std::u16string& source, const std::u16string& destination,
                                     nQBHASK100::tStatus2& status) = 0;

    /// A new routing session of the older interface, which the caller owns; null on failure, with the error of
    /// fetching the device's topography or kStatusMemoryFull.
    virtual nQBSKW210::tRoutingSession* createRoutingSession(const nQBLYX100::tGUID& device,
                                                             uint8_t integrateReservations,
                                                             nQBHASK100::tStatus2& status) = 0;

    /// The address of the device's node in the platform device tree (an nQBVOS::iDeviceTreeNode); 0 for none or on
    /// failure.
    virtual uint64_t getDeviceTreeNode(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0;

    /// The class of the route primitive settings; empty while it is not registered.
    virtual nQBLYX100::tClass getPrimitiveSettingsClass() = 0;

    /// The trailer flag of the device's topography: 1 for a format that predates the flag; 0 on failure.
    virtual uint32_t getTopographyTrailerFlag(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0;

    /// The hops of a path between two terminals, and a value that the kernel-side service adds to them. The first
    /// form is the service's first kind of path, the second its other kind.
    virtual void queryTerminalPath1(const nQBLYX100::tGUID& sourceDevice, uint32_t sourceTerminal,
                                    const nQBLYX100::tGUID& destinationDevice, uint32_t destinationTerminal,
                                    std::vector<nQBSKW230::tDeviceIdRecord>& path, uint32_t& value,
                                    nQBHASK100::tStatus2& status, uint32_t option) = 0;
    virtual void queryTerminalPath0(const nQBLYX100::tGUID& sourceDevice, uint32_t sourceTerminal,
                                    const nQBLYX100::tGUID& destinationDevice, uint32_t destinationTerminal,
                                    std::vector<nQBSKW230::tDeviceIdRecord>& path, uint32_t& value,
                                    nQBHASK100::tStatus2& status, uint32_t option) = 0;

    /// The same on a host, through its network facade, with the network's failures beside the codes above. A route on
    /// another host never goes to this host's coordinator; an empty host is this host.
    virtual void connectImmediateOnHost(const std::string& host, const std::u16string& source,
                                        const std::u16string& destination, uint32_t option,
                                        nQBHASK100::tStatus2& status) = 0;
    virtual void disconnectImmediateOnHost(const std::string& host, const std::u16string& source,
                                           const std::u16string& destination, nQBHASK100::tStatus2& status) = 0;

    /// The path queries of another host (this host for an empty one), with the network's failures beside the
    /// service's.
    virtual void queryTerminalPathOnHost1(const std::string& host, const nQBLYX100::tGUID& sourceDevice,
                                          uint32_t sourceTerminal, const nQBLYX100::tGUID& destinationDevice,
                                          uint32_t destinationTerminal, std::vector<nQBSKW230::tDeviceIdRecord>& path,
                                          uint32_t& value, nQBHASK100::tStatus2& status, uint32_t option) = 0;
    virtual void queryTerminalPathOnHost0(const std::string& host, const nQBLYX100::tGUID& sourceDevice,
                                          uint32_t sourceTerminal, const nQBLYX100::tGUID& destinationDevice,
                                          uint32_t destinationTerminal, std::vector<nQBSKW230::tDeviceIdRecord>& path,
                                          uint32_t& value, nQBHASK100::tStatus2& status, uint32_t option) = 0;

    /// The device's trigger buses as bits: bit 0 the PXI trigger bus, bit 6 the inter-board trigger bus. The value is
    /// the kernel-side service's, passed through, also when the service reports an error with it; 0 when the status
    /// already holds an error or the service's answer does not come back whole.
    virtual uint32_t getTriggerBusMask(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0;
};

} // namespace nQBSKW220

namespace nQBSKW230 {

class QBSKW_API iSKWRemotableFacade
{
public:
    virtual ~iSKWRemotableFacade() = default;

    /// A copy of the device's topography object, which the caller owns, and the device's terminal-set mask. Returns
    /// `topography`, which is left empty on failure: the error of fetching the topography, or kStatusWrongClass when
    /// the copy is no topography.
    virtual nQBLYX100::tOwned<nQBSKW210::iTopography>&
    getTopography(nQBLYX100::tOwned<nQBSKW210::iTopography>& topography, const nQBLYX100::tGUID& device,
                  uint32_t& deviceMask, nQBHASK100::tStatus2& status) = 0;

    /// The name of the device's topography class, and its terminal-set mask.
    virtual void getTopographyClassName(const nQBLYX100::tGUID& device, std::string& className, uint32_t& deviceMask,
                                        nQBHASK100::tStatus2& status) = 0;

    /// The attribute words that the kernel-side service reports for a device, or the value given on failure.
    virtual uint32_t getDeviceAttribute1(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0; ///< 0
    virtual uint32_t getDeviceAttribute4(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0; ///< 0
    virtual int32_t getDeviceAttribute2(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0;  ///< -1
    virtual int32_t getDeviceAttribute3(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0;  ///< -1
    virtual uint32_t getDeviceAttribute5(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0; ///< 0
    virtual uint32_t getDeviceAttribute6(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status) = 0; ///< 0

    /// Whether the host's terminals changed since `counter`, which it updates. This host's facade answers 0 and
    /// touches neither argument.
    virtual uint32_t haveTerminalsChanged(uint32_t& counter, nQBHASK100::tStatus2& status) = 0;

    virtual void getPartnerTerminals(const nQBLYX100::tGUID& device, nQBLYX100::tGUID& partner,
                                     std::vector<tPartnerTerminalPair>& pairs, nQBHASK100::tStatus2& status) = 0;
    virtual void getAssociatedDevices(const nQBLYX100::tGUID& device, std::vector<nQBLYX100::tGUID>& devices,
                                      nQBHASK100::tStatus2& status) = 0;

    /// Immediate connections by terminal index, which only a network facade serves: by default they fail with
    /// kStatusSoftwareFault. This host makes them by name, through the facade.
    virtual void connectImmediateByIndex(const nQBLYX100::tGUID& sourceDevice, int32_t sourceTerminal,
                                         const nQBLYX100::tGUID& destinationDevice, int32_t destinationTerminal,
                                         uint32_t option, nQBHASK100::tStatus2& status);
    virtual void disconnectImmediateByIndex(const nQBLYX100::tGUID& sourceDevice, int32_t sourceTerminal,
                                            const nQBLYX100::tGUID& destinationDevice, int32_t destinationTerminal,
                                            nQBHASK100::tStatus2& status);

    /// As the facade's path queries.
    virtual void queryTerminalPath1(const nQBLYX100::tGUID& sourceDevice, uint32_t sourceTerminal,
                                    const nQBLYX100::tGUID& destinationDevice, uint32_t destinationTerminal,
                                    std::vector<tDeviceIdRecord>& path, uint32_t& value, nQBHASK100::tStatus2& status,
                                    uint32_t option) = 0;
    virtual void queryTerminalPath0(const nQBLYX100::tGUID& sourceDevice, uint32_t sourceTerminal,
                                    const nQBLYX100::tGUID& destinationDevice, uint32_t destinationTerminal,
                                    std::vector<tDeviceIdRecord>& path, uint32_t& value, nQBHASK100::tStatus2& status,
                                    uint32_t option) = 0;
};

} // namespace nQBSKW230
