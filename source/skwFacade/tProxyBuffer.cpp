// Growing and releasing the buffers of private-facade messages.

#include "source/skwFacade/tProxyBuffer.h"

#include "platform/vos/memory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace nQBSKW230 {

namespace {

constexpr uint32_t kRequestLead = 1;
constexpr uint32_t kReplyLead = 4;
constexpr uint64_t kFirstHeapCapacity = 128;
constexpr uint64_t kLargestCapacity = std::numeric_limits<uint32_t>::max();

} // namespace

void growRequestBuffer(tProxyBuffer& buffer, int32_t& status, uint64_t needed)
{
    if (isError(status))
        return;
    const uint64_t doubled = 2 * uint64_t(buffer.capacity);
    if (needed == 0)
        needed = buffer.capacity ? doubled : kFirstHeapCapacity;
    if (needed > kLargestCapacity) {
        setError(status, kStatusMalformedData);
        return;
    }
    // Doubling is worked out in 64 bits: near the top of the range it stops at the largest capacity, never wraps.
    const uint64_t capacity = std::min(std::max(needed, doubled), kLargestCapacity);
    auto* storage = static_cast<uint8_t*>(_memNewUsingCRT(capacity, 0, &status));
    if (!storage) {
        setError(status, kStatusMemoryFull);
        return;
    }
    // Only what lies before the cursor was ever written; the rest of the old storage holds nothing to keep.
    const size_t kept = buffer.cursor - buffer.data;
    if (kept)
        std::memcpy(storage, buffer.data, kept);
    if (buffer.owned)
        _memDelete(buffer.data);
    buffer.data = storage;
    buffer.cursor = storage + kept;
    buffer.capacity = static_cast<uint32_t>(capacity);
    buffer.owned = 1;
}

void releaseProxyBuffer(tProxyBuffer& buffer)
{
    if (buffer.owned)
        _memDelete(buffer.data);
    buffer.data = nullptr;
    buffer.cursor = nullptr;
    buffer.capacity = 0;
    buffer.count = 0;
    buffer.owned = 0;
}

tProxyMessage::tProxyMessage(tDirection direction)
{
    const uint32_t lead = direction == kRequest ? kRequestLead : kReplyLead;
    buffer_.data = storage_;
    buffer_.cursor = storage_ + lead;
    buffer_.capacity = kInlineCapacity;
    buffer_.count = direction == kRequest ? 0 : kInlineCapacity - lead;
    buffer_.offset = lead;
}

} // namespace nQBSKW230
