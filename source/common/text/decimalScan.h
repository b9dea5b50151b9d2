// Reads a decimal integer from the front of a text the way a C library's "%d" and "%u" read one: blanks, a sign and
// digits, whatever follows them. Settings, peers and coordinators spell numbers so; one reader serves them all, in
// either character width, and the caller says what a value beyond its type's range becomes.

#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace nQBSKW230 {

/// What a value beyond the range of the target type becomes.
enum class tDecimalRange
{
    /// It stands at the nearer limit, as "%d" leaves it in an int.
    kClamp,
    /// It is refused.
    kRefuse,
    /// As "%u" reads it: the magnitude stands at 2^64 - 1 beyond that, a minus sign negates it modulo 2^64, and the
    /// type keeps the low bits.
    kWrap,
};

/// Space, tab, line feed, vertical tab, form feed and carriage return: the blanks that "%d" skips in the C locale.
template <class tChar>
constexpr bool isDecimalBlank(tChar c)
{
    return c == tChar(' ') || (c >= tChar('\t') && c <= tChar('\r'));
}

/// Takes blanks, an optional sign and one or more decimal digits from the front of `text`, and sets `out` to their
/// value. False, with `text` and `out` as they were, when no digit follows the sign or the value is refused.
template <class tInt, class tChar>
bool takeDecimal(std::basic_string_view<tChar>& text, tInt& out, tDecimalRange range)
{
    static_assert(std::is_integral_v<tInt> && sizeof(tInt) <= sizeof(uint64_t));
    size_t at = 0;
    while (at < text.size() && isDecimalBlank(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == tChar('-');
    if (at < text.size() && (text[at] == tChar('-') || text[at] == tChar('+')))
        ++at;
    const size_t firstDigit = at;
    uint64_t magnitude = 0;
    for (; at < text.size() && text[at] >= tChar('0') && text[at] <= tChar('9'); ++at) {
        const auto digit = static_cast<uint64_t>(text[at] - tChar('0'));
        magnitude = magnitude > (UINT64_MAX - digit) / 10 ? UINT64_MAX : magnitude * 10 + digit;
    }
    if (at == firstDigit)
        return false;

    if (range != tDecimalRange::kWrap) {
        // The largest magnitude that the sign allows: one more below zero than above it for a signed type.
        using tLimits = std::numeric_limits<tInt>;
        const uint64_t limit = negative ? uint64_t(0) - static_cast<uint64_t>(static_cast<int64_t>(tLimits::min()))
                                        : static_cast<uint64_t>(tLimits::max());
        if (magnitude > limit && range == tDecimalRange::kRefuse)
            return false;
        if (magnitude > limit)
            magnitude = limit;
    }
    // Conversions to an integer type keep the low bits.
    out = static_cast<tInt>(negative ? uint64_t(0) - magnitude : magnitude);
    text.remove_prefix(at);
    return true;
}

/// The same without taking anything from the caller's text.
template <class tInt, class tChar>
bool scanDecimal(std::basic_string_view<tChar> text, tInt& out, tDecimalRange range)
{
    return takeDecimal(text, out, range);
}

} // namespace nQBSKW230
