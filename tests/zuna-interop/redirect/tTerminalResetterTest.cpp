// Which destinations the terminal resetter lists, and which of them it resets once a route's settings change.

#include "source/zuna-interop/redirect/tTerminalResetter.h"

#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "tests/zuna-interop/redirect/redirectSupervisors.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::boardTerminal;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;

constinit const qbzunaapi::dynlib::ImplicitZunaLib kTestZunaLib;
const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;

// Drives the resetter without a supervisor: the fixture opens a coordinator session, attaches the
// resetter to it, and feeds it through change. The tests then compare the destinations it lists
// with the resets that the coordinator carried out.
class TerminalResetter : public testing::Test
{
protected:
    TerminalResetter()
    {
        nTest::installRedirectMachine();
        nTest::tTestRecord record;
        session_ = qbzunaapi_createSession(&record);
        resetter.attach(&kTestZunaLib, session_);
    }
    // The resetter is attached to this session but does not close it, so the fixture does.
    ~TerminalResetter() override { qbzunaapi_destroySession(session_); }

    /// New settings, as the route supervisor hands them over, and the reserve that follows.
    void change(const tTerminalIdentifier& source, const std::vector<std::pair<tGUID, tTerminalIdentifier>>& ends)
    {
        tStatus2 status;
        settings.setSource(kDigitizer, source, "", 0, status, 0);
        std::vector<tGUID> devices;
        std::vector<tTerminalIdentifier> terminals;
        for (const auto& [device, terminal] : ends) {
            devices.push_back(device);
            terminals.push_back(terminal);
        }
        settings.setDestinations(devices, terminals, std::vector<std::string>(ends.size()),
                                 std::vector<uint32_t>(ends.size()), status, 0);
        // The order matters: settingsChanged marks a pass as due, and resetDroppedTerminals then
        // compares the listed destinations with the new ones and resets those that dropped out.
        // Calling the second alone does nothing.
        resetter.settingsChanged(settings);
        resetter.resetDroppedTerminals(status);
        ASSERT_THAT(status, IsOk());
    }

    nQBSKW220::tRoutePrimitiveSettings settings;
    tTerminalResetter resetter;
    qbzunaapi_tSession session_ = 0;
};

TEST_F(TerminalResetter, listsResolvedDestinationsOtherThanTheSource)
{
    const tTerminalIdentifier start = boardTerminal("StartTrigger");
    // Of the five ends, three are left out: the source itself, the identifier with vertex 0, and
    // kNoTerminal. Line0 was named twice and is listed twice. Nothing was listed before, so
    // nothing is reset.
    change(start, {{kGenerator, boardTerminal("Line0")},
                   {kDigitizer, start},
                   {kGenerator, {0, 0}},
                   {kGenerator, kNoTerminal},
                   {kGenerator, boardTerminal("Line0")}});
    const tTerminalIdentifier line0 = boardTerminal("Line0");
    const tDeviceIdRecord listed{kGenerator, line0.vertex, line0.aliasOrdinal};
    EXPECT_THAT(resetter.currentDestinations(), ElementsAre(listed, listed));
    EXPECT_THAT(nQBSIM::terminalResets(), IsEmpty());
}

TEST_F(TerminalResetter, resetsOnlyOnceAfterEachChange)
{
    change(boardTerminal("StartTrigger"), {{kGenerator, boardTerminal("Line0")}, {kGenerator, boardTerminal("Line3")}});
    // Line0 drops out and Line3 stays, which gives one reset. The extra pass below has no change
    // of settings before it and adds none.
    change(boardTerminal("StartTrigger"), {{kGenerator, boardTerminal("Line3")}});
    EXPECT_THAT(nQBSIM::terminalResets(), ElementsAre(nQBSIM::tTerminalResetDone{"/Generator/Line0", "default"}));
    tStatus2 status;
    resetter.resetDroppedTerminals(status);
    EXPECT_EQ(nQBSIM::terminalResets().size(), 1u);
}

TEST_F(TerminalResetter, neverResetsWhatARouteWithoutASourceNamed)
{
    // Without a source the list stays empty, so Line0 counts as never used and is not reset by the
    // next change. Line3 was listed under a real source and is reset once the destinations become
    // empty.
    change({0, 0}, {{kGenerator, boardTerminal("Line0")}});
    EXPECT_THAT(resetter.currentDestinations(), IsEmpty());
    change(boardTerminal("StartTrigger"), {{kGenerator, boardTerminal("Line3")}});
    change(boardTerminal("StartTrigger"), {});
    EXPECT_THAT(nQBSIM::terminalResets(), ElementsAre(nQBSIM::tTerminalResetDone{"/Generator/Line3", "default"}));
}

TEST_F(TerminalResetter, ignoresAResetThatTheCoordinatorRefuses)
{
    change(boardTerminal("StartTrigger"), {{kGenerator, boardTerminal("Line0")}, {kGenerator, boardTerminal("Line3")}});
    // The reset of Line0 is refused. Line3 is still tried, hence two calls and one reset done, and
    // change itself asserts that the status stayed clean.
    nQBSIM::coordinatorCalls().fail("resetTerminal", -4);
    change(boardTerminal("StartTrigger"), {});
    EXPECT_EQ(nQBSIM::coordinatorCalls().count("resetTerminal"), 2u);
    EXPECT_THAT(nQBSIM::terminalResets(), ElementsAre(nQBSIM::tTerminalResetDone{"/Generator/Line3", "default"}));
}

TEST_F(TerminalResetter, leavesItsListsUnderAnErrorStatus)
{
    change(boardTerminal("StartTrigger"), {{kGenerator, boardTerminal("Line0")}});
    tStatus2 status;
    // The steps of change are written out here because the pass must first run under an error and
    // then under a clean status.
    settings.setDestinations({}, {}, {}, {}, status, 0);
    resetter.settingsChanged(settings);
    tStatus2 failed(-2);
    resetter.resetDroppedTerminals(failed);
    // The old destination is still listed: the list is replaced by the pass itself, so a skipped
    // pass loses nothing of what has to be reset.
    EXPECT_EQ(resetter.currentDestinations().size(), 1u);
    // The pass is still due, and runs at the next reserve whose status is clean.
    resetter.resetDroppedTerminals(status);
    EXPECT_THAT(nQBSIM::terminalResets(), ElementsAre(nQBSIM::tTerminalResetDone{"/Generator/Line0", "default"}));
}

} // namespace
} // namespace nQBSKW230
