// A narrow string that never throws: its memory comes from the C runtime heap, and every operation reports a failure
// as kStatusMemoryFull in the status code that the caller passes last. An operation does nothing when the code already
// holds an error. The plain side of the coordinator plug-in keeps its texts in these.

#pragma once

#include <cstdint>
#include <string_view>

namespace nQBSKW230 {

class tNoThrowString
{
public:
    /// The capacity of the first buffer, which is never smaller.
    static constexpr uint64_t kMinimumCapacity = 127;

    /// Empty, without a buffer.
    tNoThrowString() = default;

    /// A copy with a buffer of its own, even of an empty string. On failure the copy stays empty, without a buffer.
    tNoThrowString(const tNoThrowString& other, int32_t& status);

    tNoThrowString(const tNoThrowString&) = delete;
    tNoThrowString& operator=(const tNoThrowString&) = delete;
    ~tNoThrowString();

    /// Replaces the text by `length` bytes at `text`. A buffer that is too small is replaced by one for exactly that
    /// length (at least kMinimumCapacity), so that assigning a long text does not over-allocate.
    void assign(const char* text, uint64_t length, int32_t& status);

    /// Makes room for `request` characters, growing by half the capacity at least. The text stays as it was on failure.
    void reserve(uint64_t request, int32_t& status);

    /// A block of `bytes` (at least 1) from the runtime heap; null with kStatusMemoryFull.
    static char* allocate(uint64_t bytes, int32_t& status);

    /// NUL-terminated once there is a buffer; null before.
    const char* data() const { return data_; }
    uint64_t length() const { return length_; }
    uint64_t capacity() const { return capacity_; }
    std::string_view view() const { return data_ ? std::string_view(data_, length_) : std::string_view(); }

    friend void swap(tNoThrowString& a, tNoThrowString& b) noexcept;

private:
    /// Moves to a new buffer for `capacity` characters that holds the `length` bytes at `text`, which may lie in the
    /// old one, and frees the old one. On failure the string stays as it was.
    void replaceBuffer(uint64_t capacity, const char* text, uint64_t length, int32_t& status);

    char* data_ = nullptr;
    uint64_t capacity_ = 0;
    uint64_t length_ = 0;
};

} // namespace nQBSKW230
