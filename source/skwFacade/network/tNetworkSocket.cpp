// The socket listener's commands. Every handler reads its whole request before it asks anything, and writes its reply
// in the field order that the client reads.

#include "source/skwFacade/network/tNetworkSocket.h"

#include "platform/runtime/controlParameterBlocks.h"
#include "qbskw/terminalUtilities.h"
#include "qbskw/topography.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/network/networkProtocol.h"
#include "source/skwFacade/tSKWFacade.h"
#include "source/terminalUtilities/queryTerminals.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace nQBSKW230 {
namespace {

using nQBTEV100::tFixedSizeControlParameterBlock;
using nQBTEV100::tReconstructedControlParameterBlock;

tSKWFacade& facade()
{
    return processWide<tSKWFacade>();
}

/// A request's fields in order. The reads keep a code of their own, so that a request that ends before its last
/// field is refused as a whole rather than served with zeros, even when the caller's status holds a warning.
class tRequest
{
public:
    tRequest(const void* bytes, uint32_t length, tStatus2& status) : block_(bytes, length, status) {}

    uint32_t u32() { return block_.readU32(code_); }
    int32_t i32() { return block_.readI32(code_); }

    tGUID guid()
    {
        tGUID device;
        device.readExternal(block_, code_);
        return device;
    }

    /// A GUID sent with its class. Any other class is refused before an object of it is made.
    tGUID guidObject()
    {
        const tOwned<tGUID> object = block_.readObject<tGUID>(code_);
        return object ? *object : tGUID();
    }

    /// Whether every field was there; otherwise the status says why not.
    bool isWhole(tStatus2& status)
    {
        setError(status, code_ == kWarningEndOfData ? kStatusEndOfData : code_);
        return !status.isError();
    }

private:
    tReconstructedControlParameterBlock block_;
    int32_t code_ = 0;
};

/// The reply block over the RPC layer's buffer, and the length that goes back: never more than was written.
class tReply
{
public:
    tReply(void* buffer, uint32_t capacity, uint32_t* length, tStatus2& status)
        : block_(buffer, capacity, status), capacity_(capacity), length_(length)
    {}
    tReply(const tReply&) = delete;
    ~tReply() { *length_ = block_.getBufferSize(); }

    /// Whether a reply of `need` bytes fits; otherwise the reply is `shortAnswer` alone.
    bool fits(uint64_t need, uint64_t shortAnswer, tStatus2& status)
    {
        if (need <= capacity_)
            return true;
        u32(static_cast<uint32_t>(std::min<uint64_t>(shortAnswer, std::numeric_limits<uint32_t>::max())), status);
        return false;
    }

    void u32(uint32_t value, tStatus2& status) { block_.writeU32(value, status.code()); }
    void i32(int32_t value, tStatus2& status) { block_.writeI32(value, status.code()); }
    void string(const std::string& value, tStatus2& status) { block_.writeString(value, status.code()); }
    void guid(const tGUID& value, tStatus2& status) { value.writeExternal(block_, status.code()); }

private:
    tFixedSizeControlParameterBlock block_;
    uint32_t capacity_;
    uint32_t* length_;
};

/// What a command arrived with.
struct tCall
{
    const void* request;
    uint32_t requestLength;
    void* reply;
    uint32_t replyCapacity;
    uint32_t* replyLength;
    tNetworkCommand command;
};

/// Commands 1 and 3 to 11 start with the version word, which is read and not looked at, and most then name a device.
tGUID readDeviceRequest(const tCall& call, tStatus2& status)
{
    tRequest request(call.request, call.requestLength, status);
    request.u32();
    const tGUID device = request.guid();
    return request.isWhole(status) ? device : tGUID();
}

void serveClassName(const tCall& call, tStatus2& status)
{
    const tGUID device = readDeviceRequest(call, status);
    std::string name;
    uint32_t deviceMask = 0;
    facade().getTopographyClassName(device, name, deviceMask, status);
    tReply reply(call.reply, call.replyCapacity, call.replyLength, status);
    const uint64_t need = classNameReplyNeed(name.size());
    if (status.isError() || !reply.fits(need, need, status))
        return;
    reply.u32(0, status);
    reply.string(name, status);
    reply.u32(deviceMask, status);
}

void serveTerminalsChanged(const tCall& call, tStatus2& status)
{
    tRequest request(call.request, call.requestLength, status);
    request.u32();
    const uint32_t seen = request.u32();
    if (!request.isWhole(status))
        return;
    const uint32_t devicesChanged = haveDevicesChangedSinceLastTest(status);
    const uint32_t counter = iSKWPrivateFacadeProxy::getDeviceChangeCounter(devicesChanged, status);
    tReply reply(call.reply, call.replyCapacity, call.replyLength, status);
    reply.u32(counter, status);
    reply.u32(counter != seen || devicesChanged != 0 ? 1 : 0, status);
}

void servePartnerTerminals(const tCall& call, tStatus2& status)
{
    const tGUID device = readDeviceRequest(call, status);
    tGUID partner;
    std::vector<tPartnerTerminalPair> pairs;
    facade().getPartnerTerminals(device, partner, pairs, status);
    tReply reply(call.reply, call.replyCapacity, call.replyLength, status);
    const uint64_t need = partnerTerminalsReplyNeed(pairs.size());
    if (status.isError() || !reply.fits(need, need, status))
        return;
    reply.u32(0, status);
    reply.guid(partner, status);
    reply.u32(static_cast<uint32_t>(pairs.size()), status);
    for (const tPartnerTerminalPair& pair : pairs) {
        reply.u32(pair.terminal, status);
        reply.u32(pair.partnerTerminal, status);
    }
}

void serveAssociatedDevices(const tCall& call, tStatus2& status)
{
    const tGUID device = readDeviceRequest(call, status);
    std::vector<tGUID> devices;
    facade().getAssociatedDevices(device, devices, status);
    tReply reply(call.reply, call.replyCapacity, call.replyLength, status);
    const uint64_t need = associatedDevicesReplyNeed(devices.size());
    if (status.isError() || !reply.fits(need, need, status))
        return;
    reply.u32(0, status);
    reply.u32(static_cast<uint32_t>(devices.size()), status);
    for (const tGUID& each : devices)
        reply.guid(each, status);
}

/// Commands 6 to 11: one attribute word of a device.
void serveAttribute(const tCall& call, tStatus2& status)
{
    const tGUID device = readDeviceRequest(call, status);
    iSKWRemotableFacade& remotable = facade();
    tReply reply(call.reply, call.replyCapacity, call.replyLength, status);
    switch (call.command) {
    case tNetworkCommand::kGetDeviceAttribute1:
        return reply.u32(remotable.getDeviceAttribute1(device, status), status);
    case tNetworkCommand::kGetDeviceAttribute4:
        return reply.u32(remotable.getDeviceAttribute4(device, status), status);
    case tNetworkCommand::kGetDeviceAttribute2:
        return reply.i32(remotable.getDeviceAttribute2(device, status), status);
    case tNetworkCommand::kGetDeviceAttribute5:
        return reply.u32(remotable.getDeviceAttribute5(device, status), status);
    case tNetworkCommand::kGetDeviceAttribute6:
        return reply.u32(remotable.getDeviceAttribute6(device, status), status);
    default:
        return reply.i32(remotable.getDeviceAttribute3(device, status), status);
    }
}

/// The two ends and the option of commands 12 to 15.
struct tTerminalRequest
{
    tGUID sourceDevice;
    int32_t sourceTerminal = 0;
    tGUID destinationDevice;
    int32_t destinationTerminal = 0;
    uint32_t option = 0;
};

tTerminalRequest readTerminalRequest(const tCall& call, bool withOption, tStatus2& status)
{
    tRequest request(call.request, call.requestLength, status);
    tTerminalRequest fields;
    fields.sourceDevice = request.guidObject();
    fields.sourceTerminal = request.i32();
    fields.destinationDevice = request.guidObject();
    fields.destinationTerminal = request.i32();
    if (withOption)
        fields.option = request.u32();
    return request.isWhole(status) ? fields : tTerminalRequest();
}

/// The name of a terminal of this host's device by its vertex. Vertex 0 is never a terminal, and an index outside the
/// topography names none, so both are refused before any name is read.
std::string vertexName(const tGUID& device, int32_t vertex, tStatus2& status)
{
    tOwned<nQBSKW210::iTopography> topography;
    uint32_t deviceMask = 0;
    facade().getTopography(topography, device, deviceMask, status);
    if (status.isError() || !topography)
        return {};
    const nQBSKW210::tTopographyInformation* information = topography->getTopographyInformation(status.code());
    if (status.isError() || !information)
        return {};
    const char* name = vertex > 0 && static_cast<uint32_t>(vertex) < information->vertexCount
                           ? information->vertices[vertex].name
                           : nullptr;
    if (!name) {
        setError(status, kStatusTerminalNotFound);
        return {};
    }
    return guarded(status, [&] { return std::string(name); });
}

std::u16string fullName(nQBSKW220::iTerminalUtilities& utilities, const tGUID& device, int32_t vertex, tStatus2& status)
{
    std::u16string name;
    const std::string terminal = vertexName(device, vertex, status);
    if (!status.isError())
        utilities.fullyQualifiedName(device, terminal, name, status);
    return name;
}

void serveImmediate(const tCall& call, tStatus2& status)
{
    const bool connecting = call.command == tNetworkCommand::kConnectImmediateByIndex;
    const tTerminalRequest fields = readTerminalRequest(call, connecting, status);
    if (status.isError())
        return;
    const std::unique_ptr<nQBSKW220::iTerminalUtilities> utilities(
        nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(0, std::u16string(), status));
    if (!utilities)
        return;
    const std::u16string source = fullName(*utilities, fields.sourceDevice, fields.sourceTerminal, status);
    const std::u16string destination =
        fullName(*utilities, fields.destinationDevice, fields.destinationTerminal, status);
    nQBSKW220::iSKWFacade& served = facade();
    if (connecting)
        served.connectImmediate(source, destination, fields.option, status);
    else
        served.disconnectImmediate(source, destination, status);
}

void servePath(const tCall& call, tStatus2& status)
{
    const tTerminalRequest fields = readTerminalRequest(call, true, status);
    std::vector<tDeviceIdRecord> path;
    uint32_t result = 0;
    nQBSKW220::iSKWFacade& served = facade();
    const auto query = call.command == tNetworkCommand::kQueryTerminalPath1
                           ? &nQBSKW220::iSKWFacade::queryTerminalPath1
                           : &nQBSKW220::iSKWFacade::queryTerminalPath0;
    if (!status.isError())
        (served.*query)(fields.sourceDevice, static_cast<uint32_t>(fields.sourceTerminal), fields.destinationDevice,
                        static_cast<uint32_t>(fields.destinationTerminal), path, result, status, fields.option);
    tReply reply(call.reply, call.replyCapacity, call.replyLength, status);
    if (status.isError())
        return;
    if (!reply.fits(pathReplyNeed(path.size()), path.size(), status)) {
        setError(status, kStatusReplyTooSmall);
        return;
    }
    reply.u32(static_cast<uint32_t>(path.size()), status);
    for (const tDeviceIdRecord& hop : path) {
        reply.guid(hop.device, status);
        reply.u32(hop.first, status);
    }
    reply.u32(result, status);
}

} // namespace

void tNetworkSocket::handle(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                            uint32_t* replyLength, uint32_t command, uint32_t, tStatus2& status)
{
    if (status.isError())
        return;
    // Only bytes that a handler writes may go back, whatever the RPC layer started the length at.
    *replyLength = 0;
    const tCall call{request, requestLength, reply, replyCapacity, replyLength, tNetworkCommand(command)};
    switch (call.command) {
    case tNetworkCommand::kGetTopographyClassName:
        return serveClassName(call, status);
    case tNetworkCommand::kGetCombinedDeviceAttribute:
        // Only servers of an older set answer it; the client asks it only when they lack the newer commands.
        return setError(status, kStatusNotSupported);
    case tNetworkCommand::kHaveTerminalsChanged:
        return serveTerminalsChanged(call, status);
    case tNetworkCommand::kGetPartnerTerminals:
        return servePartnerTerminals(call, status);
    case tNetworkCommand::kGetAssociatedDevices:
        return serveAssociatedDevices(call, status);
    case tNetworkCommand::kGetDeviceAttribute1:
    case tNetworkCommand::kGetDeviceAttribute4:
    case tNetworkCommand::kGetDeviceAttribute2:
    case tNetworkCommand::kGetDeviceAttribute5:
    case tNetworkCommand::kGetDeviceAttribute6:
    case tNetworkCommand::kGetDeviceAttribute3:
        return serveAttribute(call, status);
    case tNetworkCommand::kConnectImmediateByIndex:
    case tNetworkCommand::kDisconnectImmediateByIndex:
        return serveImmediate(call, status);
    case tNetworkCommand::kQueryTerminalPath1:
    case tNetworkCommand::kQueryTerminalPath0:
        return servePath(call, status);
    }
    setError(status, kStatusNotSupported);
}

} // namespace nQBSKW230
