// The platform's sync objects, with owners for the object and for a hold on it.

#pragma once

#include "platform/export.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace nQBVOS {

inline constexpr uint32_t kWaitForever = 0xFFFFFFFF;

/// A recursive mutex; the only kind there is.
inline constexpr uint32_t kSyncKindMutex = 1;

struct tSyncParameters
{
    uint32_t kind = kSyncKindMutex;
    uint32_t reserved[3] = {};
};

class QBPLATFORM_API iSync
{
public:
    /// Acquired exactly when the status holds no error afterwards; kStatusTimeout when the time runs out.
    virtual void acquire(uint32_t milliseconds, int32_t* status) = 0;
    virtual void release() = 0;

protected:
    ~iSync() = default;
};

/// Null on failure, or when `status` holds an error. `status` may be null.
QBPLATFORM_API iSync* syncOpen(const tSyncParameters& parameters, int32_t* status);

/// Closes whatever `status` holds. Both may be null.
QBPLATFORM_API void syncClose(iSync* sync, int32_t* status);

struct tSyncCloser
{
    void operator()(iSync* sync) const { syncClose(sync, nullptr); }
};

using tOwnedSync = std::unique_ptr<iSync, tSyncCloser>;

inline tOwnedSync openMutex(int32_t& status)
{
    return tOwnedSync(syncOpen({}, &status));
}

/// Holds a sync object for a scope, exactly when the status holds no error after construction. A null object, one that
/// failed to open or was closed, gives kStatusResourceNotInitialized.
class QBPLATFORM_API tSyncLock
{
public:
    tSyncLock(iSync* sync, int32_t& status);
    tSyncLock(const tSyncLock&) = delete;
    ~tSyncLock();

private:
    iSync* held_ = nullptr;
};

using tSyncAtomicU32 = std::atomic<uint32_t>;

} // namespace nQBVOS
