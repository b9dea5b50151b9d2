// Sync objects: recursive mutexes that tests can watch and make fail.

#include "platform/vos/sync.h"

#include "platform/vos/faults.h"
#include "platform/vos/status.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace nQBVOS {

namespace {

/// A recursive mutex with a time limit, built from a plain mutex and a condition so that every acquire and release is
/// one that thread checkers see.
class tMutexSync final : public iSync
{
public:
    void acquire(uint32_t milliseconds, int32_t* status) override
    {
        if (status && isError(*status))
            return;
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock lock(mutex_);
        const auto isFree = [&] { return depth_ == 0 || owner_ == self; };
        if (milliseconds == kWaitForever)
            released_.wait(lock, isFree);
        else if (!released_.wait_for(lock, std::chrono::milliseconds(milliseconds), isFree)) {
            if (status)
                setError(*status, kStatusTimeout);
            return;
        }
        owner_ = self;
        ++depth_;
    }

    void release() override
    {
        {
            const std::lock_guard lock(mutex_);
            if (depth_ == 0 || --depth_ > 0)
                return;
            owner_ = std::thread::id();
        }
        released_.notify_one();
    }

    ~tMutexSync() = default;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    uint32_t depth_ = 0;
};

} // namespace

iSync* syncOpen(const tSyncParameters& parameters, int32_t* status)
{
    int32_t local = 0;
    int32_t& code = status ? *status : local;
    if (isError(code))
        return nullptr;
    if (parameters.kind != kSyncKindMutex) {
        setError(code, kStatusInvalidArgument);
        return nullptr;
    }
    if (const int32_t planned = platformCalls().note("syncOpen")) {
        setError(code, planned);
        return nullptr;
    }
    auto* sync = new (std::nothrow) tMutexSync;
    if (!sync)
        setError(code, kStatusMemoryFull);
    return sync;
}

void syncClose(iSync* sync, int32_t* status)
{
    if (!sync)
        return;
    if (const int32_t planned = platformCalls().note("syncClose"); planned && status)
        setError(*status, planned);
    delete static_cast<tMutexSync*>(sync);
}

tSyncLock::tSyncLock(iSync* sync, int32_t& status)
{
    if (isError(status))
        return;
    if (!sync) {
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    sync->acquire(kWaitForever, &status);
    if (!isError(status))
        held_ = sync;
}

tSyncLock::~tSyncLock()
{
    if (held_)
        held_->release();
}

} // namespace nQBVOS
