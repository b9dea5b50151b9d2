/*
 * Turns the raw text of a JSON value into a string slice or a 32-bit integer. The getters skip
 * leading whitespace, let the parser fill a token and fall back to an empty string or 0 when that
 * fails. Number tokens go on to the C library, to strtoll or, when marked as floats, to strtod,
 * and results outside 32 bits are replaced by one marker value.
 */
#include "source/common/json/jsonValues.h"

#include "source/common/json/jsonText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace nQBSKW230 {
namespace {

// A genuine -2147483648 gives the same result, so callers cannot tell the two apart.
constexpr int32_t kOutOfRange = INT32_MIN;

bool localeUsesDecimalComma()
{
    char sample[16];
    std::snprintf(sample, sizeof sample, "%.1f", 1.5);
    return sample[1] == ',';
}

bool readInteger(const char* text, int32_t* out)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success.
    errno = 0;
    const long long value = std::strtoll(text, &end, 0);
    if (end == text)
        return false;
    *out = errno == ERANGE || value < INT32_MIN || value > INT32_MAX ? kOutOfRange : static_cast<int32_t>(value);
    return true;
}

bool readFloat(const tJsonToken& number, int32_t* out)
{
    // The C library reads a fraction in the locale's notation, which JSON's point may not be.
    char copy[64];
    const char* text = number.start;
    if (localeUsesDecimalComma()) {
        const size_t size = std::min<uint64_t>(number.length, sizeof copy - 1);
        std::copy_n(number.start, size, copy);
        copy[size] = 0;
        for (char* c = copy; *c && *c != ','; ++c) {
            if (*c == '.') {
                *c = ',';
                break;
            }
        }
        text = copy;
    }
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text)
        return false;
    // The bounds lie one beyond the range because the cast drops the fraction: 2147483647.9 still
    // gives 2147483647. The test must come first, since casting a value that does not fit is
    // undefined.
    const bool fits = value > -2147483649.0 && value < 2147483648.0;
    *out = fits ? static_cast<int32_t>(value) : kOutOfRange;
    return true;
}

} // namespace

const char* jsonGetString(const char* valueText, size_t* length)
{
    tJsonToken token;
    // Of the parsers tried in turn only the string parser can take a value that starts with a quote.
    if (valueText && jsonParseString(skipJsonSpace(valueText), &token)) {
        *length = token.length;
        return token.start;
    }
    *length = 0;
    return "";
}

int32_t jsonGetInt(const char* valueText)
{
    tJsonToken token;
    int32_t value = 0;
    if (valueText && jsonParseNumber(skipJsonSpace(valueText), &token) && jsonNumberToInt(token, &value))
        return value;
    return 0;
}

bool jsonNumberToInt(const tJsonToken& number, int32_t* out)
{
    if (number.type != kJsonTokenNumber)
        return false;
    return number.isFloat ? readFloat(number, out) : readInteger(number.start, out);
}

} // namespace nQBSKW230
