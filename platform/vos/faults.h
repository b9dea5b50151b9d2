// How tests watch the stand-ins and make them fail. The library itself never includes this.

#pragma once

#include "platform/export.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nQBVOS {

/// While it lives, counts the allocations of the thread that made it, and refuses the one with the given index.
class QBPLATFORM_API tAllocationWatch
{
public:
    explicit tAllocationWatch(std::optional<size_t> refusedIndex = std::nullopt);
    tAllocationWatch(const tAllocationWatch&) = delete;
    ~tAllocationWatch();

    size_t count() const { return count_; }
    bool hasRefused() const { return refusedIndex_ && count_ > *refusedIndex_; }

    /// Every allocator asks this first.
    static bool refusesAllocation() noexcept;

private:
    std::optional<size_t> refusedIndex_;
    size_t count_ = 0;
};

/// Marks a stand-in's work on behalf of a peer whose memory would not be this process's: no watch sees it.
class QBPLATFORM_API tPeerScope
{
public:
    tPeerScope() noexcept;
    tPeerScope(const tPeerScope&) = delete;
    ~tPeerScope();

private:
    tAllocationWatch* suspended_;
};

/// The calls that one stand-in has received, and the one that is to fail.
class QBPLATFORM_API tCallLog
{
public:
    /// How many of the latest calls are kept: a stand-in that serves for long forgets the oldest.
    static constexpr size_t kKeptCalls = size_t{1} << 16;

    /// Forgets earlier calls and any planned failure, and records from now on. Nothing is recorded before the first
    /// start.
    void start();

    /// The calls since `start`, the latest kKeptCalls of them, each as its name and, when it has a detail, a blank and
    /// that detail.
    std::vector<std::string> calls() const;

    size_t count(std::string_view name) const;

    /// Makes one call of that name (of any name when it is empty) end with `code`, after `skipped` of them went
    /// through.
    void fail(std::string_view name, int32_t code, size_t skipped = 0);

    /// Whether the planned failure has yet to happen.
    bool isFailurePending() const;

    /// For the stand-in: notes a call and returns the code that it is to fail with, or 0.
    int32_t note(std::string_view name, std::string_view detail = {});

private:
    struct tFailure
    {
        std::string name;
        int32_t code;
        size_t skipped;
    };

    mutable std::mutex mutex_;
    bool recording_ = false;
    std::deque<std::string> calls_;
    std::optional<tFailure> failure_;
};

/// The log of the platform library's own calls: library loading, sync objects, events and trace.
QBPLATFORM_API tCallLog& platformCalls();

} // namespace nQBVOS
