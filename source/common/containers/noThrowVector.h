// A vector that never throws: its storage comes from the C runtime heap, and every operation reports a failure as
// kStatusMemoryFull in the status code that the caller passes last. An operation does nothing when the code already
// holds an error, and after a failure the vector is as it was.
//
// An element is copied with its strings (deeply) on every move to new storage, and the old one destroyed. An element
// type whose copy can fail has the constructor T(const T&, int32_t& status), a noexcept swap and an all-zero default.

#pragma once

#include "platform/vos/status.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace nQBSKW230 {

template <class T>
class tNoThrowVector
{
public:
    /// The smallest storage that an insertion grows to.
    static constexpr uint64_t kMinimumGrowth = 8;

    tNoThrowVector() = default;
    tNoThrowVector(const tNoThrowVector&) = delete;
    tNoThrowVector& operator=(const tNoThrowVector&) = delete;

    ~tNoThrowVector()
    {
        destroy(data_, count_);
        count_ = 0;
        std::free(data_);
    }

    uint64_t capacity() const { return capacity_; }
    uint64_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + count_; }
    T& operator[](uint64_t index) { return data_[index]; }
    const T& operator[](uint64_t index) const { return data_[index]; }

    /// Makes room for exactly `n` elements when there is less.
    void reserve(uint64_t n, int32_t& status)
    {
        if (!nQBVOS::isError(status) && n > capacity_)
            moveTo(n, count_ + 1, status);
    }

    /// Inserts a copy of `value` before `position` and returns the copy's address. `value` may lie in this vector. When
    /// the status holds an error, before or after, the vector is unchanged and the result is its end, or the element
    /// at the position's index when making room failed.
    T* insert(T* position, const T& value, int32_t& status)
    {
        if (nQBVOS::isError(status))
            return end();
        const auto index = static_cast<uint64_t>(position - data_);
        T copy(copyOf(value, status));
        if (nQBVOS::isError(status))
            return end();
        insertDefault(index, status);
        if (nQBVOS::isError(status))
            return data_ + index;
        using std::swap;
        swap(copy, data_[index]);
        ++count_;
        return data_ + index;
    }

    /// Makes room for a default element at `index`, moving those from there on up by one. The count stays as it was:
    /// the caller counts the element once it holds a value.
    void insertDefault(uint64_t index, int32_t& status)
    {
        if (nQBVOS::isError(status))
            return;
        if (count_ == capacity_) {
            if (count_ == std::numeric_limits<uint64_t>::max()) {
                nQBVOS::setError(status, nQBVOS::kStatusMemoryFull);
                return;
            }
            moveTo(grownCapacity(count_ + 1), index, status);
            return;
        }
        new (data_ + count_) T();
        using std::swap;
        for (uint64_t i = count_; i > index; --i)
            swap(data_[i], data_[i - 1]);
    }

    /// Inserts copies of [first, last) at `index`. The range must not lie in this vector.
    void insertRange(uint64_t index, const T* first, const T* last,
                     int32_t& status) requires std::is_trivially_copyable_v<T>
    {
        if (nQBVOS::isError(status))
            return;
        const auto inserted = static_cast<uint64_t>(last - first);
        if (inserted > std::numeric_limits<uint64_t>::max() - count_) {
            nQBVOS::setError(status, nQBVOS::kStatusMemoryFull);
            return;
        }
        if (count_ + inserted > capacity_) {
            moveTo(grownCapacity(count_ + inserted), count_ + 1, status);
            if (nQBVOS::isError(status))
                return;
        }
        if (inserted == 0)
            return;
        std::memmove(static_cast<void*>(data_ + index + inserted), data_ + index, (count_ - index) * sizeof(T));
        std::memcpy(static_cast<void*>(data_ + index), first, inserted * sizeof(T));
        count_ += inserted;
    }

    /// Storage for `n` elements (at least 1); null with kStatusMemoryFull.
    static T* allocate(uint64_t n, int32_t& status)
    {
        const uint64_t elements = std::max<uint64_t>(n, 1);
        void* block = elements > std::numeric_limits<uint64_t>::max() / sizeof(T)
                          ? nullptr
                          : std::malloc(static_cast<size_t>(elements * sizeof(T)));
        if (!block)
            nQBVOS::setError(status, nQBVOS::kStatusMemoryFull);
        return static_cast<T*>(block);
    }

private:
    static T copyOf(const T& value, int32_t& status)
    {
        if constexpr (std::is_constructible_v<T, const T&, int32_t&>)
            return T(value, status);
        else
            return value;
    }

    static void copyInto(T* where, const T& value, int32_t& status)
    {
        if constexpr (std::is_constructible_v<T, const T&, int32_t&>)
            new (where) T(value, status);
        else
            new (where) T(value);
    }

    static void destroy(T* elements, uint64_t count)
    {
        for (uint64_t i = 0; i < count; ++i)
            elements[i].~T();
    }

    uint64_t grownCapacity(uint64_t needed) const
    {
        const uint64_t half = capacity_ / 2;
        const uint64_t grown = capacity_ <= std::numeric_limits<uint64_t>::max() - half ? capacity_ + half : capacity_;
        return std::max({grown, kMinimumGrowth, needed});
    }

    /// Copies the elements into storage for `capacity`, leaving a default element at `gap` when it is not beyond the
    /// end, and frees the old storage. On failure whatever was made is destroyed and the old storage stays.
    void moveTo(uint64_t capacity, uint64_t gap, int32_t& status)
    {
        T* storage = allocate(capacity, status);
        if (!storage)
            return;
        const bool withGap = gap <= count_;
        for (uint64_t i = 0; i < count_; ++i) {
            if (withGap && i == gap)
                new (storage + gap) T();
            const uint64_t target = withGap && i >= gap ? i + 1 : i;
            copyInto(storage + target, data_[i], status);
            if (nQBVOS::isError(status)) {
                // What was made so far lies at the front, the partly copied element included.
                destroy(storage, target + 1);
                std::free(storage);
                return;
            }
        }
        if (withGap && gap == count_)
            new (storage + gap) T();
        destroy(data_, count_);
        std::free(data_);
        data_ = storage;
        capacity_ = capacity;
    }

    uint64_t capacity_ = 0;
    uint64_t count_ = 0;
    T* data_ = nullptr;
};

} // namespace nQBSKW230
