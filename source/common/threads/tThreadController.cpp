// Thread start of the platform templates.

#include "source/common/threads/tThreadController.h"

namespace nQBSKW230::nQBAVOS000 {
namespace {

/// Every thread of the library bears this name in a debugger.
constexpr const char* kThreadName = "qbskw2u";

} // namespace

void startThread(iThread* thread, tThreadController& controller, tAvosStatus& status)
{
    if (controller.started_)
        nQBOS::threadClose(controller.handle_); // a handle of an earlier start that would have no owner
    controller.running_ = controller.started_ = false;
    controller.handle_ = nullptr;
    if (status.isError())
        return;
    controller.thread_ = thread;
    controller.entry_ = tThreadController::callThreadRun;
    controller.joined_ = false;
    uint32_t error = 0;
    controller.handle_ =
        nQBOS::threadStart(tThreadController::threadEntryTrampoline, &controller, &controller.threadId_, &error);
    if (!controller.handle_) {
        setAvosStatus(status, kStatusTemplateInternalError);
        return;
    }
    controller.started_ = true;
    // From here on the thread runs, whatever else fails.
    if (nQBOS::threadGetPriority(controller.handle_) != nQBOS::kThreadPriorityNormal &&
        nQBOS::threadSetPriority(controller.handle_, nQBOS::kThreadPriorityNormal) != 0)
        setAvosStatus(status, kStatusTemplateInternalError);
    nQBOS::threadNameForDebugger(controller.handle_, controller.threadId_, kThreadName);
    controller.running_ = true;
}

tThreadController::~tThreadController()
{
    if (!started_)
        return;
    nQBOS::threadClose(handle_);
    handle_ = nullptr;
    threadId_ = 0;
    started_ = false;
}

void tThreadController::join()
{
    if (started_ && !joined_) {
        nQBOS::threadJoin(handle_);
        joined_ = true;
    }
}

uint32_t tThreadController::threadEntryTrampoline(void* controller)
{
    auto* self = static_cast<tThreadController*>(controller);
    self->entry_(self->thread_);
    return 0;
}

void tThreadController::callThreadRun(iThread* thread)
{
    thread->run();
}

} // namespace nQBSKW230::nQBAVOS000
