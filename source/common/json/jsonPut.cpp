/*
 * Each put measures its text first, has one routine shift the tail and place any comma, then
 * writes exactly the bytes it measured. A null result means that this put changed nothing.
 * Otherwise the returned position can go to the next put, and a null position passes through, so a
 * chain of puts can be checked once at its end.
 */
#include "source/common/json/jsonPut.h"

#include "source/common/json/jsonText.h"

#include <array>
#include <charconv>
#include <cstring>

namespace nQBSKW230 {
namespace {

/// What each byte becomes inside a JSON string: 0 for itself, a letter for a two-byte escape, 'u' for "\u00xx".
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> escapes{};
    // The named escapes below override entries that this loop sets, so they must come after it.
    for (int byte = 0; byte < 0x20; ++byte)
        escapes[byte] = 'u';
    escapes[0x7f] = 'u';
    escapes['\b'] = 'b';
    escapes['\t'] = 't';
    escapes['\n'] = 'n';
    escapes['\f'] = 'f';
    escapes['\r'] = 'r';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    return escapes;
}();

// Must agree with what `jsonEscapeCopy` writes, or a value would not fit its slot exactly: a tab
// counts 2, byte 0x01 counts 6.
constexpr size_t escapedSize(unsigned char byte)
{
    return kEscapes[byte] == 0 ? 1 : kEscapes[byte] == 'u' ? 6 : 2;
}

bool isOpener(char c)
{
    return c == '{' || c == '[';
}

bool isCloser(char c)
{
    return c == '}' || c == ']';
}

char partnerOf(char bracket)
{
    switch (bracket) {
    case '{':
        return '}';
    case '}':
        return '{';
    case '[':
        return ']';
    default:
        return '[';
    }
}

/// Whether the container at or around `pos` holds nothing but whitespace.
bool isEmptyContainer(const char* pos)
{
    if (isOpener(*pos))
        return *skipJsonSpace(pos + 1) == partnerOf(*pos);
    const char* before = pos - 1;
    // Nothing bounds this backward walk, so a closing bracket needs its opening one or other
    // content before it. In "{ }" it passes the space and stops at the brace.
    while (isJsonSpace(*before))
        --before;
    return *before == partnerOf(*pos);
}

/// Whether the `count` bytes after the text's NUL at `end` are all free. It looks no further than that, so that an
/// append costs what it writes, however large the buffer.
bool hasFreeSpace(const char* end, size_t count)
{
    // The nonzero last byte of the buffer stops this scan. The final byte checked is where the
    // text's NUL lands after the shift.
    for (size_t i = 1; i <= count; ++i) {
        if (end[i] != 0)
            return false;
    }
    return true;
}

/// A value whose text needs no escaping: numbers and the literals.
char* putRaw(char* pos, const char* key, const char* text, size_t size)
{
    char* out = jsonOpenMember(pos, key, size);
    if (!out)
        return nullptr;
    std::memcpy(out, text, size);
    return out + size;
}

template <class tNumber>
char* putNumber(char* pos, const char* key, tNumber value)
{
    char scratch[64];
    // No NUL is written, so the length comes from the returned pointer. The longest case, a
    // uint64_t, takes 20 digits.
    const auto formatted = std::to_chars(scratch, scratch + sizeof scratch, value);
    return putRaw(pos, key, scratch, static_cast<size_t>(formatted.ptr - scratch));
}

} // namespace

size_t jsonEscapedLength(const char* text)
{
    size_t size = 0;
    for (const char* c = text; c && *c; ++c)
        size += escapedSize(static_cast<unsigned char>(*c));
    return size;
}

char* jsonEscapeCopy(char* out, const char* text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char* c = text; c && *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        const char escape = kEscapes[byte];
        if (escape == 0) {
            *out++ = *c;
            continue;
        }
        *out++ = '\\';
        *out++ = escape;
        if (escape == 'u') {
            *out++ = '0';
            *out++ = '0';
            *out++ = kHex[byte >> 4];
            *out++ = kHex[byte & 0xf];
        }
    }
    return out;
}

char* jsonOpenSlot(char* pos, size_t size)
{
    if (!pos)
        return nullptr;
    const bool atFront = isOpener(*pos);
    char* at = atFront ? pos + 1 : pos;
    bool comma = *pos != 0;
    if (atFront || isCloser(*pos))
        comma = !isEmptyContainer(pos);

    const size_t needed = size + (comma ? 1 : 0);
    const size_t tail = std::strlen(at);
    if (!hasFreeSpace(at + tail, needed))
        return nullptr;
    // The gap keeps old bytes until the caller fills all `size` of them. Adding "b":2 at the
    // closing brace of {"a":1} moves that brace by 6, one for the comma and five for the member.
    std::memmove(at + needed, at, tail);
    at[needed + tail] = 0;
    if (!comma)
        return at;
    if (atFront) {
        at[size] = ',';
        return at;
    }
    at[0] = ',';
    return at + 1;
}

char* jsonOpenMember(char* pos, const char* key, size_t valueSize)
{
    // The 3 is two quotes and the colon, so the key "id" takes 5 bytes.
    const size_t keySize = key ? jsonEscapedLength(key) + 3 : 0;
    char* out = jsonOpenSlot(pos, keySize + valueSize);
    if (!out || !key)
        return out;
    *out++ = '"';
    out = jsonEscapeCopy(out, key);
    *out++ = '"';
    *out++ = ':';
    return out;
}

char* jsonPutString(char* pos, const char* key, const char* value)
{
    // Key and value are read again after the tail has moved, so neither may point into the part of
    // the buffer that shifts.
    char* out = jsonOpenMember(pos, key, jsonEscapedLength(value) + 2);
    if (!out)
        return nullptr;
    *out++ = '"';
    out = jsonEscapeCopy(out, value);
    *out++ = '"';
    return out;
}

char* jsonPutBool(char* pos, const char* key, bool value)
{
    return value ? putRaw(pos, key, "true", 4) : putRaw(pos, key, "false", 5);
}

char* jsonPutInt(char* pos, const char* key, int32_t value)
{
    return putNumber(pos, key, value);
}

char* jsonPutUInt(char* pos, const char* key, uint32_t value)
{
    return putNumber(pos, key, value);
}

char* jsonPutU64(char* pos, const char* key, uint64_t value)
{
    return putNumber(pos, key, value);
}

char* jsonPutLine(char* pos, int32_t line)
{
    return putNumber(pos, "line", line);
}

} // namespace nQBSKW230
