#include "source/common/status/statusBase64.h"

#include "platform/object/objectStreams.h"
#include "platform/streams/arrayStreams.h"

#include <algorithm>
#include <limits>

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

namespace nQBSKW230 {
namespace {

/// The bytes that one call of the encoder or decoder takes: well within its `int` lengths.
constexpr size_t kChunk = 3 << 20;

constexpr size_t kInitialReserve = 1024;

/// The decoder is given only these: some builds of it read past their table for other bytes.
bool isBase64Alphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

void serialise(const tStatus2& status, std::vector<unsigned char>& bytes, tStatus2& failure)
{
    guarded(failure, [&] { bytes.reserve(kInitialReserve); });
    int32_t code = failure.code();
    nQBYBSL100::tBigEndianWriter data(bytes);
    tSafeObjectWriter writer(data);
    status.writeExternal(writer, code);
    setError(failure, code);
}

void encode(const std::vector<unsigned char>& bytes, std::vector<char>& out)
{
    // Four characters for each three bytes, a line feed after every 72 and at the end, and the NUL.
    const size_t groups = bytes.size() / 3 + 1;
    out.resize(groups * 4 + groups / 18 + 4);
    base64_encodestate state;
    base64_init_encodestate(&state);
    size_t written = 0;
    for (size_t done = 0; done < bytes.size(); done += kChunk) {
        const size_t size = std::min(kChunk, bytes.size() - done);
        written += static_cast<size_t>(base64_encode_block(reinterpret_cast<const char*>(bytes.data() + done),
                                                           static_cast<int>(size), out.data() + written, &state));
    }
    written += static_cast<size_t>(base64_encode_blockend(out.data() + written, &state));
    out.resize(written);
    out.push_back(0);
    std::erase(out, '\n');
}

/// Decodes the runs of alphabet bytes one after the other; the decoder keeps its place between them.
size_t decode(const char* text, uint64_t length, std::vector<char>& bytes)
{
    base64_decodestate state;
    base64_init_decodestate(&state);
    size_t decoded = 0;
    const char* end = text + length;
    for (const char* run = text; run < end;) {
        run = std::find_if(run, end, isBase64Alphabet);
        const char* runEnd = std::find_if_not(run, std::min<const char*>(end, run + kChunk), isBase64Alphabet);
        if (runEnd > run)
            decoded += static_cast<size_t>(
                base64_decode_block(run, static_cast<int>(runEnd - run), bytes.data() + decoded, &state));
        run = runEnd;
    }
    return decoded;
}

} // namespace

bool encodeStatusBase64(const tStatus2& status, std::vector<char>& out)
{
    tStatus2 failure;
    std::vector<unsigned char> bytes;
    serialise(status, bytes, failure);
    guarded(failure, [&] { encode(bytes, out); });
    return !failure.isError();
}

bool decodeStatusBase64(const char* text, uint64_t length, tStatus2& out)
{
    tStatus2 failure;
    tStatus2 decoded;
    guarded(failure, [&] {
        std::vector<char> bytes(length / 4 * 3 + 3);
        const size_t size = decode(text, length, bytes);
        nQBYBSL100::tBigEndianReader data(
            std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), size));
        tSafeObjectReader reader(data);
        int32_t code = 0;
        decoded.readExternal(reader, code);
        // A warning here means that the data ran out: the status did not come whole.
        if (code != 0 || data.channel().remaining() != 0)
            setError(failure, code < 0 ? code : kStatusMalformedData);
    });
    if (failure.isError())
        return false;
    out = decoded;
    return true;
}

} // namespace nQBSKW230
