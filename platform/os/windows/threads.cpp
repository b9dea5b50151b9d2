// Windows threads and critical sections. A thread is named for a debugger by the exception that debuggers watch for;
// with no debugger attached, a handler of this module swallows it.

#include "platform/os/threads.h"

#include "platform/os/errorNumbers.h"

#include <process.h>
#include <windows.h>

#include <cerrno>
#include <new>
#include <utility>

namespace nQBOS {

// Wraps a system thread in a heap object that lives from `threadStart` to `threadClose`, and
// builds critical sections inside storage that the caller provides. The entry and its argument
// travel to the new thread in a separate `tStart`, which changes owner once the thread exists. A
// planned fault is taken by the next start on the same thread and either stops it or stays with
// the handle as a stuck priority.
struct tThread
{
    HANDLE handle = nullptr;
    bool priorityStuck = false;
};

namespace {

static_assert(kThreadPriorityNormal == THREAD_PRIORITY_NORMAL);
static_assert(kThreadPriorityAboveNormal == THREAD_PRIORITY_ABOVE_NORMAL);
// The section is built in place in the caller's bytes, so a larger system type would overwrite
// what follows.
static_assert(sizeof(CRITICAL_SECTION) <= sizeof(tCriticalSectionStorage::bytes));
static_assert(alignof(CRITICAL_SECTION) <= alignof(tCriticalSectionStorage));

constexpr DWORD kSetThreadNameException = 0x406D1388;

// One per thread, so a plan does not disturb starts made by other threads.
thread_local tThreadFault plannedFault = tThreadFault::kNone;

/// What a debugger reads from the exception's arguments.
struct tThreadNameInfo
{
    DWORD type = 0x1000;
    const char* name;
    DWORD threadId;
    DWORD flags = 0;
};

LONG CALLBACK swallowThreadName(EXCEPTION_POINTERS* exception)
{
    // Continuing execution makes RaiseException return as if nothing had happened. The handler
    // sees exceptions of the whole process while it is registered, so others must be passed on.
    return exception->ExceptionRecord->ExceptionCode == kSetThreadNameException ? EXCEPTION_CONTINUE_EXECUTION
                                                                                : EXCEPTION_CONTINUE_SEARCH;
}

CRITICAL_SECTION* sectionIn(tCriticalSectionStorage& section)
{
    return reinterpret_cast<CRITICAL_SECTION*>(section.bytes);
}

/// What the new thread needs to know; it frees this itself.
struct tStart
{
    tThreadEntry entry;
    void* argument;
};

unsigned __stdcall runThread(void* argument)
{
    // Copied and freed before the entry runs, so nothing is left over if the entry ends the thread
    // without returning.
    const tStart start = *static_cast<tStart*>(argument);
    delete static_cast<tStart*>(argument);
    return start.entry(start.argument);
}

} // namespace

tThread* threadStart(tThreadEntry entry, void* argument, uint32_t* threadId, uint32_t* error) noexcept
{
    // Taken and reset in one step, so a plan affects one start only, even if that start fails.
    const tThreadFault fault = std::exchange(plannedFault, tThreadFault::kNone);
    auto* thread = fault == tThreadFault::kStartRefused ? nullptr : new (std::nothrow) tThread;
    auto* start = thread ? new (std::nothrow) tStart{entry, argument} : nullptr;
    // Covers a refused start and either allocation failing; `thread` may be null here, which
    // `delete` accepts.
    if (!start) {
        delete thread;
        *error = kErrorNotEnoughMemory;
        return nullptr;
    }
    unsigned id = 0;
    // From a successful return on, `start` belongs to the new thread and must not be touched here.
    // That thread may already be running before the handle and id below are stored.
    const auto handle = _beginthreadex(nullptr, 0, runThread, start, 0, &id);
    if (handle == 0) {
        // No thread took it over, so it is still ours to free.
        delete start;
        delete thread;
        *error = errno == EAGAIN ? kErrorNotEnoughMemory : kErrorGeneralFailure;
        return nullptr;
    }
    thread->handle = reinterpret_cast<HANDLE>(handle);
    thread->priorityStuck = fault == tThreadFault::kPriorityStuck;
    if (threadId)
        *threadId = id;
    *error = kErrorSuccess;
    return thread;
}

int32_t threadGetPriority(tThread* thread) noexcept
{
    if (thread->priorityStuck)
        return kThreadPriorityAboveNormal;
    const int priority = GetThreadPriority(thread->handle);
    // The system's error value is mapped to the library's own, so callers need not know it.
    return priority == THREAD_PRIORITY_ERROR_RETURN ? kThreadPriorityUnknown : priority;
}

uint32_t threadSetPriority(tThread* thread, int32_t priority) noexcept
{
    if (thread->priorityStuck)
        return kErrorAccessDenied;
    return SetThreadPriority(thread->handle, priority) ? kErrorSuccess : GetLastError();
}

void threadNameForDebugger(tThread*, uint32_t threadId, const char* name) noexcept
{
    const tThreadNameInfo info{.name = name, .threadId = threadId};
    // The 0 puts the handler last among the vectored ones. An attached debugger sees the exception
    // before any of them.
    void* handler = AddVectoredExceptionHandler(0, swallowThreadName);
    if (!handler)
        return;
    // The structure is passed as pointer-sized words: 24 bytes make 3 on 64-bit Windows, 16 bytes
    // make 4 on 32-bit.
    RaiseException(kSetThreadNameException, 0, sizeof info / sizeof(ULONG_PTR),
                   reinterpret_cast<const ULONG_PTR*>(&info));
    RemoveVectoredExceptionHandler(handler);
}

void threadJoin(tThread* thread) noexcept
{
    // The handle stays open afterwards, so `threadClose` is still needed.
    WaitForSingleObject(thread->handle, INFINITE);
}

void threadClose(tThread* thread) noexcept
{
    CloseHandle(thread->handle);
    delete thread;
}

void planThreadFault(tThreadFault fault) noexcept
{
    plannedFault = fault;
}

void criticalSectionInitialise(tCriticalSectionStorage& section) noexcept
{
    // Must come before the first enter, and the storage must stay in place until the section is
    // deleted.
    InitializeCriticalSection(sectionIn(section));
}

void criticalSectionDelete(tCriticalSectionStorage& section) noexcept
{
    DeleteCriticalSection(sectionIn(section));
}

void criticalSectionEnter(tCriticalSectionStorage& section) noexcept
{
    EnterCriticalSection(sectionIn(section));
}

void criticalSectionLeave(tCriticalSectionStorage& section) noexcept
{
    LeaveCriticalSection(sectionIn(section));
}

} // namespace nQBOS
