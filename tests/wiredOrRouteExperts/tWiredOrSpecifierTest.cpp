// The exported wired-OR specifier on the sample machine, with a manager that notes what it is sent: wired-ORs compiled
// and committed, members refused, what counts as a change, attribute placements, the unbound specifier, and which
// supervisor each redirection level and kind of device chooses.

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/wiredOrSpecifier.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/tProcessWide.h"
#include "source/wiredOrRouteExperts/tWiredOrSpecifierImplementation.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "tests/routeExperts/recordingManager.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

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
using testing::Pair;

constexpr const char* kImplementationFile = "wiredOrRouteExperts/tWiredOrSpecifierImplementation.cpp";
// The recording manager notes a commit as the word followed by the supervisor's class, so these
// two strings tell a local commit from a redirected one.
constexpr const char* kLocalCommit = "commit nQBSKW220::tWiredOrPrimitiveSupervisor";
constexpr const char* kRedirectCommit = "commit nQBSKW230::tZunaRedirectWiredOrPrimitiveSupervisor";

const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;
// What the operation getters return when they fail, as for an unbound specifier or a status that
// already holds an error.
const nQBTEV100::tControlOperation kNoOperation{0xFFFFFFFF, 0};

/// Sets the cached redirection levels, as if the registry had said so.
void setRedirection(int32_t level, int32_t simulatedLevel = 0)
{
    // This object is shared by the whole process, so a level set here lasts into later tests. The
    // fixture therefore puts both levels back to 0 before each one.
    auto& levels = nQBSKW230::processWide<nQBSKW230::tRedirectionLevels>();
    levels.level = level;
    levels.levelKnown = true;
    levels.simulatedLevel = simulatedLevel;
    levels.simulatedLevelKnown = true;
}

const tWiredOrPrimitiveSettings& lastSent(const tRecordingManager& manager)
{
    // Stands in when nothing was sent or the settings are of another class, so callers can read
    // fields without a null check. It is static because the function returns a reference.
    static const tWiredOrPrimitiveSettings none;
    const auto* sent = manager.last ? classCast<tWiredOrPrimitiveSettings>(manager.last->settings.get()) : nullptr;
    return sent ? *sent : none;
}

class WiredOrSpecifier : public testing::Test
{
protected:
    WiredOrSpecifier()
    {
        // A constructor cannot use the fatal `ASSERT_` macros, so a failed installation is
        // recorded and the test goes on.
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        setRedirection(0);
    }

    /// The start trigger and the sample clock wired-OR to line 0, all on the digitizer, compiled.
    void compileSampleWiredOr(tWiredOrSpecifier& specifier, tStatus2& status)
    {
        // Binding makes the first calls to the manager. Tests that look only at later calls empty
        // the list with `takeCalls` after this helper.
        specifier.initialize(manager, status);
        specifier.addSource(u"/Digitizer/StartTrigger", 0, status);
        specifier.addSource(u"/Digitizer/SampleClock", 2, status);
        specifier.addDestination(u"/Digitizer/Line0", 0, status);
        specifier.compile(status);
    }

    /// A runtime device of the digitizer's board model that shares no line with the others.
    static void addBoard(const char* name, const tGUID& id, bool compactChassis, bool simulated)
    {
        // The board model is the digitizer's own, so names such as "StartTrigger" and "Line0"
        // exist on the added device too.
        const nQBSIM::tTopographySource& source = nQBSIM::topographySourceOf<nQBSIM::tDigitizerBoard>();
        nQBSIM::tKernelDevice device = nQBSIM::kernelDevice(source.model(), source.compressed(), id.value());
        device.compactChassis = compactChassis;
        device.simulated = simulated;
        ASSERT_EQ(nQBSIM::kernelService().addDevice(device), 0);
        tStatus2 status;
        // The kernel service knows the device by its GUID. Registering a name for the same GUID is
        // what lets a path such as "/Isolated/Line0" find it.
        nQBTEV120::registerSimulatedDevice(name, id, status);
        ASSERT_THAT(status, IsOk());
    }

    // The three GUIDs differ in their last byte alone, which is enough to keep the devices apart.
    static inline const tGUID kIsolated = tPlainGUID{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x41}};
    static inline const tGUID kCompact = tPlainGUID{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x42}};
    static inline const tGUID kSimulated = tPlainGUID{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x43}};

    // A member of the fixture, so it outlives the specifiers in the test bodies, which uncommit
    // through it when they are destroyed.
    tRecordingManager manager;
};

// The destructor uncommits the primitive, so a copy would uncommit the same one a second time.
static_assert(!std::is_copy_constructible_v<tWiredOrSpecifier> && !std::is_copy_assignable_v<tWiredOrSpecifier>);

TEST_F(WiredOrSpecifier, wiresTwoDigitizerSignalsToALineAndHandsBackTheControlOperations)
{
    tStatus2 status;
    manager.host = u"localhost";
    tWiredOrSpecifier specifier(manager, status);
    // `takeCalls` also empties the list, so each expectation covers just the calls since the one
    // before. The primitive ID is fetched here, at binding, and later compiles do not ask for it
    // again.
    EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "getHostName", "getRuntimePrimitiveID"));
    specifier.addSource(u"/Digitizer/StartTrigger", 0, status);
    // Given by GUID and name where the source above is given by path. Both end up as the same kind
    // of member in the settings.
    specifier.addSource(kDigitizer, "SampleClock", 2, status);
    specifier.addDestination(u"/Digitizer/Line0", 0, status);
    specifier.setWiredOrMode(nQBSKW210::tWiredOrMode(3), status);
    // Nothing is committed yet, so there is no operation to expect. The same question gives 1
    // after the compile.
    EXPECT_EQ(specifier.expectsCommitControlOperation(status), 0u);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());

    // Each compile asks for the host and remoteness again before it decides what to send, even
    // when it then sends nothing.
    EXPECT_THAT(manager.takeCalls(), ElementsAre("getHostName", "isRemote", kLocalCommit));
    EXPECT_EQ(manager.last->environment.first, kLocalSupervisorFamily);
    EXPECT_EQ(manager.last->environment.kind, nQBTEV100::kEnvironmentLocal);
    EXPECT_EQ(manager.last->environment.getHostname(), "localhost") << "a wired-OR names a local manager's host too";
    const tWiredOrPrimitiveSettings& sent = lastSent(manager);
    EXPECT_THAT(sent.sources(), ElementsAre(tWiredOrMember{kDigitizer, "StartTrigger", 0},
                                            tWiredOrMember{kDigitizer, "SampleClock", 2}));
    EXPECT_THAT(sent.destinations(), ElementsAre(tWiredOrMember{kDigitizer, "Line0", 0}));
    EXPECT_EQ(sent.wiredOrMode(), 3u);
    EXPECT_EQ(sent.getRuntimePrimitiveID(status), manager.primitiveID);

    EXPECT_EQ(specifier.expectsControlOperations(status), 1u);
    EXPECT_EQ(specifier.expectsCommitControlOperation(status), 1u);
    // The uncommit operation is not expected, although it can still be fetched below.
    EXPECT_EQ(specifier.expectsUncommitControlOperation(status), 0u);
    // 7 is the number of the committed primitive, the same one that the manager notes in "uncommit
    // 7".
    EXPECT_EQ(specifier.getCommitControlOperation(status),
              (nQBTEV100::tControlOperation{7, nQBTEV100::kControlCommit}));
    EXPECT_EQ(specifier.getUncommitControlOperation(status),
              (nQBTEV100::tControlOperation{7, nQBTEV100::kControlUncommit}));

    specifier.compile(status);
    EXPECT_THAT(manager.takeCalls(), ElementsAre("getHostName", "isRemote")) << "an unchanged request sends nothing";
    specifier.release(status);
    // The first release leaves nothing committed, so the second makes no call and reports no
    // error.
    specifier.release(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(manager.takeCalls(), ElementsAre("uncommit 7"));
    EXPECT_EQ(specifier.expectsControlOperations(status), 0u);
}

TEST_F(WiredOrSpecifier, destroyingACommittedSpecifierUncommitsItsPrimitiveAndDropsTheFailure)
{
    tStatus2 status;
    {
        // The inner scope ends the specifier's life before the calls are checked, while the
        // manager still exists.
        tWiredOrSpecifier specifier;
        compileSampleWiredOr(specifier, status);
        ASSERT_THAT(status, IsOk());
        // Set after the compile, so the commit succeeds and the destructor's uncommit is the call
        // that fails.
        manager.failing = "uncommit";
        manager.takeCalls();
    }
    EXPECT_THAT(manager.takeCalls(), ElementsAre("uncommit 7"));
}

TEST_F(WiredOrSpecifier, everySetterMarksTheRequestChangedButTheClearsDoNot)
{
    // The order matters: "Line4" names no device and relies on the default device set by the rows
    // before it. "same mode" sets the value already held, which shows that a setter marks the
    // request without comparing values.
    const std::vector<std::pair<const char*, std::function<void(tWiredOrSpecifier&, tStatus2&)>>> setters = {
        {"wide default device", [](auto& s, auto& st) { s.setDefaultDevice(u"Digitizer", st); }},
        {"default device", [](auto& s, auto& st) { s.setDefaultDevice(kDigitizer, st); }},
        {"wide source", [](auto& s, auto& st) { s.addSource(u"Line4", 0, st); }},
        {"source", [](auto& s, auto& st) { s.addSource(kDigitizer, "Line5", 0, st); }},
        {"wide destination", [](auto& s, auto& st) { s.addDestination(u"/Digitizer/Line1", 0, st); }},
        {"destination", [](auto& s, auto& st) { s.addDestination(kDigitizer, "Line2", 0, st); }},
        {"same mode", [](auto& s, auto& st) { s.setWiredOrMode(nQBSKW210::kDefaultWiredOrMode, st); }},
        {"polarity", [](auto& s, auto& st) { s.attachAttributeToPolarity(3, st); }},
        {"source attribute", [](auto& s, auto& st) { s.attachAttributeToSource(4, st); }},
        {"destination attribute", [](auto& s, auto& st) { s.attachAttributeToDestination(5, st); }},
        {"no polarity", [](auto& s, auto& st) { s.detachAttributeFromPolarity(st); }},
        {"no source attribute", [](auto& s, auto& st) { s.detachAttributeFromSource(st); }},
        {"no destination attribute", [](auto& s, auto& st) { s.detachAttributeFromDestination(st); }},
    };
    tStatus2 status;
    tWiredOrSpecifier specifier;
    compileSampleWiredOr(specifier, status);
    manager.takeCalls();
    for (const auto& [what, setter] : setters) {
        setter(specifier, status);
        // All rows share one specifier, so each has to be compiled before the next, or a mark left
        // by one setter would hide that another sets none.
        specifier.compile(status);
        ASSERT_THAT(status, IsOk()) << what;
        // The wired-OR is already committed, so a change goes out as an update and not as a new
        // commit.
        EXPECT_THAT(manager.takeCalls(), ElementsAre("getHostName", "isRemote", "update 1")) << what;
    }

    specifier.clearSources(status);
    specifier.clearDestinations(status);
    specifier.compile(status);
    EXPECT_THAT(manager.takeCalls(), ElementsAre("getHostName", "isRemote"));
    // Two sources come from the sample and one each from the "wide source" and "source" rows,
    // which makes four. The cleared lists have not been sent.
    EXPECT_EQ(lastSent(manager).sources().size(), 4u) << "the committed wired-OR keeps its members";

    // The clears did take effect in the request. This setter marks it as changed, and the update
    // then carries the empty lists with it.
    specifier.setWiredOrMode(nQBSKW210::tWiredOrMode(1), status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(manager.takeCalls(), ElementsAre("getHostName", "isRemote", "update 1"));
    EXPECT_TRUE(lastSent(manager).sources().empty());
    EXPECT_TRUE(lastSent(manager).destinations().empty());
}

TEST_F(WiredOrSpecifier, attributePlacementsFollowAttachAndDetach)
{
    using tStep = std::function<void(tWiredOrSpecifier&, tStatus2&)>;
    const tStep polarity = [](auto& s, auto& st) { s.attachAttributeToPolarity(9, st); };
    const tStep source = [](auto& s, auto& st) { s.attachAttributeToSource(4, st); };
    const tStep destination = [](auto& s, auto& st) { s.attachAttributeToDestination(5, st); };
    const tStep noPolarity = [](auto& s, auto& st) { s.detachAttributeFromPolarity(st); };
    const tStep noSource = [](auto& s, auto& st) { s.detachAttributeFromSource(st); };
    const tStep noDestination = [](auto& s, auto& st) { s.detachAttributeFromDestination(st); };
    // The steps run in order on a fresh specifier, and the other fields are what the settings sent
    // by the compile should hold.
    struct tCase
    {
        const char* what;
        std::vector<tStep> steps;
        uint32_t mode;
        int32_t attributeID;
        int32_t polarityAttributeID;
    };
    // Detaching clears an ID but does not step the mode back. After polarity, source and the
    // source's removal, the mode is still source-and-polarity with no attribute ID. In the last
    // row, detaching a polarity that was never attached even moves the mode from source to
    // source-and-polarity.
    const tCase cases[] = {
        {"nothing", {}, kAttributeModeUnset, kNoAttribute, kNoAttribute},
        {"polarity alone", {polarity}, kAttributeModeNone, kNoAttribute, 9},
        {"polarity alone, removed", {polarity, noPolarity}, kAttributeModeNone, kNoAttribute, kNoAttribute},
        {"source", {source}, kAttributeModeSource, 4, kNoAttribute},
        {"destination", {destination}, kAttributeModeDestination, 5, kNoAttribute},
        {"polarity, then source", {polarity, source}, kAttributeModeSourceAndPolarity, 4, 9},
        {"... source removed", {polarity, source, noSource}, kAttributeModeSourceAndPolarity, kNoAttribute, 9},
        {"destination, then polarity", {destination, polarity}, kAttributeModeDestinationAndPolarity, 5, 9},
        {"... polarity removed",
         {destination, polarity, noPolarity},
         kAttributeModeDestinationAndPolarity,
         5,
         kNoAttribute},
        {"destination removed", {destination, noDestination}, kAttributeModeDestination, kNoAttribute, kNoAttribute},
        {"source, polarity removed", {source, noPolarity}, kAttributeModeSourceAndPolarity, 4, kNoAttribute},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        // Declared before the specifier and so destroyed after it, because the specifier's
        // destructor uncommits through this manager. A separate one per case also keeps `last`
        // from showing an earlier case.
        tRecordingManager own;
        tWiredOrSpecifier specifier(own, status);
        for (const tStep& step : c.steps)
            step(specifier, status);
        specifier.compile(status);
        ASSERT_THAT(status, IsOk()) << c.what;
        const tWiredOrPrimitiveSettings& sent = lastSent(own);
        EXPECT_EQ(sent.attributeMode(), c.mode) << c.what;
        EXPECT_EQ(sent.attributeID(), c.attributeID) << c.what;
        EXPECT_EQ(sent.polarityAttributeID(), c.polarityAttributeID) << c.what;
    }
}

TEST_F(WiredOrSpecifier, anUnknownMemberIsRefusedWithADescriptionAndNothingIsCommitted)
{
    struct tCase
    {
        const char16_t* source;
        const char16_t* destination;
        int32_t code;
        const char* name;
    };
    // One misspelled name at each end. The status code depends on which end the unknown name is
    // at.
    const tCase cases[] = {
        {u"/Digitizer/StartTriger", u"/Digitizer/Line0", kStatusSourceNotFound, "StartTriger"},
        {u"/Digitizer/StartTrigger", u"/Digitizer/Lin0", kStatusDestinationNotFound, "Lin0"},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        tRecordingManager own;
        tWiredOrSpecifier specifier(own, status);
        specifier.addSource(c.source, 0, status);
        specifier.addDestination(c.destination, 0, status);
        ASSERT_THAT(status, IsOk()) << c.name << ": a name is not checked when it is added";
        specifier.compile(status);
        EXPECT_THAT(status, IsRaisedIn(c.code, kImplementationFile)) << c.name;
        EXPECT_THAT(status.toString(), HasSubstr(c.name));
        EXPECT_FALSE(own.last) << c.name;
        // A clean status is needed, because the query returns 0 for a status that holds an error
        // and would then prove nothing.
        tStatus2 after;
        EXPECT_EQ(specifier.expectsControlOperations(after), 0u);
    }

    tStatus2 status;
    tWiredOrSpecifier specifier(manager, status);
    specifier.addSource(u"/Digitizer/SampleClock", 0, status);
    specifier.addDestination(u"/Digitizer/Line0", 0, status);
    // The second destination is the misspelled one, so the description has to name the member that
    // failed and not just the first in the list.
    specifier.addDestination(u"/Digitizer/Lne1", 0, status);
    specifier.attachAttributeToDestination(5, status);
    specifier.compile(status);
    EXPECT_THAT(status, HasCode(kStatusDestinationNotFound));
    // The attached attribute 5 comes first, as text, followed by the device and the name of the
    // refused destination.
    EXPECT_THAT(reportItems(status),
                ElementsAre(Pair(43, "5"), Pair(97, HasSubstr(kDigitizer.toString())), Pair(6, "Lne1")));

    // Without members at the other end, the description names only the member's own end.
    const auto alone = [](bool asSource) {
        tStatus2 refused;
        tRecordingManager own;
        tWiredOrSpecifier lone(own, refused);
        if (asSource)
            lone.addSource(u"/Digitizer/Lne1", 0, refused);
        else
            lone.addDestination(u"/Digitizer/Lne1", 0, refused);
        lone.compile(refused);
        return reportItems(refused);
    };
    // A lone source is described under 96 and 5, a lone destination under 97 and 6. No attribute
    // is attached in either case, so there is no item 43.
    EXPECT_THAT(alone(true), ElementsAre(Pair(96, HasSubstr(kDigitizer.toString())), Pair(5, "Lne1")));
    EXPECT_THAT(alone(false), ElementsAre(Pair(97, HasSubstr(kDigitizer.toString())), Pair(6, "Lne1")));
}

TEST_F(WiredOrSpecifier, aNameOfAnUnknownDeviceIsRefusedWhenItIsAdded)
{
    tStatus2 status;
    tWiredOrSpecifier specifier(manager, status);
    specifier.addSource(u"/Nowhere/Line0", 0, status);
    EXPECT_TRUE(status.isError());
    // The first status still holds the error from adding and would stop the compile. With a clean
    // one, the wired-OR commits without the refused member.
    tStatus2 compiled;
    specifier.compile(compiled);
    EXPECT_THAT(compiled, IsOk());
    EXPECT_TRUE(lastSent(manager).sources().empty());
}

TEST_F(WiredOrSpecifier, aMemberOnACompactChassisIsRefused)
{
    addBoard("Compact", kCompact, true, false);
    // The source is given by path and the destination by GUID, so both ways of naming a device
    // meet the check.
    for (const bool asSource : {true, false}) {
        tStatus2 status;
        tWiredOrSpecifier specifier(manager, status);
        if (asSource)
            specifier.addSource(u"/Compact/StartTrigger", 0, status);
        else
            specifier.addDestination(kCompact, "Line0", 0, status);
        // Both ends give the source code, even for a refused destination. The refusal comes when
        // the member is added, before any compile.
        EXPECT_THAT(status, IsRaisedIn(kStatusSourceNotFound, kImplementationFile)) << asSource;
        tStatus2 compiled;
        // The refused member is not kept and the specifier stays bound, so an empty wired-OR still
        // commits.
        specifier.compile(compiled);
        EXPECT_THAT(compiled, IsOk());
        EXPECT_TRUE(lastSent(manager).sources().empty() && lastSent(manager).destinations().empty()) << asSource;
    }
}

TEST_F(WiredOrSpecifier, theSupervisorFollowsTheRedirectionLevelAndTheKindsOfDevice)
{
    addBoard("Isolated", kIsolated, false, false);
    addBoard("Simulated", kSimulated, false, true);
    struct tCase
    {
        const char16_t* source;
        const char16_t* destination;
        int32_t simulatedLevel;
        /// The decisions at levels 0 to 3, and at the level beyond.
        std::array<bool, 5> redirected;
    };
    // Levels 2 and 3 redirect, level 1 does so only when an isolated device is involved, and 0 and
    // 4 stay local. A simulated device follows the simulated level instead: at 0 it keeps the
    // wired-OR local at every level, and at 1 the last row decides like the isolated row above it.
    const tCase cases[] = {
        {nullptr, nullptr, 0, {false, false, true, true, false}},
        {u"/Digitizer/StartTrigger", nullptr, 0, {false, false, true, true, false}},
        {u"/Digitizer/StartTrigger", u"/Generator/Line0", 0, {false, false, true, true, false}},
        {u"/Digitizer/StartTrigger", u"/Isolated/Line0", 0, {false, true, true, true, false}},
        {u"/Digitizer/StartTrigger", u"/Simulated/Line0", 0, {false, false, false, false, false}},
        {u"/Simulated/StartTrigger", u"/Isolated/Line0", 1, {false, true, true, true, false}},
    };
    for (const tCase& c : cases) {
        for (int32_t level = 0; level <= 4; ++level) {
            // Set before the compile, which is where the supervisor is chosen.
            setRedirection(level, c.simulatedLevel);
            // A missing end is shown as an empty string, because a `u16string` cannot be made from
            // a null pointer.
            const std::string row = testing::PrintToString(std::u16string(c.source ? c.source : u"")) + " to " +
                                    testing::PrintToString(std::u16string(c.destination ? c.destination : u"")) +
                                    " at level " + std::to_string(level);
            tStatus2 status;
            tRecordingManager own;
            tWiredOrSpecifier specifier(own, status);
            if (c.source)
                specifier.addSource(c.source, 0, status);
            if (c.destination)
                specifier.addDestination(c.destination, 0, status);
            specifier.compile(status);
            // Fatal, because `own.last` is dereferenced below and is there only after a commit.
            ASSERT_THAT(status, IsOk()) << row;
            // The level is also the index, so the loop's 0 to 4 covers the five entries exactly.
            const bool expected = c.redirected[level];
            EXPECT_EQ(own.last->supervisor, expected ? kRedirectWiredOrSupervisor : kLocalWiredOrSupervisor) << row;
            EXPECT_EQ(own.last->environment.first, expected ? kRedirectSupervisorFamily : kLocalSupervisorFamily);
        }
    }
}

TEST_F(WiredOrSpecifier, aDecisionThatFlipsRecommitsUnderTheOtherSupervisor)
{
    addBoard("Isolated", kIsolated, false, false);
    // At level 1 the sample wired-OR stays local, being all on the digitizer. Adding the isolated
    // device is what flips the decision.
    setRedirection(1);
    tStatus2 status;
    tWiredOrSpecifier specifier;
    compileSampleWiredOr(specifier, status);
    specifier.addDestination(u"/Isolated/Line0", 0, status);
    specifier.compile(status);
    specifier.setWiredOrMode(nQBSKW210::tWiredOrMode(2), status);
    specifier.compile(status);
    EXPECT_THAT(status, IsOk());
    // The first compile commits locally. The second uncommits 7 before it commits under the
    // redirecting supervisor, so the two never hold the wired-OR together. The third keeps the
    // supervisor and is therefore a plain update.
    EXPECT_THAT(manager.takeCalls(), ElementsAre("isRemote", "getHostName", "getRuntimePrimitiveID", "getHostName",
                                                 "isRemote", kLocalCommit, "getHostName", "isRemote", "uncommit 7",
                                                 kRedirectCommit, "getHostName", "isRemote", "update 1"));
}

TEST_F(WiredOrSpecifier, aRemoteManagerIsNeverRedirectedAndNotAskedOfCompactChassis)
{
    addBoard("Compact", kCompact, true, false);
    // A level that would redirect this wired-OR if the manager were local.
    setRedirection(3);
    manager.remote = 1;
    manager.host = u"Elsewhere";
    tStatus2 status;
    // This host's devices stand in for the other host's, which the simulation does not have.
    tWiredOrSpecifierImplementation specifier;
    // Bound directly so that the test can supply the device manager and the terminal utilities.
    // Remoteness is passed in as 1, which is why the binding asks for the host name and the
    // primitive ID but not "isRemote".
    specifier.bind(manager, 1, std::make_unique<nQBSKW230::DeviceIdentifierManagerTEV>(status),
                   std::unique_ptr<iTerminalUtilities>(tTerminalUtilitiesFactory::createTerminalUtilities(status)),
                   status);
    specifier.addDestination(kCompact, "Line0", 0, status);
    EXPECT_THAT(status, IsOk()) << "no compact-chassis check for another host's device";
    // Leaves the compile an empty wired-OR, so it has no member of another host to look up.
    specifier.clearDestinations(status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(manager.takeCalls(),
                ElementsAre("getHostName", "getRuntimePrimitiveID", "getHostName", "isRemote", kLocalCommit));
    EXPECT_EQ(manager.last->environment.first, kLocalSupervisorFamily);
    EXPECT_EQ(manager.last->environment.kind, nQBTEV100::kEnvironmentRemote);
    EXPECT_EQ(manager.last->environment.getHostname(), "Elsewhere");
}

TEST_F(WiredOrSpecifier, anUnboundSpecifierRefusesWhatNeedsTheBindingAndNeverCrashes)
{
    // The last entry also checks the value that the getter returns, since the loop below looks at
    // the status alone.
    const std::vector<std::pair<const char*, std::function<void(tWiredOrSpecifier&, tStatus2&)>>> needingBinding = {
        {"wide default device", [](auto& s, auto& st) { s.setDefaultDevice(u"Digitizer", st); }},
        {"default device", [](auto& s, auto& st) { s.setDefaultDevice(kDigitizer, st); }},
        {"wide source", [](auto& s, auto& st) { s.addSource(u"/Digitizer/Line0", 0, st); }},
        {"destination", [](auto& s, auto& st) { s.addDestination(kGenerator, "Line0", 0, st); }},
        {"clear", [](auto& s, auto& st) { s.clearSources(st); }},
        {"mode", [](auto& s, auto& st) { s.setWiredOrMode(nQBSKW210::kDefaultWiredOrMode, st); }},
        {"attribute", [](auto& s, auto& st) { s.detachAttributeFromSource(st); }},
        {"compile", [](auto& s, auto& st) { s.compile(st); }},
        {"commit operation", [](auto& s, auto& st) { EXPECT_EQ(s.getCommitControlOperation(st), kNoOperation); }},
    };
    // Three ways to be unbound: made without arguments, made with just a status, and made with a
    // manager that failed during the binding.
    tWiredOrSpecifier empty;
    tStatus2 making;
    tWiredOrSpecifier made(making);
    ASSERT_THAT(making, IsOk());
    // A manager whose first answer fails leaves the specifier unbound too.
    manager.failing = "isRemote";
    tWiredOrSpecifier failed(manager, making);
    EXPECT_THAT(making, HasCode(nQBVOS::kStatusSoftwareFault));
    for (tWiredOrSpecifier* specifier : {&empty, &made, &failed}) {
        for (const auto& [what, operation] : needingBinding) {
            // Fresh for each operation, so the code checked is the one that this operation set and
            // not one left by the last.
            tStatus2 status;
            operation(*specifier, status);
            EXPECT_THAT(status, HasCode(kStatusResourceNotInitialized)) << what;
        }
        tStatus2 status;
        // Releasing and asking what to expect need no binding. They find nothing committed and
        // leave the status clean.
        specifier->release(status);
        EXPECT_EQ(specifier->expectsControlOperations(status), 0u);
        EXPECT_EQ(specifier->expectsCommitControlOperation(status), 0u);
        EXPECT_THAT(status, IsOk());
    }
}

TEST_F(WiredOrSpecifier, anErrorAlreadyHeldStopsEveryOperation)
{
    // `ok` serves the setup and the last compile, while `status` carries the error through every
    // call in between.
    tStatus2 ok;
    tWiredOrSpecifier specifier;
    compileSampleWiredOr(specifier, ok);
    ASSERT_THAT(ok, IsOk());
    manager.takeCalls();
    tStatus2 status;
    setError(status, kStatusInvalidArgument);
    specifier.addSource(u"/Digitizer/PFI0", 0, status);
    specifier.compile(status);
    specifier.release(status);
    // A primitive is committed here, so the empty operation comes from the held error and not from
    // a lack of anything to return.
    EXPECT_EQ(specifier.getCommitControlOperation(status), kNoOperation);
    EXPECT_EQ(specifier.getUncommitControlOperation(status), kNoOperation);
    EXPECT_EQ(specifier.expectsControlOperations(status), 0u);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));
    EXPECT_THAT(manager.takeCalls(), testing::IsEmpty());
    // With a clean status the compile still sends nothing. So the source was not added, and the
    // release did not uncommit, or a commit would follow.
    specifier.compile(ok);
    EXPECT_THAT(manager.takeCalls(), ElementsAre("getHostName", "isRemote")) << "the request did not change";
}

TEST_F(WiredOrSpecifier, aFailedCommitLeavesTheRequestToCompileAgain)
{
    tStatus2 status;
    tWiredOrSpecifier specifier(manager, status);
    specifier.addSource(u"/Digitizer/StartTrigger", 0, status);
    // Set after the binding, so the calls made there succeed and the commit is the first to fail.
    manager.failing = "commit";
    specifier.compile(status);
    EXPECT_THAT(status, HasCode(nQBVOS::kStatusSoftwareFault));
    tStatus2 again;
    EXPECT_EQ(specifier.expectsControlOperations(again), 0u);
    // No setter runs in between, so this commit shows that the failed one left the request marked
    // as changed.
    specifier.compile(again);
    EXPECT_THAT(again, IsOk());
    EXPECT_EQ(specifier.expectsControlOperations(again), 1u);
}

TEST_F(WiredOrSpecifier, bindingToAnotherManagerUncommitsThroughTheFirst)
{
    tStatus2 status;
    // Declared before the specifier, which is bound to it at the end and uncommits through it when
    // destroyed.
    tRecordingManager other;
    tWiredOrSpecifier specifier;
    compileSampleWiredOr(specifier, status);
    manager.takeCalls();
    // The old primitive has to be uncommitted before the binding is replaced, since afterwards the
    // specifier no longer refers to the manager that holds it.
    specifier.initialize(other, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(manager.takeCalls(), ElementsAre("uncommit 7"));
    specifier.compile(status);
    // The first three calls come from the binding and the rest from the compile. The new manager
    // gets a full commit, not an update.
    EXPECT_THAT(other.takeCalls(), ElementsAre("isRemote", "getHostName", "getRuntimePrimitiveID", "getHostName",
                                               "isRemote", kLocalCommit));
}

TEST_F(WiredOrSpecifier, aDescriptiveManagerDescribesTheWiredOr)
{
    tDescriptiveManager described;
    tStatus2 status;
    tWiredOrSpecifier specifier(described, status);
    specifier.addSource(u"/Digitizer/StartTrigger", 0, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    // Cast here instead of through `lastSent`, so that missing settings fail the test and do not
    // pass for fresh ones.
    const auto* sent = classCast<tWiredOrPrimitiveSettings>(described.last->settings.get());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->descriptiveID(), 42);
    EXPECT_EQ(sent->descriptiveName(), u"Trigger route");
}

TEST_F(WiredOrSpecifier, anUnknownDefaultDeviceIsRefusedAndTheOldOneKept)
{
    tStatus2 status;
    tWiredOrSpecifier specifier(manager, status);
    specifier.setDefaultDevice(u"Generator", status);
    // A separate status, so the refusal does not stop the calls that follow on the first one.
    tStatus2 refused;
    specifier.setDefaultDevice(u"Nowhere", refused);
    EXPECT_TRUE(refused.isError());
    // The name carries no device, so the default fills it in, and the member's GUID shows which
    // default was kept.
    specifier.addSource(u"Line3", 0, status);
    specifier.compile(status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(lastSent(manager).sources(), ElementsAre(tWiredOrMember{kGenerator, "Line3", 0}));
}

TEST_F(WiredOrSpecifier, everyFailedAllocationIsReportedAndLeaksNothing)
{
    // Made outside the lambda, so that the failures hit the specifier's own allocations and not
    // those of the arguments.
    const std::u16string source = u"/Digitizer/StartTrigger";
    const std::u16string destination = u"/Digitizer/Line0";
    const std::string clock = "SampleClock";
    nTest::failEachAllocation([&] {
        tStatus2 status;
        // Everything that allocates lives inside the lambda and is destroyed at the end of a run.
        // The manager comes first so that it outlives the specifier.
        tRecordingManager own;
        tWiredOrSpecifier specifier;
        specifier.initialize(own, status);
        specifier.addSource(source, 0, status);
        specifier.addSource(kDigitizer, clock, 2, status);
        specifier.addDestination(destination, 0, status);
        specifier.attachAttributeToPolarity(3, status);
        specifier.compile(status);
        // The second compile takes the update path, so failures are tried there as well as in the
        // first commit.
        specifier.setWiredOrMode(nQBSKW210::tWiredOrMode(1), status);
        specifier.compile(status);
        return status.code();
    });
}

} // namespace
} // namespace nQBSKW220
