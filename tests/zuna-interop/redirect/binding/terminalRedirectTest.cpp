// Terminal questions that the coordinator answers, against the simulated coordinator.

#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "source/zuna-interop/redirect/binding/terminal-redirect.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/support/matchers.h"
#include "tests/zuna-interop/redirect/registryKeys.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSIM::coordinatorCalls;
using nQBSIM::coordinatorSessions;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class TerminalRedirect : public testing::Test
{
protected:
    TerminalRedirect()
    {
        processWide<tImmediateRoutingSession>().end();
        nTest::installSampleCoordinator();
    }
};

TEST_F(TerminalRedirect, asksNothingWithoutRedirection)
{
    nTest::installRedirection(3, 0);
    tStatus2 status;
    EXPECT_FALSE(checkTerminalRedirect("/Nowhere/PFI0", true, status));
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
}

TEST_F(TerminalRedirect, asksTheCoordinatorAtAnyOtherLevelAndNamesTheTerminalItDoesNotKnow)
{
    // Without this library's installation the level is -1, which counts as redirection.
    nTest::clearRedirectionKeys();
    tStatus2 known;
    EXPECT_TRUE(checkTerminalRedirect("/CoDev1/PFI0", true, known));
    EXPECT_THAT(known, IsOk());

    struct tCase
    {
        const char* uri;
        bool isSource;
        int32_t code;
        int32_t usage;
    };
    for (const tCase& unknown :
         {tCase{"/CoDev1/PFI9", true, kStatusSourceNotFound, kUsageTypeSourceTerminal},
          tCase{"/Nowhere/PFI0", false, kStatusDestinationNotFound, kUsageTypeDestinationTerminal}}) {
        tStatus2 status;
        EXPECT_FALSE(checkTerminalRedirect(unknown.uri, unknown.isSource, status));
        EXPECT_THAT(status, IsRaisedIn(unknown.code, "zuna-interop/redirect/terminal-redirect"));
        EXPECT_THAT(nTest::reportItems(status), ElementsAre(Pair(unknown.usage, unknown.uri)));
    }

    // Any other failure of the question is no answer, and is not reported.
    coordinatorCalls().fail("validateTerminalURI", -7);
    tStatus2 unanswered;
    EXPECT_FALSE(checkTerminalRedirect("/CoDev1/PFI0", true, unanswered));
    EXPECT_THAT(unanswered, IsOk());

    tStatus2 failed(-3);
    EXPECT_FALSE(checkTerminalRedirect("/CoDev1/PFI0", true, failed));
    EXPECT_THAT(failed, HasCode(-3));
}

/// The canonical name, with the status it came with.
std::pair<std::u16string, tStatus2> canonicalName(const char* device, const char* terminal)
{
    std::pair<std::u16string, tStatus2> result{u"before", {}};
    canonicalNameFromCoordinator(device, terminal, result.first, result.second);
    return result;
}

TEST_F(TerminalRedirect, findsTheCanonicalNameOfATerminal)
{
    for (const auto& [terminal, canonical] : std::vector<std::pair<const char*, std::u16string>>{
             {"alias0", u"PFI1"}, {"pfi0", u"PFI0"}, {"PFI3", u"PFI3"}}) {
        const auto [name, status] = canonicalName("codev1", terminal);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(name, canonical) << terminal;
    }
    EXPECT_THAT(coordinatorSessions(), IsEmpty());
    EXPECT_EQ(coordinatorCalls().count("TerminalContainer_destroy"), 3u);
}

TEST_F(TerminalRedirect, reportsTerminalsAndDevicesThatTheCoordinatorDoesNotHave)
{
    const auto [missing, notFound] = canonicalName("CoDev1", "PFI9");
    EXPECT_THAT(notFound, HasCode(kStatusTerminalNotFound));
    EXPECT_EQ(missing, u"before");

    const auto [unlisted, unknownDevice] = canonicalName("Nowhere", "PFI0");
    EXPECT_THAT(unknownDevice, IsRaisedIn(kStatusDeviceNameNotFound, "zuna-interop/redirect/terminal-redirect"));
    EXPECT_THAT(coordinatorSessions(), IsEmpty());

    coordinatorCalls().fail("createSession", -44);
    EXPECT_THAT(canonicalName("CoDev1", "PFI0").second, HasCode(-44));
}

TEST_F(TerminalRedirect, passesOverNamesThatTheCoordinatorGivesAsNull)
{
    using nQBSIM::tCoordinatorTerminal;
    ASSERT_EQ(nQBSIM::addCoordinatorDevice({"Sparse",
                                            {tCoordinatorTerminal{std::nullopt, false, std::nullopt},
                                             tCoordinatorTerminal{"Orphan", true, std::nullopt},
                                             tCoordinatorTerminal{"PFI0", false, std::nullopt}}}),
              0);
    const auto [plain, found] = canonicalName("Sparse", "pfi0");
    EXPECT_THAT(found, IsOk());
    EXPECT_EQ(plain, u"PFI0");
    // An alias that names no canonical terminal answers with its own name.
    const auto [orphan, alias] = canonicalName("Sparse", "orphan");
    EXPECT_THAT(alias, IsOk());
    EXPECT_EQ(orphan, u"Orphan");
}

TEST_F(TerminalRedirect, keepsACoordinatorFailureWhileWalkingTheTerminals)
{
    coordinatorCalls().fail("TerminalIterator_getStringAttribute", -66, 1);
    const auto [name, status] = canonicalName("CoDev1", "PFI1");
    EXPECT_THAT(status, HasCode(-66));
    EXPECT_EQ(name, u"before");
    EXPECT_THAT(coordinatorSessions(), IsEmpty());
}

} // namespace
} // namespace nQBSKW230
