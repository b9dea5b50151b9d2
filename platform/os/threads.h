// Threads of the operating system and the lock that the library's threads share: thread start, priority, names for a
// debugger, and critical sections. On Windows these are the system's own; elsewhere POSIX threads and a recursive mutex
// stand in.

#pragma once

#include "platform/export.h"

#include <cstdint>

namespace nQBOS {

/// An opaque handle of a started thread, valid until `threadClose`.
struct tThread;

/// The thread body. Its result is the thread's exit code.
using tThreadEntry = uint32_t (*)(void* argument);

inline constexpr int32_t kThreadPriorityNormal = 0;
inline constexpr int32_t kThreadPriorityAboveNormal = 1;

/// What `threadGetPriority` answers when it cannot tell.
inline constexpr int32_t kThreadPriorityUnknown = 0x7FFFFFFF;

/// Starts a thread that runs at once. Null on failure, with `error` set to the system's error number; `threadId` may be
/// null.
QBPLATFORM_API tThread* threadStart(tThreadEntry entry, void* argument, uint32_t* threadId, uint32_t* error) noexcept;

QBPLATFORM_API int32_t threadGetPriority(tThread* thread) noexcept;

/// Returns the system's error number, 0 when the priority was set.
QBPLATFORM_API uint32_t threadSetPriority(tThread* thread, int32_t priority) noexcept;

/// Gives the thread a name that a debugger shows. Nothing is reported.
QBPLATFORM_API void threadNameForDebugger(tThread* thread, uint32_t threadId, const char* name) noexcept;

/// Whether the process's exit handlers may wait for other threads. A Windows module's exit handlers run under the
/// loader lock, after the system has ended every other thread, so there they must not; elsewhere the other threads
/// still run.
#ifdef _WIN32
inline constexpr bool kExitHandlersMayJoinThreads = false;
#else
inline constexpr bool kExitHandlersMayJoinThreads = true;
#endif

/// Waits until the thread has ended. A thread may be waited for once.
QBPLATFORM_API void threadJoin(tThread* thread) noexcept;

/// Gives the handle back. A thread that was not waited for runs on by itself.
QBPLATFORM_API void threadClose(tThread* thread) noexcept;

/// How tests reach the failure paths of thread start: the next `threadStart` of the calling thread meets this.
enum class tThreadFault
{
    kNone,
    /// No thread is started; the error is kErrorNotEnoughMemory.
    kStartRefused,
    /// The thread starts, but its priority reads as above normal and cannot be changed (kErrorAccessDenied).
    kPriorityStuck
};

QBPLATFORM_API void planThreadFault(tThreadFault fault) noexcept;

/// Room for one critical section of the system, which must not move while it is initialised.
struct tCriticalSectionStorage
{
    alignas(8) unsigned char bytes[64] = {};
};

/// A critical section may be entered again by the thread that holds it; each enter needs its leave.
QBPLATFORM_API void criticalSectionInitialise(tCriticalSectionStorage& section) noexcept;
QBPLATFORM_API void criticalSectionDelete(tCriticalSectionStorage& section) noexcept;
QBPLATFORM_API void criticalSectionEnter(tCriticalSectionStorage& section) noexcept;
QBPLATFORM_API void criticalSectionLeave(tCriticalSectionStorage& section) noexcept;

} // namespace nQBOS
