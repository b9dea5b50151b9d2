// The terminal-operation redirect supervisor against the simulated coordinator: when each flavour reserves, programs
// and takes down its reset routes, terminals the coordinator does not know, tolerated reservation failures, and every
// rollback.

#include "source/zuna-interop/redirect/tTerminalOperationRedirectSupervisor.h"

#include "platform/runtime/controlParameterBlocks.h"
#include "source/common/status/statusToCStatus.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "tests/zuna-interop/redirect/redirectSupervisors.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSIM::coordinatorCalls;
using nQBSIM::heldRoutes;
using nQBSIM::tTerminalResetDone;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;

const tGUID kGenerator = nQBSIM::kGeneratorId;

using nTest::coordinatorCallsNamed;

// Holds one supervisor, the settings it is initialized with and a fake runtime. The tests step the
// supervisor through initialize, reserve, control, cleanup and release, and compare its state and
// tickets with the calls the simulated coordinator recorded. By default there are three generator
// terminals with the reset-at-reserve flavour.
class TerminalOperationRedirect : public testing::Test
{
protected:
    TerminalOperationRedirect()
    {
        nTest::installRedirectMachine();
        setTerminals({"Line0", "Line1", "Line2"});
    }

    ~TerminalOperationRedirect() override
    {
        // Members are destroyed only after this body has run, so the supervisor is ended by hand
        // here. Otherwise the check below would still find its session and resets.
        supervisor.destroy();
        // Zero means that holdElsewhere was not called and there is no second session to close.
        if (blocker != 0)
            qbzunaapi_destroySession(blocker);
        nTest::expectCoordinatorHoldsNothing("at the end");
    }

    // Device ids and names are parallel lists, so the generator's id is repeated once per name. An
    // empty list is allowed and gives settings with no entries. The flavour comes in as a plain
    // integer so that a test can also pass a value such as 2, which is neither of the two reset
    // flavours.
    void setTerminals(const std::vector<std::string>& names, int32_t flavor = kResetAtReserve)
    {
        tStatus2 status;
        settings.setTerminalLists(std::vector<tGUID>(names.size(), kGenerator), names, status);
        settings.setWhatToDo(static_cast<tTerminalOperationFlavor>(flavor), status);
        ASSERT_THAT(status, IsOk());
    }

    /// Another session holds the generator's terminal, so that its reset route cannot be reserved.
    void holdElsewhere(const char* source, const char* destination)
    {
        nTest::tTestRecord record;
        // The session stays open in the member until the destructor, because the reserved route
        // has to outlast this helper. There is room for one handle, so a test may call this once.
        blocker = qbzunaapi_createSession(&record);
        const qbzunaapi_tTicket ticket = qbzunaapi_calculateRoute(blocker, source, destination, 0, &record);
        qbzunaapi_reserveRoute(blocker, ticket, &record);
        ASSERT_EQ(record.code, 0);
    }

    // These wrappers hand back the status of the one step, so an error does not carry over into
    // the next step. Tests that need an incoming error call the supervisor directly with their own
    // status.
    tStatus2 initialize() { return supervisor.initialize(&settings, &runtime); }
    tStatus2 reserve() { return supervisor.reserve(); }
    tStatus2 control(uint32_t opcode) { return supervisor.control(opcode); }
    tStatus2 cleanup() { return supervisor.cleanup(); }
    tStatus2 release() { return supervisor.release(); }

    tTerminalOperationPrimitiveSettings settings;
    nTest::tFakeRuntime runtime;
    nTest::tMadeSupervisor<tTerminalOperationRedirectSupervisor> supervisor;
    qbzunaapi_tSession blocker = 0;
};

TEST_F(TerminalOperationRedirect, reservesAtReserveProgramsAtCommitAndTakesDownAtRelease)
{
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectReserved);
    // Reserve validates each of the three names and calculates one floating reset per terminal, in
    // the order of the settings.
    EXPECT_EQ(coordinatorCallsNamed("validateTerminalURI").size(), 3u);
    EXPECT_THAT(coordinatorCallsNamed("calculateResetTerminal"),
                ElementsAre("calculateResetTerminal /Generator/Line0 floating",
                            "calculateResetTerminal /Generator/Line1 floating",
                            "calculateResetTerminal /Generator/Line2 floating"));
    EXPECT_EQ(supervisor->tickets().size(), 3u);

    ASSERT_THAT(control(nQBTEV100::kControlCommit), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectProgrammed);
    EXPECT_EQ(nQBSIM::terminalResets().size(), 3u);
    EXPECT_EQ(nQBSIM::terminalResets()[0], (tTerminalResetDone{"/Generator/Line0", "floating"}));
    // Flavour 0 keeps its resets through cleanup; release takes them down.
    ASSERT_THAT(cleanup(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectProgrammed);
    // Restarting the recorder limits the counts below to the release: three routes unprogrammed
    // and then three destroyed. No ticket is kept for a later reserve.
    coordinatorCalls().start();
    ASSERT_THAT(release(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectIdle);
    EXPECT_EQ(coordinatorCallsNamed("unprogramRoute").size(), 3u);
    EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 3u);
    EXPECT_THAT(heldRoutes(), IsEmpty());
}

TEST_F(TerminalOperationRedirect, reservesOnlyAtCommitWithFlavourOne)
{
    // Replaces the three terminals of the constructor by two, before the supervisor sees the
    // settings.
    setTerminals({"Line0", "Line1"}, kResetAtCommit);
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectIdle);
    EXPECT_THAT(coordinatorCallsNamed("calculateResetTerminal"), IsEmpty());
    // Cleanup and release must each undo a commit completely with this flavour. Every round starts
    // from the idle state that the round before left, so the commit has to calculate, reserve and
    // program both resets itself. Uncommit, the third way down, follows after the loop.
    const std::vector<std::function<tStatus2()>> takeDowns = {[&] { return cleanup(); }, [&] { return release(); }};
    for (const auto& takeDown : takeDowns) {
        ASSERT_THAT(control(nQBTEV100::kControlCommit), IsOk());
        EXPECT_EQ(supervisor->state(), kRedirectProgrammed);
        EXPECT_EQ(heldRoutes().size(), 2u);
        ASSERT_THAT(takeDown(), IsOk());
        EXPECT_EQ(supervisor->state(), kRedirectIdle);
        EXPECT_THAT(heldRoutes(), IsEmpty());
    }
    ASSERT_THAT(control(nQBTEV100::kControlCommit), IsOk());
    ASSERT_THAT(control(nQBTEV100::kControlUncommit), IsOk());
    EXPECT_THAT(heldRoutes(), IsEmpty());
}

TEST_F(TerminalOperationRedirect, onlyChecksTheTerminalsWithAnotherFlavour)
{
    // With flavour 2 the reserve still validates the one terminal, but neither reserve nor commit
    // calculates a reset, and the supervisor stays idle throughout.
    setTerminals({"Line0"}, 2);
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(control(nQBTEV100::kControlCommit), IsOk());
    EXPECT_EQ(coordinatorCallsNamed("validateTerminalURI").size(), 1u);
    EXPECT_THAT(coordinatorCallsNamed("calculateResetTerminal"), IsEmpty());
    EXPECT_EQ(supervisor->state(), kRedirectIdle);
}

TEST_F(TerminalOperationRedirect, skipsEntriesWithoutANameAndMovesThroughItsStatesWithNoEntries)
{
    tStatus2 status;
    settings.setTerminalLists({kGenerator, tGUID(), kGenerator}, {"Line0", "", "Line2"}, status);
    // The middle entry has a terminal URI but an empty name, and the empty name decides: two
    // terminals are validated and two tickets result, not three.
    settings.setTerminalURIs({"", "/CoDev1/PFI0", ""}, {0, 1, 0}, status);
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_EQ(coordinatorCallsNamed("validateTerminalURI").size(), 2u);
    EXPECT_EQ(supervisor->tickets().size(), 2u);
    ASSERT_THAT(release(), IsOk());

    setTerminals({});
    nTest::tMadeSupervisor<tTerminalOperationRedirectSupervisor> empty;
    empty->initialize(&settings, &runtime, status);
    // Restarted after initialize, so that the empty list at the end speaks for reserve, commit and
    // release alone. With no entries the supervisor still passes through reserved, programmed and
    // idle, without a single coordinator call.
    coordinatorCalls().start();
    empty->reserve(status);
    EXPECT_EQ(empty->state(), kRedirectReserved);
    empty->control(nQBTEV100::kControlCommit, nullptr, nullptr, status);
    EXPECT_EQ(empty->state(), kRedirectProgrammed);
    empty->release(status);
    EXPECT_EQ(empty->state(), kRedirectIdle);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
}

TEST_F(TerminalOperationRedirect, reportsATerminalThatTheCoordinatorDoesNotKnowAsNotFound)
{
    // The coordinator knows the generator but not its Line5, and does not know the device Nowhere at all.
    for (const auto& [uri, terminal] :
         std::vector<std::pair<std::string, const char*>>{{"", "Line5"}, {"/Nowhere/PFI0", "PFI0"}}) {
        tStatus2 status;
        settings.setTerminalLists({kGenerator}, {terminal}, status);
        // The first case names a terminal of a known device and has flag 0. The second gives a URI
        // with flag 1, and the generator's id in the list above does not rescue it.
        settings.setTerminalURIs({uri}, {uri.empty() ? 0u : 1u}, status);
        nTest::tMadeSupervisor<tTerminalOperationRedirectSupervisor> fresh;
        fresh->initialize(&settings, &runtime, status);
        // Initialize accepts both cases. The unknown terminal comes to light at the reserve, as
        // the same error for either kind, and nothing stays held.
        ASSERT_THAT(status, IsOk());
        fresh->reserve(status);
        EXPECT_THAT(status, HasCode(kStatusTerminalNotFound)) << terminal;
        EXPECT_THAT(heldRoutes(), IsEmpty());
    }
}

TEST_F(TerminalOperationRedirect, keepsTheRenamedCodeWhenTheRecordCarriesTheOldOne)
{
    tStatus2 old;
    setError(old, kStatusRouteResourcesInUse);
    tCoordinatorStatus record;
    ASSERT_TRUE(statusToCStatus(old, record));
    // The record was made from a status with the old code, and only its code is replaced here. The
    // merge must report the replaced code and not bring back the one the record was built from.
    replaceCoordinatorCode(record, kStatusTerminalInUse);
    tStatus2 merged;
    mergeCoordinatorStatus(record, merged);
    EXPECT_THAT(merged, HasCode(kStatusTerminalInUse));
}

TEST_F(TerminalOperationRedirect, toleratesAFailedReservationOnlyWhenAskedTo)
{
    // Line1 is the second of the three terminals, so one reset comes before the refused one and
    // one after it.
    holdElsewhere("/Digitizer/SampleClock", "/Generator/Line1");
    tStatus2 status;
    settings.setErrorOnReservationFailure(0, status);
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    EXPECT_EQ(supervisor->state(), kRedirectReserved);
    // Line0 and Line2 keep their tickets. The reset calculated for Line1 could not be reserved, so
    // its ticket is the one that gets destroyed.
    EXPECT_EQ(supervisor->tickets().size(), 2u);
    EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 1u);
    ASSERT_THAT(release(), IsOk());

    settings.setErrorOnReservationFailure(1, status);
    nTest::tMadeSupervisor<tTerminalOperationRedirectSupervisor> strict;
    strict->initialize(&settings, &runtime, status);
    coordinatorCalls().start();
    strict->reserve(status);
    EXPECT_THAT(status, HasCode(kStatusTerminalInUse));
    EXPECT_EQ(strict->state(), kRedirectIdle);
    // The strict reserve stops at Line1: Line0 and Line1 were calculated, Line2 was not. Both
    // tickets are destroyed, the one that was reserved and the one that was refused, and the
    // supervisor returns to idle.
    EXPECT_EQ(coordinatorCallsNamed("calculateResetTerminal").size(), 2u);
    EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 2u);
    EXPECT_THAT(strict->tickets(), IsEmpty());
}

TEST_F(TerminalOperationRedirect, destroysNothingForAResetThatGaveNoTicket)
{
    ASSERT_THAT(initialize(), IsOk());
    // The last argument is the number of calls let through first. Line0 gets its ticket, Line1
    // fails without one, and so the roll-back has exactly one route to destroy.
    coordinatorCalls().fail("calculateResetTerminal", -9, 1);
    EXPECT_THAT(reserve(), HasCode(-9));
    EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 1u);
    EXPECT_THAT(heldRoutes(), IsEmpty());
}

TEST_F(TerminalOperationRedirect, destroysEveryRouteWhenACommitFails)
{
    setTerminals({"Line0", "Line1", "Line2", "Line3"});
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    // Copied before the commit, since its failure destroys the routes and the expected calls are
    // spelled with these ticket numbers.
    const std::vector<uint32_t> tickets = supervisor->tickets();
    coordinatorCalls().start();
    // Two programs succeed and the third fails. The two programmed routes are unprogrammed last
    // first, tickets[1] and then tickets[0], while the third and fourth never were programmed. All
    // four are then destroyed, so this supervisor falls back to idle and not to reserved.
    coordinatorCalls().fail("programRoute", -4, 2);
    EXPECT_THAT(control(nQBTEV100::kControlCommit), HasCode(-4));
    EXPECT_EQ(supervisor->state(), kRedirectIdle);
    EXPECT_THAT(coordinatorCallsNamed("unprogramRoute"), ElementsAre("unprogramRoute " + std::to_string(tickets[1]),
                                                                     "unprogramRoute " + std::to_string(tickets[0])));
    EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 4u);
    EXPECT_THAT(heldRoutes(), IsEmpty());
    // A second commit has nothing to do.
    coordinatorCalls().start();
    EXPECT_THAT(control(nQBTEV100::kControlCommit), IsOk());
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
}

TEST_F(TerminalOperationRedirect, unprogramsEveryResetPastOneThatFails)
{
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    ASSERT_THAT(control(nQBTEV100::kControlCommit), IsOk());
    // Zero is not sent as an opcode here: it selects release in the conditional below. The
    // uncommit of the first round destroys the resets, so the second round reserves and commits
    // again before it starts.
    for (const uint32_t opcode : {nQBTEV100::kControlUncommit, 0u}) {
        if (opcode == 0) {
            ASSERT_THAT(reserve(), IsOk());
            ASSERT_THAT(control(nQBTEV100::kControlCommit), IsOk());
        }
        const std::vector<uint32_t> held = supervisor->tickets();
        coordinatorCalls().start();
        // The first of the three unprogram calls fails. The other two still follow, and then all
        // three routes are destroyed, so six calls are expected, and the error -8 is reported at
        // the end.
        coordinatorCalls().fail("unprogramRoute", -8);
        EXPECT_THAT(opcode ? control(opcode) : release(), HasCode(-8)) << opcode;
        std::vector<std::string> expected;
        for (const char* step : {"unprogramRoute ", "destroyRoute "})
            for (const uint32_t ticket : held)
                expected.push_back(step + std::to_string(ticket));
        EXPECT_EQ(coordinatorCalls().calls(), expected) << opcode;
        EXPECT_THAT(heldRoutes(), IsEmpty()) << opcode;
    }
}

TEST_F(TerminalOperationRedirect, destroysAResetWhoseDestroyFailedAtTheNextReleaseOrAtItsEnd)
{
    for (const bool atEnd : {false, true}) {
        // The supervisors of one runtime share a coordinator session, and the keeper holds it
        // open. Without it the end of the other supervisor would close the session and its routes
        // with it, and the test could not tell whether the leftover ticket was destroyed by its
        // own call.
        nTest::tMadeSupervisor<tTerminalOperationRedirectSupervisor> keeper;
        ASSERT_THAT(keeper.initialize(&settings, &runtime), IsOk());
        nTest::tMadeSupervisor<tTerminalOperationRedirectSupervisor> resets;
        ASSERT_THAT(resets.initialize(&settings, &runtime), IsOk());
        ASSERT_THAT(resets.reserve(), IsOk());
        ASSERT_THAT(resets.control(nQBTEV100::kControlCommit), IsOk());
        coordinatorCalls().start();
        // One destroy is let through and the second, for Line1, fails. The third is still sent, so
        // Line1 alone remains held.
        coordinatorCalls().fail("destroyRoute", -7, 1);
        EXPECT_THAT(resets.release(), HasCode(-7)) << atEnd;
        ASSERT_EQ(heldRoutes().size(), 1u) << atEnd;
        EXPECT_EQ(heldRoutes()[0].destination, "/Generator/Line1") << atEnd;
        if (atEnd)
            resets.destroy();
        else
            EXPECT_THAT(resets.release(), IsOk()) << atEnd;
        EXPECT_THAT(heldRoutes(), IsEmpty()) << atEnd;
        // Three calls from the first release plus one retry make four. The count is taken again
        // after a further destroy to show that the retried ticket is no longer remembered.
        EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 4u) << atEnd;
        resets.destroy();
        EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 4u) << atEnd;
    }
}

TEST_F(TerminalOperationRedirect, answersItsKindAndDoesNothingUnderAnError)
{
    ASSERT_THAT(initialize(), IsOk());
    tStatus2 status;
    nQBTEV100::tFixedSizeControlParameterBlock reply(4, status);
    supervisor->control(kControlSupervisorKind, nullptr, &reply, status);
    // The block has room for four values, and the supervisor writes one, its kind.
    ASSERT_EQ(reply.getBufferSize(), 1u);
    EXPECT_EQ(reply.getBufferPtr()[0], kRedirectSupervisorKind);

    ASSERT_THAT(reserve(), IsOk());
    coordinatorCalls().start();
    // Release and uncommit leave everything alone when the status already holds an error, so the
    // resets are still reserved for the uncommit further down. The route supervisors behave
    // differently: their release hands routes back under an error as well.
    tStatus2 failed(-2);
    supervisor->release(failed);
    supervisor->control(nQBTEV100::kControlUncommit, nullptr, nullptr, failed);
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
    // Uncommit of reserved resets destroys them without unprogramming.
    ASSERT_THAT(control(nQBTEV100::kControlUncommit), IsOk());
    EXPECT_THAT(coordinatorCallsNamed("unprogramRoute"), IsEmpty());
    EXPECT_EQ(coordinatorCallsNamed("destroyRoute").size(), 3u);
}

TEST_F(TerminalOperationRedirect, givesItsShareOfTheSessionBackWithoutTouchingHeldResets)
{
    ASSERT_THAT(initialize(), IsOk());
    ASSERT_THAT(reserve(), IsOk());
    nTest::tMadeSupervisor<tTerminalOperationRedirectSupervisor> sibling;
    tStatus2 status;
    sibling->initialize(&settings, &runtime, status);
    EXPECT_EQ(nQBSIM::coordinatorSessions().size(), 1u);
    coordinatorCalls().start();
    // This supervisor goes without a release while its sibling shares the session. It sends
    // nothing and its three resets stay held. The sibling, as the last user, closes the session,
    // and the fixture's destructor then finds nothing left.
    supervisor.destroy();
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
    EXPECT_EQ(heldRoutes().size(), 3u);
    sibling.destroy();
    EXPECT_THAT(coordinatorCalls().calls(), ElementsAre(testing::StartsWith("destroySession")));
}

TEST_F(TerminalOperationRedirect, refusesOtherSettings)
{
    nQBSKW220::tRoutePrimitiveSettings route;
    EXPECT_THAT(
        [&] {
            // Settings of a route are refused by class at initialize already, before any reserve.
            tStatus2 status;
            supervisor->initialize(&route, &runtime, status);
            return status;
        }(),
        HasCode(kStatusWrongClass));
}

TEST_F(TerminalOperationRedirect, survivesEachCoordinatorCallOfItsLifeFailing)
{
    setTerminals({"Line0", "Line1"});
    // Runs a whole life, cleanup included, once for each coordinator call that can fail. The set
    // at the end names calls whose failure may go unreported. It is empty here, so each failure
    // has to reach a status. A failed commit must also leave nothing held, in line with the commit
    // roll-back tested above.
    nTest::expectSurvivesEachCallFailing(
        [&] {
            return nTest::liveOnce<tTerminalOperationRedirectSupervisor>(
                &settings, &runtime, {.cleanup = true, .nothingHeldAfterFailedCommit = true});
        },
        {});
}

} // namespace
} // namespace nQBSKW230
