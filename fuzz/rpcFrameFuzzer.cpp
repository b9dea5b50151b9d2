// Hands arbitrary bytes to the remote-call transport's frame readers, as a hostile peer would send them to a server
// or a client. The first byte picks the reader; for a call's reply the next eight give the capacity and the status
// buffer size that the call offered. Whatever a reader accepts must lie within the bytes given and within what was
// offered.

#include "fuzz/require.h"
#include "platform/rpc/frames.h"
#include "platform/rpc/rpc.h"
#include "platform/streams/byteOrder.h"

namespace {

using namespace nQBYBRPCServer100;
using namespace nQBYBRPCServer100::nFrames;

using nFuzz::require;

bool within(tBytes part, tBytes whole)
{
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

void readRequest(uint8_t kind, tBytes body)
{
    int32_t status = 0;
    switch (kind % 4) {
    case 0: {
        const tHeader header = readHeader(body, status);
        require(status != 0 || header.bodyLength <= kMaxFrameBytes);
        return;
    }
    case 1: {
        const tOpenRequest open = readOpenRequest(body, status);
        require(status != 0 || within(nQBYBSL100::asBytes(open.listenerName), body));
        return;
    }
    case 2: {
        const tCallRequest call = readCallRequest(body, status);
        require(status != 0 || (within(call.request, body) && within(call.status, body) &&
                                call.status.size() <= call.statusBufferSize &&
                                uint64_t{call.replyCapacity} + call.statusBufferSize <= kMaxFrameBytes));
        return;
    }
    default:
        readCloseRequest(body, status);
        readVersionRequest(body, status);
    }
}

void readReply(uint8_t kind, tBytes body)
{
    int32_t status = 0;
    if (kind % 2 == 0) {
        readOpenReply(body, status);
        status = 0;
        readCloseReply(body, status);
        status = 0;
        readVersionReply(body, status);
        return;
    }
    if (body.size() < 8)
        return;
    const uint32_t capacity = nQBYBSL100::decode<std::endian::big, uint32_t>(body) % (kMaxFrameBytes + 1);
    const uint32_t statusSize = nQBYBSL100::decode<std::endian::big, uint32_t>(body.subspan(4)) % 4096;
    body = body.subspan(8);
    const tCallReply reply = readCallReply(body, capacity, statusSize, status);
    require(status != 0 ||
            (within(reply.reply, body) && within(reply.status, body) && reply.reply.size() <= capacity &&
             reply.status.size() <= statusSize && (reply.served || (reply.reply.empty() && reply.status.empty()))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const tBytes body(data + 1, size - 1);
    if (data[0] & 0x80)
        readReply(data[0], body);
    else
        readRequest(data[0], body);
    return 0;
}
