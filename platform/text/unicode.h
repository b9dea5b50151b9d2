// Conversions between narrow text, UTF-8 and UTF-16. None of them validates; all of them throw std::bad_alloc.

#pragma once

#include <bit>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace nQBPLOV100 {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Decodes the sequence at `position`, which must be before `end`, and moves past it. A byte that starts no sequence
/// stands for itself; a sequence that `end` cuts short gives kReplacementCharacter.
constexpr char32_t utf8NextCodePoint(const char*& position, const char* end)
{
    const auto lead = static_cast<uint8_t>(*position++);
    const int length = std::countl_one(lead);
    if (length < 2 || length > 4)
        return lead;
    if (end - position < length - 1) {
        position = end;
        return kReplacementCharacter;
    }
    char32_t codePoint = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        codePoint = codePoint << 6 | (*position++ & 0x3F);
    return codePoint;
}

inline std::string& utf8AppendCodePoint(char32_t codePoint, std::string& out)
{
    constexpr uint8_t kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
    const int continuations = (codePoint >= 0x80) + (codePoint >= 0x800) + (codePoint >= 0x10000);
    out += static_cast<char>(kLeadMarks[continuations] | codePoint >> (6 * continuations));
    for (int i = continuations - 1; i >= 0; --i)
        out += static_cast<char>(0x80 | (codePoint >> (6 * i) & 0x3F));
    return out;
}

/// Writes the UTF-16 units of the text at `out` and returns the position after them. There are never more units than
/// bytes.
template <class tOut>
constexpr tOut utf8ToUtf16Copy(std::string_view text, tOut out)
{
    for (const char *position = text.data(), *end = position + text.size(); position != end;) {
        const char32_t codePoint = utf8NextCodePoint(position, end);
        if (codePoint > 0xFFFF) {
            *out++ = static_cast<char16_t>(0xD7C0 + (codePoint >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(codePoint);
        }
    }
    return out;
}

inline std::u16string& utf8ToUtf16Append(std::string_view text, std::u16string& out)
{
    utf8ToUtf16Copy(text, std::back_inserter(out));
    return out;
}

inline std::u16string toUtf16(std::string_view text)
{
    std::u16string wide;
    utf8ToUtf16Append(text, wide);
    return wide;
}

/// A high surrogate is combined with whatever unit follows it, and dropped when it ends the text; every other unit,
/// a lone low surrogate too, is a code point of its own.
inline std::string& utf16ToUtf8Append(std::u16string_view text, std::string& out)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i];
        if (codePoint >= 0xD800 && codePoint < 0xDC00) {
            if (++i == text.size())
                break;
            codePoint = 0x10000 + (codePoint - 0xD800) * 0x400 + text[i] - 0xDC00;
        }
        utf8AppendCodePoint(codePoint, out);
    }
    return out;
}

inline std::string toUtf8(std::u16string_view text)
{
    std::string narrow;
    utf16ToUtf8Append(text, narrow);
    return narrow;
}

/// Zero-extends each byte.
inline std::u16string widened(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    return {bytes, bytes + text.size()};
}

/// Keeps the low byte of each unit.
inline std::string narrowed(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

} // namespace nQBPLOV100
