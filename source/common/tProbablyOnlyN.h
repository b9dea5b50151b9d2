// A list that nearly always holds exactly one element: the first lives inside the list, and only a longer list
// allocates a vector for the others. Route settings keep their destinations, names and values in these.

#pragma once

#include "source/common/vocabulary.h"

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace nQBSKW230 {

/// Every operation does nothing when the status holds an error, and a failure leaves the count and the elements as
/// they were. The first element is always there, also in an empty list, and keeps its value when the list shrinks to
/// nothing; the vector of the others, once made, is kept for the list's life.
template <class T>
class tProbablyOnlyN
{
public:
    tProbablyOnlyN() = default;
    tProbablyOnlyN(const tProbablyOnlyN&) = delete;
    tProbablyOnlyN& operator=(const tProbablyOnlyN&) = delete;

    uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    T& operator[](uint32_t index) { return index == 0 ? first_ : (*overflow_)[index - 1]; }
    const T& operator[](uint32_t index) const { return index == 0 ? first_ : (*overflow_)[index - 1]; }

    /// Makes the count `n`. New elements after the first are default values; a new first element keeps what it held.
    void resize(uint32_t n, tStatus2& status)
    {
        guardedHere(status, [&] {
            if (n > count_ && n > 1) {
                if (!overflow_)
                    overflow_ = std::make_unique<std::vector<T>>();
                overflow_->resize(n - 1);
            } else if (n < count_ && overflow_) {
                overflow_->resize(n < 2 ? 0 : n - 1);
            }
            count_ = n;
        });
    }

    /// Makes room for `n` elements without changing the count.
    void reserve(uint32_t n, tStatus2& status)
    {
        if (n <= 1)
            return;
        guardedHere(status, [&] {
            if (!overflow_)
                overflow_ = std::make_unique<std::vector<T>>();
            overflow_->reserve(n - 1);
        });
    }

    /// Makes the list a copy of `source`, element by element.
    template <class tSource>
    void assign(const tSource& source, tStatus2& status)
    {
        resize(static_cast<uint32_t>(source.size()), status);
        guardedHere(status, [&] {
            for (uint32_t i = 0; i < count_; ++i) {
                T& target = (*this)[i];
                if (&target != &source[i])
                    target = source[i];
            }
        });
    }

    /// Keeps one element: the first one when there was one, else a copy of `text`.
    void resizeFilled(const std::string& text, tStatus2& status) requires std::same_as<T, std::string>
    {
        if (count_ != 0) {
            resize(1, status);
            return;
        }
        guardedHere(status, [&] {
            first_ = text;
            count_ = 1;
        });
    }

private:
    /// A failure raised here bears the library's name, whichever module includes this.
    template <class tBody>
    static void guardedHere(tStatus2& status, tBody&& body,
                            const std::source_location& where = std::source_location::current())
    {
        guarded(status, std::forward<tBody>(body), tOrigin(where, kComponentName));
    }

    T first_{};
    std::unique_ptr<std::vector<T>> overflow_;
    uint32_t count_ = 0;
};

} // namespace nQBSKW230
