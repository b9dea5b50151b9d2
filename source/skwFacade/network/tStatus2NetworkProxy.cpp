// The status side channel, client end.

#include "source/skwFacade/network/tStatus2NetworkProxy.h"

#include "platform/object/objectStreams.h"
#include "platform/streams/arrayStreams.h"
#include "source/skwFacade/network/networkProtocol.h"

#include <array>
#include <cstring>

namespace nQBYBSL100 {

using namespace nQBSKW230;
using nQBYBRPCServer100::tNetworkVersionTester;
using nQBYBRPCServer100::tRPCClientFactory;

namespace {

/// Where a code that came without the server's status says it was set: it is the network's or the server's, not
/// this library's.
constexpr const char* kRemoteComponent = "qbskw2u proxy";
constexpr const char* kRemoteFile = "This is NOT an error in qbskw2u. See qbybsl/tStatus2NetworkProxy for information";
/// Fixed, as the file is: callers and their logs look for this place, wherever in this file the code is set.
constexpr uint32_t kRemoteLine = 406;

/// The server's status as it was written, or a bare status when it cannot be read back.
tStatus2 readServerStatus(const unsigned char* bytes, uint32_t size)
{
    tBigEndianReader data(std::span<const unsigned char>(bytes, size));
    tSafeObjectReader reader(data);
    tStatus2 read;
    int32_t reading = 0;
    guarded(reading, [&] { read.readExternal(reader, reading); });
    return read;
}

} // namespace

struct tStatus2NetworkProxy::tLink
{
    tLink(std::string_view host, std::string_view listenerName, int32_t& code)
    {
        client = tRPCClientFactory::createRPCClient(host, &code, 0);
        if (isError(code))
            return;
        tRZVersion hostCurrent;
        tRZVersion hostOldest;
        socket =
            client->openSocketAskingVersion(listenerName, kNetworkVersionClassName, hostCurrent, hostOldest, &code);
        const tRZVersion ours(kNetworkProtocolVersion);
        tNetworkVersionTester::compareRange(ours, ours, hostCurrent, hostOldest, version, &code);
    }
    tLink(const tLink&) = delete;
    /// Ending the connection gives its socket back on the host: no round trip is spent on closing the socket first.
    ~tLink()
    {
        int32_t closing = 0;
        tRPCClientFactory::destroyRPCClient(client, &closing);
    }

    nQBYBRPCServer100::iRPCClient* client = nullptr;
    uint32_t socket = 0;
    uint32_t version = 0;
};

tStatus2NetworkProxy::tStatus2NetworkProxy(std::string_view host, std::string_view listenerName, tStatus2& status)
{
    guarded(status, [&] {
        host_ = host;
        listenerName_ = listenerName;
    });
    renew(status);
}

tStatus2NetworkProxy::~tStatus2NetworkProxy() = default;

void tStatus2NetworkProxy::renew(tStatus2& status)
{
    if (status.isError())
        return;
    int32_t connecting = 0;
    auto fresh = guarded(status, [&] { return std::make_shared<tLink>(host_, listenerName_, connecting); });
    setError(status, connecting);
    if (status.isError())
        return;
    const std::lock_guard lock(linkLock_);
    link_.swap(fresh);
    // The old link, if this was its last holder, closes once the lock is let go.
}

std::shared_ptr<tStatus2NetworkProxy::tLink> tStatus2NetworkProxy::link() const
{
    const std::lock_guard lock(linkLock_);
    return link_;
}

bool tStatus2NetworkProxy::isBroken() const
{
    const std::shared_ptr<tLink> current = link();
    return !current || current->client->brokenWith() != 0;
}

uint32_t tStatus2NetworkProxy::negotiatedVersion() const
{
    const std::shared_ptr<tLink> current = link();
    return current ? current->version : 0;
}

void tStatus2NetworkProxy::call(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                                uint32_t* replyLength, uint32_t command, tStatus2& status)
{
    if (status.isError())
        return;
    const std::shared_ptr<tLink> current = link();
    if (!current) {
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    std::array<uint32_t, kStatusBufferSize / sizeof(uint32_t)> statusBuffer{};
    uint32_t length = 0;
    int32_t code = status.code();
    current->client->call(current->socket, request, requestLength, reply, replyCapacity, &length, command, 0,
                          statusBuffer.data(), kStatusBufferSize, &code);
    // The server says how much it wrote; no more than was offered can be there.
    if (replyLength)
        *replyLength = std::min(length, replyCapacity);
    if (code == 0 || code == status.code())
        return;
    takeServerStatus(code, statusBuffer.data(), kStatusBufferSize, status);
}

void takeServerStatus(int32_t code, const void* statusBuffer, uint32_t statusBufferSize, tStatus2& status)
{
    if (code == 0 || !takesCode(status.code(), code))
        return;
    uint32_t hasStatus = 0;
    if (statusBuffer && statusBufferSize >= kStatusHeaderSize)
        std::memcpy(&hasStatus, statusBuffer, sizeof hasStatus);
    if (hasStatus != 0) {
        const tStatus2 read = readServerStatus(static_cast<const unsigned char*>(statusBuffer) + kStatusHeaderSize,
                                               statusBufferSize - kStatusHeaderSize);
        // A cut or damaged status must not hide the server's code, nor stand in for it.
        if (read.code() == code) {
            status.merge(read);
            return;
        }
    }
    setError(status, code, tOrigin(kRemoteComponent, kRemoteFile, kRemoteLine));
}

} // namespace nQBYBSL100
