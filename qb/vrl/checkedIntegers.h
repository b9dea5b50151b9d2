// Integer conversions and sums that throw OutOfRange instead of wrapping. The shared code's lengths and capacities are
// 32-bit, so every length that comes from a pointer difference or a string function passes through here.

#pragma once

#include "qb/vrl/exceptions.h"

#include <cstdint>
#include <limits>

namespace qb::vrl {

inline uint32_t checkedCastToUInt32(uint64_t value)
{
    if (value > std::numeric_limits<uint32_t>::max())
        throw exception::OutOfRange();
    return static_cast<uint32_t>(value);
}

inline int32_t checkedCastToInt32(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw exception::OutOfRange();
    return static_cast<int32_t>(value);
}

/// A sum of lengths, which must stay within 32 bits.
inline uint32_t checkedSum(uint32_t a, uint32_t b)
{
    if (a > std::numeric_limits<uint32_t>::max() - b)
        throw exception::OutOfRange();
    return a + b;
}

/// The bytes that `count` characters take, which must fit a signed 32-bit value.
template <class tChar>
int32_t checkedByteSize(uint64_t count)
{
    if (count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) / sizeof(tChar))
        throw exception::OutOfRange();
    return static_cast<int32_t>(count * sizeof(tChar));
}

} // namespace qb::vrl
