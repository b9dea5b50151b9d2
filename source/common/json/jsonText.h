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

/// The value of a hexadecimal digit in either case, -1 for any other byte.
constexpr int jsonHexValue(char c)
{
    if (isJsonDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr bool isJsonHexDigit(char c)
{
    return jsonHexValue(c) >= 0;
}

} // namespace nQBSKW230
