// The status side channel, client end.

#include "source/skwFacade/network/tStatus2NetworkProxy.h"

#include "platform/object/objectStreams.h"
#include "platform/streams/arrayStreams.h"
#include "source/skwFacade/network/networkProtocol.h"

#include <array>
#include <cstring>

namespace nQBYBSL100 {

using namespace nQBSKW230;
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

tStatus2NetworkProxy::tStatus2NetworkProxy(std::string_view host, std::string_view listenerName, tStatus2& status)
{
    if (status.isError())
        return;
    int32_t connecting = 0;
    client_ = tRPCClientFactory::createRPCClient(host, &connecting, 0);
    if (!isError(connecting))
        socket_ = client_->openSocket(listenerName, nullptr, 0, &connecting);
    setError(status, connecting);
}

tStatus2NetworkProxy::~tStatus2NetworkProxy()
{
    int32_t closing = 0;
    if (socket_ != 0 && client_)
        client_->closeSocket(socket_, &closing);
    closing = 0;
    tRPCClientFactory::destroyRPCClient(client_, &closing);
}

void tStatus2NetworkProxy::call(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                                uint32_t* replyLength, uint32_t command, tStatus2& status)
{
    if (status.isError())
        return;
    if (!client_ || socket_ == 0) {
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    std::array<uint32_t, kStatusBufferSize / sizeof(uint32_t)> statusBuffer{};
    uint32_t length = 0;
    int32_t code = status.code();
    client_->call(socket_, request, requestLength, reply, replyCapacity, &length, command, 0, statusBuffer.data(),
                  kStatusBufferSize, &code);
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
