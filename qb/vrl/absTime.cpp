// The 64.64 fixed-point time and its 128-bit arithmetic.

#include "qb/vrl/absTime.h"

#include "platform/vos/status.h"
#include "qb/vrl/int128.h"

#include <bit>

namespace qb::vrl {

namespace {

// The cast to unsigned keeps the shift defined for negative seconds. Seconds -2 with fraction 2^63
// becomes -2 x 2^64 + 2^63, which is -1.5 in 64.64.
constexpr tInt128 toInt128(const AbsTime& time)
{
    return static_cast<tInt128>(static_cast<tUInt128>(static_cast<uint64_t>(time.seconds)) << 64 | time.fraction);
}

// The high word becomes the seconds, so they are the value rounded toward minus infinity and the
// fraction always counts upward from them.
constexpr AbsTime fromInt128(tInt128 value)
{
    const auto bits = static_cast<tUInt128>(value);
    return {static_cast<int64_t>(static_cast<uint64_t>(bits >> 64)), static_cast<uint64_t>(bits)};
}

// The result is unsigned because the smallest value, -2^127, has no positive signed counterpart:
// negating it gives the same bits, which read unsigned as 2^127.
constexpr tUInt128 magnitudeOf(tInt128 value)
{
    return static_cast<tUInt128>(value < 0 ? int128Negate(value) : value);
}

constexpr uint64_t low(tUInt128 value)
{
    return static_cast<uint64_t>(value);
}

constexpr uint64_t high(tUInt128 value)
{
    return static_cast<uint64_t>(value >> 64);
}

// At most one of the two factors is non-zero, so each conversion is a product or a quotient with a
// whole number and no inexact reciprocal is needed.
struct tScale
{
    tTimeUnit unit;
    int64_t perSecond; // units in a second; 0 for units of a second or more
    int64_t seconds;   // seconds in a unit; 0 for units below a second
};

constexpr tScale kScales[] = {
    {tTimeUnit::kAttosecond, 1'000'000'000'000'000'000, 0},
    {tTimeUnit::kFemtosecond, 1'000'000'000'000'000, 0},
    {tTimeUnit::kPicosecond, 1'000'000'000'000, 0},
    {tTimeUnit::kNanosecond, 1'000'000'000, 0},
    {tTimeUnit::kFileTimeTick, 10'000'000, 0},
    {tTimeUnit::kMicrosecond, 1'000'000, 0},
    {tTimeUnit::kMillisecond, 1'000, 0},
    {tTimeUnit::kSecond, 0, 1},
    {tTimeUnit::kMinute, 0, 60},
    {tTimeUnit::kHour, 0, 3'600},
    {tTimeUnit::kDay, 0, 86'400},
};

// Null for a value outside the table, which an enum can still hold after a cast;
// scaleAbsTimeByUnit reports that as an invalid argument.
const tScale* scaleOf(tTimeUnit unit)
{
    for (const tScale& scale : kScales)
        if (scale.unit == unit)
            return &scale;
    return nullptr;
}

/// The time times a whole number.
void multiply(AbsTime& time, int64_t factor, int32_t& status)
{
    bool overflow = false;
    const tInt128 value = toInt128(time);
    // The factor is shifted into 64.64 form, since the product drops 64 fraction bits again: 1.5 s
    // times 1000 gives 1500 with no fraction. The sign comparison below relies on a positive
    // factor, as those in kScales are. On overflow the time keeps its old value.
    const tInt128 product = int128Multiply64x64(value, static_cast<tInt128>(factor) << 64, overflow);
    if (overflow || (product < 0) != (value < 0)) {
        nQBVOS::setError(status, nQBVOS::kStatusOverflow);
        return;
    }
    time = fromInt128(product);
}

// The divisor stays a plain integer: dividing a 64.64 value by a whole number leaves it in 64.64.
// Bits below 2^-64 are cut toward zero.
void divide(AbsTime& time, int64_t divisor)
{
    time = fromInt128(int128DivideSigned(toInt128(time), divisor));
}

bool isHalfOrMore(uint64_t fraction)
{
    return fraction >= uint64_t{1} << 63;
}

} // namespace

// Works on magnitudes and puts the sign back at the end, so a half of the last bit rounds away
// from zero. `overflow` is only ever set, so the caller must start it at false.
tInt128 int128Multiply64x64(tInt128 a, tInt128 b, bool& overflow)
{
    const tUInt128 x = magnitudeOf(a);
    const tUInt128 y = magnitudeOf(b);
    // The 256-bit product in four 64-bit words, of which the middle two are the 64.64 result.
    const tUInt128 p00 = tUInt128{low(x)} * low(y);
    const tUInt128 p01 = tUInt128{low(x)} * high(y);
    const tUInt128 p10 = tUInt128{high(x)} * low(y);
    const tUInt128 p11 = tUInt128{high(x)} * high(y);
    // Each sum adds the 64-bit words of one weight in 128 bits, so its carry survives in the high
    // half and moves on to the next word.
    const tUInt128 middle = tUInt128{high(p00)} + low(p01) + low(p10);
    const tUInt128 upper = tUInt128{high(middle)} + high(p01) + high(p10) + low(p11);
    const uint64_t top = static_cast<uint64_t>(high(upper) + high(p11));
    tUInt128 result = tUInt128{low(upper)} << 64 | low(middle);
    const bool roundsUp = isHalfOrMore(low(p00));
    // Rounding up a result of all ones wraps it to 0, which the range test below would accept, so
    // the wrap is caught here.
    if (roundsUp && ++result == 0)
        overflow = true;
    // The limit is the same for both signs, so a product of exactly -2^63 s also counts as
    // overflow.
    if (top != 0 || result > static_cast<tUInt128>(kInt128Max))
        overflow = true;
    const auto magnitude = static_cast<tInt128>(result);
    return (a < 0) != (b < 0) ? int128Negate(magnitude) : magnitude;
}

tUInt128 int128DivideUnsigned(tUInt128 dividend, tUInt128 divisor, tUInt128* remainder)
{
    if (remainder)
        *remainder = dividend % divisor;
    return dividend / divisor;
}

// Divides magnitudes, then restores the signs: -7 by 2 gives quotient -3 and remainder -1. A zero
// dividend skips the division and gives 0 for both.
tInt128 int128DivideSigned(tInt128 dividend, tInt128 divisor, tInt128* remainder)
{
    tUInt128 rest = 0;
    const tUInt128 quotient =
        dividend == 0 ? 0 : int128DivideUnsigned(magnitudeOf(dividend), magnitudeOf(divisor), &rest);
    if (remainder)
        *remainder = dividend < 0 ? int128Negate(static_cast<tInt128>(rest)) : static_cast<tInt128>(rest);
    const auto magnitude = static_cast<tInt128>(quotient);
    return (dividend < 0) != (divisor < 0) ? int128Negate(magnitude) : magnitude;
}

// Takes the double apart by its bits. For 1.5 the exponent field is 1023 and the significand 3 x
// 2^51; the shift count is 1075 - 64 - 1023 = -12, so it moves left by 12 to 3 x 2^63, which is
// 1.5 x 2^64. Values with bits below 2^-64 shift right instead, cutting the magnitude toward zero.
AbsTime::AbsTime(double value)
{
    const auto bits = std::bit_cast<uint64_t>(value);
    const bool negative = bits >> 63;
    int exponent = static_cast<int>(bits >> 52 & 0x7FF);
    uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
        *this = negative ? kSmallestAbsTime : kLargestAbsTime;
        return;
    }
    if (exponent == 0)
        exponent = 1; // subnormal: no hidden bit
    else
        significand |= uint64_t{1} << 52;
    // The significand's unit is 2^(exponent - 1075) s, and the fixed point's is 2^-64 s.
    const tInt128 magnitude = int128ShiftRight(static_cast<tInt128>(significand), 1075 - 64 - exponent, false);
    *this = fromInt128(negative ? int128Negate(magnitude) : magnitude);
}

void scaleAbsTimeByUnit(tScaleDirection direction, tTimeUnit unit, AbsTime& time, int32_t& status)
{
    const tScale* scale = scaleOf(unit);
    if (!scale) {
        nQBVOS::setError(status, nQBVOS::kStatusInvalidArgument);
        return;
    }
    const bool toUnits = direction == tScaleDirection::kSecondsToUnits;
    // Units below a second multiply on the way to units, longer ones divide: 1.5 s is 1500 ms, and
    // 90 s is 1.5 minutes. The second itself matches neither branch and leaves the time as it is.
    // Only the products can overflow.
    if (scale->perSecond != 0) {
        if (toUnits)
            multiply(time, scale->perSecond, status);
        else
            divide(time, scale->perSecond);
    } else if (scale->seconds != 1) {
        if (toUnits)
            divide(time, scale->seconds);
        else
            multiply(time, scale->seconds, status);
    }
}

void roundAbsTime(tRounding rounding, int64_t largest, int64_t smallest, AbsTime& time, int32_t& status)
{
    // The seconds are already the floor, so each rounding only decides whether to step up by one.
    // -1.5 is held as -2 and a half: toward zero steps up to -1, while away from zero and to
    // nearest (-2 is even) stay at -2.
    const bool hasFraction = time.fraction != 0;
    bool up = false;
    switch (rounding) {
    case tRounding::kToNearest:
        up = time.fraction > uint64_t{1} << 63 || (time.fraction == uint64_t{1} << 63 && (time.seconds & 1) != 0);
        break;
    case tRounding::kDown:
        break;
    case tRounding::kTowardZero:
        up = hasFraction && time.seconds < 0;
        break;
    case tRounding::kAwayFromZero:
        up = hasFraction && time.seconds >= 0;
        break;
    default:
        nQBVOS::setError(status, nQBVOS::kStatusInvalidArgument);
        return;
    }
    int64_t whole = time.seconds;
    // The step up is tried first, so the bounds, both inclusive, apply to the rounded value. A
    // failure leaves the time unchanged.
    if ((up && __builtin_add_overflow(whole, 1, &whole)) || whole < smallest || whole > largest) {
        nQBVOS::setError(status, nQBVOS::kStatusOverflow);
        return;
    }
    // Rounding down leaves the fraction in place: 2.75 keeps its three quarters, while toward zero
    // makes it 2 exactly.
    if (rounding != tRounding::kDown)
        time = AbsTime(whole, 0);
}

int64_t absTimeToEpochCount(const AbsTime& time, uint32_t epochYear, tTimeUnit unit, tRounding rounding,
                            int32_t* status)
{
    int32_t dropped = 0;
    int32_t& code = status ? *status : dropped;
    // The offset is added to seconds since 1904, so it is positive for the earlier epochs and
    // negative for 1970, where 2'082'844'800 becomes 0.
    int64_t offset = 0;
    switch (epochYear) {
    case 1:
        offset = kSecondsFromYear1To1904;
        break;
    case 1601:
        offset = kSecondsFrom1601To1904;
        break;
    case 1970:
        offset = -kSecondsFrom1904To1970;
        break;
    default:
        nQBVOS::setError(code, nQBVOS::kStatusInvalidArgument);
        return 0;
    }
    AbsTime count = time;
    if (__builtin_add_overflow(count.seconds, offset, &count.seconds)) {
        nQBVOS::setError(code, nQBVOS::kStatusOverflow);
        return 0;
    }
    // A separate status makes the tests below see only this conversion's errors, not one the
    // caller's status already held. Scaling comes before rounding, so that 1.5 s counts as 1500 ms
    // instead of being made whole in seconds first.
    int32_t local = 0;
    scaleAbsTimeByUnit(tScaleDirection::kSecondsToUnits, unit, count, local);
    if (!nQBVOS::isError(local))
        roundAbsTime(rounding, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), count, local);
    nQBVOS::setError(code, local);
    return nQBVOS::isError(local) ? 0 : count.seconds;
}

} // namespace qb::vrl
