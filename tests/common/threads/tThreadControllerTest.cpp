/*
 * Starts a counting body through startThread and checks what the controller and the status report
 * afterwards. The cases are a normal start, a status that already holds an error, a thread that
 * cannot be started and one whose priority cannot be set. The last two are brought about by
 * planning a fault just before the start.
 */
#include "source/common/threads/tThreadController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace nQBSKW230::nQBAVOS000 {
namespace {

/// Counts its runs, and notes the thread that ran it.
class tCountingThread : public iThread
{
public:
    void run() override
    {
        // A plain field written on the new thread, so a test may read it only after join.
        ranOn = std::this_thread::get_id();
        ++runs;
    }

    std::atomic<int> runs = 0;
    std::thread::id ranOn;
};

TEST(ThreadController, RunsTheBodyOnAThreadOfItsOwn)
{
    tCountingThread body;
    tAvosStatus status;
    {
        // The body is declared outside this scope and so outlives the controller that runs it.
        tThreadController controller;
        startThread(&body, controller, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_TRUE(controller.isStarted());
        EXPECT_TRUE(controller.isRunning());
        EXPECT_NE(controller.threadId(), 0u);
        controller.join();
        // A second join on a finished thread must return as well.
        controller.join();
    }
    EXPECT_EQ(body.runs, 1);
    EXPECT_NE(body.ranOn, std::this_thread::get_id());
}

TEST(ThreadController, StartsNothingForAStatusThatHoldsAnError)
{
    tCountingThread body;
    tAvosStatus status;
    setAvosStatus(status, -1, "caller", "caller.cpp", 1);
    tThreadController controller;
    startThread(&body, controller, status);
    EXPECT_FALSE(controller.isStarted());
    EXPECT_FALSE(controller.isRunning());
    // The caller's own error stays in place.
    EXPECT_EQ(status.code, -1);
    EXPECT_EQ(body.runs, 0);
}

TEST(ThreadController, AThreadThatCannotStartLeavesTheControllerNotStarted)
{
    tCountingThread body;
    tAvosStatus status;
    tThreadController controller;
    // Has to come before startThread, which is the call meant to meet the fault.
    nQBOS::planThreadFault(nQBOS::tThreadFault::kStartRefused);
    startThread(&body, controller, status);
    EXPECT_EQ(status.code, -52008);
    EXPECT_NE(std::string(status.file).find("tThreadController"), std::string::npos) << status.file;
    EXPECT_FALSE(controller.isStarted());
    EXPECT_FALSE(controller.isRunning());
    // Joining a controller that never started must not block.
    controller.join();
    EXPECT_EQ(body.runs, 0);
}

TEST(ThreadController, AThreadWhosePriorityCannotBeSetStaysOwned)
{
    tCountingThread body;
    tAvosStatus status;
    tThreadController controller;
    nQBOS::planThreadFault(nQBOS::tThreadFault::kPriorityStuck);
    startThread(&body, controller, status);
    EXPECT_EQ(status.code, -52008);
    // The thread runs all the same, so its owner must be able to wait for it and close it.
    EXPECT_TRUE(controller.isStarted());
    controller.join();
    EXPECT_EQ(body.runs, 1);
}

} // namespace
} // namespace nQBSKW230::nQBAVOS000
