// The client side of the kernel-side service's private facade. Each numbered method is one request and one reply over
// the kernel transport: the request carries the arguments and the caller's status, the reply the results and the
// service's status, which becomes the caller's. The operations keep no state and may be called from any thread while
// the transport is open.

#pragma once

#include "platform/devicetree/deviceTree.h"
#include "qbskw/skwFacade.h"
#include "source/common/vocabulary.h"
#include "source/skwFacade/tProxyBuffer.h"

#include <array>
#include <string>
#include <vector>

namespace nQBSKW230 {

/// The method numbers of the private facade. Number 8 is not used.
enum class tPrivateFacadeMethod : uint32_t
{
    kResetTerminalFloating = 0,
    kResetTerminalDefault = 1,
    kDeviceOperation = 2,
    kConnectImmediate = 3,
    kDisconnectImmediate = 4,
    kGetReservationSnapshot = 5,
    kGetDeviceTreeNode = 6,
    kGetDeviceChangeCounter = 7,
    kGetTopographyDescription = 9,
    kQueryTerminalPath1 = 10,
    kQueryTerminalPath0 = 11,
    kGetConnections = 12,
    kGetTerminalRemap = 13,
    kGetAllDevices = 14,
    kIsCompactChassisDevice = 15,
    kShouldRedirectDevicePair = 16,
    kGetTriggerBusMask = 17,
    kIsSimulatedDevice = 18,
    kWaitForDeviceRemovals = 19,
    kAcknowledgeDeviceRemoval = 20,
    kBeginRemovalWatch = 21,
    kCancelRemovalWait = 22,
    kRegisterDemotionDevice = 23
};

/// What the request's first byte, which belongs to the transport, says of the request: a first sending, or the same
/// request again because its reply did not fit. A service answers a resending from the reply it kept, so that a method
/// acts once however often its reply must be asked for.
enum tRequestTag : uint8_t
{
    kFirstSending = 0,
    kResending = 1
};

/// A connection between two devices. The endpoints read "port%dline%d".
struct tDeviceConnectionRecord
{
    tGUID deviceA;
    tGUID deviceB;
    std::string endpointA;
    std::string endpointB;
    std::string text3;
    std::string text4;

    friend bool operator==(const tDeviceConnectionRecord&, const tDeviceConnectionRecord&) = default;
};

/// A terminal index of a device and the index that stands for it.
struct tTerminalRemapPair
{
    uint32_t from = 0;
    uint32_t to = 0;

    friend bool operator==(const tTerminalRemapPair&, const tTerminalRemapPair&) = default;
};

/// A terminal of a device and the matching terminal of its partner device.
struct tPartnerTerminalPair
{
    uint32_t terminal = 0;
    uint32_t partnerTerminal = 0;

    friend bool operator==(const tPartnerTerminalPair&, const tPartnerTerminalPair&) = default;
};

/// What the service knows of a device's topography, in the order it delivers it.
struct tTopographyDescription
{
    /// The class whose objects decompress the device's topography.
    std::string className;
    uint32_t deviceMask = 0;
    std::array<uint32_t, 6> attributes{};
    uint32_t topographyVersion = 0;
    tGUID partnerDevice;
    std::vector<tPartnerTerminalPair> partnerTerminals;
    std::vector<tGUID> associatedDevices;
};

/// Every operation takes the method's arguments, then its out-parameters, then the caller's status. Entered with an
/// error it sends nothing, changes nothing and returns 0. Otherwise the caller's status becomes the service's, and an
/// out-parameter changes only when the whole reply could be read; a failure of the call itself (no transport, no
/// memory, a reply that ends early) is set at the operation's own place.
class iSKWPrivateFacadeProxy
{
public:
    iSKWPrivateFacadeProxy() = delete;

    /// Leaves the terminal undriven.
    static void resetTerminalFloating(const tGUID& device, uint32_t terminal, tStatus2& status);

    /// Returns the terminal to its default state.
    static void resetTerminalDefault(const tGUID& device, uint32_t terminal, tStatus2& status);

    static void deviceOperation(const tGUID& device, tStatus2& status);

    /// `changeList` is the runtime change list that holds the route's settings; it travels as a whole object.
    static void connectImmediate(const tGUID& source, uint32_t sourceTerminal, const tGUID& destination,
                                 uint32_t destinationTerminal, uint32_t option, const iExternalizable& changeList,
                                 tStatus2& status);

    static void disconnectImmediate(const tGUID& source, uint32_t sourceTerminal, const tGUID& destination,
                                    uint32_t destinationTerminal, tStatus2& status);

    /// One entry per setting record of the device's topography, in the order of its setting table: the index of the
    /// setting's chosen option, or -1 when none is chosen.
    static void getReservationSnapshot(const tGUID& device, std::vector<int32_t>& values, tStatus2& status);

    /// The device's node in the platform device tree, looked up by the identifier that the service gives; null for
    /// none. An identifier that the tree does not hold gives the tree's failure.
    static nQBVOS::iDeviceTreeNode* getDeviceTreeNode(const tGUID& device, tStatus2& status);

    /// The service's count of device changes. `devicesChanged` is what the runtime's device identifier manager said.
    static uint32_t getDeviceChangeCounter(uint32_t devicesChanged, tStatus2& status);

    static void getTopographyDescription(const tGUID& device, tTopographyDescription& description, tStatus2& status);

    /// The hops of a path between two terminals and a value that the service adds to them.
    static void queryTerminalPath1(const tGUID& deviceA, uint32_t terminalA, const tGUID& deviceB, uint32_t terminalB,
                                   uint32_t option, std::vector<tDeviceIdRecord>& path, uint32_t& value,
                                   tStatus2& status);
    static void queryTerminalPath0(const tGUID& deviceA, uint32_t terminalA, const tGUID& deviceB, uint32_t terminalB,
                                   uint32_t option, std::vector<tDeviceIdRecord>& path, uint32_t& value,
                                   tStatus2& status);

    /// The connections of the kind that `query` names. kStatusDeviceNotAvailable from the service means none.
    static void getConnections(const tGUID& query, std::vector<tGUID>& devices,
                               std::vector<tDeviceConnectionRecord>& records, tStatus2& status);

    static void getTerminalRemap(const tGUID& device, std::vector<tTerminalRemapPair>& pairs, tStatus2& status);

    static void getAllDevices(std::vector<tGUID>& devices, tStatus2& status);

    static void isCompactChassisDevice(const tGUID& device, uint32_t& isCompactChassis, tStatus2& status);

    /// Non-zero when a route between the two devices is the coordinator's at redirection level 1.
    static uint32_t shouldRedirectDevicePair(const tGUID& deviceA, const tGUID& deviceB, tStatus2& status);

    /// Bit 0: the PXI trigger bus; bit 6: the inter-board trigger bus.
    static uint32_t getTriggerBusMask(const tGUID& device, tStatus2& status);

    static uint32_t isSimulatedDevice(const tGUID& device, tStatus2& status);

    /// Blocks until the service has removal records or a cancelling releases it; call it from a thread of its own.
    static void waitForDeviceRemovals(std::vector<tDeviceIdRecord>& removals, tStatus2& status);

    static void acknowledgeDeviceRemoval(const tDeviceIdRecord& removal, tStatus2& status);

    static void beginRemovalWatch(tStatus2& status);

    /// Releases a waiting `waitForDeviceRemovals`, or the next one when none waits yet.
    static void cancelRemovalWait(tStatus2& status);

    /// 0 when the service refuses the device.
    static uint32_t registerDemotionDevice(const tGUID& device, tStatus2& status);

    /// Appends a GUID's 16 bytes as they lie in a GUID: the three numbers least significant byte first, then the
    /// eight bytes.
    static void writeGuid(tProxyBuffer& request, const tGUID& guid, int32_t& status);
};

} // namespace nQBSKW230
