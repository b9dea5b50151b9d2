// The byte buffer under one private-facade message. It starts in storage that the message itself holds, so that a
// call whose messages fit makes no heap allocation, and moves to the platform allocator's heap only when it must grow.

#pragma once

#include "source/common/vocabulary.h"

#include <cstdint>

namespace nQBSKW230 {

/// One direction of one exchange. For a writer `count` is the bytes written after the lead, so that the cursor stands
/// at `data + offset + count`; for a reader it is the bytes not yet read.
struct tProxyBuffer
{
    uint8_t* data = nullptr;
    uint8_t* cursor = nullptr;
    uint32_t capacity = 0;
    uint32_t count = 0;

    /// The lead of the message before its values: the transport's byte in a request, the size word in a reply.
    uint32_t offset = 0;

    /// 1 when `data` is heap storage that the buffer frees.
    uint32_t owned = 0;
};

/// Gives the buffer at least `needed` bytes of storage (twice its capacity, or 128, when `needed` is 0), and never less
/// than twice its capacity, so that appends stay cheap. The bytes before the cursor move along and the cursor keeps its
/// distance from `data`. No storage is kStatusMemoryFull; a size that a capacity cannot hold is kStatusMalformedData.
/// Either leaves the buffer as it was. Nothing happens when the status holds an error.
void growRequestBuffer(tProxyBuffer& buffer, int32_t& status, uint64_t needed);

/// Frees heap storage and clears everything but `offset`.
void releaseProxyBuffer(tProxyBuffer& buffer);

/// A message in its own inline storage. The storage is not initialised: only bytes that were written are ever sent or
/// read. Its destructor gives back any heap storage that the buffer took.
class tProxyMessage
{
public:
    static constexpr uint32_t kInlineCapacity = 1024;

    /// A request's cursor stands after its lead with nothing written; a reply's after its size word with the rest of
    /// the inline storage to be read.
    enum tDirection
    {
        kRequest,
        kReply
    };

    explicit tProxyMessage(tDirection direction);
    tProxyMessage(const tProxyMessage&) = delete;
    tProxyMessage& operator=(const tProxyMessage&) = delete;
    ~tProxyMessage() { releaseProxyBuffer(buffer_); }

    tProxyBuffer& buffer() { return buffer_; }

private:
    tProxyBuffer buffer_;
    alignas(8) uint8_t storage_[kInlineCapacity];
};

} // namespace nQBSKW230
