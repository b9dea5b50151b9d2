// The platform's case-insensitive comparison of narrow text. It folds ASCII only, whatever the locale.

#pragma once

#include <algorithm>
#include <string_view>

namespace nQBVOS {

constexpr char toLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Negative, zero or positive, comparing lower-cased unsigned bytes.
constexpr int vosStriCmp(std::string_view a, std::string_view b)
{
    const auto [inA, inB] = std::ranges::mismatch(a, b, {}, toLowerAscii, toLowerAscii);
    if (inA == a.end() || inB == b.end())
        return (inA != a.end()) - (inB != b.end());
    return static_cast<unsigned char>(toLowerAscii(*inA)) - static_cast<unsigned char>(toLowerAscii(*inB));
}

} // namespace nQBVOS
