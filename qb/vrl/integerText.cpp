// Integer-to-text conversion.

#include "qb/vrl/integerText.h"

#include "qb/vrl/exceptions.h"

#include <array>

namespace qb::vrl {

namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void checkRadix(uint32_t radix)
{
    if (radix < 2 || radix > 36)
        throw exception::UnableToConvert();
}

/// The digits of a magnitude, with an optional sign before them.
WString format(uint32_t magnitude, uint32_t radix, bool negative)
{
    // 32 binary digits, a sign and the terminator.
    std::array<char16_t, 34> buffer{};
    size_t first = buffer.size() - 1;
    do {
        buffer[--first] = kDigits[magnitude % radix];
        magnitude /= radix;
    } while (magnitude != 0);
    if (negative)
        buffer[--first] = u'-';
    return WString(&buffer[first]);
}

} // namespace

WString IntegerToString(uint32_t value, uint32_t radix)
{
    checkRadix(radix);
    return format(value, radix, false);
}

WString IntegerToString(int32_t value, uint32_t radix)
{
    checkRadix(radix);
    const bool negative = radix == 10 && value < 0;
    const auto bits = static_cast<uint32_t>(value);
    return format(negative ? 0u - bits : bits, radix, negative);
}

} // namespace qb::vrl
