// The status side channel, serving end.

#include "source/skwFacade/network/tStatus2NetworkSocket.h"

#include "platform/object/objectStreams.h"
#include "platform/streams/arrayStreams.h"
#include "source/skwFacade/network/networkProtocol.h"

#include <cstring>

namespace nQBYBSL100 {

using namespace nQBSKW230;

namespace {

void setHasStatus(uint32_t* buffer, uint32_t value)
{
    std::memcpy(buffer, &value, sizeof value);
}

bool hasDetails(const tStatus2& status)
{
    return status.description() != nullptr || *status.component() != '\0';
}

} // namespace

void writeStatusToBuffer(const tStatus2& status, uint32_t* buffer, uint32_t bufferSize)
{
    if (!buffer || bufferSize < kStatusHeaderSize)
        return;
    setHasStatus(buffer, 0);
    // A status without details would arrive as a bare code; the client then says where it came from instead.
    if (status.code() == 0 || !hasDetails(status))
        return;
    auto* bytes = reinterpret_cast<unsigned char*>(buffer) + kStatusHeaderSize;
    tFixedBigEndianWriter data(std::span<unsigned char>(bytes, bufferSize - kStatusHeaderSize));
    tSafeObjectWriter writer(data);
    int32_t writing = 0;
    guarded(writing, [&] { status.writeExternal(writer, writing); });
    // Running out of room is a warning: what fitted is sent, and the reader keeps the code whatever follows it.
    if (!isError(writing))
        setHasStatus(buffer, 1);
}

void tStatus2NetworkSocket::handleRequest(const void* request, uint32_t requestLength, void* reply,
                                          uint32_t replyCapacity, uint32_t* replyLength, uint32_t command,
                                          uint32_t extraWord, uint32_t* statusBuffer, uint32_t statusBufferSize,
                                          int32_t* status)
{
    if (!status)
        return;
    tStatus2 local;
    if (*status != 0)
        setError(local, *status);
    // This library's client never sends an error; whoever does gets it back as it came.
    if (local.isError())
        return;
    uint32_t ignoredLength = 0;
    guarded(local, [&] {
        handle(request, requestLength, reply, replyCapacity, replyLength ? replyLength : &ignoredLength, command,
               extraWord, local);
    });
    *status = local.code();
    writeStatusToBuffer(local, statusBuffer, statusBufferSize);
}

} // namespace nQBYBSL100
