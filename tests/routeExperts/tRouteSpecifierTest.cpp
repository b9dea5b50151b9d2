// The exported route specifier on the sample machine, with a manager that notes what it is sent: routes compiled and
// committed, terminals refused with their descriptions, what counts as a change, the unbound and frozen specifier,
// and which supervisor each redirection level and kind of device chooses.

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/routeSpecifier.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/tProcessWide.h"
#include "source/routeExperts/routeCompile.h"
#include "source/routeExperts/tRouteSpecifierImplementation.h"
#include "source/skwFacade/routeRedirection.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaTerminalMap.h"
#include "tests/routeExperts/recordingManager.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <functional>
#include <type_traits>

namespace nQBSKW220 {
namespace {

using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using nTest::reportItems;
using nTest::tDescriptiveManager;
using nTest::tRecordingManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;

// IsRaisedIn takes this file beside the status code, so a refusal has to come from the
// implementation itself and not only have the right code.
constexpr const char* kImplementationFile = "routeExperts/tRouteSpecifierImplementation.cpp";
// The notes that a commit leaves in the manager's list. The two differ in the supervisor's
// namespace, so an expectation on the list of calls also checks which supervisor compile chose.
constexpr const char* kLocalCommit = "commit nQBSKW220::tRoutePrimitiveSupervisor";
constexpr const char* kRedirectCommit = "commit nQBSKW230::tZunaRedirectPrimitiveSupervisor";

// The identifiers that the device names in the paths resolve to: a source set as
// /Digitizer/StartTrigger is sent with kDigitizer as its device.
const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;

// The vertex is looked up in the digitizer's model alone. It serves for terminals of the generator
// as well, because both boards are of one model: Line0 has the same vertex on each.
uint32_t vertexOf(const char* terminal)
{
    return nQBSIM::topographySourceOf<nQBSIM::tDigitizerBoard>().model().vertexOf(terminal);
}

/// Sets the cached redirection levels, as if the registry had said so.
void setRedirection(int32_t level, int32_t simulatedLevel = 0)
{
    // The levels are process-wide and outlast a test, so the fixtures set them again in their
    // constructors, and a test that needs other levels sets them before it compiles.
    auto& levels = nQBSKW230::processWide<nQBSKW230::tRedirectionLevels>();
    levels.level = level;
    levels.levelKnown = true;
    levels.simulatedLevel = simulatedLevel;
    levels.simulatedLevelKnown = true;
}

/// The settings that the manager was last sent.
template <class tManager>
const tRoutePrimitiveSettings& lastSent(const tManager& manager)
{
    // Stands in when nothing was sent, or when what was sent is of another type, so that an
    // expectation fails on a value instead of crashing on a null pointer.
    static const tRoutePrimitiveSettings none;
    // The result refers to the settings that the manager's last record holds, not to a copy. Fetch
    // it again after each compile, since another commit or update may replace the record.
    const auto* sent = manager.last ? classCast<tRoutePrimitiveSettings>(manager.last->settings.get()) : nullptr;
    return sent ? *sent : none;
}

// Each test starts with the sample machine installed and redirection level 0. The manager belongs
// to the fixture and so outlives any specifier made in a test body. That order matters, because
// the destructor of a committed specifier still calls the manager to uncommit.
class RouteSpecifier : public testing::Test
{
protected:
    RouteSpecifier()
    {
        // A fatal assertion returns from its function and cannot be used in a constructor, hence
        // EXPECT.
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        // At level 0 every kind of route in the decision table near the end of these tests stays
        // with the local supervisor, so the plain tests can expect the local commit.
        setRedirection(0);
    }

    /// A specifier bound to `manager`, routing /Digitizer/StartTrigger to /Generator/Line0, compiled.
    void compileSampleRoute(tRouteSpecifier& specifier, tStatus2& status)
    {
        // Binding comes first: an unbound specifier refuses a terminal name with
        // kStatusResourceNotInitialized. Binding also leaves two notes in the manager, so a test
        // that looks only at later calls empties the list after this helper.
        specifier.initialize(manager, status);
        specifier.setSource(u"/Digitizer/StartTrigger", status);
        specifier.setDestination(u"/Generator/Line0", status);
        specifier.compile(status);
    }

    // Notes the calls it gets and keeps the last settings. The specifier holds on to it between
    // calls, so a test that makes a manager of its own declares it before the specifier.
    tRecordingManager manager;
};

// The destructor uncommits what the specifier committed. Two copies would both own the one
// primitive, and the second would uncommit what is already gone.
static_assert(!std::is_copy_constructible_v<tRouteSpecifier> && !std::is_copy_assignable_v<tRouteSpecifier>);

// Follows one specifier through its whole life: bound, set, compiled, compiled again without a
// change, released and destroyed, with the manager's notes checked at each stage.
TEST_F(RouteSpecifier, routesTheStartTriggerToALineOfTheOtherBoard)
{
    tStatus2 status;
    {
        tRouteSpecifier specifier(manager, status);
        // Binding asks the manager two questions and commits nothing. takeCalls also empties the
        // list, so each later expectation covers only the calls since the one before.
        EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "getRuntimePrimitiveID"));
        specifier.setSource(u"/Digitizer/StartTrigger", status);
        specifier.setDestination(u"/Generator/Line0", status);
        // A request that was set but not compiled counts as changed, while no control operation is
        // expected yet because no primitive is committed.
        EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 1u);
        EXPECT_EQ(specifier.expectsCommitControlOperation(status), 0u);
        specifier.compile(status);
        ASSERT_THAT(status, IsOk());

        EXPECT_THAT(manager.takeCalls(), ElementsAre(kLocalCommit));
        const nQBTEV100::tEnvironmentID& environment = manager.last->environment;
        EXPECT_EQ(environment.first, kLocalSupervisorFamily);
        EXPECT_EQ(environment.kind, nQBTEV100::kEnvironmentLocal);
        const tRoutePrimitiveSettings& sent = lastSent(manager);
        EXPECT_EQ(sent.sourceDevice(), kDigitizer);
        // What is sent names a terminal by its vertex in the board's model, not by its text, and
        // the device goes beside it.
        EXPECT_EQ(sent.sourceTerminal(), (tTerminalIdentifier{vertexOf("StartTrigger"), 0}));
        ASSERT_EQ(sent.destinationCount(), 1u);
        EXPECT_EQ(sent.destinationDevice(0), kGenerator);
        EXPECT_EQ(sent.destinationTerminal(0), (tTerminalIdentifier{vertexOf("Line0"), 0}));
        EXPECT_EQ(sent.getRuntimePrimitiveID(status), manager.primitiveID);

        EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 0u);
        EXPECT_EQ(specifier.expectsControlOperations(status), 1u);
        EXPECT_EQ(specifier.expectsCommitControlOperation(status), 1u);
        // Once committed, the specifier expects a commit operation and no uncommit. The uncommit
        // operation can still be asked for, as below: it is the same primitive identifier with the
        // other kind.
        EXPECT_EQ(specifier.expectsUncommitControlOperation(status), 0u);
        EXPECT_EQ(specifier.getCommitControlOperation(status),
                  (nQBTEV100::tControlOperation{manager.primitiveID, nQBTEV100::kControlCommit}));
        EXPECT_EQ(specifier.getUncommitControlOperation(status),
                  (nQBTEV100::tControlOperation{manager.primitiveID, nQBTEV100::kControlUncommit}));

        // Without a change since the last compile there is nothing to send, so the manager is not
        // called.
        specifier.compile(status);
        EXPECT_THAT(manager.takeCalls(), IsEmpty());
        specifier.release(status);
        EXPECT_THAT(manager.takeCalls(), ElementsAre("uncommit 7"));
        EXPECT_EQ(specifier.expectsControlOperations(status), 0u);
        // Release keeps the request but gives up the primitive. The request therefore counts as
        // changed again, and the next compile would commit it anew.
        EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 1u);
    }
    EXPECT_THAT(status, IsOk());
    // After a release the destructor has nothing left to uncommit. A second note here would mean
    // that the primitive was given back twice.
    EXPECT_THAT(manager.takeCalls(), IsEmpty());

    // With a status that is an error on entry, the getter gives a default-made operation, although
    // the specifier is bound.
    tStatus2 failed(kStatusTimeout);
    tRouteSpecifier specifier(manager, status);
    EXPECT_EQ(specifier.getCommitControlOperation(failed), nQBTEV100::tControlOperation());
}

TEST_F(RouteSpecifier, destroyingACommittedSpecifierUncommitsItsPrimitive)
{
    // Declared outside the block, so that it can be looked at after the specifier is gone.
    tStatus2 status;
    {
        tRouteSpecifier specifier;
        compileSampleRoute(specifier, status);
        // The uncommit in the destructor fails. A destructor has no status to report it in, so the
        // caller's stays clean, while the note shows that the attempt was made.
        manager.failing = "uncommit";
        manager.takeCalls();
    }
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(manager.takeCalls(), ElementsAre("uncommit 7"));
}

TEST_F(RouteSpecifier, aMisspeltTerminalIsRefusedWithAReadableDescription)
{
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    specifier.setSource(u"/Digitizer/StartTriger", status);
    specifier.setDestination(u"/Generator/Line0", status);
    ASSERT_THAT(status, IsOk()) << "a name is not checked when it is set";
    specifier.compile(status);
    // A fresh status for the questions that follow, since the first one now holds the refusal.
    tStatus2 after;

    EXPECT_THAT(status, IsRaisedIn(kStatusSourceNotFound, kImplementationFile));
    // Items 96 and 5 carry the device and terminal of the source, 97 and 6 those of the
    // destination. The terminal is given as its bare name, without the device part of the path.
    EXPECT_THAT(reportItems(status), ElementsAre(Pair(96, HasSubstr(kDigitizer.toString())), Pair(5, "StartTriger"),
                                                 Pair(97, HasSubstr(kGenerator.toString())), Pair(6, "Line0")));
    EXPECT_THAT(status.toString(), HasSubstr("StartTriger"));
    EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "getRuntimePrimitiveID"));
    // Nothing reached the manager, so the request still waits to be compiled.
    EXPECT_EQ(specifier.getChangedSinceLastCompile(after), 1u);

    // A refused compile does no lasting harm: correcting the source is enough, as the destination
    // set before is still there.
    tStatus2 retried;
    specifier.setSource(u"/Digitizer/StartTrigger", retried);
    specifier.compile(retried);
    EXPECT_THAT(retried, IsOk());
    EXPECT_THAT(manager.takeCalls(), ElementsAre(kLocalCommit));
}

TEST_F(RouteSpecifier, onlyTheFirstUnresolvedDestinationIsReportedWithWhatItsAttributeConcerns)
{
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    // Names without a path are looked up on the default device, so it is set before the terminals.
    specifier.setDefaultDevice(kGenerator, status);
    specifier.setSource("StartTrigger", status);
    // Line0 exists and the other two do not. The report names Lin1, the first that fails, and says
    // nothing of Lne2.
    specifier.setDestinations({"Line0", "Lin1", "Lne2"}, status);
    // The attachment shows in the refusal: the attribute goes in as item 43, ahead of the device
    // and the terminal. A refused destination does not bring the source's items with it.
    specifier.attachAttributeToDestination(5, status);
    ASSERT_THAT(status, IsOk());
    specifier.compile(status);

    EXPECT_THAT(status, IsRaisedIn(kStatusDestinationNotFound, kImplementationFile));
    EXPECT_THAT(reportItems(status),
                ElementsAre(Pair(43, "5"), Pair(97, HasSubstr(kGenerator.toString())), Pair(6, "Lin1")));
}

TEST_F(RouteSpecifier, theOtherEndIsNamedEvenWhenItsNameCannotBeHad)
{
    tStatus2 status;
    tRouteSpecifier specifier;
    compileSampleRoute(specifier, status);
    manager.takeCalls();
    // Committed, the request is sent however it changes: here without a destination, whose name is then none.
    specifier.setDestination(u"", status);
    specifier.setSource(u"/Digitizer/Nowhere", status);
    ASSERT_THAT(status, IsOk());
    specifier.compile(status);

    EXPECT_THAT(status, IsRaisedIn(kStatusSourceNotFound, kImplementationFile));
    // All four items are there, as for a refusal with both ends set. The destination's terminal is
    // empty text instead of being left out.
    EXPECT_THAT(reportItems(status),
                ElementsAre(Pair(96, testing::_), Pair(5, "Nowhere"), Pair(97, testing::_), Pair(6, "")));
    EXPECT_THAT(manager.takeCalls(), IsEmpty());
}

TEST_F(RouteSpecifier, identicalTerminalsAreRefusedOnlyWhenAsked)
{
    for (uint32_t refuse : {1u, 0u}) {
        tStatus2 status;
        // A manager for each pass keeps the settings of one pass out of the other. It is declared
        // before the specifier, whose destructor uncommits through it.
        tRecordingManager own;
        tRouteSpecifier specifier(own, status);
        specifier.setErrorOnIdenticalTerminals(refuse, status);
        specifier.setSource(u"/Digitizer/Line0", status);
        // The first destination is the same line on another device and does not count. The second
        // is the source itself in lower case, so names that differ only in case still meet the
        // check.
        specifier.setDestinations(std::vector<std::u16string>{u"/Generator/Line0", u"/digitizer/line0"}, status);
        specifier.compile(status);
        if (refuse) {
            EXPECT_THAT(status, IsRaisedIn(kStatusIdenticalTerminals, kImplementationFile));
            EXPECT_THAT(reportItems(status),
                        ElementsAre(Pair(96, testing::_), Pair(5, "Line0"), Pair(97, testing::_), Pair(6, "Line0")));
        } else {
            EXPECT_THAT(status, IsOk());
            EXPECT_EQ(lastSent(own).destinationCount(), 2u);
        }
    }
}

TEST_F(RouteSpecifier, identicalTerminalsAreTheSameVertexOnTheSameDevice)
{
    // The two boards are of one model: their lines have the same vertices.
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    specifier.setErrorOnIdenticalTerminals(1, status);
    specifier.setSource(u"/Digitizer/Line0", status);
    specifier.setDestination(u"/Generator/Line0", status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    // The identifiers are equal and the route was still accepted, because the devices differ:
    // comparing the vertex alone would refuse it.
    EXPECT_EQ(lastSent(manager).destinationTerminal(0), lastSent(manager).sourceTerminal());

    // One destination equal to the source is enough to refuse the whole list, even behind one that
    // is fine.
    specifier.setDestinations(std::vector<std::u16string>{u"/Generator/Line0", u"/Digitizer/Line0"}, status);
    specifier.compile(status);
    EXPECT_THAT(status, IsRaisedIn(kStatusIdenticalTerminals, kImplementationFile));
    tStatus2 other;
    specifier.setDestination(u"/Digitizer/Line1", other);
    specifier.compile(other);
    EXPECT_THAT(other, IsOk()) << "another vertex of the same device";
    // The refused compile left no note, and the committed primitive stayed in place, so the
    // corrected destination goes out as an update and not as a new commit.
    EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "getRuntimePrimitiveID", kLocalCommit, "update 1"));
}

TEST_F(RouteSpecifier, settingWhatIsSetAlreadyIsNoChangeAndCompilesToNothing)
{
    tStatus2 status;
    tRouteSpecifier specifier;
    compileSampleRoute(specifier, status);
    // These give the groups and the attribute values other than their initial ones, so that the
    // table below can repeat something that was really set.
    specifier.setPreferredTriggerGroupName("PXI_Trig", status);
    specifier.setPassthroughTerminalGroupName("Pass", status);
    specifier.attachAttributeToSource(3, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    manager.takeCalls();

    // Each entry gives the request a value it already has, often through another overload or in
    // another case. The default device is the exception: it was not set before, but it only bears
    // on names set later, so the request does not change with it.
    const std::vector<std::pair<const char*, std::function<void(tStatus2&)>>> again = {
        {"wide source", [&](tStatus2& s) { specifier.setSource(u"/Digitizer/StartTrigger", s); }},
        {"source on a device", [&](tStatus2& s) { specifier.setSource(kDigitizer, "StartTrigger", s); }},
        {"other case", [&](tStatus2& s) { specifier.setSource(u"/digitizer/starttrigger", s); }},
        {"destination", [&](tStatus2& s) { specifier.setDestination(kGenerator, "Line0", s); }},
        {"list of one", [&](tStatus2& s) { specifier.setDestinations({kGenerator}, {"Line0"}, s); }},
        {"modifiers", [&](tStatus2& s) { specifier.setSignalModifiers(0, s); }},
        {"trigger group", [&](tStatus2& s) { specifier.setPreferredTriggerGroupName("PXI_Trig", s); }},
        {"passthrough group", [&](tStatus2& s) { specifier.setPassthroughTerminalGroupName("Pass", s); }},
        {"bounce", [&](tStatus2& s) { specifier.bounceOffPreferredTriggerGroup(0, s); }},
        {"attribute", [&](tStatus2& s) { specifier.attachAttributeToSource(3, s); }},
        {"default device", [&](tStatus2& s) { specifier.setDefaultDevice(u"Generator", s); }},
        {"option", [&](tStatus2& s) { specifier.setErrorOnIdenticalTerminals(1, s); }},
    };
    for (const auto& [what, set] : again) {
        set(status);
        EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 0u) << what;
        // A compile without a change has to return before it makes anything: even a single
        // allocation fails the test.
        EXPECT_EQ(nTest::countAllocations([&] { specifier.compile(status); }), 0u) << what;
        EXPECT_THAT(manager.takeCalls(), IsEmpty()) << what;
    }
    EXPECT_THAT(status, IsOk());
}

TEST_F(RouteSpecifier, aChangeOfACommittedRouteIsSentAsAnUpdate)
{
    tStatus2 status;
    tRouteSpecifier specifier;
    compileSampleRoute(specifier, status);
    manager.takeCalls();

    specifier.setPreferredTriggerGroupName("PXI_Trig", status);
    specifier.compile(status);
    EXPECT_EQ(lastSent(manager).hasPreferredTriggerGroup(), 1u);
    // This name matches no trigger group. It is accepted without an error but drops the preferred
    // group, which is a change and is sent as such.
    specifier.setPreferredTriggerGroupName("Triggerx", status);
    specifier.compile(status);
    EXPECT_EQ(lastSent(manager).hasPreferredTriggerGroup(), 0u);
    specifier.setSource(kDigitizer, "SampleClock", status);
    specifier.compile(status);
    EXPECT_EQ(lastSent(manager).sourceTerminal().vertex, vertexOf("SampleClock"));
    EXPECT_THAT(status, IsOk());
    // Each change gives one update of the same primitive, with no uncommit and commit between,
    // because the supervisor stays the same.
    EXPECT_THAT(manager.takeCalls(), ElementsAre("update 1", "update 1", "update 1"));
}

// The specifier has a single attribute for both ends and another for the polarity; the mode says
// which end the first one concerns. A value of -1 means that none is attached.
TEST_F(RouteSpecifier, attributeModesFollowAttachAndDetach)
{
    // A step with what the settings last sent should hold after it. `changed` is read before the
    // compile, the other values after it.
    struct tStep
    {
        const char* what;
        std::function<void(tRouteSpecifier&, tStatus2&)> step;
        uint32_t mode;
        int32_t attribute;
        int32_t polarity;
        uint32_t changed;
    };
    // The steps build on each other, so their order matters. Attribute 9 is put on the
    // destination, 4 on the polarity, and attaching 9 to the source moves it there while 4 stays.
    // Detaching sets only the identifier to -1 and keeps the polarity in the mode, until a step
    // names the other end when no polarity is attached. The first step counts as a change although
    // no attribute was there: the mode alone changes.
    const tStep steps[] = {
        {"detach with none", [](auto& s, auto& st) { s.detachAttributeFromSource(st); }, kAttributeModeSource, -1, -1,
         1},
        {"on the destination", [](auto& s, auto& st) { s.attachAttributeToDestination(9, st); },
         kAttributeModeDestination, 9, -1, 1},
        {"polarity beside it", [](auto& s, auto& st) { s.attachAttributeToPolarity(4, st); },
         kAttributeModeDestinationAndPolarity, 9, 4, 1},
        {"moved to the source", [](auto& s, auto& st) { s.attachAttributeToSource(9, st); },
         kAttributeModeSourceAndPolarity, 9, 4, 1},
        {"detached from the source", [](auto& s, auto& st) { s.detachAttributeFromSource(st); },
         kAttributeModeSourceAndPolarity, -1, 4, 1},
        {"again", [](auto& s, auto& st) { s.detachAttributeFromSource(st); }, kAttributeModeSourceAndPolarity, -1, 4,
         0},
        {"polarity detached", [](auto& s, auto& st) { s.detachAttributeFromPolarity(st); },
         kAttributeModeSourceAndPolarity, -1, -1, 1},
        {"detached from the destination", [](auto& s, auto& st) { s.detachAttributeFromDestination(st); },
         kAttributeModeDestination, -1, -1, 1},
    };
    tStatus2 status;
    // One specifier for all the steps, since each starts from the state that the one before left.
    tRouteSpecifier specifier;
    compileSampleRoute(specifier, status);
    for (const tStep& step : steps) {
        step.step(specifier, status);
        EXPECT_EQ(specifier.getChangedSinceLastCompile(status), step.changed) << step.what;
        specifier.compile(status);
        // After the step that changes nothing, no settings are sent. These are then those of the
        // step before, which the table expects to be the same.
        const tRoutePrimitiveSettings& sent = lastSent(manager);
        EXPECT_EQ(sent.attributeMode(), step.mode) << step.what;
        EXPECT_EQ(sent.attributeID(), step.attribute) << step.what;
        EXPECT_EQ(sent.polarityAttributeID(), step.polarity) << step.what;
    }
    EXPECT_THAT(status, IsOk());
}

TEST_F(RouteSpecifier, emptyNamesClearTerminalsAndEmptyListsClearDestinations)
{
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    // Clearing what is already empty is no change, in either form.
    specifier.setDestination(u"", status);
    specifier.setDestinations(std::vector<std::string>{}, status);
    EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 0u);

    specifier.setSource(u"/Digitizer/StartTrigger", status);
    // The two lists go in pairs: Line0 on the generator and Line1 on the digitizer.
    specifier.setDestinations({kGenerator, kDigitizer}, {"Line0", "Line1"}, status);
    specifier.compile(status);
    EXPECT_EQ(lastSent(manager).destinationCount(), 2u);
    specifier.setDestinations(std::vector<std::string>{}, status);
    specifier.setSource("", status);
    // Clearing a committed route is a change and is sent, even though the request is now
    // incomplete: the primitive exists and has to follow.
    EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 1u);
    specifier.compile(status);
    EXPECT_EQ(lastSent(manager).destinationCount(), 0u);
    EXPECT_EQ(lastSent(manager).sourceTerminal(), tTerminalIdentifier());
    EXPECT_THAT(status, IsOk());

    // Released, the request is incomplete and is not attached again.
    specifier.release(status);
    manager.takeCalls();
    specifier.compile(status);
    EXPECT_THAT(manager.takeCalls(), IsEmpty());
    // Compiling an incomplete request with nothing committed settles it without a call to the
    // manager, so it no longer counts as changed.
    EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 0u);
}

TEST_F(RouteSpecifier, deviceAndNameListsOfDifferentLengthsAreRefused)
{
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    // Two devices and one name cannot be paired. The lists are refused as a whole, and the
    // unchanged request below shows that the first pair was not kept.
    specifier.setDestinations({kGenerator, kGenerator}, {"Line0"}, status);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));
    tStatus2 after;
    EXPECT_EQ(specifier.getChangedSinceLastCompile(after), 0u);
}

TEST_F(RouteSpecifier, anUnknownDefaultDeviceIsRefusedAndTheOldOneKept)
{
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    specifier.setDefaultDevice(u"Generator", status);
    // Kept apart from the main status, so that the expected failure does not spoil the calls that
    // follow.
    tStatus2 unknown;
    specifier.setDefaultDevice(u"Nowhere", unknown);
    EXPECT_TRUE(unknown.isError());
    // Both names are without a path, so they resolve only if the earlier default device is still
    // in force.
    specifier.setSource("StartTrigger", status);
    specifier.setDestination("Line0", status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(lastSent(manager).sourceDevice(), kGenerator);
}

TEST_F(RouteSpecifier, anUnboundSpecifierRefusesWhatNeedsTheBindingAndNeverCrashes)
{
    // Operations that need the manager or the terminal lookup. They fail with the same code on
    // both kinds of unbound specifier.
    const std::vector<std::pair<const char*, std::function<void(tRouteSpecifier&, tStatus2&)>>> needingBinding = {
        {"wide default device", [](auto& s, auto& st) { s.setDefaultDevice(u"Digitizer", st); }},
        {"source", [](auto& s, auto& st) { s.setSource("Line0", st); }},
        {"wide source", [](auto& s, auto& st) { s.setSource(u"/Digitizer/Line0", st); }},
        {"destination", [](auto& s, auto& st) { s.setDestination(kGenerator, "Line0", st); }},
        {"destinations", [](auto& s, auto& st) { s.setDestinations({kGenerator}, {"Line0"}, st); }},
        {"control operation", [](auto& s, auto& st) { s.getUncommitControlOperation(st); }},
    };
    // Operations that only store a value. They work on a specifier that was made with a status,
    // though it is unbound, and fail on one that was made by default.
    const std::vector<std::pair<const char*, std::function<void(tRouteSpecifier&, tStatus2&)>>> keepingData = {
        {"modifiers", [](auto& s, auto& st) { s.setSignalModifiers(2, st); }},
        {"device", [](auto& s, auto& st) { s.setDefaultDevice(kDigitizer, st); }},
        {"attribute", [](auto& s, auto& st) { s.attachAttributeToPolarity(1, st); }},
        {"option", [](auto& s, auto& st) { s.setErrorOnIdenticalTerminals(1, st); }},
    };
    // The two ways to be unbound: `empty` is made by the default constructor and refuses even to
    // store a value, while `created` stores values but has no manager yet.
    tRouteSpecifier empty;
    tStatus2 making;
    tRouteSpecifier created(making);
    ASSERT_THAT(making, IsOk());
    for (const auto& [what, operation] : needingBinding) {
        for (tRouteSpecifier* specifier : {&empty, &created}) {
            tStatus2 status;
            operation(*specifier, status);
            EXPECT_THAT(status, HasCode(kStatusResourceNotInitialized)) << what;
        }
    }
    for (const auto& [what, operation] : keepingData) {
        tStatus2 status;
        operation(empty, status);
        EXPECT_THAT(status, HasCode(kStatusResourceNotInitialized)) << what;
        tStatus2 kept;
        operation(created, kept);
        EXPECT_THAT(kept, IsOk()) << what;
    }
    for (tRouteSpecifier* specifier : {&empty, &created}) {
        tStatus2 status;
        // Compiling and releasing raise no error on either one, so a caller may do both without
        // first asking whether the specifier is bound.
        specifier->compile(status);
        specifier->release(status);
        EXPECT_EQ(specifier->expectsControlOperations(status), 0u);
        EXPECT_THAT(status, IsOk());
    }
    EXPECT_EQ(created.getChangedSinceLastCompile(making), 0u) << "an incomplete request compiles to nothing";
}

TEST_F(RouteSpecifier, disablingCompilingFreezesTheSpecifier)
{
    tStatus2 status;
    {
        tRouteSpecifier specifier;
        compileSampleRoute(specifier, status);
        // Frozen while a primitive is committed. From here the setters, compile and release do
        // nothing and report nothing, so the status stays clean.
        specifier.setCompileEnabled(0, status);
        manager.takeCalls();
        specifier.setSource(kDigitizer, "SampleClock", status);
        specifier.attachAttributeToSource(1, status);
        specifier.compile(status);
        specifier.release(status);
        // The new source was dropped, not kept for later, hence no change. The release was ignored
        // too, so the primitive still counts as committed.
        EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 0u);
        EXPECT_EQ(specifier.expectsControlOperations(status), 1u);
    }
    EXPECT_THAT(manager.takeCalls(), IsEmpty()) << "not even the destructor uncommits";

    // Frozen before it is bound: initialize is ignored without an error, and enabling compiling
    // again does not make up for it. The caller has to initialize once more.
    tRouteSpecifier frozen(status);
    frozen.setCompileEnabled(0, status);
    frozen.initialize(manager, status);
    frozen.setCompileEnabled(1, status);
    EXPECT_THAT(status, IsOk());
    frozen.setSource(u"/Digitizer/Line0", status);
    EXPECT_THAT(status, HasCode(kStatusResourceNotInitialized)) << "the binding was not made";
}

TEST_F(RouteSpecifier, aFailedCommitOrUncommitLeavesTheRequestToCompileAgain)
{
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    // The manager fails one such call only: the second compile below goes through without
    // `failing` being cleared.
    manager.failing = "commit";
    specifier.setSource(u"/Digitizer/StartTrigger", status);
    specifier.setDestination(u"/Generator/Line0", status);
    specifier.compile(status);
    EXPECT_THAT(status, HasCode(kStatusSoftwareFault));
    tStatus2 again;
    // A failed commit leaves no primitive behind, and the request still counts as changed, so a
    // plain compile is enough to try again.
    EXPECT_EQ(specifier.expectsControlOperations(again), 0u);
    EXPECT_EQ(specifier.getChangedSinceLastCompile(again), 1u);
    specifier.compile(again);
    EXPECT_EQ(specifier.expectsControlOperations(again), 1u);

    manager.failing = "uncommit";
    tStatus2 failing;
    specifier.release(failing);
    EXPECT_THAT(failing, HasCode(kStatusSoftwareFault));
    // After a failed uncommit the specifier still counts the primitive as committed. Forgetting it
    // here would leave it with the manager for good; this way the release can be repeated.
    EXPECT_EQ(specifier.expectsControlOperations(again), 1u);
    specifier.release(again);
    EXPECT_EQ(specifier.expectsControlOperations(again), 0u);
    EXPECT_THAT(again, IsOk());
}

TEST_F(RouteSpecifier, bindingToAnotherManagerUncommitsThroughTheFirst)
{
    tStatus2 status;
    // Declared before the specifier, which is bound to it when it is destroyed.
    tRecordingManager second;
    // Its own number, so that the control operation read at the end shows which binding it comes
    // from.
    second.primitiveID = 8;
    tRouteSpecifier specifier;
    compileSampleRoute(specifier, status);
    // The primitive belongs to the manager that committed it, so it is given back there, during
    // the binding and before the second manager gets a commit.
    specifier.initialize(second, status);
    EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "getRuntimePrimitiveID", kLocalCommit, "uncommit 7"));
    // The terminals are not set again: the request survives the new binding and is committed
    // whole.
    specifier.compile(status);
    EXPECT_THAT(second.takeCalls(), ElementsAre("isRemote", "getRuntimePrimitiveID", kLocalCommit));
    EXPECT_EQ(specifier.getCommitControlOperation(status).identifier, 8u);
    EXPECT_THAT(status, IsOk());
}

TEST_F(RouteSpecifier, aDescriptiveManagerDescribesEveryRequest)
{
    tStatus2 status;
    tDescriptiveManager descriptive;
    tRouteSpecifier specifier(descriptive, status);
    specifier.setSource(u"/Digitizer/StartTrigger", status);
    specifier.setDestination(u"/Generator/Line0", status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    // The identifier and the name are the descriptive manager's and not set by the caller. With a
    // plain manager the same request goes out with 0 and an empty name, as below.
    EXPECT_EQ(lastSent(descriptive).descriptiveID(), 42);
    EXPECT_EQ(lastSent(descriptive).descriptiveName(), u"Trigger route");

    tRouteSpecifier plain;
    compileSampleRoute(plain, status);
    EXPECT_EQ(lastSent(manager).descriptiveID(), 0);
    EXPECT_EQ(lastSent(manager).descriptiveName(), u"");
}

TEST_F(RouteSpecifier, changingATerminalOnAHeldDeviceLoadsNoTopographyAgain)
{
    tStatus2 status;
    tRouteSpecifier specifier;
    // This first compile loads what is needed of both devices, so it has to come before the
    // counting starts.
    compileSampleRoute(specifier, status);
    nQBSIM::kernelService().calls().start();
    specifier.setSource(kDigitizer, "SampleClock", status);
    specifier.setDestination(kGenerator, "Line3", status);
    // The digitizer, held so far as the source's device, now appears as a destination too. That
    // must not load its description again either.
    specifier.setDestinations({kGenerator, kDigitizer}, {"Line4", "Line5"}, status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(nQBSIM::kernelService().calls().count("getTopographyDescription"), 0u);
}

TEST_F(RouteSpecifier, everyFailedAllocationIsReportedAndLeaksNothing)
{
    // Everything the caller makes is made before the allocations are counted.
    const std::u16string source = u"/Digitizer/StartTrigger";
    const std::u16string destination = u"/Generator/Line0";
    const std::vector<tGUID> devices = {kGenerator, kDigitizer};
    const std::vector<std::string> terminals = {"Line0", "Lin1"};
    tRecordingManager own;
    // The first function is the work, run with failing allocations. The second is given the code
    // that the work returned, after the specifier in it is gone.
    nTest::failEachAllocation(
        [&] {
            // Drops the settings of the pass before, so that the check cannot take them for those
            // of this pass.
            own.last.reset();
            tStatus2 status;
            tRouteSpecifier specifier;
            specifier.initialize(own, status);
            specifier.setSource(source, status);
            specifier.setDestinations(devices, terminals, status);
            if (status.isError())
                return status.code();
            // The refusal of Lin1 may lose a name of its description, but not its code.
            tStatus2 refusal;
            // This compile is meant to fail, as Lin1 does not exist. Any other code, such as that
            // of the failed allocation, ends the pass and goes to the check.
            specifier.compile(refusal);
            if (refusal.code() != kStatusDestinationNotFound)
                return refusal.code();
            // Replaces both destinations by one that exists, so a pass without a failure ends with
            // exactly one commit.
            specifier.setDestination(destination, status);
            specifier.compile(status);
            return status.code();
        },
        [&](int32_t code) {
            // Whatever was committed went back with the specifier.
            const std::vector<std::string> calls = own.takeCalls();
            const auto noted = [&](std::string_view prefix) {
                // "uncommit 7" does not start with "commit ", so counting by prefix keeps the two
                // kinds apart.
                return std::ranges::count_if(calls, [&](const std::string& call) { return call.starts_with(prefix); });
            };
            // Holds at whichever allocation the pass failed: 0 and 0 when nothing was committed, 1
            // and 1 when the specifier's destructor took the commit back.
            EXPECT_EQ(noted("commit "), noted("uncommit "));
            // A code of 0 promises a complete result, so the settings are checked in full: a lost
            // terminal or device may not pass as success.
            if (code == 0) {
                EXPECT_EQ(noted("commit "), 1);
                const tRoutePrimitiveSettings& sent = lastSent(own);
                EXPECT_EQ(sent.sourceTerminal(), (tTerminalIdentifier{vertexOf("StartTrigger"), 0}));
                ASSERT_EQ(sent.destinationCount(), 1u);
                EXPECT_EQ(sent.destinationDevice(0), kGenerator);
                EXPECT_EQ(sent.destinationTerminal(0), (tTerminalIdentifier{vertexOf("Line0"), 0}));
            }
        });
}

// Routes with a terminal of a device that only the routing coordinator knows.
class CoordinatorRoute : public RouteSpecifier
{
protected:
    CoordinatorRoute()
    {
        // The session is process-wide and may still be that of an earlier test. It is ended before
        // the sample coordinator is installed, so that this test does not go on with it.
        nQBSKW230::processWide<nQBSKW230::tImmediateRoutingSession>().end();
        nTest::installSampleCoordinator();
        // Replaces the level 0 of the base class, whose constructor has already run. At -1 a route
        // goes to the redirect supervisor only for a coordinator terminal; at 0 even such a route
        // would stay local.
        setRedirection(-1);
    }
};

TEST_F(CoordinatorRoute, aCoordinatorTerminalGoesToTheRedirectSupervisor)
{
    // The terminal-ID map's first identifier is 0, which would look like the list form's; another terminal takes it.
    nQBSKW230::tCStatus taking = nQBSKW230::emptyCStatus();
    EXPECT_EQ(nQBSKW230::processWide<nQBSKW230::tZunaTerminalMap>().getTerminalID("CoDev2", "PFI3", taking), 0u);
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    specifier.setSource(u"/Digitizer/StartTrigger", status);
    specifier.setDestination(u"/CoDev1/PFI0", status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "getRuntimePrimitiveID", kRedirectCommit));
    EXPECT_EQ(manager.last->environment.first, kRedirectSupervisorFamily);
    const tRoutePrimitiveSettings& single = lastSent(manager);
    EXPECT_EQ(single.destinationCoordinatorFlag(0), 1u);
    EXPECT_EQ(single.destinationURI(0), "/CoDev1/PFI0");
    EXPECT_NE(single.destinationTerminal(0), tTerminalIdentifier()) << "set alone, it has the map's identifier";

    specifier.setDestination(u"/codev1/pfi0", status);
    EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 0u) << "the same URI but for case";

    // The first destination is the one already set, but the list form gives it no identifier. The
    // coordinator flag and the URI then have to carry it.
    specifier.setDestinations(std::vector<std::u16string>{u"/CoDev1/PFI0", u"/CoDev2/PFI1"}, status);
    specifier.compile(status);
    const tRoutePrimitiveSettings& listed = lastSent(manager);
    ASSERT_EQ(listed.destinationCount(), 2u);
    EXPECT_EQ(listed.destinationTerminal(0), tTerminalIdentifier()) << "set by list, it has none";
    EXPECT_EQ(listed.destinationURI(1), "/CoDev2/PFI1");
    EXPECT_THAT(status, IsOk());
    // The route stays with the redirect supervisor, so going from one destination to two is a
    // single update.
    EXPECT_THAT(manager.takeCalls(), ElementsAre("update 1"));
}

TEST_F(CoordinatorRoute, theFirstCoordinatorTerminalIsNoClearedTerminal)
{
    // The first terminal that the process names gets the terminal-ID map's identifier 0: the identifier of a cleared
    // terminal. Only the coordinator flag and the URI beside it tell the two apart.
    nQBSKW230::tCStatus naming = nQBSKW230::emptyCStatus();
    // The rest of the test depends on this 0, so anything else ends it here. The specifier gets
    // the same identifier when it names this terminal below.
    ASSERT_EQ(nQBSKW230::processWide<nQBSKW230::tZunaTerminalMap>().getTerminalID("CoDev1", "PFI0", naming), 0u);
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    specifier.setDefaultDevice(u"CoDev1", status);
    // An empty source on a coordinator device with a destination that exists: the request is
    // incomplete, and compiling it settles it as the unchanged state to compare with.
    specifier.setSource("", status);
    specifier.setDestination(u"/Digitizer/Line0", status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    ASSERT_EQ(specifier.getChangedSinceLastCompile(status), 0u) << "an incomplete request is not attached";

    specifier.setSource("PFI0", status);
    // The identifier is the same before and after, so a comparison of identifiers alone would miss
    // this change and the route would not be committed.
    EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 1u);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "getRuntimePrimitiveID", kRedirectCommit));
    EXPECT_EQ(lastSent(manager).sourceTerminal(), tTerminalIdentifier());
    EXPECT_EQ(lastSent(manager).sourceCoordinatorFlag(), 1u);
    EXPECT_EQ(lastSent(manager).sourceURI(), "/CoDev1/PFI0");

    // The same in the other direction: the identifier stays equal, and only the flag and the URI
    // go back to nothing.
    specifier.setSource("", status);
    EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 1u);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(lastSent(manager).sourceCoordinatorFlag(), 0u);
    EXPECT_EQ(lastSent(manager).sourceURI(), "");
}

TEST_F(CoordinatorRoute, aClearedTerminalOnACoordinatorDeviceNamesNoDeviceToCompile)
{
    // The kernel-side service does not know the coordinator's devices: a question about one fails.
    struct tCase
    {
        const char* what;
        std::function<void(tRouteSpecifier&, tStatus2&)> clear;
    };
    // An empty terminal name behind a coordinator device, at each place where a terminal can be
    // set. In the list it comes first, with a terminal that exists behind it.
    const tCase cases[] = {
        {"source", [](tRouteSpecifier& s, tStatus2& status) { s.setSource(u"/CoDev1/", status); }},
        {"destination", [](tRouteSpecifier& s, tStatus2& status) { s.setDestination(u"/CoDev1/", status); }},
        {"destination list",
         [](tRouteSpecifier& s, tStatus2& status) {
             s.setDestinations(std::vector<std::u16string>{u"/CoDev1/", u"/Generator/Line1"}, status);
         }},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        tRecordingManager own;
        tRouteSpecifier specifier(own, status);
        // Starts from a committed route between two coordinator terminals, so that the device is
        // known to the specifier before it is cleared.
        specifier.setSource(u"/CoDev1/PFI1", status);
        specifier.setDestination(u"/CoDev1/PFI2", status);
        specifier.compile(status);
        specifier.setSource(u"/Digitizer/StartTrigger", status);
        specifier.setDestination(u"/Generator/Line0", status);
        c.clear(specifier, status);
        EXPECT_EQ(specifier.getChangedSinceLastCompile(status), 1u) << c.what;
        // A device whose terminal was cleared no longer counts. The decision falls from the
        // redirect supervisor to the local one, so the old primitive is uncommitted and the
        // request committed anew, even with one end empty.
        specifier.compile(status);
        EXPECT_THAT(status, IsOk()) << c.what;
        EXPECT_THAT(own.takeCalls(),
                    ElementsAre("isRemote", "getRuntimePrimitiveID", kRedirectCommit, "uncommit 7", kLocalCommit))
            << c.what;
    }
}

TEST_F(CoordinatorRoute, aTerminalThatTheCoordinatorDoesNotKnowIsRefusedWhenItIsSet)
{
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    // Unlike a misspelt terminal of a board, which is found only by compile, this one is refused
    // when it is set and is not stored.
    specifier.setSource(u"/CoDev1/PFI9", status);
    EXPECT_THAT(status, HasCode(kStatusSourceNotFound));
    // The report has the whole path as one item, without a device beside it.
    EXPECT_THAT(reportItems(status), ElementsAre(Pair(5, "/CoDev1/PFI9")));
    tStatus2 after;
    EXPECT_EQ(specifier.getChangedSinceLastCompile(after), 0u);

    // An empty name is no terminal, on such a device too: nothing is asked.
    specifier.setDestination(u"/CoDev1/", after);
    specifier.setDestinations({tGUID(), tGUID()}, {"", ""}, after);
    EXPECT_THAT(after, IsOk());
}

TEST_F(CoordinatorRoute, aCoordinatorTerminalIsNamedByItsURIWhenTheOtherEndIsRefused)
{
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    specifier.setSource(u"/Digitizer/Nowhere", status);
    specifier.setDestination(u"/CoDev1/Alias0", status);
    specifier.compile(status);
    EXPECT_THAT(status, IsRaisedIn(kStatusSourceNotFound, kImplementationFile));
    // Item 5 is a bare name because the digitizer is a board of the machine; item 6 is the whole
    // path because the coordinator's terminal is known by its URI.
    EXPECT_THAT(reportItems(status),
                ElementsAre(Pair(96, testing::_), Pair(5, "Nowhere"), Pair(97, testing::_), Pair(6, "/CoDev1/Alias0")));
}

// The redirection decisions of compile and of the facade, side by side.
class RedirectionDecision : public CoordinatorRoute
{
protected:
    // The base classes have already installed the sample machine and the coordinator, so the three
    // boards are added to a fresh machine. They differ only in the compact chassis and the
    // simulated flag.
    RedirectionDecision()
    {
        addBoard("Isolated", kIsolated, false, false);
        addBoard("Compact", kCompact, true, false);
        addBoard("Simulated", kSimulated, false, true);
    }

    /// A runtime device of the board model that shares no line with the others.
    static void addBoard(const char* name, const tGUID& id, bool compactChassis, bool simulated)
    {
        // The same model as the sample boards, so StartTrigger and the lines exist on these too.
        const nQBSIM::tTopographySource& source = nQBSIM::topographySourceOf<nQBSIM::tDigitizerBoard>();
        nQBSIM::tKernelDevice device = nQBSIM::kernelDevice(source.model(), source.compressed(), id.value());
        device.compactChassis = compactChassis;
        device.simulated = simulated;
        // A fatal assertion ends only this function. The constructor goes on with its next board,
        // and the failure is still reported.
        ASSERT_EQ(nQBSIM::kernelService().addDevice(device), 0);
        tStatus2 status;
        // The kernel service knows the board by its identifier; this gives it the name that the
        // paths in the tests use.
        nQBTEV120::registerSimulatedDevice(name, id, status);
        ASSERT_THAT(status, IsOk());
    }

    static inline const tGUID kIsolated = tPlainGUID{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x31}};
    static inline const tGUID kCompact = tPlainGUID{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x32}};
    static inline const tGUID kSimulated = tPlainGUID{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x33}};
};

TEST_F(RedirectionDecision, followsTheLevelAndTheKindsOfDevice)
{
    // A pair of terminals and the simulated level to try it with, run once at each of six
    // redirection levels.
    struct tCase
    {
        const char16_t* source;
        const char16_t* destination;
        int32_t simulatedLevel;
        /// The decisions at levels -1 to 3, and at the level beyond.
        std::array<bool, 6> redirected;
    };
    // Boards that share lines are redirected at levels 2 and 3 only, an isolated one at 1 as well.
    // A compact chassis at either end gives 1 and 3 but not 2. A simulated board stays local at
    // simulated level 0 and goes like the isolated one at 1. A route with a coordinator terminal
    // is redirected at every level here but 0, even at 4, and with a simulated board at the other
    // end.
    const tCase cases[] = {
        {u"/Digitizer/StartTrigger", u"/Generator/Line0", 0, {false, false, false, true, true, false}},
        {u"/Digitizer/StartTrigger", u"/Isolated/Line0", 0, {false, false, true, true, true, false}},
        {u"/Digitizer/StartTrigger", u"/Compact/Line0", 0, {false, false, true, false, true, false}},
        {u"/Compact/StartTrigger", u"/Digitizer/Line0", 0, {false, false, true, false, true, false}},
        {u"/Digitizer/StartTrigger", u"/Simulated/Line0", 0, {false, false, false, false, false, false}},
        {u"/Digitizer/StartTrigger", u"/Simulated/Line0", 1, {false, false, true, true, true, false}},
        {u"/CoDev1/PFI0", u"/Digitizer/Line0", 0, {true, false, true, true, true, true}},
        {u"/Simulated/StartTrigger", u"/CoDev1/PFI1", 0, {true, false, true, true, true, true}},
    };
    for (const tCase& c : cases) {
        for (int32_t level = -1; level <= 4; ++level) {
            // The levels are cached for the whole process, so they are set before the specifier of
            // this pass compiles.
            setRedirection(level, c.simulatedLevel);
            const std::string row = testing::PrintToString(std::u16string(c.source)) + " to " +
                                    testing::PrintToString(std::u16string(c.destination)) + " at level " +
                                    std::to_string(level);
            tStatus2 status;
            tRecordingManager own;
            tRouteSpecifier specifier(own, status);
            specifier.setSource(c.source, status);
            specifier.setDestination(c.destination, status);
            specifier.compile(status);
            // Ends the test on a failure, because the manager's last record is dereferenced below
            // and would be missing.
            ASSERT_THAT(status, IsOk()) << row;
            // Level -1 has index 0: at level 2 the value is redirected[3], which is true for the
            // first row and false for the compact ones.
            const bool expected = c.redirected[level + 1];
            EXPECT_EQ(own.last->supervisor, expected ? kRedirectRouteSupervisor : kLocalRouteSupervisor) << row;

            const tRoutePrimitiveSettings& sent = lastSent(own);
            // The facade is asked about the very devices that were sent and has to agree with
            // compile. A change to either side's rule that leaves the other alone fails here.
            EXPECT_EQ(nQBSKW230::isRedirectedRoute(sent.sourceDevice(), sent.destinationDevice(0), status), expected)
                << row << " (the facade)";
            EXPECT_THAT(status, IsOk()) << row;
        }
    }
}

TEST_F(RedirectionDecision, anyDestinationOfAPairThatTheServiceRedirectsSendsTheRouteAtLevel1)
{
    setRedirection(1);
    tStatus2 status;
    tRouteSpecifier specifier(manager, status);
    specifier.setSource(u"/Digitizer/StartTrigger", status);
    // At level 1 the generator alone would leave the route local, and the isolated board is
    // redirected. A route has one supervisor for all its destinations, so one such destination
    // decides for the whole.
    specifier.setDestinations(std::vector<std::u16string>{u"/Generator/Line0", u"/Isolated/Line1"}, status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(manager.last->supervisor, kRedirectRouteSupervisor);
}

TEST_F(RedirectionDecision, aDecisionThatFlipsRecommitsUnderTheOtherSupervisor)
{
    setRedirection(1);
    tStatus2 status;
    tRouteSpecifier specifier;
    compileSampleRoute(specifier, status);
    specifier.setDestination(u"/Isolated/Line0", status);
    specifier.compile(status);
    specifier.setDestination(u"/Isolated/Line1", status);
    specifier.compile(status);
    specifier.setDestination(u"/Generator/Line1", status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    // At level 1 the generator is local and the isolated board redirected. Going to the isolated
    // board flips the decision: uncommit, then commit under the other supervisor. Another line of
    // the same board keeps it, hence an update. Going back flips it again. The old primitive is
    // given up before the new commit each time.
    EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "getRuntimePrimitiveID", kLocalCommit, "uncommit 7",
                                                 kRedirectCommit, "update 1", "uncommit 7", kLocalCommit));
}

TEST_F(RedirectionDecision, aRemoteManagerIsNeverRedirected)
{
    // For a local manager this level redirects even two boards of the sample machine, and a
    // coordinator terminal too, so a local commit can only come from the manager being remote.
    setRedirection(3);
    manager.remote = 1;
    manager.host = u"Elsewhere";
    tStatus2 status;
    // This host's devices stand in for the other host's, which the simulation does not have.
    tRouteSpecifierImplementation specifier;
    // Binding the implementation directly lets the test hand in the device and terminal lookups.
    // The 1 says that the manager is remote, so the notes below have no isRemote but do have the
    // question for the host name.
    specifier.bind(manager, 1, std::make_unique<nQBSKW230::DeviceIdentifierManagerTEVAndZuna>(status),
                   std::unique_ptr<iTerminalUtilities>(tTerminalUtilitiesFactory::createTerminalUtilities(status)),
                   status);
    specifier.setSource(u"/Digitizer/StartTrigger", status);
    specifier.setDestination(u"/CoDev1/PFI0", status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(manager.takeCalls(), ElementsAre("getRuntimePrimitiveID", "getHostName", kLocalCommit));
    EXPECT_EQ(manager.last->environment.first, kLocalSupervisorFamily);
    EXPECT_EQ(manager.last->environment.kind, nQBTEV100::kEnvironmentRemote);
    EXPECT_EQ(manager.last->environment.getHostname(), "Elsewhere");
}

} // namespace
} // namespace nQBSKW220
