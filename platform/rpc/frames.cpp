// The frame codec. Readers go through one bounds-checked cursor that remembers an overrun, so each reader tests once at
// the end, after which nothing it read is used.

#include "platform/rpc/frames.h"

#include "platform/rpc/rpc.h"
#include "platform/streams/byteOrder.h"
#include "platform/vos/status.h"

#include <cstring>

namespace nQBYBRPCServer100::nFrames {

namespace {

using nQBVOS::kStatusRPCFrameTooLarge;
using nQBVOS::kStatusRPCTransportFailure;

// Reads consume `rest_` from the front. Nothing clears `overrun_`, so after one short read every
// later number is 0 and every later run of bytes is empty.
class tCursor
{
public:
    explicit tCursor(tBytes bytes) : rest_(bytes) {}

    uint32_t u32()
    {
        const tBytes taken = take(4);
        // After an overrun `taken` is empty, so it must not reach decode, which needs four bytes.
        return overrun_ ? 0 : nQBYBSL100::decode<std::endian::big, uint32_t>(taken);
    }

    int32_t i32() { return static_cast<int32_t>(u32()); }

    /// A u32 count and that many bytes.
    tBytes counted()
    {
        const uint32_t count = u32();
        // If the count itself was cut off, it reads as 0 and `take` still gives nothing, because
        // the overrun is already noted.
        return take(count);
    }

    std::string_view text()
    {
        const tBytes bytes = counted();
        // The view points into the frame's bytes and has no terminating zero, so use it with its
        // size.
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }

    /// Sets the status unless every byte was read and none was missing.
    void finish(int32_t& status) const
    {
        // Leftover bytes count as an error too: a five-byte close request yields its u32 but
        // leaves one byte, and is refused.
        if (overrun_ || !rest_.empty())
            nQBVOS::setError(status, kStatusRPCTransportFailure);
    }

private:
    tBytes take(size_t count)
    {
        // The count comes from the wire, and `first` requires it to be within the span, so it is
        // compared before use. Testing `overrun_` as well keeps a smaller read from succeeding
        // after a larger one has failed, which would hand out bytes from the wrong position.
        if (overrun_ || count > rest_.size()) {
            overrun_ = true;
            return {};
        }
        const tBytes taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }

    tBytes rest_;
    bool overrun_ = false;
};

class tFrameWriter
{
public:
    tFrameWriter(tKind kind, uint32_t tag, bool reply)
    {
        u32(kMagic);
        // The flag shares the word with the kind: a reply to kCall carries 2 | 0x8000 = 0x8002.
        u32(static_cast<uint32_t>(kind) | (reply ? kReplyFlag : 0));
        u32(tag);
        u32(0); // the body length, set by finish
    }

    tFrameWriter& u32(uint32_t value)
    {
        const auto bytes = nQBYBSL100::encode<std::endian::big>(value);
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }

    tFrameWriter& i32(int32_t value) { return u32(static_cast<uint32_t>(value)); }

    tFrameWriter& counted(tBytes bytes)
    {
        u32(static_cast<uint32_t>(bytes.size()));
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }

    tFrameWriter& text(std::string_view value) { return counted(nQBYBSL100::asBytes(value)); }

    // Call this last and once: it moves the buffer out of the writer.
    std::vector<uint8_t> finish()
    {
        const auto length = nQBYBSL100::encode<std::endian::big>(static_cast<uint32_t>(bytes_.size() - kHeaderBytes));
        // The length is the fourth header word, after magic, kind and tag at four bytes each,
        // hence offset 12. A close reply is 20 bytes in all, so 4 is stored here.
        std::ranges::copy(length, bytes_.begin() + 12);
        return std::move(bytes_);
    }

private:
    std::vector<uint8_t> bytes_;
};

bool knownKind(uint32_t kind)
{
    // Only the reply flag is masked off, so 0x8002 passes as 2, while 0x8000 becomes 0 and 0x10002
    // keeps its extra bit, and both fail. The range test relies on the kinds being contiguous from
    // kOpenSocket to kVersion.
    const uint32_t plain = kind & ~kReplyFlag;
    return plain >= static_cast<uint32_t>(tKind::kOpenSocket) && plain <= static_cast<uint32_t>(tKind::kVersion);
}

} // namespace

tHeader readHeader(tBytes bytes, int32_t& status)
{
    // An error already in `status` is kept and nothing is read, so calls can be chained on one
    // status.
    if (nQBVOS::isError(status))
        return {};
    // The cursor gets at most the header, since `finish` would refuse body bytes behind it. Fewer
    // than 16 bytes overrun instead.
    tCursor cursor(bytes.first(std::min<size_t>(bytes.size(), kHeaderBytes)));
    const uint32_t magic = cursor.u32();
    // Braces guarantee left-to-right evaluation, so the three reads follow the wire order: kind,
    // tag, body length.
    tHeader header{cursor.u32(), cursor.u32(), cursor.u32()};
    cursor.finish(status);
    if (!nQBVOS::isError(status) && (magic != kMagic || !knownKind(header.kind)))
        nQBVOS::setError(status, kStatusRPCTransportFailure);
    // Tested after the magic and kind, so bytes that are no frame report a transport failure,
    // whatever their length word holds. A body of exactly kMaxFrameBytes passes.
    if (!nQBVOS::isError(status) && header.bodyLength > kMaxFrameBytes)
        nQBVOS::setError(status, kStatusRPCFrameTooLarge);
    return nQBVOS::isError(status) ? tHeader() : header;
}

/// Runs `read` over the body and gives its result, or an empty one when the body was malformed.
template <class tResult, class tRead>
tResult readBody(tBytes body, int32_t& status, tRead&& read)
{
    if (nQBVOS::isError(status))
        return {};
    tCursor cursor(body);
    // `read` runs to its end even after an overrun, working on zeros and empty spans. It must not
    // act on the values, only store them.
    tResult result = read(cursor);
    cursor.finish(status);
    return nQBVOS::isError(status) ? tResult() : result;
}

tOpenRequest readOpenRequest(tBytes body, int32_t& status)
{
    return readBody<tOpenRequest>(body, status, [](tCursor& in) { return tOpenRequest{in.text()}; });
}

tOpenReply readOpenReply(tBytes body, int32_t& status)
{
    return readBody<tOpenReply>(body, status, [](tCursor& in) {
        tOpenReply reply;
        reply.code = in.i32();
        reply.handle = in.u32();
        reply.connectionWord = in.u32();
        return reply;
    });
}

tCallRequest readCallRequest(tBytes body, int32_t& status)
{
    // The fields are read in the order in which the matching `frame` overload writes them; change
    // both together.
    tCallRequest call = readBody<tCallRequest>(body, status, [](tCursor& in) {
        tCallRequest request;
        request.socket = in.u32();
        request.command = in.u32();
        request.extraWord = in.u32();
        request.code = in.i32();
        request.replyCapacity = in.u32();
        request.replyLength = in.u32();
        request.statusBufferSize = in.u32();
        request.request = in.counted();
        request.status = in.counted();
        return request;
    });
    if (!nQBVOS::isError(status) && call.status.size() > call.statusBufferSize)
        nQBVOS::setError(status, kStatusRPCTransportFailure);
    // The reply must fit a frame of its own as well.
    const uint64_t replyBytes = uint64_t{call.replyCapacity} + call.statusBufferSize + kCallOverheadBytes;
    // The sum is taken in 64 bits because both sizes come from the peer. In 32 bits a capacity of
    // 0xFFFFFFFF with a status buffer of 1 would wrap to 64 and pass.
    if (!nQBVOS::isError(status) && replyBytes > kMaxFrameBytes)
        nQBVOS::setError(status, kStatusRPCFrameTooLarge);
    return nQBVOS::isError(status) ? tCallRequest() : call;
}

tCallReply readCallReply(tBytes body, uint32_t replyCapacity, uint32_t statusBufferSize, int32_t& status)
{
    // The raw word is kept outside the lambda because the bool loses it: a 2 would look like an
    // unserved call, whereas `fits` refuses it.
    uint32_t served = 0;
    tCallReply call = readBody<tCallReply>(body, status, [&](tCursor& in) {
        tCallReply reply;
        reply.code = in.i32();
        served = in.u32();
        reply.served = served == 1;
        reply.replyLength = in.u32();
        reply.reply = in.counted();
        reply.status = in.counted();
        return reply;
    });
    // An unserved call brings back no buffers.
    const bool fits = served <= 1 && call.reply.size() <= std::min(replyCapacity, call.replyLength) &&
                      call.status.size() <= statusBufferSize &&
                      (call.served || (call.reply.empty() && call.status.empty()));
    // `replyLength` may exceed the capacity, but the bytes carried may not: with a capacity of
    // 100, a length of 40 allows 40 bytes and a length of 250 allows 100.
    if (!nQBVOS::isError(status) && !fits)
        nQBVOS::setError(status, kStatusRPCTransportFailure);
    return nQBVOS::isError(status) ? tCallReply() : call;
}

tCloseRequest readCloseRequest(tBytes body, int32_t& status)
{
    return readBody<tCloseRequest>(body, status, [](tCursor& in) { return tCloseRequest{in.u32()}; });
}

tCloseReply readCloseReply(tBytes body, int32_t& status)
{
    return readBody<tCloseReply>(body, status, [](tCursor& in) { return tCloseReply{in.i32()}; });
}

tVersionRequest readVersionRequest(tBytes body, int32_t& status)
{
    return readBody<tVersionRequest>(body, status, [](tCursor& in) { return tVersionRequest{in.text()}; });
}

tVersionReply readVersionReply(tBytes body, int32_t& status)
{
    return readBody<tVersionReply>(body, status, [](tCursor& in) {
        tVersionReply reply;
        reply.code = in.i32();
        reply.current = in.u32();
        reply.oldestCompatible = in.u32();
        return reply;
    });
}

std::vector<uint8_t> frame(uint32_t tag, const tOpenRequest& body)
{
    // The overload chosen by the body's type fixes both the kind and the reply flag, so the caller
    // supplies only the tag.
    return tFrameWriter(tKind::kOpenSocket, tag, false).text(body.listenerName).finish();
}

std::vector<uint8_t> frame(uint32_t tag, const tOpenReply& body)
{
    return tFrameWriter(tKind::kOpenSocket, tag, true)
        .i32(body.code)
        .u32(body.handle)
        .u32(body.connectionWord)
        .finish();
}

std::vector<uint8_t> frame(uint32_t tag, const tCallRequest& body)
{
    // Header, seven words and two counts make 16 + 28 + 8 = 52 bytes besides the buffers, which
    // kCallOverheadBytes covers. A new field must keep it so.
    return tFrameWriter(tKind::kCall, tag, false)
        .u32(body.socket)
        .u32(body.command)
        .u32(body.extraWord)
        .i32(body.code)
        .u32(body.replyCapacity)
        .u32(body.replyLength)
        .u32(body.statusBufferSize)
        .counted(body.request)
        .counted(body.status)
        .finish();
}

std::vector<uint8_t> frame(uint32_t tag, const tCallReply& body)
{
    // `served` travels as exactly 1 or 0, the only values readCallReply accepts.
    return tFrameWriter(tKind::kCall, tag, true)
        .i32(body.code)
        .u32(body.served ? 1 : 0)
        .u32(body.replyLength)
        .counted(body.reply)
        .counted(body.status)
        .finish();
}

std::vector<uint8_t> frame(uint32_t tag, const tCloseRequest& body)
{
    return tFrameWriter(tKind::kCloseSocket, tag, false).u32(body.socket).finish();
}

std::vector<uint8_t> frame(uint32_t tag, const tCloseReply& body)
{
    return tFrameWriter(tKind::kCloseSocket, tag, true).i32(body.code).finish();
}

std::vector<uint8_t> frame(uint32_t tag, const tVersionRequest& body)
{
    return tFrameWriter(tKind::kVersion, tag, false).text(body.className).finish();
}

std::vector<uint8_t> frame(uint32_t tag, const tVersionReply& body)
{
    return tFrameWriter(tKind::kVersion, tag, true)
        .i32(body.code)
        .u32(body.current)
        .u32(body.oldestCompatible)
        .finish();
}

// The result is a view of the same memory, and is empty when all bytes are zero.
tBytes withoutTrailingZeros(tBytes bytes)
{
    // A status buffer is mostly zeros: they are passed over a word at a time.
    size_t size = bytes.size();
    // With 20 bytes whose last non-zero one is at index 9, bytes 12 to 19 are dropped as one zero
    // word, the word at 4 to 11 stops the loop at size 12, and the byte loop below trims to 10.
    for (uint64_t word = 0; size >= sizeof word; size -= sizeof word) {
        // memcpy allows any alignment, and a test against zero does not depend on byte order.
        std::memcpy(&word, bytes.data() + size - sizeof word, sizeof word);
        if (word != 0)
            break;
    }
    while (size > 0 && bytes[size - 1] == 0)
        --size;
    return bytes.first(size);
}

} // namespace nQBYBRPCServer100::nFrames
