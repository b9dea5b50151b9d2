// The shared code's string: text in COM task memory, so that it can be handed to COM-style callers, always
// NUL-terminated, with 32-bit lengths. The wide form holds UTF-16; the narrow form holds text in the system's ANSI code
// page. Failed allocations throw std::bad_alloc, lengths beyond 32 bits exception::OutOfRange.

#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>

namespace qb::vrl {

template <class tChar>
class StringBase
{
public:
    /// Empty, with room for the terminator only.
    StringBase();

    /// An exact copy of NUL-terminated text; null gives the empty string.
    StringBase(const tChar* text);

    /// The wide text of narrow text in the system's ANSI code page; null gives the empty string. Throws what the
    /// conversion throws.
    explicit StringBase(const char* text) requires std::same_as<tChar, char16_t>;

    /// The narrow text, in the system's ANSI code page, of wide text. Throws what the conversion throws.
    explicit StringBase(const StringBase<char16_t>& wide) requires std::same_as<tChar, char>;

    StringBase(const StringBase& other);
    ~StringBase();

    StringBase& operator=(const StringBase& other);

    /// Null counts as the empty text; the string's own text changes nothing. The buffer is made to fit exactly when the
    /// text does not fit it or takes less than half of it.
    StringBase& operator=(const tChar* text);

    /// As operator=, for `count` characters at `text`, which may lie inside this string.
    StringBase& assign(const tChar* text, uint32_t count);

    /// Null appends nothing. The text may lie inside this string. When it does not fit, the buffer grows to twice the
    /// new length, or failing that to exactly the new length.
    StringBase& append(const tChar* text);

    /// `count` copies of one character.
    StringBase& append(uint32_t count, tChar character);

    uint32_t length() const { return static_cast<uint32_t>(end_ - begin_); }
    uint32_t capacity() const { return static_cast<uint32_t>(capacityEnd_ - begin_); }
    bool empty() const { return begin_ == end_; }

    const tChar* c_str() const { return begin_; }
    const tChar* begin() const { return begin_; }
    const tChar* end() const { return end_; }
    std::basic_string_view<tChar> view() const { return {begin_, end_}; }

private:
    explicit StringBase(uint32_t capacity);

    /// Replaces the text by what `convert(buffer, end)` writes into a new buffer of `length` characters, moving `end`
    /// past it. When the conversion throws, the new buffer is freed and the string stays as it was.
    template <class tConvert>
    void takeConversion(uint32_t length, tConvert&& convert);

    bool holds(const tChar* text) const;
    void appendRange(const tChar* text, uint32_t count);
    void grow(uint32_t newLength);
    void reallocate(uint32_t newCapacity);
    void setLength(uint32_t newLength);

    template <class tOther>
    friend StringBase<tOther> operator+(const StringBase<tOther>& a, const StringBase<tOther>& b);

    tChar* begin_;
    tChar* end_;
    tChar* capacityEnd_;
};

/// An exact fit for both texts.
template <class tChar>
StringBase<tChar> operator+(const StringBase<tChar>& a, const StringBase<tChar>& b);

using WString = StringBase<char16_t>;
using AString = StringBase<char>;

extern template class StringBase<char>;
extern template class StringBase<char16_t>;
extern template WString operator+(const WString&, const WString&);
extern template AString operator+(const AString&, const AString&);

} // namespace qb::vrl
