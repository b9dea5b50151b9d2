#include "source/common/json/jsonUnescape.h"

#include "source/common/json/jsonText.h"

namespace nQBSKW230 {
namespace {

bool takeBackslashU(tJsonEscapeCursor& cursor)
{
    if (cursor.remaining < 2 || cursor.next[0] != '\\' || cursor.next[1] != 'u')
        return false;
    cursor.next += 2;
    cursor.remaining -= 2;
    return true;
}

/// The shortest UTF-8 form, lead byte in the low 8 bits.
uint32_t utf8Queue(uint32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint;
    uint32_t continuation = 0;
    int count = 0;
    // Six bits leave the code point per round, until the rest fits the lead byte. For 0x20ac the
    // continuation becomes 0xac, then 0xac82 with 2 left over, so the result is 0xac82e2,
    // delivered as e2 82 ac.
    for (uint32_t rest = codePoint; count < 3; ++count) {
        continuation = (continuation << 8) | (0x80 | (rest & 0x3f));
        rest >>= 6;
        const uint32_t limit = count == 0 ? 0x20 : count == 1 ? 0x10 : 0x08;
        if (rest < limit) {
            const uint32_t lead = (count == 0 ? 0xc0 : count == 1 ? 0xe0 : 0xf0) | rest;
            return lead | (continuation << 8);
        }
    }
    return 0; // Not reached for code points below 0x200000.
}

} // namespace

bool jsonParseHex4(tJsonEscapeCursor& cursor, uint16_t* out)
{
    if (cursor.remaining < 4)
        return false;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = jsonHexValue(cursor.next[i]);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    // The cursor moves only once all four digits are accepted; a failure leaves it and the output
    // untouched.
    cursor.next += 4;
    cursor.remaining -= 4;
    *out = static_cast<uint16_t>(value);
    return true;
}

bool jsonDecodeUnicodeEscape(tJsonEscapeCursor& cursor)
{
    uint16_t first = 0;
    if (!jsonParseHex4(cursor, &first))
        return false;
    uint32_t codePoint = first;
    if (first >= 0xd800 && first < 0xe000) {
        uint16_t second = 0;
        if (!takeBackslashU(cursor) || !jsonParseHex4(cursor, &second))
            return false;
        codePoint = 0x10000 + (first - 0xd800u) * 0x400 + ((second - 0xdc00u) & 0xffff);
    }
    // A first half from the upper part of the surrogate range can give up to 0x21fbff, more than
    // four UTF-8 bytes hold.
    if (codePoint > 0x1fffff)
        return false;
    cursor.pending = utf8Queue(codePoint);
    return true;
}

int jsonNextDecodedByte(tJsonEscapeCursor& cursor)
{
    if (cursor.pending) {
        const int byte = static_cast<int>(cursor.pending & 0xff);
        cursor.pending >>= 8;
        return byte;
    }
    if (cursor.remaining == 0)
        return kJsonDecodedEnd;
    const char raw = *cursor.next++;
    --cursor.remaining;
    // The unsigned cast keeps bytes from 0x80 up distinct from the negative end and error results.
    if (raw != '\\')
        return static_cast<unsigned char>(raw);
    if (cursor.remaining == 0)
        return kJsonDecodedBad;
    const char letter = *cursor.next++;
    --cursor.remaining;
    switch (letter) {
    case '"':
    case '/':
    case '\\':
        return letter;
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'u': {
        if (!jsonDecodeUnicodeEscape(cursor))
            return kJsonDecodedBad;
        // The first byte is delivered even when it is 0, which a queue of 0 could not tell from an empty one.
        const int byte = static_cast<int>(cursor.pending & 0xff);
        cursor.pending >>= 8;
        return byte;
    }
    default:
        return kJsonDecodedBad;
    }
}

char* jsonUnescape(const char* raw, size_t rawLength, char* out)
{
    tJsonEscapeCursor cursor{0, rawLength, raw};
    for (;;) {
        const int byte = jsonNextDecodedByte(cursor);
        if (byte <= 0) {
            *out = 0;
            return byte == kJsonDecodedEnd ? out : nullptr;
        }
        *out++ = static_cast<char>(byte);
    }
}

bool jsonKeyEquals(const char* key, const char* rawName, size_t rawLength)
{
    if (!key)
        return false;
    tJsonEscapeCursor cursor{0, rawLength, rawName};
    for (;; ++key) {
        const int byte = jsonNextDecodedByte(cursor);
        if (byte <= 0)
            return *key == 0;
        // At the key's NUL the decoded byte is above 0, so a longer name fails here before the key
        // is read past its end.
        if (static_cast<unsigned char>(*key) != byte)
            return false;
    }
}

} // namespace nQBSKW230
