// 128-bit two's-complement arithmetic for the 64.64 fixed-point times: negation, shifts, the fixed-point product and
// division. Nothing here throws; overflow is reported where it can happen.

#pragma once

#include <cstdint>

namespace qb::vrl {

using tInt128 = __int128;
using tUInt128 = unsigned __int128;

inline constexpr tInt128 kInt128Max = static_cast<tInt128>(~tUInt128{0} >> 1);

constexpr tInt128 int128Negate(tInt128 value)
{
    return static_cast<tInt128>(tUInt128{0} - static_cast<tUInt128>(value));
}

/// Shifts toward the least significant bit, or toward the most significant one for a negative count. The bits that
/// come in at the top are copies of the sign when `isSigned`, else 0.
constexpr tInt128 int128ShiftRight(tInt128 value, int count, bool isSigned)
{
    const bool fillOnes = isSigned && value < 0;
    if (count <= -128)
        return 0;
    if (count >= 128)
        return fillOnes ? -1 : 0;
    const auto bits = static_cast<tUInt128>(value);
    if (count < 0)
        return static_cast<tInt128>(bits << -count);
    if (count == 0)
        return value;
    const tUInt128 shifted = bits >> count;
    return static_cast<tInt128>(fillOnes ? shifted | ~(~tUInt128{0} >> count) : shifted);
}

/// The product of two 64.64 fixed-point values, rounded to the nearest 2^-64. `overflow` is set when it does not fit.
tInt128 int128Multiply64x64(tInt128 a, tInt128 b, bool& overflow);

/// The quotient truncated toward zero; the remainder takes the dividend's sign. The divisor must not be 0.
tInt128 int128DivideSigned(tInt128 dividend, tInt128 divisor, tInt128* remainder = nullptr);

tUInt128 int128DivideUnsigned(tUInt128 dividend, tUInt128 divisor, tUInt128* remainder = nullptr);

} // namespace qb::vrl
