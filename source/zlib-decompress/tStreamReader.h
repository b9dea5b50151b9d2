// Reads the little-endian numbers and texts of an inflated topography stream without ever stepping past its end. A read
// that does not fit gives 0 and marks the reader failed, so that a caller may read a run of fields and test once.

#pragma once

#include "platform/streams/byteOrder.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace nQBSKW230 {

class tStreamReader
{
public:
    explicit tStreamReader(std::span<const uint8_t> bytes) : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool failed() const { return failed_; }
    uint64_t remaining() const { return static_cast<uint64_t>(end_ - next_); }

    /// Whether `count` items of at least `bytesEach` bytes can still follow; marks the reader failed when not. This is
    /// the test to make before anything is sized from a count that came from the stream.
    bool fits(uint64_t count, uint64_t bytesEach)
    {
        // Neither factor exceeds 2^32, so the product cannot overflow.
        if (count * bytesEach > remaining())
            failed_ = true;
        return !failed_;
    }

    uint8_t u8() { return take<uint8_t>(); }
    uint16_t u16() { return take<uint16_t>(); }
    uint32_t u32() { return take<uint32_t>(); }
    int32_t i32() { return static_cast<int32_t>(take<uint32_t>()); }

    /// The next `length` bytes as text; empty when they are not all there.
    std::string_view text(uint32_t length)
    {
        if (!fits(length, 1))
            return {};
        const std::string_view taken(reinterpret_cast<const char*>(next_), length);
        next_ += length;
        return taken;
    }

    void skip(uint32_t length)
    {
        if (fits(length, 1))
            next_ += length;
    }

private:
    template <class T>
    T take()
    {
        if (!fits(1, sizeof(T)))
            return 0;
        const T value = nQBYBSL100::decode<std::endian::little, T>({next_, sizeof(T)});
        next_ += sizeof(T);
        return value;
    }

    const uint8_t* next_;
    const uint8_t* end_;
    bool failed_ = false;
};

} // namespace nQBSKW230
