// The exported terminal-operation specifier on the sample machine, with a manager that notes what it is sent: a reset
// compiled and committed with its control operations, what counts as a change, the terminal setters' lists, the
// unbound specifier, and which supervisor each redirection level, flavour and kind of device chooses.

#include "qbskw/terminalOperationSpecifier.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/tProcessWide.h"
#include "source/runtimeTerminalOperation/tTerminalOperationSpecifierImplementation.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "tests/routeExperts/recordingManager.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <functional>
#include <type_traits>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsOk;
using nTest::tDescriptiveManager;
using nTest::tRecordingManager;
using testing::ElementsAre;
using testing::IsEmpty;

// Drives the terminal-operation specifier against the sample machine and compares what a recording
// manager was sent with what is expected. A test sets a flavour, a default device and terminals,
// then calls compile, which commits a new request, updates a committed one or sends nothing when
// no change is pending. The manager keeps a log of calls, emptied by takeCalls, and the last
// request, which lastSent opens as terminal-operation settings. The redirection levels are shared
// by the whole process, so the fixtures set them again before each test, and the coordinator
// fixture also installs the sample coordinator and raises the level to 3.
const std::string kLocalCommit = "commit " + std::string(kLocalTerminalOperationSupervisor);
const std::string kRedirectCommit = "commit " + std::string(kRedirectTerminalOperationSupervisor);

const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;

/// Sets the cached redirection levels, as if the registry had said so.
void setRedirection(int32_t level, int32_t simulatedLevel = 0)
{
    // Both levels are marked as known along with their values. They outlive the test that sets
    // them, so a test that depends on a level has to set it or rely on its fixture.
    auto& levels = processWide<tRedirectionLevels>();
    levels.level = level;
    levels.levelKnown = true;
    levels.simulatedLevel = simulatedLevel;
    levels.simulatedLevelKnown = true;
}

/// The settings that the manager was last sent.
template <class tManager>
const tTerminalOperationPrimitiveSettings& lastSent(const tManager& manager)
{
    // Static because the function returns a reference. A test that was sent nothing, or settings
    // of another class, then compares against empty settings instead of following a null pointer.
    static const tTerminalOperationPrimitiveSettings none;
    // The result refers to the settings held in manager.last, so the tests read or copy what they
    // need before they compile again.
    const auto* sent =
        manager.last ? classCast<tTerminalOperationPrimitiveSettings>(manager.last->settings.get()) : nullptr;
    return sent ? *sent : none;
}

class TerminalOperationSpecifier : public testing::Test
{
protected:
    TerminalOperationSpecifier()
    {
        // The machine has to be there before a test names a terminal, since names such as
        // /Digitizer/Line0 are resolved to its device IDs.
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        // At level 0 even a coordinator's terminal stays with the local supervisor, which the
        // tests of this fixture expect in their commits.
        setRedirection(0);
    }

    // As a member of the fixture it outlives the specifiers in the test bodies, whose destructors
    // still send it an uncommit.
    tRecordingManager manager;
};

// The destructor uncommits what the specifier has committed, so two copies would both answer for
// one request.
static_assert(!std::is_copy_constructible_v<tTerminalOperationSpecifier> &&
              !std::is_copy_assignable_v<tTerminalOperationSpecifier>);

// Follows one request through its whole life: constructed, committed, compiled without a change,
// updated, released, committed again and finally uncommitted by the destructor.
TEST_F(TerminalOperationSpecifier, resetsALineOfTheDigitizer)
{
    tStatus2 status;
    {
        tTerminalOperationSpecifier specifier(manager, status);
        // Binding already asks for the primitive ID. Taking the calls empties the log, so the next
        // expectation sees only what compile adds.
        EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "isRemote", "getRuntimePrimitiveID"));
        // The operation can be named this early because it needs only the primitive ID fetched at
        // construction, not a committed request.
        EXPECT_EQ(specifier.getCommitControlOperation(status),
                  (nQBTEV100::tControlOperation{manager.primitiveID, nQBTEV100::kControlCommit}))
            << "before any compile";
        specifier.setWhatToDo(tTerminalOperationFlavor(1), status);
        specifier.setTerminal(u"/Digitizer/Line0", status);
        // The expected count depends on the commit as well as on the flavour: flavour 1 gives 0
        // here and 1 once compile has succeeded.
        EXPECT_EQ(specifier.expectsCommitControlOperation(status), 0u) << "nothing committed yet";
        specifier.compile(status);
        ASSERT_THAT(status, IsOk());

        EXPECT_THAT(manager.takeCalls(), ElementsAre(kLocalCommit));
        EXPECT_EQ(manager.last->environment.first, nQBSKW220::kLocalSupervisorFamily);
        EXPECT_EQ(manager.last->environment.kind, nQBTEV100::kEnvironmentLocal);
        const tTerminalOperationPrimitiveSettings& sent = lastSent(manager);
        ASSERT_EQ(sent.terminalCount(), 1u);
        EXPECT_EQ(sent.device(0), kDigitizer);
        EXPECT_EQ(sent.terminalName(0), "Line0");
        // The flag is 0 because the sample machine itself knows the Digitizer; a terminal of a
        // coordinator device carries 1.
        EXPECT_EQ(sent.coordinatorFlag(0), 0u);
        EXPECT_EQ(sent.whatToDo(), 1);
        EXPECT_EQ(sent.getRuntimePrimitiveID(status), manager.primitiveID);

        EXPECT_EQ(specifier.expectsCommitControlOperation(status), 1u);
        EXPECT_EQ(specifier.expectsUncommitControlOperation(status), 1u);
        EXPECT_EQ(specifier.getUncommitControlOperation(status),
                  (nQBTEV100::tControlOperation{manager.primitiveID, nQBTEV100::kControlUncommit}));

        specifier.compile(status);
        EXPECT_THAT(manager.takeCalls(), IsEmpty()) << "nothing changed";
        // A changed setting on a committed request is sent as an update, so the request is not
        // uncommitted and committed again.
        specifier.setErrorOnReservationFailure(0, status);
        specifier.compile(status);
        EXPECT_THAT(manager.takeCalls(), ElementsAre("update 1"));
        EXPECT_EQ(lastSent(manager).errorOnReservationFailure(), 0u);
        // Releasing drops the commit but keeps the settings, so the compile that follows commits
        // the same terminal without any setter being called.
        specifier.release(status);
        EXPECT_THAT(manager.takeCalls(), ElementsAre("uncommit 7"));
        EXPECT_EQ(specifier.expectsCommitControlOperation(status), 0u);
        specifier.compile(status);
        EXPECT_THAT(manager.takeCalls(), ElementsAre(kLocalCommit)) << "a released request is committed again";
    }
    // The specifier was committed again just before its scope closed, so exactly one uncommit is
    // left to be seen here.
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(manager.takeCalls(), ElementsAre("uncommit 7")) << "the destructor uncommits";

    tTerminalOperationSpecifier specifier(manager, status);
    // Under a status that already holds an error the queries give neutral answers: no primitive ID
    // with control 0, and a count of 0.
    tStatus2 failed(kStatusTimeout);
    EXPECT_EQ(specifier.getCommitControlOperation(failed),
              (nQBTEV100::tControlOperation{nQBTEV100::kNoPrimitiveID, 0}));
    EXPECT_EQ(specifier.expectsCommitControlOperation(failed), 0u);
}

// After a successful compile the flavour alone decides the counts: 0 expects a commit only, 1 and
// 3 expect both operations, and -1, 2 and 4 expect neither.
TEST_F(TerminalOperationSpecifier, eachFlavourExpectsItsOwnControlOperations)
{
    struct tCase
    {
        int32_t flavor;
        uint32_t commit;
        uint32_t uncommit;
    };
    for (const tCase c : {tCase{-1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {2, 0, 0}, {3, 1, 1}, {4, 0, 0}}) {
        tStatus2 status;
        // Declared before the specifier and so destroyed after it, because the specifier's
        // destructor still calls its manager.
        tRecordingManager own;
        tTerminalOperationSpecifier specifier(own, status);
        specifier.setWhatToDo(tTerminalOperationFlavor(c.flavor), status);
        specifier.setTerminal(u"/Digitizer/Line0", status);
        specifier.compile(status);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(specifier.expectsCommitControlOperation(status), c.commit) << c.flavor;
        EXPECT_EQ(specifier.expectsUncommitControlOperation(status), c.uncommit) << c.flavor;
    }
}

// Setting the flavour does not mark the request as changed, while the other setters used here do.
// A new flavour therefore reaches the manager only together with another change.
TEST_F(TerminalOperationSpecifier, everySetterButTheFlavourChangesTheRequest)
{
    tStatus2 status;
    tTerminalOperationSpecifier specifier(manager, status);
    specifier.setWhatToDo(tTerminalOperationFlavor(0), status);
    specifier.setTerminal(u"/Digitizer/Line0", status);
    specifier.compile(status);
    // Throws away the calls of the construction and the first commit, so that the empty list below
    // speaks for the flavour alone.
    manager.takeCalls();

    specifier.setWhatToDo(tTerminalOperationFlavor(3), status);
    specifier.compile(status);
    EXPECT_THAT(manager.takeCalls(), IsEmpty()) << "the flavour alone is no change";
    EXPECT_EQ(lastSent(manager).whatToDo(), 0);

    // The terminal was given with its device, so the new default does not move it, yet the setter
    // still counts as a change. The update carries flavour 3, which had been waiting since the
    // last compile.
    specifier.setDefaultDevice(kDigitizer, status);
    specifier.compile(status);
    EXPECT_THAT(manager.takeCalls(), ElementsAre("update 1"));
    EXPECT_EQ(lastSent(manager).whatToDo(), 3) << "the flavour travels with the next change";

    // The same setter takes a device by name as well as by ID; Generator becomes the device for
    // bare names from here on.
    specifier.setDefaultDevice(u"Generator", status);
    specifier.compile(status);
    EXPECT_THAT(manager.takeCalls(), ElementsAre("update 1"));

    // A name without a leading slash and device is looked up on the default device, so Line1 lands
    // on the Generator and not on the Digitizer used before.
    specifier.setTerminal("Line1", status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(lastSent(manager).device(0), kGenerator) << "a bare name is on the default device";

    // An unknown device name is refused and changes nothing.
    specifier.setDefaultDevice(u"NoSuchBoard", status);
    EXPECT_TRUE(status.isError());
    // The old status now holds the error, so a fresh one is needed for the following calls to take
    // effect.
    tStatus2 after;
    specifier.setTerminal("Line2", after);
    specifier.compile(after);
    // Line2 is still resolved on the Generator: the refused name did not clear or replace the
    // default device.
    EXPECT_EQ(lastSent(manager).device(0), kGenerator);
    EXPECT_THAT(after, IsOk());
}

// Covers the forms of the list setter: full and bare names, wide and narrow strings, and devices
// paired with names. An empty name among real ones keeps its place, but a list with no real name
// clears the request.
TEST_F(TerminalOperationSpecifier, listsKeepEveryTerminalAndEmptyListsClearTheRequest)
{
    tStatus2 status;
    tTerminalOperationSpecifier specifier(manager, status);
    specifier.setDefaultDevice(kDigitizer, status);
    specifier.setTerminals(std::vector<std::u16string>{u"/Generator/Line0", u"", u"Line1"}, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    const tTerminalOperationPrimitiveSettings& wide = lastSent(manager);
    // The empty middle entry is counted, so Line1 keeps index 2 and positions in the settings
    // match positions in the caller's list.
    ASSERT_EQ(wide.terminalCount(), 3u);
    EXPECT_EQ(wide.device(0), kGenerator);
    EXPECT_EQ(wide.terminalName(0), "Line0");
    EXPECT_EQ(wide.terminalName(1), "");
    EXPECT_EQ(wide.device(2), kDigitizer);
    EXPECT_EQ(wide.terminalName(2), "Line1");

    // A new list replaces the old one entirely: index 1, empty before, now holds Line3.
    specifier.setTerminals(std::vector<std::string>{"Line2", "Line3"}, status);
    specifier.compile(status);
    EXPECT_EQ(lastSent(manager).terminalName(1), "Line3");

    // Devices beyond the names are dropped; fewer devices than names are refused.
    specifier.setTerminals({kGenerator, kDigitizer, kDigitizer}, {"Line4", "Line5"}, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    // Three devices came with two names, so the names set the count and the third device is
    // ignored.
    EXPECT_EQ(lastSent(manager).terminalCount(), 2u);
    EXPECT_EQ(lastSent(manager).device(0), kGenerator);
    manager.takeCalls();
    // The reverse case, one device for two names, would leave Line5 without a device and is
    // refused.
    specifier.setTerminals({kGenerator}, {"Line4", "Line5"}, status);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));

    // Both the list of length 0 and the list of two empty names count as no terminals at all.
    for (const auto& clearing : {std::vector<std::string>{}, std::vector<std::string>{"", ""}}) {
        tStatus2 again;
        // A real terminal is committed first in each round, so that clearing has something to
        // uncommit.
        specifier.setTerminal("Line0", again);
        specifier.compile(again);
        manager.takeCalls();
        specifier.setTerminals(clearing, again);
        specifier.compile(again);
        EXPECT_THAT(again, IsOk());
        EXPECT_THAT(manager.takeCalls(), ElementsAre("uncommit 7")) << clearing.size();
        specifier.compile(again);
        EXPECT_THAT(manager.takeCalls(), IsEmpty()) << "nothing is attached without terminals";
    }
}

// Calls that need the manager fail with a not-initialized code until initialize has bound one, and
// those failures do not spoil the later binding.
TEST_F(TerminalOperationSpecifier, anUnboundSpecifierReportsWhatNeedsTheBinding)
{
    tStatus2 created;
    // Covers both constructors that take no manager. The elements are built in place from the
    // temporaries, which is why an array of a type that cannot be copied compiles.
    tTerminalOperationSpecifier specifiers[] = {tTerminalOperationSpecifier(), tTerminalOperationSpecifier(created)};
    for (auto& specifier : specifiers) {
        const std::function<void(tStatus2&)> operations[] = {
            [&](tStatus2& s) { specifier.setWhatToDo(tTerminalOperationFlavor(1), s); },
            [&](tStatus2& s) { specifier.setDefaultDevice(kDigitizer, s); },
            [&](tStatus2& s) { specifier.setTerminal(u"/Digitizer/Line0", s); },
            [&](tStatus2& s) { specifier.setTerminals({kDigitizer}, {"Line0"}, s); },
            [&](tStatus2& s) { specifier.compile(s); },
            [&](tStatus2& s) { specifier.getCommitControlOperation(s); },
            [&](tStatus2& s) { specifier.release(s); },
        };
        for (const auto& operation : operations) {
            // Each operation gets its own status, since an error left by an earlier one would hide
            // whether this one reports anything.
            tStatus2 status;
            operation(status);
            EXPECT_THAT(status, HasCode(kStatusResourceNotInitialized));
        }
        tStatus2 status;
        // This question is no failure even without a binding: it answers 0 and leaves the status
        // clean, which the check after the compile confirms.
        EXPECT_EQ(specifier.expectsCommitControlOperation(status), 0u);
        specifier.initialize(manager, status);
        specifier.setTerminal(u"/Digitizer/Line0", status);
        specifier.compile(status);
        EXPECT_THAT(status, IsOk());
    }
}

// No setter here supplies the ID or the name, so the settings can have them only from the manager.
TEST_F(TerminalOperationSpecifier, describesTheRequestByTheDescriptiveManager)
{
    tDescriptiveManager descriptive;
    tStatus2 status;
    tTerminalOperationSpecifier specifier(descriptive, status);
    specifier.setTerminal(u"/Digitizer/Line0", status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(lastSent(descriptive).descriptiveID(), 42);
    EXPECT_EQ(lastSent(descriptive).descriptiveName(), u"Trigger route");
}

// A failed commit must not count as done. If it did, the second compile would see no change and
// send nothing.
TEST_F(TerminalOperationSpecifier, aFailedCommitLeavesTheRequestToBeCommittedAgain)
{
    tStatus2 status;
    tTerminalOperationSpecifier specifier(manager, status);
    specifier.setTerminal(u"/Digitizer/Line0", status);
    // Makes one commit fail; the retry succeeds without the test resetting this.
    manager.failing = "commit";
    specifier.compile(status);
    EXPECT_THAT(status, HasCode(kStatusSoftwareFault));
    EXPECT_EQ(specifier.expectsCommitControlOperation(status), 0u);
    tStatus2 retried;
    specifier.compile(retried);
    EXPECT_THAT(retried, IsOk());
    // The local commit appears twice because the manager also logs the attempt that failed.
    EXPECT_THAT(manager.takeCalls(),
                ElementsAre("isRemote", "isRemote", "getRuntimePrimitiveID", kLocalCommit, kLocalCommit));
}

TEST_F(TerminalOperationSpecifier, runningOutOfMemoryIsReportedAndNeverCrashes)
{
    // The inputs are built outside the repeated block, so their own allocations are not among
    // those made to fail.
    const std::vector<std::u16string> terminals{u"/Digitizer/Line0", u"/Generator/Line1"};
    const std::u16string single = u"/Generator/Line2";
    // Everything with state is made anew inside the block, so a run cut short by a failed
    // allocation leaves nothing for the next. The block covers binding, a list, a first commit and
    // a change to a single terminal, and returns the code for the helper to judge.
    nTest::failEachAllocation([&] {
        tStatus2 status;
        tRecordingManager own;
        tTerminalOperationSpecifier specifier;
        specifier.initialize(own, status);
        specifier.setWhatToDo(tTerminalOperationFlavor(1), status);
        specifier.setTerminals(terminals, status);
        specifier.compile(status);
        specifier.setTerminal(single, status);
        specifier.compile(status);
        return status.code();
    });
}

// Terminals of a device that only the routing coordinator knows, and the redirection decision.
class CoordinatorTerminalOperation : public TerminalOperationSpecifier
{
protected:
    CoordinatorTerminalOperation()
    {
        // The immediate session is shared by the process, so one left by an earlier test is ended
        // before the sample coordinator is installed.
        processWide<tImmediateRoutingSession>().end();
        nTest::installSampleCoordinator();
        // The base constructor has already set level 0, so this has to come after it to take
        // effect.
        setRedirection(3);
    }
};

TEST_F(CoordinatorTerminalOperation, aCoordinatorTerminalKeepsItsDeviceAndNameBesideItsFullURI)
{
    tStatus2 status;
    tTerminalOperationSpecifier specifier(manager, status);
    specifier.setWhatToDo(tTerminalOperationFlavor(0), status);
    specifier.setTerminal(u"/CoDev1/PFI0", status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(manager.last->supervisor, kRedirectTerminalOperationSupervisor);
    EXPECT_EQ(manager.last->environment.first, nQBSKW220::kRedirectSupervisorFamily);
    const tTerminalOperationPrimitiveSettings& single = lastSent(manager);
    ASSERT_EQ(single.terminalCount(), 1u);
    // The test does not know the ID in advance, so it only requires one that is not empty.
    EXPECT_NE(single.device(0), tGUID());
    EXPECT_EQ(single.terminalName(0), "PFI0");
    EXPECT_EQ(single.terminalURI(0), "/CoDev1/PFI0");
    EXPECT_EQ(single.coordinatorFlag(0), 1u);
    // Copied by value, because the settings it is read from are replaced by a later compile.
    const tGUID coDev1 = single.device(0);

    // A list on the default device names its URIs in full too.
    specifier.setDefaultDevice(coDev1, status);
    // The bare PFI1 is completed from the default device to /CoDev1/PFI1. The Digitizer's terminal
    // in the same list keeps an empty URI and flag 0, so the two kinds can be mixed.
    specifier.setTerminals(std::vector<std::u16string>{u"PFI1", u"/Digitizer/Line0"}, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    const tTerminalOperationPrimitiveSettings& listed = lastSent(manager);
    ASSERT_EQ(listed.terminalCount(), 2u);
    EXPECT_EQ(listed.device(0), coDev1);
    EXPECT_EQ(listed.terminalName(0), "PFI1");
    EXPECT_EQ(listed.terminalURI(0), "/CoDev1/PFI1");
    EXPECT_EQ(listed.coordinatorFlag(0), 1u);
    EXPECT_EQ(listed.terminalURI(1), "");
    EXPECT_EQ(listed.coordinatorFlag(1), 0u);

    // An empty name is no terminal there either.
    specifier.setTerminal(coDev1, "", status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    // The log has not been emptied since construction, so only the presence of the uncommit is
    // checked.
    EXPECT_THAT(manager.takeCalls(), testing::Contains("uncommit 7"));
    EXPECT_FALSE(specifier.expectsCommitControlOperation(status));
}

// The supervisor depends on three things together, and each row gives one combination with the
// expected choice.
TEST_F(CoordinatorTerminalOperation, followsTheLevelTheFlavourAndTheKindOfDevice)
{
    struct tCase
    {
        const char16_t* terminal;
        int32_t flavor;
        int32_t level;
        bool redirected;
    };
    // Flavours 0 and 1 can be redirected, while -1, 2 and 3 stay local even at level 3. A
    // coordinator device is redirected from level 1, the Digitizer only at levels 2 and 3, and at
    // level 4 the Digitizer is local again.
    const tCase cases[] = {
        {u"/CoDev1/PFI0", 0, 0, false},     {u"/CoDev1/PFI0", 0, 1, true},     {u"/CoDev1/PFI0", 1, 2, true},
        {u"/CoDev1/PFI0", 2, 3, false},     {u"/CoDev1/PFI0", 3, 3, false},    {u"/CoDev1/PFI0", -1, 3, false},
        {u"/Digitizer/Line0", 0, 1, false}, {u"/Digitizer/Line0", 1, 2, true}, {u"/Digitizer/Line0", 1, 3, true},
        {u"/Digitizer/Line0", 1, 4, false},
    };
    for (const tCase& c : cases) {
        // Set anew for each row, since the level of the previous row would otherwise still hold.
        setRedirection(c.level);
        tStatus2 status;
        tRecordingManager own;
        tTerminalOperationSpecifier specifier(own, status);
        specifier.setWhatToDo(tTerminalOperationFlavor(c.flavor), status);
        specifier.setTerminal(c.terminal, status);
        specifier.compile(status);
        ASSERT_THAT(status, IsOk());
        EXPECT_EQ(own.last->supervisor,
                  c.redirected ? kRedirectTerminalOperationSupervisor : kLocalTerminalOperationSupervisor)
            << testing::PrintToString(std::u16string(c.terminal)) << " flavour " << c.flavor << " level " << c.level;
    }
}

// One request cannot be updated across supervisors, so a change of supervisor uncommits it and
// commits it under the other one.
TEST_F(CoordinatorTerminalOperation, aDecisionThatFlipsRecommitsUnderTheOtherSupervisor)
{
    tStatus2 status;
    tTerminalOperationSpecifier specifier(manager, status);
    specifier.setWhatToDo(tTerminalOperationFlavor(1), status);
    // At level 1 the kind of device alone makes the difference. The level is lowered after
    // construction and still decides the first commit: at the fixture's level 3 the Digitizer with
    // flavour 1 would be redirected.
    setRedirection(1);
    specifier.setTerminal(u"/Digitizer/Line0", status);
    specifier.compile(status);
    specifier.setTerminal(u"/CoDev1/PFI0", status);
    specifier.compile(status);
    specifier.setTerminal(u"/CoDev1/PFI1", status);
    specifier.compile(status);
    specifier.setTerminal(u"/Digitizer/Line1", status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    // Line0 commits locally, PFI0 uncommits and commits redirected, PFI1 stays redirected and is a
    // mere update, and Line1 flips back with another uncommit and commit.
    EXPECT_THAT(manager.takeCalls(),
                ElementsAre("isRemote", "isRemote", "getRuntimePrimitiveID", kLocalCommit, "uncommit 7",
                            kRedirectCommit, "update 1", "uncommit 7", kLocalCommit));
}

TEST_F(CoordinatorTerminalOperation, anEmptyEntryOnACoordinatorDeviceNamesNoDeviceToCompile)
{
    // The kernel-side service does not know the coordinator's devices: a question about one fails.
    tStatus2 status;
    tTerminalOperationSpecifier specifier(manager, status);
    specifier.setWhatToDo(tTerminalOperationFlavor(0), status);
    // The first entry has a device but no terminal name; compile must get past it without asking
    // the kernel-side service about that device.
    specifier.setTerminals(std::vector<std::u16string>{u"/CoDev1/", u"/Digitizer/Line0"}, status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(manager.last->supervisor, kRedirectTerminalOperationSupervisor);
}

TEST_F(CoordinatorTerminalOperation, aRemoteManagerIsNeverRedirectedAndHoldsNoTopography)
{
    // Set before the specifier is bound, because binding is when the manager is asked whether it
    // is remote.
    manager.remote = 1;
    manager.host = u"Elsewhere";
    tStatus2 status;
    // This host's devices stand in for the other host's, which the simulation does not have.
    tTerminalOperationSpecifierImplementation specifier;
    specifier.bind(manager, 1, std::make_unique<DeviceIdentifierManagerTEVAndZuna>(status),
                   std::unique_ptr<nQBSKW220::iTerminalUtilities>(
                       nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(status)),
                   status);
    specifier.setWhatToDo(tTerminalOperationFlavor(0), status);
    // The list includes a coordinator terminal and the level is 3, which would redirect the
    // request under a local manager.
    specifier.setTerminals(std::vector<std::u16string>{u"/Digitizer/Line0", u"/CoDev1/PFI0"}, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(manager.last->supervisor, kLocalTerminalOperationSupervisor);
    EXPECT_EQ(manager.last->environment.kind, nQBTEV100::kEnvironmentRemote);
    EXPECT_EQ(manager.last->environment.getHostname(), "Elsewhere");
    EXPECT_FALSE(specifier.topographyReference().isRegistered());

    // The contrast under a local manager: setting a terminal alone, with no compile, already
    // registers the topography of its device.
    tRecordingManager local;
    tTerminalOperationSpecifierImplementation held;
    held.initialize(local, status);
    held.setTerminal(u"/Digitizer/Line0", status);
    EXPECT_TRUE(held.topographyReference().isRegistered());
    EXPECT_EQ(held.topographyReference().device(), kDigitizer);
    EXPECT_THAT(status, IsOk());
}

TEST_F(CoordinatorTerminalOperation, anEmptyNameClearsTheTerminalAndKeepsOnlyARuntimeDeviceCached)
{
    tStatus2 status;
    tTerminalOperationSpecifierImplementation specifier;
    specifier.initialize(manager, status);
    specifier.setTerminal(u"/Digitizer/Line0", status);
    // Clearing with a device moves the cached reference from the Digitizer to the Generator,
    // although no terminal is set any more.
    specifier.setTerminal(kGenerator, "", status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(specifier.terminalsSet(), 0u);
    EXPECT_TRUE(specifier.topographyReference().isRegistered()) << "the device where the next name is looked up";
    EXPECT_EQ(specifier.topographyReference().device(), kGenerator);

    // A terminal of a coordinator device lets go of the cached runtime device, here the Generator.
    specifier.setTerminal(u"/CoDev1/PFI0", status);
    ASSERT_THAT(status, IsOk());
    EXPECT_FALSE(specifier.topographyReference().isRegistered());
    // The ID is read back from the settings so that the device can be passed on its own with an
    // empty name.
    const tGUID coDev1 = specifier.settings().device(0);
    specifier.setTerminal(coDev1, "", status);
    EXPECT_THAT(status, IsOk()) << "a device that only the coordinator knows is never acquired";
    EXPECT_EQ(specifier.terminalsSet(), 0u);
    EXPECT_FALSE(specifier.topographyReference().isRegistered());
}

} // namespace
} // namespace nQBSKW230
