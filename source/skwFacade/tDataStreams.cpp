// Moving bytes in and out of private-facade messages.

#include "source/skwFacade/tDataStreams.h"

#include <cstring>

namespace nQBSKW230 {

void tProxyWriteChannel::put(std::span<const uint8_t> bytes, int32_t& status)
{
    if (isError(status))
        return;
    // Worked out in 64 bits, so that no length can wrap the test.
    const uint64_t needed = uint64_t(buffer_.offset) + buffer_.count + bytes.size();
    if (needed > buffer_.capacity)
        growRequestBuffer(buffer_, status, needed);
    if (isError(status) || bytes.empty())
        return;
    std::memcpy(buffer_.cursor, bytes.data(), bytes.size());
    buffer_.cursor += bytes.size();
    buffer_.count += static_cast<uint32_t>(bytes.size());
}

std::span<const uint8_t> tProxyReadChannel::take(size_t count, int32_t& status)
{
    if (count > buffer_.count) {
        setError(status, endCode_);
        return {};
    }
    const std::span<const uint8_t> taken(buffer_.cursor, count);
    buffer_.cursor += count;
    buffer_.count -= static_cast<uint32_t>(count);
    return taken;
}

} // namespace nQBSKW230
