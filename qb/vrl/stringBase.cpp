// The shared code's string over COM task memory.

#include "qb/vrl/stringBase.h"

#include "platform/os/comMemory.h"
#include "qb/vrl/checkedIntegers.h"
#include "qb/vrl/codePages.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>

namespace qb::vrl {

namespace {

/// The buffer for `capacity` characters and the terminator.
template <class tChar>
tChar* allocate(uint32_t capacity)
{
    // The sum is done in 64 bits: a capacity of 4294967295 plus the terminator would wrap to 0 in
    // 32 bits and ask for an empty block.
    auto* block = static_cast<tChar*>(nQBOS::taskMemAlloc(checkedByteSize<tChar>(uint64_t{capacity} + 1)));
    if (!block)
        throw std::bad_alloc();
    return block;
}

template <class tChar>
uint32_t lengthOf(const tChar* text)
{
    // Null counts as length 0, which lets the constructor, assignment and append take null without
    // tests of their own.
    return text ? checkedCastToUInt32(std::char_traits<tChar>::length(text)) : 0;
}

/// Copies that may overlap; nothing for none, whatever the pointers.
template <class tChar>
void copyUnits(tChar* target, const tChar* source, uint32_t count)
{
    if (count)
        std::memmove(target, source, count * sizeof(tChar));
}

/// Owns a buffer until a string takes it.
template <class tChar>
struct tBuffer
{
    // Null once release() has handed the block over, so the destructor then has no buffer of the
    // string's to free.
    tChar* block;
    ~tBuffer() { nQBOS::taskMemFree(block); }
    tChar* release() { return std::exchange(block, nullptr); }
};

} // namespace

template <class tChar>
StringBase<tChar>::StringBase(uint32_t capacity)
    : begin_(allocate<tChar>(capacity)), end_(begin_), capacityEnd_(begin_ + capacity)
{
    *end_ = 0;
}

// The typed zero picks the capacity constructor; a plain 0 could equally be a null text pointer
// and would be ambiguous.
template <class tChar>
StringBase<tChar>::StringBase() : StringBase(uint32_t{0})
{}

template <class tChar>
template <class tConvert>
void StringBase<tChar>::takeConversion(uint32_t length, tConvert&& convert)
{
    tBuffer<tChar> buffer{allocate<tChar>(length)};
    // Goes into the conversion as the limit of the buffer and comes back as the end of what was
    // written, from which the length is taken.
    tChar* written = buffer.block + length;
    convert(buffer.block, written);
    // The old text goes only after the conversion has returned; nothing from here on throws.
    nQBOS::taskMemFree(begin_);
    begin_ = buffer.release();
    capacityEnd_ = begin_ + length;
    setLength(static_cast<uint32_t>(written - begin_));
}

template <class tChar>
StringBase<tChar>::StringBase(const tChar* text) : StringBase(lengthOf(text))
{
    copyUnits(begin_, text, capacity());
    setLength(capacity());
}

// Delegating to the default constructor completes the object first, so when the conversion throws,
// the destructor runs and frees the small initial buffer.
template <class tChar>
StringBase<tChar>::StringBase(const char* text) requires std::same_as<tChar, char16_t> : StringBase()
{
    if (!text || !*text)
        return;
    const char* textEnd = text + std::strlen(text);
    takeConversion(static_cast<uint32_t>(AnsiToWideLength(text, textEnd, "")),
                   [&](char16_t* out, char16_t*& outEnd) { AnsiToWide(text, textEnd, "", out, outEnd); });
}

template <class tChar>
StringBase<tChar>::StringBase(const StringBase<char16_t>& wide) requires std::same_as<tChar, char> : StringBase()
{
    if (wide.empty())
        return;
    takeConversion(static_cast<uint32_t>(WideToAnsiLength(wide.begin(), wide.end(), "")),
                   [&](char* out, char*& outEnd) { WideToAnsi(wide.begin(), wide.end(), "", out, outEnd); });
}

// Sized by the other string's length, not its capacity: a string of length 5 and capacity 12 gives
// a copy of capacity 5.
template <class tChar>
StringBase<tChar>::StringBase(const StringBase& other) : StringBase(other.length())
{
    copyUnits(begin_, other.begin_, capacity());
    setLength(capacity());
}

template <class tChar>
StringBase<tChar>::~StringBase()
{
    nQBOS::taskMemFree(begin_);
    begin_ = nullptr;
}

template <class tChar>
StringBase<tChar>& StringBase<tChar>::operator=(const StringBase& other)
{
    return assign(other.begin_, other.length());
}

template <class tChar>
StringBase<tChar>& StringBase<tChar>::operator=(const tChar* text)
{
    // Tested before measuring: a string with an embedded NUL would otherwise be cut at it when
    // assigned its own c_str().
    if (text == begin_)
        return *this;
    return assign(text, lengthOf(text));
}

template <class tChar>
StringBase<tChar>& StringBase<tChar>::assign(const tChar* text, uint32_t count)
{
    if (text == begin_ && count == length())
        return *this;
    // With capacity 10, a count of 5 keeps the buffer (10 is not below 10), while 4 shrinks it to
    // 4 and 11 enlarges it to 11. Doubling in 64 bits keeps a large count from wrapping.
    const bool mustFit = count > capacity() || uint64_t{count} * 2 < capacity();
    if (holds(text)) {
        // Move the text into place first: the buffer may move, or shrink from under it.
        copyUnits(begin_, text, count);
        // The length must be set before reallocate, which keeps only length() characters.
        setLength(count);
        if (mustFit)
            reallocate(count);
    } else {
        // The text lies outside the buffer, so moving the buffer cannot disturb it, and a failed
        // allocation throws before the old text is overwritten.
        if (mustFit)
            reallocate(count);
        copyUnits(begin_, text, count);
        setLength(count);
    }
    return *this;
}

template <class tChar>
StringBase<tChar>& StringBase<tChar>::append(const tChar* text)
{
    appendRange(text, lengthOf(text));
    return *this;
}

template <class tChar>
StringBase<tChar>& StringBase<tChar>::append(uint32_t count, tChar character)
{
    const uint32_t newLength = checkedSum(length(), count);
    if (newLength > capacity())
        grow(newLength);
    // end_ is read after grow, which may have moved it to another block.
    std::fill(end_, begin_ + newLength, character);
    setLength(newLength);
    return *this;
}

template <class tChar>
bool StringBase<tChar>::holds(const tChar* text) const
{
    // std::less_equal orders unrelated pointers too, which the built-in operator does not promise.
    // The upper bound is inclusive, so a pointer to the terminator of a full string counts as
    // inside.
    const std::less_equal<const tChar*> notAfter;
    return notAfter(begin_, text) && notAfter(text, capacityEnd_);
}

template <class tChar>
void StringBase<tChar>::appendRange(const tChar* text, uint32_t count)
{
    if (count == 0)
        return;
    const uint32_t oldLength = length();
    const uint32_t newLength = checkedSum(oldLength, count);
    // Called only for its throw: the length plus the terminator must also fit 32 bits.
    checkedSum(newLength, 1);
    // Text inside the buffer is found again where the buffer went.
    const ptrdiff_t inside = holds(text) ? text - begin_ : -1;
    if (newLength > capacity())
        grow(newLength);
    const tChar* source = inside >= 0 ? begin_ + inside : text;
    copyUnits(begin_ + oldLength, source, count);
    setLength(newLength);
}

template <class tChar>
void StringBase<tChar>::grow(uint32_t newLength)
{
    const uint64_t doubled = uint64_t{newLength} * 2;
    // Keeps the byte size, terminator included, within INT32_MAX: at most 2147483646 narrow or
    // 1073741822 wide characters.
    constexpr uint64_t kLargestCapacity = INT32_MAX / sizeof(tChar) - 1;
    if (doubled <= kLargestCapacity) {
        // Taken before the block moves, because length() is the distance between pointers into the
        // old block. The terminator moves along with the text.
        const uint32_t oldLength = length();
        if (void* block = nQBOS::taskMemRealloc(begin_, (doubled + 1) * sizeof(tChar))) {
            begin_ = static_cast<tChar*>(block);
            end_ = begin_ + oldLength;
            capacityEnd_ = begin_ + doubled;
            return;
        }
    }
    // Reached when doubling is too large or its allocation failed; begin_ still has to be the
    // valid old block. This exact fit is the last try, and its failure throws.
    reallocate(newLength);
}

template <class tChar>
void StringBase<tChar>::reallocate(uint32_t newCapacity)
{
    // Shrinking below the length cuts the text, and setLength then writes a terminator at the cut.
    const uint32_t keptLength = std::min(length(), newCapacity);
    auto* block = static_cast<tChar*>(nQBOS::taskMemRealloc(begin_, checkedByteSize<tChar>(uint64_t{newCapacity} + 1)));
    if (!block)
        throw std::bad_alloc();
    begin_ = block;
    capacityEnd_ = begin_ + newCapacity;
    setLength(keptLength);
}

// Does no check: the caller makes sure that newLength is at most the capacity, whose extra
// character takes the terminator.
template <class tChar>
void StringBase<tChar>::setLength(uint32_t newLength)
{
    end_ = begin_ + newLength;
    *end_ = 0;
}

template <class tChar>
StringBase<tChar> operator+(const StringBase<tChar>& a, const StringBase<tChar>& b)
{
    const uint32_t length = checkedSum(a.length(), b.length());
    checkedSum(length, 1);
    StringBase<tChar> sum(length);
    copyUnits(sum.begin_, a.begin_, a.length());
    copyUnits(sum.begin_ + a.length(), b.begin_, b.length());
    sum.setLength(length);
    return sum;
}

// The template bodies are visible only here, so the header's extern declarations depend on these
// instantiations. Each leaves out the converting constructor whose requires clause its character
// type does not meet.
template class StringBase<char>;
template class StringBase<char16_t>;
template WString operator+(const WString&, const WString&);
template AString operator+(const AString&, const AString&);

} // namespace qb::vrl
