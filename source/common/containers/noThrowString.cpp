// The no-throw string.

#include "source/common/containers/noThrowString.h"

#include "platform/vos/status.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace nQBSKW230 {
namespace {

/// A capacity above this leaves no room for the NUL.
constexpr uint64_t kLargestCapacity = std::numeric_limits<uint64_t>::max() - 1;

} // namespace

tNoThrowString::tNoThrowString(const tNoThrowString& other, int32_t& status)
{
    tNoThrowString copy;
    copy.reserve(other.length_, status);
    if (nQBVOS::isError(status))
        return;
    if (other.length_ != 0)
        std::memcpy(copy.data_, other.data_, other.length_);
    copy.data_[other.length_] = '\0';
    copy.length_ = other.length_;
    swap(*this, copy);
}

tNoThrowString::~tNoThrowString()
{
    std::free(data_);
    data_ = nullptr;
    capacity_ = length_ = 0;
}

void tNoThrowString::assign(const char* text, uint64_t length, int32_t& status)
{
    if (nQBVOS::isError(status))
        return;
    if (capacity_ < length) {
        replaceBuffer(std::max(length, kMinimumCapacity), text, length, status);
        return;
    }
    if (data_) {
        // The text may be a part of this string's own.
        if (length != 0)
            std::memmove(data_, text, length);
        data_[length] = '\0';
    }
    length_ = length;
}

void tNoThrowString::reserve(uint64_t request, int32_t& status)
{
    if (nQBVOS::isError(status) || (request <= capacity_ && capacity_ != 0))
        return;
    uint64_t capacity = std::max(request, kMinimumCapacity);
    if (capacity_ >= 2 && capacity_ <= std::numeric_limits<uint64_t>::max() - capacity_ / 2)
        capacity = std::max(capacity, capacity_ + capacity_ / 2);
    replaceBuffer(capacity, data_, length_, status);
}

char* tNoThrowString::allocate(uint64_t bytes, int32_t& status)
{
    auto* block = static_cast<char*>(std::malloc(std::max<uint64_t>(bytes, 1)));
    if (!block)
        nQBVOS::setError(status, nQBVOS::kStatusMemoryFull);
    return block;
}

void tNoThrowString::replaceBuffer(uint64_t capacity, const char* text, uint64_t length, int32_t& status)
{
    if (capacity > kLargestCapacity) {
        nQBVOS::setError(status, nQBVOS::kStatusMemoryFull);
        return;
    }
    char* buffer = allocate(capacity + 1, status);
    if (!buffer)
        return;
    if (length != 0)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    std::free(data_);
    data_ = buffer;
    capacity_ = capacity;
    length_ = length;
}

void swap(tNoThrowString& a, tNoThrowString& b) noexcept
{
    std::swap(a.data_, b.data_);
    std::swap(a.capacity_, b.capacity_);
    std::swap(a.length_, b.length_);
}

} // namespace nQBSKW230
