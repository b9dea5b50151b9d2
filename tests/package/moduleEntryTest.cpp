// The module's stages, driven as the loader would drive them.

#include "source/package/moduleEntry.h"

#include "platform/vos/faults.h"
#include "simulator/coordinator/testing.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/tPrivateFacadeTransport.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"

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
        moduleEntry(kProcessDetach);
        platformCalls().start();
        nQBSIM::coordinatorCalls().start();
    }
    ~ModuleEntry() override
    {
        moduleEntry(kProcessDetach);
        platformCalls().start();
        EXPECT_TRUE(moduleEntry(kProcessAttach));
    }

    static std::vector<std::string> stageCalls()
    {
        std::vector<std::string> calls = platformCalls().calls();
        std::erase_if(calls, [](const std::string& call) { return call.starts_with("logEvent"); });
        return calls;
    }

    static const tTransportState& transport() { return processWide<tTransportState>(); }
};

TEST_F(ModuleEntry, attachOpensTheTransportAndDetachClosesItInOrder)
{
    ASSERT_TRUE(moduleEntry(kProcessAttach));
    EXPECT_NE(privateFacadeInterface(), nullptr);
    EXPECT_NE(transport().redirectionLevelSync, nullptr);
    EXPECT_NE(transport().immediateSessionSync, nullptr);

    moduleEntry(kProcessDetach);
    EXPECT_THAT(stageCalls(),
                ElementsAre("packageEvent 0 qbskw2u.dll rzMain", "libLoad vosktp://localhost/qbskw2k",
                            "getInterface qbskw2://iSKWFacade", "syncOpen", "syncOpen",
                            "packageEvent 2 qbskw2u.dll rzMain", "packageEvent 3 qbskw2u.dll rzMain", "syncClose",
                            "releaseInterface", "libUnload", "syncClose", "packageEvent 1 qbskw2u.dll rzMain"));
    EXPECT_EQ(transport().transport, nullptr);
    EXPECT_EQ(transport().redirectionLevelSync, nullptr);
    EXPECT_EQ(transport().immediateSessionSync, nullptr);
}

TEST_F(ModuleEntry, aFailingOpeningLeavesNothingOpenAndIsNotUndone)
{
    struct tCase
    {
        const char* failing;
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
        EXPECT_EQ(transport().redirectionLevelSync, nullptr);
        EXPECT_EQ(transport().immediateSessionSync, nullptr);
        // Whatever opened was closed again; the failed call itself opened nothing.
        const auto opened = [&](const char* call) {
            return platformCalls().count(call) - (failure.failing == std::string_view(call) ? 1 : 0);
        };
        EXPECT_EQ(opened("libLoad"), platformCalls().count("libUnload"));
        EXPECT_EQ(opened("syncOpen"), platformCalls().count("syncClose"));
        EXPECT_EQ(opened("syncOpen"), failure.skipped);

        const size_t events = platformCalls().count("packageEvent");
        moduleEntry(kProcessDetach);
        EXPECT_EQ(platformCalls().count("packageEvent"), events) << "no stage was undone";
    }
}

TEST_F(ModuleEntry, threadsAttachAndDetachWithoutWork)
{
    EXPECT_TRUE(moduleEntry(kThreadAttach));
    EXPECT_TRUE(moduleEntry(kThreadDetach));
    EXPECT_TRUE(platformCalls().calls().empty());
}

TEST_F(ModuleEntry, closingEndsTheImmediateRoutingSession)
{
    tImmediateRoutingSession& immediate = processWide<tImmediateRoutingSession>();
    ASSERT_TRUE(moduleEntry(kProcessAttach));
    moduleEntry(kProcessDetach);
    EXPECT_EQ(nQBSIM::coordinatorCalls().count("destroySession"), 0u) << "never created";

    ASSERT_TRUE(moduleEntry(kProcessAttach));
    immediate.created = 1;
    moduleEntry(kProcessDetach);
    EXPECT_EQ(immediate.created, 0u);
    EXPECT_EQ(nQBSIM::coordinatorCalls().count("destroySession"), 0u) << "created without a handle";

    ASSERT_TRUE(moduleEntry(kProcessAttach));
    immediate.created = 1;
    immediate.session = 42;
    moduleEntry(kProcessDetach);
    EXPECT_EQ(immediate.created, 0u);
    EXPECT_THAT(nQBSIM::coordinatorCalls().calls(), ElementsAre("destroySession 42"));
}

} // namespace
} // namespace nQBSKW230
