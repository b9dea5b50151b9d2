// The big-endian streams over byte arrays, in which statuses travel as base64 text and over the network.

#pragma once

#include "platform/streams/virtualStreams.h"

#include <vector>

namespace nQBYBSL100 {

/// Appends to the caller's vector.
template <class tByte>
class tGrowableArrayWriter
{
public:
    explicit tGrowableArrayWriter(std::vector<tByte>& array) : array_(array) {}

    void put(std::span<const tByte> bytes, int32_t& status)
    {
        nQBVOS::guarded(status, [&] { array_.insert(array_.end(), bytes.begin(), bytes.end()); });
    }

private:
    std::vector<tByte>& array_;
};

/// Fills the caller's array. What does not fit is dropped with kWarningEndOfData.
template <class tByte>
class tArrayWriter
{
public:
    explicit tArrayWriter(std::span<tByte> array) : array_(array) {}

    void put(std::span<const tByte> bytes, int32_t& status)
    {
        const size_t fitting = std::min(bytes.size(), array_.size() - position_);
        std::ranges::copy(bytes.first(fitting), array_.subspan(position_).begin());
        position_ += fitting;
        if (fitting < bytes.size())
            nQBVOS::setError(status, nQBVOS::kWarningEndOfData);
    }

    size_t position() const { return position_; }

private:
    std::span<tByte> array_;
    size_t position_ = 0;
};

/// Hands out the caller's bytes, and sets `kEndCode` when they run out.
template <class tByte, int32_t kEndCode = nQBVOS::kWarningEndOfData>
class tArrayReader
{
public:
    explicit tArrayReader(std::span<const tByte> array) : rest_(array) {}

    std::span<const tByte> take(size_t count, int32_t& status)
    {
        if (count > rest_.size())
            nQBVOS::setError(status, kEndCode);
        const auto taken = rest_.first(std::min(count, rest_.size()));
        rest_ = rest_.subspan(taken.size());
        return taken;
    }

    size_t remaining() const { return rest_.size(); }

private:
    std::span<const tByte> rest_;
};

/// Gives an array writer or reader its format.
template <class tArray, std::endian kOrder, bool kTerminated>
struct tFormatted : tArray
{
    using tArray::tArray;

    static constexpr std::endian kByteOrder = kOrder;
    static constexpr bool kTerminatesText = kTerminated;
};

template <class tArray>
using tDataWriter = tFormatted<tArray, std::endian::big, false>;

template <class tArray>
using tDataReader = tFormatted<tArray, std::endian::big, false>;

using tBigEndianWriter = tVirtualDataWriter<tDataWriter<tGrowableArrayWriter<unsigned char>>>;
using tFixedBigEndianWriter = tVirtualDataWriter<tDataWriter<tArrayWriter<unsigned char>>>;
using tBigEndianReader = tVirtualDataReader<tDataReader<tArrayReader<unsigned char>>>;

} // namespace nQBYBSL100
