// The module's stages, driven as the loader would drive them.

#include "source/package/moduleEntry.h"

#include "platform/vos/faults.h"
#include "simulator/coordinator/testing.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/tPrivateFacadeTransport.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using testing::ElementsAre;

/// Starts each test with the module detached, and leaves it attached again for the next.
class ModuleEntry : public testing::Test
{
protected:
    ModuleEntry()
    {
        // Detaching comes before the recorders are started, so the calls of this teardown do not
        // appear in what a test reads.
        moduleEntry(kProcessDetach);
        platformCalls().start();
        nQBSIM::coordinatorCalls().start();
    }
    ~ModuleEntry() override
    {
        // A test may end attached or detached. Detaching is right in both cases, since it undoes
        // nothing when no stage is open. The recorder then starts afresh, ahead of the attach that
        // the next fixture relies on.
        moduleEntry(kProcessDetach);
        platformCalls().start();
        EXPECT_TRUE(moduleEntry(kProcessAttach));
    }

    static std::vector<std::string> stageCalls()
    {
        // A copy, so dropping the log entries leaves the recorder's own list as it was. Without
        // them the exact order of the stages can be compared, whatever was logged in between.
        std::vector<std::string> calls = platformCalls().calls();
        std::erase_if(calls, [](const std::string& call) { return call.starts_with("logEvent"); });
        return calls;
    }

    static const tTransportState& transport() { return processWide<tTransportState>(); }

    /// Whether the two sync objects of the module's first stage are open; they must be both or neither.
    static bool syncsOpen()
    {
        const bool levels = processWide<tRedirectionLevels>().isSyncOpen();
        EXPECT_EQ(levels, processWide<tImmediateRoutingSession>().isSyncOpen());
        return levels;
    }
};

TEST_F(ModuleEntry, attachOpensTheTransportAndDetachClosesItInOrder)
{
    ASSERT_TRUE(moduleEntry(kProcessAttach));
    EXPECT_NE(privateFacadeInterface(), nullptr);
    EXPECT_TRUE(syncsOpen());

    moduleEntry(kProcessDetach);
    // Closing is not a plain mirror of opening: one sync closes ahead of the transport and the
    // other after it. The interface is released before the library that supplied it is unloaded.
    // Events 0 and 2 enclose the opening, 3 and 1 the closing.
    EXPECT_THAT(stageCalls(),
                ElementsAre("packageEvent 0 qbskw2u.dll rzMain", "libLoad vosktp://localhost/qbskw2k",
                            "getInterface qbskw2://iSKWFacade", "syncOpen", "syncOpen",
                            "packageEvent 2 qbskw2u.dll rzMain", "packageEvent 3 qbskw2u.dll rzMain", "syncClose",
                            "releaseInterface", "libUnload", "syncClose", "packageEvent 1 qbskw2u.dll rzMain"));
    EXPECT_EQ(transport().transport, nullptr);
    EXPECT_FALSE(syncsOpen());
}

TEST_F(ModuleEntry, aFailingOpeningLeavesNothingOpenAndIsNotUndone)
{
    struct tCase
    {
        const char* failing;
        // How many calls of that name succeed before one fails. With "syncOpen" and 1, the first
        // sync opens and the second does not.
        size_t skipped;
        int32_t code;
    };
    for (const tCase& failure :
         {tCase{"libLoad", 0, kStatusLibraryNotFound}, tCase{"getInterface", 0, kStatusInterfaceNotFound},
          tCase{"syncOpen", 0, -50550}, tCase{"syncOpen", 1, -50550}}) {
        SCOPED_TRACE(testing::Message() << failure.failing << " after " << failure.skipped);
        platformCalls().start();
        platformCalls().fail(failure.failing, failure.code, failure.skipped);
        EXPECT_FALSE(moduleEntry(kProcessAttach));
        EXPECT_EQ(transport().transport, nullptr);
        EXPECT_FALSE(processWide<tRedirectionLevels>().isSyncOpen());
        EXPECT_FALSE(processWide<tImmediateRoutingSession>().isSyncOpen());
        // Whatever opened was closed again; the failed call itself opened nothing.
        const auto opened = [&](const char* call) {
            // The recorder counts the failed call too, so it is taken off. For "syncOpen" with 1
            // skipped, two calls less the failed one leave 1 opened, which must match one
            // syncClose. When "getInterface" fails, libLoad keeps its full count of 1 and needs
            // one libUnload.
            return platformCalls().count(call) - (failure.failing == std::string_view(call) ? 1 : 0);
        };
        EXPECT_EQ(opened("libLoad"), platformCalls().count("libUnload"));
        EXPECT_EQ(opened("syncOpen"), platformCalls().count("syncClose"));
        // Also holds when the transport fails: skipped is 0 there, and no sync may have been
        // opened, because the syncs come after the transport.
        EXPECT_EQ(opened("syncOpen"), failure.skipped);

        // The failed attach has recorded events of its own, so the detach is measured by the count
        // not growing, not by a count of zero.
        const size_t events = platformCalls().count("packageEvent");
        moduleEntry(kProcessDetach);
        EXPECT_EQ(platformCalls().count("packageEvent"), events) << "no stage was undone";
    }
}

TEST_F(ModuleEntry, threadsAttachAndDetachWithoutWork)
{
    EXPECT_TRUE(moduleEntry(kThreadAttach));
    EXPECT_TRUE(moduleEntry(kThreadDetach));
    // Reads the raw calls and not stageCalls, so even a log entry would fail the test.
    EXPECT_TRUE(platformCalls().calls().empty());
}

TEST_F(ModuleEntry, closingEndsTheImmediateRoutingSession)
{
    nTest::installSampleCoordinator();
    // Asking for the instance is what creates the session; attaching alone does not, as the first
    // round below shows.
    const auto sessionMade = [] {
        tStatus2 status;
        tImmediateRoutingSession::getInstance(status);
        EXPECT_EQ(status.code(), 0);
        return processWide<tImmediateRoutingSession>().handle();
    };
    // One reference serves all three rounds. Detaching ends the session but not the process-wide
    // object that held it, so its state can still be read afterwards.
    tImmediateRoutingSession& immediate = processWide<tImmediateRoutingSession>();
    ASSERT_TRUE(moduleEntry(kProcessAttach));
    moduleEntry(kProcessDetach);
    EXPECT_EQ(nQBSIM::coordinatorCalls().count("destroySession"), 0u) << "never created";

    // Created, but the coordinator dropped it and its replacement failed: there is no handle to destroy.
    ASSERT_TRUE(moduleEntry(kProcessAttach));
    sessionMade();
    nQBSIM::dropCoordinatorSessions();
    nQBSIM::coordinatorCalls().fail("createImmediateSession", -9);
    tStatus2 refused;
    // Any use of the session would do: it finds the old one dropped, tries to create another and
    // meets the planned failure, which leaves the handle at 0.
    immediate.validateTerminalURI("/CoDev1/PFI0", refused);
    ASSERT_EQ(immediate.handle(), 0u);
    nQBSIM::coordinatorCalls().start();
    moduleEntry(kProcessDetach);
    // Being created and having a handle are separate facts. Closing must clear the first even when
    // the second is already 0, and must not send a destroy for handle 0.
    EXPECT_FALSE(immediate.isCreated());
    EXPECT_EQ(nQBSIM::coordinatorCalls().count("destroySession"), 0u) << "created without a handle";

    ASSERT_TRUE(moduleEntry(kProcessAttach));
    // Kept before the detach, since the expected destroySession entry has to name it.
    const uint64_t handle = sessionMade();
    nQBSIM::coordinatorCalls().start();
    moduleEntry(kProcessDetach);
    EXPECT_FALSE(immediate.isCreated());
    EXPECT_THAT(nQBSIM::coordinatorCalls().calls(), ElementsAre("destroySession " + std::to_string(handle)));
    EXPECT_THAT(nQBSIM::coordinatorSessions(), testing::IsEmpty());
}

} // namespace
} // namespace nQBSKW230
