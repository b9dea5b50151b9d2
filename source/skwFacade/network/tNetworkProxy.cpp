// The network commands, client side.

#include "source/skwFacade/network/tNetworkProxy.h"

#include "platform/runtime/controlParameterBlocks.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/network/hostConnections.h"

#include <optional>

namespace nQBSKW230 {

using nQBTEV100::tFixedSizeControlParameterBlock;
using nQBTEV100::tGrowableControlParameterBlock;

namespace {

/// How often a short answer is asked again before the reply is given up on: a server whose answer keeps growing is
/// not followed for ever.
constexpr int kSizeRetries = 2;

void writeGuidObject(tGrowableControlParameterBlock& request, const tGUID& device, tStatus2& status)
{
    request.writeObject(device, status.code());
}

} // namespace

/// A reply buffer, and the reading of what the server wrote into it. The reads keep a code of their own, so that a
/// reply that ends early is an error however the caller's status stood.
class tNetworkProxy::tReply
{
public:
    tReply(uint32_t size, tStatus2& status) : block_(size, status) {}

    void* buffer() { return block_.getBufferPtr(); }
    uint32_t capacity() const { return block_.getBufferCapacity(); }

    void received(uint32_t length)
    {
        length_ = length;
        block_.setBufferSize(length, code_);
    }

    uint32_t u32() { return block_.readU32(code_); }
    int32_t i32() { return block_.readI32(code_); }
    std::string string() { return block_.readString(code_); }
    tGUID guid()
    {
        tGUID device;
        device.readExternal(block_, code_);
        return device;
    }

    /// A count of items of `itemBytes` each, which the reply must have room for.
    uint32_t count(uint32_t itemBytes)
    {
        const uint32_t n = u32();
        if (static_cast<uint64_t>(n) * itemBytes > length_)
            nQBVOS::setError(code_, kStatusEndOfData);
        return isError(code_) ? 0 : n;
    }

    /// Whether everything read so far was there; otherwise the status says why not.
    bool isWhole(tStatus2& status)
    {
        setError(status, code_ == kWarningEndOfData ? kStatusEndOfData : code_);
        return !status.isError();
    }

private:
    tFixedSizeControlParameterBlock block_;
    uint32_t length_ = 0;
    int32_t code_ = 0;
};

void tNetworkProxy::connect(const std::string& host, tStatus2& status)
{
    if (status.isError())
        return;
    guarded(status, [&] { host_ = host; });
    // The host's connection negotiated the version when it was made, over itself.
    connection_ = processWide<tHostConnections>().acquire(host_, status);
    if (connection_)
        version_ = connection_->negotiatedVersion();
}

void tNetworkProxy::disconnect()
{
    if (connection_)
        processWide<tHostConnections>().release(host_);
    connection_ = nullptr;
}

void tNetworkProxy::exchange(nQBTEV100::tDelegatingControlParameterBlock* request, tReply* reply,
                             tNetworkCommand command, tStatus2& status)
{
    if (status.isError())
        return;
    if (!connection_) {
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    uint32_t length = 0;
    connection_->call(request ? request->getBufferPtr() : nullptr, request ? request->getBufferSize() : 0,
                      reply ? reply->buffer() : nullptr, reply ? reply->capacity() : 0, &length,
                      static_cast<uint32_t>(command), status);
    if (reply)
        reply->received(length);
}

template <class tRead>
void tNetworkProxy::exchangeSized(const tGUID& device, tNetworkCommand command, tStatus2& status, tRead&& read)
{
    if (status.isError())
        return;
    tGrowableControlParameterBlock request(kSmallRequestSize, status);
    request.writeU32(version_, status.code());
    device.writeExternal(request, status.code());
    uint32_t size = kFirstReplySize;
    for (int attempt = 0;; ++attempt) {
        tReply reply(size, status);
        exchange(&request, &reply, command, status);
        const uint32_t first = reply.u32();
        if (!reply.isWhole(status))
            return;
        if (first <= size)
            return read(reply);
        if (first > kFrameLimit) {
            setError(status, kStatusMalformedData);
            return;
        }
        if (attempt == kSizeRetries) {
            setError(status, kStatusReplyTooSmall);
            return;
        }
        size = first;
    }
}

void tNetworkProxy::getTopographyClassName(const tGUID& device, std::string& className, uint32_t& deviceMask,
                                           tStatus2& status)
{
    exchangeSized(device, tNetworkCommand::kGetTopographyClassName, status, [&](tReply& reply) {
        std::string name = reply.string();
        const uint32_t mask = reply.u32();
        if (!reply.isWhole(status))
            return;
        guarded(status, [&] { className = std::move(name); });
        deviceMask = mask;
    });
}

void tNetworkProxy::getPartnerTerminals(const tGUID& device, tGUID& partner, std::vector<tPartnerTerminalPair>& pairs,
                                        tStatus2& status)
{
    if (status.isError())
        return;
    tStatus2 asked = status;
    tGUID readPartner;
    std::vector<tPartnerTerminalPair> readPairs;
    exchangeSized(device, tNetworkCommand::kGetPartnerTerminals, asked, [&](tReply& reply) {
        readPartner = reply.guid();
        const uint32_t n = reply.count(kPairBytes);
        guarded(asked, [&] { readPairs.resize(n); });
        for (tPartnerTerminalPair& pair : readPairs) {
            pair.terminal = reply.u32();
            pair.partnerTerminal = reply.u32();
        }
        reply.isWhole(asked);
    });
    // A server that lacks the command has no partner for any device.
    if (asked.code() == kStatusNotSupported) {
        partner = tGUID();
        pairs.clear();
        return;
    }
    status.merge(asked);
    if (status.isError())
        return;
    partner = readPartner;
    pairs = std::move(readPairs);
}

void tNetworkProxy::getAssociatedDevices(const tGUID& device, std::vector<tGUID>& devices, tStatus2& status)
{
    if (status.isError())
        return;
    tStatus2 asked = status;
    std::vector<tGUID> read;
    exchangeSized(device, tNetworkCommand::kGetAssociatedDevices, asked, [&](tReply& reply) {
        const uint32_t n = reply.count(kGuidBytes);
        guarded(asked, [&] { read.resize(n); });
        for (tGUID& each : read)
            each = reply.guid();
        reply.isWhole(asked);
    });
    if (asked.code() == kStatusNotSupported) {
        devices.clear();
        return;
    }
    status.merge(asked);
    if (!status.isError())
        devices = std::move(read);
}

int32_t tNetworkProxy::attributeWord(const tGUID& device, tNetworkCommand command, bool isSigned, tStatus2& status)
{
    const uint32_t blockSize =
        command == tNetworkCommand::kGetCombinedDeviceAttribute ? kSmallRequestSize : kAttributeBlockSize;
    tFixedSizeControlParameterBlock request(blockSize, status);
    request.writeU32(version_, status.code());
    device.writeExternal(request, status.code());
    tReply reply(blockSize, status);
    exchange(&request, &reply, command, status);
    const int32_t word = isSigned ? reply.i32() : static_cast<int32_t>(reply.u32());
    return reply.isWhole(status) ? word : 0;
}

int32_t tNetworkProxy::getCombinedDeviceAttribute(const tGUID& device, tStatus2& status)
{
    if (status.isError())
        return -1;
    const int32_t value = attributeWord(device, tNetworkCommand::kGetCombinedDeviceAttribute, true, status);
    return status.isError() ? -1 : value;
}

template <class tWord>
tWord tNetworkProxy::attribute(const tGUID& device, tNetworkCommand command, tWord failure, tStatus2& status)
{
    if (status.isError())
        return failure;
    tStatus2 asked = status;
    const auto word = static_cast<tWord>(attributeWord(device, command, std::is_signed_v<tWord>, asked));
    if (asked.code() != kStatusNotSupported) {
        status.merge(asked);
        return status.isError() ? failure : word;
    }
    // A server of the older set answers words 1, 4 and 2 from one combined word, and knows no others.
    int32_t combined = 0;
    switch (command) {
    case tNetworkCommand::kGetDeviceAttribute1:
        combined = getCombinedDeviceAttribute(device, status);
        return static_cast<tWord>(!status.isError() && combined == 2 ? 1 : 0);
    case tNetworkCommand::kGetDeviceAttribute4:
        combined = getCombinedDeviceAttribute(device, status);
        return static_cast<tWord>(!status.isError() && combined != -1 ? 1 : 0);
    case tNetworkCommand::kGetDeviceAttribute2:
        combined = getCombinedDeviceAttribute(device, status);
        return static_cast<tWord>(!status.isError() && combined >= 3 && combined <= 15 ? combined - 3 : -1);
    default:
        return 0;
    }
}

uint32_t tNetworkProxy::getDeviceAttribute1(const tGUID& device, tStatus2& status)
{
    return attribute<uint32_t>(device, tNetworkCommand::kGetDeviceAttribute1, 0, status);
}

uint32_t tNetworkProxy::getDeviceAttribute4(const tGUID& device, tStatus2& status)
{
    return attribute<uint32_t>(device, tNetworkCommand::kGetDeviceAttribute4, 0, status);
}

int32_t tNetworkProxy::getDeviceAttribute2(const tGUID& device, tStatus2& status)
{
    return attribute<int32_t>(device, tNetworkCommand::kGetDeviceAttribute2, -1, status);
}

uint32_t tNetworkProxy::getDeviceAttribute5(const tGUID& device, tStatus2& status)
{
    return attribute<uint32_t>(device, tNetworkCommand::kGetDeviceAttribute5, 0, status);
}

uint32_t tNetworkProxy::getDeviceAttribute6(const tGUID& device, tStatus2& status)
{
    return attribute<uint32_t>(device, tNetworkCommand::kGetDeviceAttribute6, 0, status);
}

int32_t tNetworkProxy::getDeviceAttribute3(const tGUID& device, tStatus2& status)
{
    // No older server had this word: its lack is the caller's to see.
    if (status.isError())
        return -1;
    const int32_t value = attributeWord(device, tNetworkCommand::kGetDeviceAttribute3, true, status);
    return status.isError() ? -1 : value;
}

uint32_t tNetworkProxy::haveTerminalsChanged(uint32_t& counter, tStatus2& status)
{
    if (status.isError())
        return 0;
    tGrowableControlParameterBlock request(kSmallRequestSize, status);
    request.writeU32(version_, status.code());
    request.writeU32(counter, status.code());
    tReply reply(kFirstReplySize, status);
    exchange(&request, &reply, tNetworkCommand::kHaveTerminalsChanged, status);
    const uint32_t current = reply.u32();
    const uint32_t changed = reply.u32();
    if (!reply.isWhole(status))
        return 0;
    counter = current;
    return changed;
}

void tNetworkProxy::immediate(tNetworkCommand command, const tGUID& sourceDevice, int32_t sourceTerminal,
                              const tGUID& destinationDevice, int32_t destinationTerminal, uint32_t option,
                              tStatus2& status)
{
    if (status.isError())
        return;
    tGrowableControlParameterBlock request(kTerminalRequestSize, status);
    writeGuidObject(request, sourceDevice, status);
    request.writeI32(sourceTerminal, status.code());
    writeGuidObject(request, destinationDevice, status);
    request.writeI32(destinationTerminal, status.code());
    if (command == tNetworkCommand::kConnectImmediateByIndex)
        request.writeU32(option, status.code());
    exchange(&request, nullptr, command, status);
}

void tNetworkProxy::connectImmediateByIndex(const tGUID& sourceDevice, int32_t sourceTerminal,
                                            const tGUID& destinationDevice, int32_t destinationTerminal,
                                            uint32_t option, tStatus2& status)
{
    immediate(tNetworkCommand::kConnectImmediateByIndex, sourceDevice, sourceTerminal, destinationDevice,
              destinationTerminal, option, status);
}

void tNetworkProxy::disconnectImmediateByIndex(const tGUID& sourceDevice, int32_t sourceTerminal,
                                               const tGUID& destinationDevice, int32_t destinationTerminal,
                                               tStatus2& status)
{
    immediate(tNetworkCommand::kDisconnectImmediateByIndex, sourceDevice, sourceTerminal, destinationDevice,
              destinationTerminal, 0, status);
}

void tNetworkProxy::queryTerminalPath(uint32_t kind, const tGUID& sourceDevice, uint32_t sourceTerminal,
                                      const tGUID& destinationDevice, uint32_t destinationTerminal,
                                      std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status,
                                      uint32_t option)
{
    if (status.isError())
        return;
    const tNetworkCommand command =
        kind == 1 ? tNetworkCommand::kQueryTerminalPath1 : tNetworkCommand::kQueryTerminalPath0;
    tGrowableControlParameterBlock request(kTerminalRequestSize, status);
    writeGuidObject(request, sourceDevice, status);
    request.writeI32(static_cast<int32_t>(sourceTerminal), status.code());
    writeGuidObject(request, destinationDevice, status);
    request.writeI32(static_cast<int32_t>(destinationTerminal), status.code());
    request.writeU32(option, status.code());

    // The caller's status as it came in, for a second attempt after the server said the reply would not fit.
    const tStatus2 incoming = status;
    std::optional<tReply> reply;
    reply.emplace(kFirstPathReplySize, status);
    exchange(&request, &*reply, command, status);
    if (status.code() == kStatusReplyTooSmall) {
        status = incoming;
        const uint32_t hops = reply->u32();
        if (!reply->isWhole(status))
            return;
        if (pathRetrySize(hops) > kFrameLimit) {
            setError(status, kStatusMalformedData);
            return;
        }
        reply.emplace(static_cast<uint32_t>(pathRetrySize(hops)), status);
        exchange(&request, &*reply, command, status);
    }
    if (status.isError())
        return;
    const uint32_t n = reply->count(kHopBytes);
    std::vector<tDeviceIdRecord> hops;
    guarded(status, [&] { hops.resize(n); });
    for (tDeviceIdRecord& hop : hops) {
        hop.device = reply->guid();
        hop.first = reply->u32();
    }
    const uint32_t result = reply->u32();
    if (!reply->isWhole(status))
        return;
    path = std::move(hops);
    value = result;
}

} // namespace nQBSKW230
