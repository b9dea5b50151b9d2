// POSIX threads in place of Windows threads. Priorities are only remembered, since an ordinary process may not raise
// its threads' priority; thread IDs are counted from 1, since the system's own are not known to the creator at once.

#include "platform/os/threads.h"

#include "platform/os/errorNumbers.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace nQBOS {

struct tThread
{
    pthread_t thread{};
    tThreadEntry entry = nullptr;
    void* argument = nullptr;

    /// One for the handle, one for the running thread; the last to let go frees the record.
    std::atomic<int> references = 2;
    bool joined = false;
    int32_t priority = kThreadPriorityNormal;
    bool priorityStuck = false;
};

namespace {

thread_local tThreadFault plannedFault = tThreadFault::kNone;
std::atomic<uint32_t> lastThreadId = 0;

void release(tThread* thread)
{
    if (thread->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete thread;
}

void* runThread(void* argument)
{
    auto* thread = static_cast<tThread*>(argument);
    thread->entry(thread->argument);
    release(thread);
    return nullptr;
}

std::recursive_mutex& mutexIn(tCriticalSectionStorage& section)
{
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section.bytes));
}

static_assert(sizeof(std::recursive_mutex) <= sizeof(tCriticalSectionStorage::bytes));
static_assert(alignof(std::recursive_mutex) <= alignof(tCriticalSectionStorage));

} // namespace

tThread* threadStart(tThreadEntry entry, void* argument, uint32_t* threadId, uint32_t* error) noexcept
{
    const tThreadFault fault = std::exchange(plannedFault, tThreadFault::kNone);
    auto* thread = fault == tThreadFault::kStartRefused ? nullptr : new (std::nothrow) tThread;
    if (!thread) {
        *error = kErrorNotEnoughMemory;
        return nullptr;
    }
    thread->entry = entry;
    thread->argument = argument;
    thread->priorityStuck = fault == tThreadFault::kPriorityStuck;
    if (const int failure = pthread_create(&thread->thread, nullptr, runThread, thread); failure != 0) {
        delete thread;
        *error = failure == EAGAIN ? kErrorNotEnoughMemory : kErrorGeneralFailure;
        return nullptr;
    }
    if (threadId)
        *threadId = ++lastThreadId;
    *error = kErrorSuccess;
    return thread;
}

int32_t threadGetPriority(tThread* thread) noexcept
{
    return thread->priorityStuck ? kThreadPriorityAboveNormal : thread->priority;
}

uint32_t threadSetPriority(tThread* thread, int32_t priority) noexcept
{
    if (thread->priorityStuck)
        return kErrorAccessDenied;
    thread->priority = priority;
    return kErrorSuccess;
}

void threadNameForDebugger(tThread* thread, uint32_t, const char* name) noexcept
{
    // The system keeps 15 characters and a NUL.
    char kept[16] = {};
    std::strncpy(kept, name, sizeof kept - 1);
    pthread_setname_np(thread->thread, kept);
}

void threadJoin(tThread* thread) noexcept
{
    if (!std::exchange(thread->joined, true))
        pthread_join(thread->thread, nullptr);
}

void threadClose(tThread* thread) noexcept
{
    if (!thread->joined)
        pthread_detach(thread->thread);
    release(thread);
}

void planThreadFault(tThreadFault fault) noexcept
{
    plannedFault = fault;
}

void criticalSectionInitialise(tCriticalSectionStorage& section) noexcept
{
    new (section.bytes) std::recursive_mutex;
}

void criticalSectionDelete(tCriticalSectionStorage& section) noexcept
{
    mutexIn(section).~recursive_mutex();
}

void criticalSectionEnter(tCriticalSectionStorage& section) noexcept
{
    // Only a broken mutex can refuse, and a critical section cannot report that. Going on without it would let two
    // threads into what it guards, so a refusal ends the process here (the function is noexcept).
    mutexIn(section).lock();
}

void criticalSectionLeave(tCriticalSectionStorage& section) noexcept
{
    mutexIn(section).unlock();
}

} // namespace nQBOS
