// Sync objects: recursive mutexes that tests can watch and make fail.

#include "platform/vos/sync.h"

#include "platform/vos/faults.h"
#include "platform/vos/status.h"

#include <chrono>
#include <mutex>
#include <new>

namespace nQBVOS {

namespace {

class tMutexSync final : public iSync
{
public:
    void acquire(uint32_t milliseconds, int32_t* status) override
    {
        if (status && isError(*status))
            return;
        const bool acquired = milliseconds == kWaitForever
                                  ? (mutex_.lock(), true)
                                  : mutex_.try_lock_for(std::chrono::milliseconds(milliseconds));
        if (!acquired && status)
            setError(*status, kStatusTimeout);
    }

    void release() override { mutex_.unlock(); }

    ~tMutexSync() = default;

private:
    std::recursive_timed_mutex mutex_;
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
