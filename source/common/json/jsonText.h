// The bytes that the JSON reader and writer treat alike.

#pragma once

namespace nQBSKW230 {

/// Exactly space, tab, line feed and carriage return: the only whitespace that either side skips.
constexpr bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

template <class tChar>
tChar* skipJsonSpace(tChar* text)
{
    while (isJsonSpace(*text))
        ++text;
    return text;
}

constexpr bool isJsonDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace nQBSKW230
