// The binding that the three specifiers share: what the environment says between binding and the first commit.

#include "source/routeExperts/tPrimitiveAttachment.h"

#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "tests/routeExperts/recordingManager.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW220 {
namespace {

using nTest::IsOk;

// Shows that the environment reports the family given to bind, and that the commit then picks its
// own from its flag.
TEST(PrimitiveAttachment, namesTheFamilyItWasBoundWithUntilACommitNamesAnother)
{
    for (const uint32_t family : {kRedirectSupervisorFamily, kLocalSupervisorFamily}) {
        // Each round has a new manager and attachment, so the sent primitive checked below can
        // come only from this round's commit.
        nTest::tRecordingManager manager;
        tRoutePrimitiveSettings settings;
        tPrimitiveAttachment attachment;
        tStatus2 status;
        attachment.bind(manager, 0, settings, family, status);
        ASSERT_THAT(status, IsOk());
        EXPECT_EQ(attachment.environment().first, family);
        EXPECT_EQ(attachment.environment().kind, nQBTEV100::kEnvironmentLocal);
        EXPECT_EQ(attachment.environment().getHostname(), "") << "a local manager is not asked for a host";

        // The flag is true just when the attachment was bound with the local family. In both
        // rounds the commit therefore has to choose a family other than the bound one.
        attachment.commit(settings, "nTest::tSupervisor", family == kLocalSupervisorFamily, status);
        ASSERT_THAT(status, IsOk());
        // The recorder's last primitive is optional and stays empty if no commit arrived, so it is
        // checked before it is read.
        ASSERT_TRUE(manager.last);
        EXPECT_NE(manager.last->environment.first, family) << "the commit names the family it chose";
    }
}

TEST(PrimitiveAttachment, aRemoteManagersHostTravelsInTheEnvironment)
{
    nTest::tRecordingManager manager;
    manager.remote = 1;
    manager.host = u"lab-host";
    tRoutePrimitiveSettings settings;
    tPrimitiveAttachment attachment;
    tStatus2 status;
    // The 1 tells bind that the manager is remote, matching what the manager itself would answer.
    attachment.bind(manager, 1, settings, kLocalSupervisorFamily, status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(attachment.environment().kind, nQBTEV100::kEnvironmentRemote);
    // The manager gives its host as UTF-16, and both the environment and the attachment hand it
    // out as a narrow string.
    EXPECT_EQ(attachment.environment().getHostname(), "lab-host");
    EXPECT_EQ(attachment.hostName(), "lab-host");
}

TEST(PrimitiveAttachment, namesEveryManagersHostWhenAskedToAndAsksItBeforeThePrimitiveID)
{
    nTest::tRecordingManager manager;
    manager.host = u"bench-pc";
    tRoutePrimitiveSettings settings;
    tPrimitiveAttachment attachment;
    tStatus2 status;
    // The manager counts as local here. Only the last argument makes bind ask for its host, and
    // the environment's kind stays local.
    attachment.bind(manager, 0, settings, kLocalSupervisorFamily, status, tHostInEnvironment::ofEveryManager);
    ASSERT_THAT(status, IsOk());
    // The match is exact, so it also shows that bind takes remoteness from its argument and never
    // calls isRemote.
    EXPECT_THAT(manager.takeCalls(), testing::ElementsAre("getHostName", "getRuntimePrimitiveID"));
    EXPECT_EQ(attachment.environment().kind, nQBTEV100::kEnvironmentLocal);
    EXPECT_EQ(attachment.environment().getHostname(), "bench-pc");

    // The recorder fails the next call whose note starts with this text, once. A second attachment
    // is used so that its unbound state comes from this failure alone.
    manager.failing = "getHostName";
    tPrimitiveAttachment failed;
    failed.bind(manager, 0, settings, kLocalSupervisorFamily, status, tHostInEnvironment::ofEveryManager);
    EXPECT_THAT(status, nTest::HasCode(manager.failureCode));
    EXPECT_FALSE(failed.isBound());
}

TEST(PrimitiveAttachment, bindingToAnotherManagerUncommitsThroughTheFirstAndSaysSo)
{
    nTest::tRecordingManager first;
    nTest::tRecordingManager second;
    tRoutePrimitiveSettings settings;
    tPrimitiveAttachment attachment;
    tStatus2 status;
    // The result tells whether a commit was given up. Nothing was bound before, so it is false.
    EXPECT_FALSE(attachment.bind(first, 0, settings, kLocalSupervisorFamily, status));
    attachment.commit(settings, "nTest::tSupervisor", false, status);
    // Binding again to the same manager keeps the commit, so a caller need not commit again.
    EXPECT_FALSE(attachment.bind(first, 0, settings, kLocalSupervisorFamily, status)) << "the same manager";
    EXPECT_TRUE(attachment.isCommitted());
    // The second manager never saw the commit, so bind withdraws it through the first and returns
    // true to tell the caller that it is gone.
    EXPECT_TRUE(attachment.bind(second, 0, settings, kLocalSupervisorFamily, status));
    ASSERT_THAT(status, IsOk());
    EXPECT_FALSE(attachment.isCommitted());
    // The note carries the primitive ID after the word, so only its beginning is matched.
    EXPECT_THAT(first.takeCalls(), testing::Contains(testing::StartsWith("uncommit")));
    // Binding only asks the new manager for an ID. It does not commit there by itself.
    EXPECT_THAT(second.takeCalls(), testing::ElementsAre("getRuntimePrimitiveID"));
}

} // namespace
} // namespace nQBSKW220
