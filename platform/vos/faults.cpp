// Allocation watches and call logs of the stand-ins.

#include "platform/vos/faults.h"

#include <algorithm>

namespace nQBVOS {

namespace {

thread_local tAllocationWatch* currentWatch = nullptr;

} // namespace

tAllocationWatch::tAllocationWatch(std::optional<size_t> refusedIndex) : refusedIndex_(refusedIndex)
{
    currentWatch = this;
}

tAllocationWatch::~tAllocationWatch()
{
    currentWatch = nullptr;
}

bool tAllocationWatch::refusesAllocation() noexcept
{
    tAllocationWatch* watch = currentWatch;
    if (!watch)
        return false;
    const size_t index = watch->count_++;
    return watch->refusedIndex_ && index == *watch->refusedIndex_;
}

tPeerScope::tPeerScope() noexcept : suspended_(currentWatch)
{
    currentWatch = nullptr;
}

tPeerScope::~tPeerScope()
{
    currentWatch = suspended_;
}

void tCallLog::start()
{
    const std::lock_guard lock(mutex_);
    recording_ = true;
    calls_.clear();
    failure_.reset();
}

std::vector<std::string> tCallLog::calls() const
{
    const std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

size_t tCallLog::count(std::string_view name) const
{
    const std::lock_guard lock(mutex_);
    return std::ranges::count_if(calls_, [&](const std::string& call) {
        return call.starts_with(name) && (call.size() == name.size() || call[name.size()] == ' ');
    });
}

void tCallLog::fail(std::string_view name, int32_t code, size_t skipped)
{
    const std::lock_guard lock(mutex_);
    failure_ = tFailure{std::string(name), code, skipped};
}

bool tCallLog::isFailurePending() const
{
    const std::lock_guard lock(mutex_);
    return failure_.has_value();
}

int32_t tCallLog::note(std::string_view name, std::string_view detail)
{
    // The log's own bookkeeping is no allocation of the code under test.
    const tPeerScope peer;
    const std::lock_guard lock(mutex_);
    if (!recording_)
        return 0;
    if (calls_.size() == kKeptCalls)
        calls_.pop_front();
    calls_.emplace_back(name);
    if (!detail.empty())
        calls_.back().append(" ").append(detail);
    if (!failure_ || (!failure_->name.empty() && failure_->name != name))
        return 0;
    if (failure_->skipped > 0) {
        --failure_->skipped;
        return 0;
    }
    const int32_t code = failure_->code;
    failure_.reset();
    return code;
}

tCallLog& platformCalls()
{
    // Never destroyed: stand-ins note calls from static destructors too.
    static tCallLog& log = *new tCallLog;
    return log;
}

} // namespace nQBVOS
