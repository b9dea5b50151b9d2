// The little-endian byte streams of private-facade messages, through which the object library writes objects,
// GUIDs and statuses into a request and reads them from a reply. A text is its u32 count of units, the units, and one
// zero unit that the count leaves out.

#pragma once

#include "platform/streams/virtualStreams.h"
#include "source/skwFacade/tProxyBuffer.h"

#include <bit>
#include <span>

namespace nQBSKW230 {

/// Appends to a buffer, growing its storage as needed.
class tProxyWriteChannel
{
public:
    static constexpr std::endian kByteOrder = std::endian::little;
    static constexpr bool kTerminatesText = true;

    explicit tProxyWriteChannel(tProxyBuffer& buffer) : buffer_(buffer) {}

    /// Stores all the bytes or, when the storage cannot grow, none.
    void put(std::span<const uint8_t> bytes, int32_t& status);

    tProxyBuffer& buffer() { return buffer_; }

private:
    tProxyBuffer& buffer_;
};

/// Hands out the bytes of a buffer that are not yet read, and never more.
class tProxyReadChannel
{
public:
    static constexpr std::endian kByteOrder = std::endian::little;
    static constexpr bool kTerminatesText = true;

    tProxyReadChannel(tProxyBuffer& buffer, int32_t endCode) : buffer_(buffer), endCode_(endCode) {}

    /// All `count` bytes, or none with the end code when fewer remain.
    std::span<const uint8_t> take(size_t count, int32_t& status);

    uint32_t remaining() const { return buffer_.count; }

private:
    tProxyBuffer& buffer_;
    int32_t endCode_;
};

/// Writes into a buffer that it does not own. A value that cannot be stored leaves the buffer as it was.
class tDataWriter final : public nQBYBSL100::tVirtualDataWriter<tProxyWriteChannel>
{
public:
    explicit tDataWriter(tProxyBuffer& buffer) : tVirtualDataWriter(buffer) {}
};

/// Reads from a buffer that it does not own. A value that the remaining bytes cannot hold is not read: it reads as 0 or
/// an empty text, and the end code goes into the status.
class tDataReader final : public nQBYBSL100::tVirtualDataReader<tProxyReadChannel>
{
public:
    explicit tDataReader(tProxyBuffer& buffer, int32_t endCode = kStatusMalformedData)
        : tVirtualDataReader(buffer, endCode)
    {}

    uint32_t remaining() { return channel().remaining(); }
};

} // namespace nQBSKW230
