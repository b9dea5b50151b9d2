// Threads of the platform templates: a thread body, the owner of the operating-system thread that runs it, and the
// function that starts it.

#pragma once

#include "platform/os/threads.h"
#include "source/common/avos/tAvosStatus.h"

#include <cstdint>

namespace nQBSKW230::nQBAVOS000 {

/// What a thread runs.
class iThread
{
public:
    virtual ~iThread() = default;
    virtual void run() = 0;
};

class tThreadController;

/// Starts a thread that calls `thread`'s run, names it "qbskw2u" for a debugger and makes sure that it runs at normal
/// priority. Nothing when the status holds an error. A thread that could not be started gives
/// kStatusTemplateInternalError and leaves the controller not started; a priority that could not be set gives the same
/// code, but the thread runs and the controller stays started, so that its owner waits for it and closes it.
void startThread(iThread* thread, tThreadController& controller, tAvosStatus& status);

/// Owns one operating-system thread. It must outlive the thread's start, since the new thread finds its body here.
class tThreadController
{
public:
    tThreadController() = default;
    tThreadController(const tThreadController&) = delete;
    tThreadController& operator=(const tThreadController&) = delete;

    /// Closes the handle without waiting: the owner stops the thread and waits for it first.
    virtual ~tThreadController();

    bool isRunning() const { return running_; }
    bool isStarted() const { return started_; }
    uint32_t threadId() const { return threadId_; }

    /// Waits until a started thread has ended; at most once.
    void join();

private:
    friend void startThread(iThread* thread, tThreadController& controller, tAvosStatus& status);

    static uint32_t threadEntryTrampoline(void* controller);
    static void callThreadRun(iThread* thread);

    uint32_t threadId_ = 0;
    iThread* thread_ = nullptr;
    void (*entry_)(iThread* thread) = nullptr;
    nQBOS::tThread* handle_ = nullptr;
    bool running_ = false;
    bool started_ = false;
    bool joined_ = false;
};

} // namespace nQBSKW230::nQBAVOS000
