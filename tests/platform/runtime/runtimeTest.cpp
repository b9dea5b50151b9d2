// Runtimes and change lists, with a supervisor that writes down every call it gets.

#include "platform/runtime/runtime.h"

#include "platform/runtime/iPrimitiveSupervisor.h"
#include "platform/runtime/iRuntimeFacade2.h"
#include "platform/vos/faults.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>

namespace nQBTEV110 {
namespace {

using namespace nQBVOS;
using namespace nQBTEV100;
using nQBHASK100::tStatus2;
using nQBLYX100::tClassID;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;

// The code a supervisor is told to fail with. Finding it in the caller's status shows that the
// runtime passed on the supervisor's own error.
constexpr int32_t kRefused = -1234;
// This opcode and the next are answered by tLoggingSupervisor::control. The runtime's own opcodes
// appear in the journal as 1 for a commit and 4 for undoing it.
constexpr uint32_t kEchoOpcode = 0x200;
constexpr uint32_t kAskOtherRuntimeOpcode = 0x300;

class tFakeSettings : public nQBLYX100::tDerives<tFakeSettings, tPrimitiveSettings>
{
public:
    static constexpr tClassID ___classID{"nTest::tFakeSettings"};

    // Starts each journal entry of the supervisor that holds these settings, which is how the
    // tests tell supervisors, and old settings from new ones, apart.
    uint32_t value = 0;

    nQBLYX100::tObject* clone(int32_t& status) const override { return nQBLYX100::cloneByAssignment(*this, status); }
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override
    {
        // The base class goes first here and in readExternal. The data has no tags, so a different
        // order on one side would mix up the ID and the value.
        tPrimitiveSettings::writeExternal(writer, status);
        writer.writeU32(value, status);
    }
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override
    {
        tPrimitiveSettings::readExternal(reader, status);
        value = reader.readU32(status);
    }
};

/// What the supervisors were told, and what they are to refuse.
struct tJournal
{
    // One list for the supervisors of all runtimes, in the order of the calls, so that the order
    // between supervisors can be checked too.
    std::vector<std::string> calls;
    std::vector<nQBLYX100::tObject*> runtimes;
    // Has one entry for each entry of runtimes, at the same index. It is a null GUID when the
    // object passed to initialize is no iRuntimeFacade2.
    std::vector<nQBLYX100::tGUID> runtimeGUIDs;
    /// A call, such as "2 reserve", and the code to end it with.
    std::map<std::string, int32_t> refusals;
    // Must be set before kAskOtherRuntimeOpcode is sent, since control calls through it without a
    // check.
    iRuntime* otherRuntime = nullptr;
} journal;

/// Each call is written down as the settings' value, the call, and " dirty" when its status held a code.
class tLoggingSupervisor : public nQBLYX100::tDerives<tLoggingSupervisor, iPrimitiveSupervisor>
{
public:
    static constexpr tClassID ___classID{"nTest::tLoggingSupervisor"};

    ~tLoggingSupervisor() override
    {
        // A destructor is given no status, so the entry is made with a fresh one, and a refusal of
        // "delete" would reach nobody.
        tStatus2 status;
        note("delete", status);
    }

    void initialize(const iPrimitiveSettings* settings, nQBLYX100::tObject* runtime, tStatus2& status) override
    {
        // The settings are taken before the call is noted, so the entry already carries the new
        // value, here and in setSettings.
        take(settings);
        const nQBVOS::tPeerScope peer;
        journal.runtimes.push_back(runtime);
        // The runtime arrives as a plain tObject, and the cast tells whether it also offers the
        // facade that knows the GUID.
        auto* facade = nQBLYX100::classCast<nQBTEV120::iRuntimeFacade2>(runtime);
        journal.runtimeGUIDs.push_back(facade ? facade->getRuntimeGUID(status) : nQBLYX100::tGUID());
        note("initialize", status);
    }
    void setSettings(const iPrimitiveSettings* settings, tStatus2& status) override
    {
        take(settings);
        note("setSettings", status);
    }
    void reserve(tStatus2& status) override { note("reserve", status); }
    void release(tStatus2& status) override { note("release", status); }
    void cleanup(tStatus2& status) override { note("cleanup", status); }

    void control(uint32_t opcode, tDelegatingControlParameterBlock* request, tDelegatingControlParameterBlock* reply,
                 tStatus2& status) override
    {
        {
            // The peer scope covers only the note. It ends before the opcodes are handled, so the
            // work on the request and the reply runs outside it.
            const nQBVOS::tPeerScope peer;
            note("control " + std::to_string(opcode), status);
        }
        if (opcode == kEchoOpcode) {
            // As many bytes as the request asks for, after their count.
            const uint32_t count = request->readU32(status.code());
            // The loop goes on after a small reply is full. The refused writes still add to the
            // block's size needed, which ends at 4 + count.
            reply->writeU32(count, status.code());
            for (uint32_t i = 0; i < count; ++i)
                reply->writeU8(static_cast<uint8_t>(i), status.code());
        } else if (opcode == kAskOtherRuntimeOpcode) {
            journal.otherRuntime->getState(status);
        }
    }

private:
    void take(const iPrimitiveSettings* settings)
    {
        // Settings that are missing or of another class give the value 0, so their entries would
        // start with "0 ".
        const auto* fake = nQBLYX100::classCast<tFakeSettings>(settings);
        value_ = fake ? fake->value : 0;
    }

    void note(const std::string& call, tStatus2& status)
    {
        const nQBVOS::tPeerScope peer;
        // The entry is also the key for refusals: a supervisor with value 2 that is being reserved
        // looks up "2 reserve".
        const std::string entry = std::to_string(value_) + " " + call;
        // The mark shows that the runtime passed on a status that already held a code. It is not
        // part of the key, so a refusal matches either way.
        journal.calls.push_back(status.code() ? entry + " dirty" : entry);
        // The call is written down before it is refused, so a refused call still appears in the
        // journal.
        if (const auto refusal = journal.refusals.find(entry); refusal != journal.refusals.end())
            nQBHASK100::setError(status, refusal->second);
    }

    uint32_t value_ = 0;
};

// Registration makes the classes known by name before the tests run. Change lists name the
// supervisor's class as a string, and settings read back from bytes are made again from their
// class.
const nQBLYX100::tClassRegistration<tFakeSettings> settingsClass;
const nQBLYX100::tClassRegistration<tLoggingSupervisor> supervisorClass;
constexpr std::string_view kSupervisor = tLoggingSupervisor::___classID.name;

// The primitive's ID travels inside its settings: addPrimitive and updatePrimitive take no ID of
// their own.
tFakeSettings settingsFor(uint32_t id, uint32_t value)
{
    tFakeSettings settings;
    tStatus2 status;
    settings.setRuntimePrimitiveID(id, status);
    settings.value = value;
    return settings;
}

/// A runtime, and a change list that applies to it.
struct tRig
{
    tRig()
    {
        // The journal is global and outlives each rig. Clearing it first drops what the last test
        // left, its refusals included.
        journal = tJournal();
        runtime = tRuntimeFactory::createRuntime(status);
        changes = tRuntimeSpecificationChangeListFactory::createChangeList(status);
    }

    ~tRig()
    {
        // The test's own status may hold an error it provoked, so the teardown uses another. The
        // runtime may already be null here, as destroyRuntime sets the pointer it is given to
        // null.
        tStatus2 dropped;
        tRuntimeSpecificationChangeListFactory::destroyChangeList(changes, dropped);
        tRuntimeFactory::destroyRuntime(runtime, dropped);
    }

    /// Adds a primitive of the given value under a new ID, which it returns.
    uint32_t add(uint32_t value, std::string_view supervisor = kSupervisor)
    {
        // The ID is returned even when the change is refused, so the caller has to look at status.
        const uint32_t id = runtime->allocatePrimitiveID(status);
        changes->addPrimitive(settingsFor(id, value), supervisor, tEnvironmentID(), status);
        apply();
        return id;
    }

    void apply()
    {
        runtime->applyChangeList(*changes, status);
        // An add left in the list would be applied again by the next apply and end in
        // kStatusPrimitiveExists.
        changes->clear(status);
    }

    // Shared by all steps of a test, so an error stays in it until the test clears it; tests that
    // go on after an expected failure do so first.
    tStatus2 status;
    iRuntime* runtime = nullptr;
    iRuntimeSpecificationChangeList* changes = nullptr;
};

// The rig is a base class, so each test starts with a new runtime, an empty change list and an
// empty journal.
class RuntimeTest : public testing::Test, public tRig
{};

TEST_F(RuntimeTest, takesASupervisorThroughItsLifeInOrder)
{
    const uint32_t id = add(1);
    // The supervisor is not reserved yet, so the new settings reach it with setSettings alone.
    // Once committed, it is taken back and released first.
    changes->updatePrimitive(settingsFor(id, 2), tEnvironmentID(), 1, status);
    apply();
    runtime->reserve(status);
    EXPECT_EQ(runtime->getState(status), kRuntimeStateReserved);
    runtime->commit(status);
    EXPECT_EQ(runtime->getState(status), kRuntimeStateCommitted);
    runtime->uncommit(status);
    runtime->unreserve(status);
    EXPECT_EQ(runtime->getState(status), kRuntimeStateIdle);
    tRuntimeFactory::destroyRuntime(runtime, status);

    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(runtime, nullptr);
    // Commit shows as control 1 and uncommit as control 4. Cleanup and release come once each,
    // although both unreserve and destroyRuntime are called.
    EXPECT_THAT(journal.calls, ElementsAre("1 initialize", "2 setSettings", "2 reserve", "2 control 1", "2 control 4",
                                           "2 cleanup", "2 release", "2 delete"));
}

TEST_F(RuntimeTest, destroyingACommittedRuntimeTakesItsSupervisorsDownLastFirstWhateverTheStatus)
{
    add(1);
    add(2);
    runtime->reserve(status);
    runtime->commit(status);
    journal.calls.clear();
    // It is taken down whatever the status holds, and the status keeps its error.
    status = tStatus2(kRefused);
    tRuntimeFactory::destroyRuntime(runtime, status);
    EXPECT_THAT(status, HasCode(kRefused));
    EXPECT_EQ(runtime, nullptr);
    // First all supervisors are uncommitted, then each is cleaned up and released before the next,
    // and only then are they deleted. No entry is dirty, so they get a clean status although the
    // caller's holds kRefused.
    EXPECT_THAT(journal.calls, ElementsAre("2 control 4", "1 control 4", "2 cleanup", "2 release", "1 cleanup",
                                           "1 release", "2 delete", "1 delete"));
}

TEST_F(RuntimeTest, everySupervisorOfARuntimeGetsTheSameObjectWithTheRuntimesGUID)
{
    add(1);
    add(2);
    iRuntime* other = tRuntimeFactory::createRuntime(status);
    const uint32_t id = other->allocatePrimitiveID(status);
    // A change list belongs to no runtime: the rig's list is used for the other one, with an ID
    // which that runtime gave out.
    changes->addPrimitive(settingsFor(id, 3), kSupervisor, tEnvironmentID(), status);
    other->applyChangeList(*changes, status);
    ASSERT_THAT(status, IsOk());

    // The checks below use fixed indexes: 0 and 1 are the rig's supervisors, 2 is the other
    // runtime's. With fewer entries they would read past the end, so the test stops here.
    ASSERT_EQ(journal.runtimes.size(), 3u);
    EXPECT_NE(journal.runtimes[0], nullptr);
    EXPECT_EQ(journal.runtimes[0], journal.runtimes[1]);
    EXPECT_NE(journal.runtimes[0], journal.runtimes[2]);
    EXPECT_FALSE(journal.runtimeGUIDs[0].isNull());
    EXPECT_EQ(journal.runtimeGUIDs[0], journal.runtimeGUIDs[1]);
    EXPECT_NE(journal.runtimeGUIDs[0], journal.runtimeGUIDs[2]);
    EXPECT_FALSE(journal.runtimeGUIDs[2].isNull());
    tRuntimeFactory::destroyRuntime(other, status);
}

TEST_F(RuntimeTest, newSettingsReachACommittedSupervisorReleasedAndItIsBroughtBack)
{
    const uint32_t id = add(1);
    runtime->reserve(status);
    runtime->commit(status);
    journal.calls.clear();
    changes->updatePrimitive(settingsFor(id, 2), tEnvironmentID(), 1, status);
    apply();
    EXPECT_THAT(status, IsOk());
    // The supervisor gets its settings only while released, and the values show where they change:
    // the way down is logged with 1, the way back up with 2. It is not cleaned up, since it stays
    // in the runtime.
    EXPECT_THAT(journal.calls, ElementsAre("1 control 4", "1 release", "2 setSettings", "2 reserve", "2 control 1"));
    EXPECT_EQ(runtime->getState(status), kRuntimeStateCommitted);
}

TEST_F(RuntimeTest, aFailedReserveReleasesEveryoneWithAStatusOfItsOwn)
{
    add(1);
    add(2);
    journal.refusals["2 reserve"] = kRefused;
    runtime->reserve(status);
    EXPECT_THAT(status, HasCode(kRefused));
    // The supervisor that refused is released too, before the one that was reserved ahead of it.
    // Neither release is dirty, so the error in the caller's status did not reach them.
    EXPECT_THAT(journal.calls,
                ElementsAre("1 initialize", "2 initialize", "1 reserve", "2 reserve", "2 release", "1 release"));

    // Reserving again after the failure does not release a second time.
    status.clear();
    journal.calls.clear();
    journal.refusals.clear();
    runtime->reserve(status);
    // The journal starts with a reserve, so the failure had already put the runtime back to where
    // it could reserve afresh.
    EXPECT_THAT(journal.calls, ElementsAre("1 reserve", "2 reserve"));
    EXPECT_EQ(runtime->getState(status), kRuntimeStateReserved);
}

TEST_F(RuntimeTest, aFailedCommitIsUndoneAndTheRuntimeStaysReserved)
{
    add(1);
    add(2);
    add(3);
    runtime->reserve(status);
    journal.calls.clear();
    journal.refusals["3 control 1"] = kRefused;
    runtime->commit(status);
    EXPECT_THAT(status, HasCode(kRefused));
    // Only the supervisors whose commit succeeded are undone, last first. The third refused and
    // gets no control 4, unlike a refused reserve, which is released as well.
    EXPECT_THAT(journal.calls, ElementsAre("1 control 1", "2 control 1", "3 control 1", "2 control 4", "1 control 4"));
    status.clear();
    EXPECT_EQ(runtime->getState(status), kRuntimeStateReserved);
}

TEST_F(RuntimeTest, aReplyTooBigForItsBlockGivesTheSizeNeeded)
{
    const uint32_t id = add(1);
    tGrowableControlParameterBlock request(4, status);
    request.writeU32(100, status.code());
    // The echo needs 4 + 100 = 104 bytes, so the count and the first twelve bytes fit into 16 and
    // the rest does not.
    tFixedSizeControlParameterBlock small(16, status);
    runtime->control({id, kEchoOpcode}, &request, &small, status);
    EXPECT_THAT(status, HasCode(kStatusEndOfData));
    // The part that did fit is gone from the reply. In its place stands a single U32 with the size
    // the supervisor's writes came to, which the caller can use for its next block.
    ASSERT_EQ(small.getBufferSize(), 4u);
    int32_t code = 0;
    const uint32_t needed = small.readU32(code);
    EXPECT_EQ(needed, 104u);

    // The same request, unchanged, into a block of that size.
    status.clear();
    tFixedSizeControlParameterBlock reply(needed, status);
    // The first call has already read the count from the request, and nobody rewinds it here. The
    // second call finds 100 again only because control has the request read from its start.
    runtime->control({id, kEchoOpcode}, &request, &reply, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(reply.getBufferSize(), 104u);
    EXPECT_EQ(reply.readU32(code), 100u);
    // The first echoed byte is 0, which a failed read would give as well, so the check is made on
    // the second one, which is 1.
    reply.readU8(code);
    EXPECT_EQ(reply.readU8(code), 1u);
    EXPECT_EQ(code, 0);
}

/// The supervisors that were made and not deleted.
ptrdiff_t livingSupervisors()
{
    // Entries begin with a value that differs from case to case, so they are matched by their
    // ending.
    const auto ending = [](std::string_view suffix) {
        return [suffix](const std::string& call) { return call.ends_with(suffix); };
    };
    // A supervisor whose initialize was refused counts as made, since the call is noted before the
    // refusal. It must therefore be deleted for the count to come back to 0.
    return std::ranges::count_if(journal.calls, ending(" initialize")) -
           std::ranges::count_if(journal.calls, ending(" delete"));
}

TEST(Runtime, refusesWhatItCannotDoAndKeepsNothingOfIt)
{
    struct tCase
    {
        const char* what;
        std::function<void(tRig&)> act;
        int32_t code;
        // How many supervisors the runtime may still hold after the failure, counted while the rig
        // is alive.
        ptrdiff_t living = 0;
    };
    const tCase cases[] = {
        {"an unknown class", [](tRig& rig) { rig.add(1, "nTest::tNothing"); }, kStatusClassNotFound},
        {"a class that is no supervisor", [](tRig& rig) { rig.add(1, tFakeSettings::___classID.name); },
         kStatusWrongClass},
        {"an ID twice",
         [](tRig& rig) {
             rig.changes->addPrimitive(settingsFor(9, 1), kSupervisor, tEnvironmentID(), rig.status);
             // Both adds are in one list: the first is applied and stays, the second ends the
             // apply with the error. This is why one supervisor is still living.
             rig.changes->addPrimitive(settingsFor(9, 2), kSupervisor, tEnvironmentID(), rig.status);
             rig.apply();
         },
         kStatusPrimitiveExists, 1},
        {"a remote environment",
         [](tRig& rig) {
             tEnvironmentID remote;
             remote.kind = kEnvironmentRemote;
             rig.changes->addPrimitive(settingsFor(9, 1), kSupervisor, remote, rig.status);
             rig.apply();
         },
         kStatusRemoteHostNotSupported},
        {"removing what is not there",
         [](tRig& rig) {
             rig.changes->removePrimitive(9, tEnvironmentID(), rig.status);
             rig.apply();
         },
         kStatusPrimitiveNotFound},
        {"updating what is not there",
         [](tRig& rig) {
             rig.changes->updatePrimitive(settingsFor(9, 1), tEnvironmentID(), 1, rig.status);
             rig.apply();
         },
         kStatusPrimitiveNotFound},
        {"control of what is not there",
         [](tRig& rig) {
             rig.runtime->control({9, kControlCommit}, nullptr, nullptr, rig.status);
         },
         kStatusPrimitiveNotFound},
        {"a commit before a reserve", [](tRig& rig) { rig.runtime->commit(rig.status); }, kStatusRuntimeWrongState},
        {"a failed initialize",
         [](tRig& rig) {
             // The refusal has to be set here and not before the rig is made, because the rig's
             // constructor clears the journal.
             journal.refusals["1 initialize"] = kRefused;
             rig.add(1);
         },
         kRefused},
        {"a failed reserve of a primitive added to a reserved runtime",
         [](tRig& rig) {
             // A primitive added to a reserved runtime is reserved at once. When that fails it is
             // taken out again, so that the runtime holds no primitive behind its own state.
             rig.runtime->reserve(rig.status);
             journal.refusals["1 reserve"] = kRefused;
             rig.add(1);
         },
         kRefused},
    };
    for (const tCase& test : cases) {
        // Made anew for each case and destroyed only after the checks, so the journal holds
        // nothing of other cases and no deletes from the rig's own teardown.
        tRig rig;
        test.act(rig);
        EXPECT_THAT(rig.status, HasCode(test.code)) << test.what;
        EXPECT_EQ(livingSupervisors(), test.living) << test.what;
        // A supervisor that was taken down was released first, with a clean status.
        EXPECT_THAT(journal.calls, testing::Each(testing::Not(testing::HasSubstr("dirty")))) << test.what;
        // This holds for cases where a supervisor was initialized and then dropped. Its delete is
        // the last entry, so its release must be the one before. With "an ID twice" the supervisor
        // lives on and has neither.
        if (std::ranges::count(journal.calls, "1 initialize") && !test.living) {
            EXPECT_EQ(journal.calls.end()[-2], "1 release") << test.what;
        }
    }
}

TEST_F(RuntimeTest, aSupervisorMayDriveAnotherRuntimeButNotItsOwn)
{
    const uint32_t id = add(1);
    iRuntime* other = tRuntimeFactory::createRuntime(status);
    journal.otherRuntime = other;
    // The supervisor calls the other runtime while its own is still inside control, and gets an
    // answer.
    runtime->control({id, kAskOtherRuntimeOpcode}, nullptr, nullptr, status);
    EXPECT_THAT(status, IsOk());

    journal.otherRuntime = runtime;
    // Here the call comes back into the runtime that is making it. It is refused with an error
    // that reaches the caller through the same status, where waiting for the runtime would never
    // end.
    runtime->control({id, kAskOtherRuntimeOpcode}, nullptr, nullptr, status);
    EXPECT_THAT(status, HasCode(kStatusRuntimeBusy));
    // The test's status still holds the expected kStatusRuntimeBusy, so the other runtime is
    // destroyed with a status of its own.
    tStatus2 dropped;
    tRuntimeFactory::destroyRuntime(other, dropped);
}

TEST_F(RuntimeTest, aRemovedPrimitiveIsTakenDownAndItsIDIsFree)
{
    add(1);
    const uint32_t removed = add(2);
    runtime->reserve(status);
    runtime->commit(status);
    journal.calls.clear();
    changes->removePrimitive(removed, tEnvironmentID(), status);
    apply();
    // The removed primitive goes through the whole way down from committed, while the one with
    // value 1 gets no call at all.
    EXPECT_THAT(journal.calls, ElementsAre("2 control 4", "2 cleanup", "2 release", "2 delete"));
    runtime->control({removed, kControlCommit}, nullptr, nullptr, status);
    EXPECT_THAT(status, HasCode(kStatusPrimitiveNotFound));

    status.clear();
    // The freed ID is named directly, without asking allocatePrimitiveID for one. Had the runtime
    // kept anything under it, this would end in kStatusPrimitiveExists.
    changes->addPrimitive(settingsFor(removed, 3), kSupervisor, tEnvironmentID(), status);
    apply();
    EXPECT_THAT(status, IsOk());
}

TEST(ChangeList, keepsClonesAndTravelsAsAnObject)
{
    tStatus2 status;
    iRuntimeSpecificationChangeList* list = tRuntimeSpecificationChangeListFactory::createChangeList(status);
    tFakeSettings settings = settingsFor(5, 7);
    tEnvironmentID remote;
    remote.first = 2;
    remote.kind = kEnvironmentRemote;
    remote.setHostname("faraway", status);
    list->addPrimitive(settings, kSupervisor, remote, status);
    list->removePrimitive(6, tEnvironmentID(), status);
    // The same settings object is changed and used again after the add. Below, the first change
    // must still hold 7 and the last one 8, not 9, which shows that the list keeps its own copies.
    settings.value = 8;
    list->updatePrimitive(settings, tEnvironmentID(), 1, status);
    settings.value = 9;
    ASSERT_THAT(status, IsOk());

    tGrowableControlParameterBlock block(16, status);
    // The list is written as an object with its class, so that readObject can make one again
    // knowing only the interface.
    block.writeObject(*list, status.code());
    const auto copy = block.readObject<iRuntimeSpecificationChangeList>(status.code());
    ASSERT_THAT(status, IsOk());
    // The list and its copy go through the same checks, so whatever is lost on the way through the
    // bytes shows as a difference from the original.
    for (const iRuntimeSpecificationChangeList* read : {list, copy.get()}) {
        const auto& changes = read->getChanges();
        ASSERT_EQ(changes.size(), 3u);
        EXPECT_EQ(changes[0].kind, tRuntimeSpecificationChange::tKind::add);
        EXPECT_EQ(changes[0].primitiveID, 5u);
        EXPECT_EQ(nQBLYX100::classCast<tFakeSettings>(changes[0].settings.get())->value, 7u);
        EXPECT_EQ(changes[0].supervisorClassName, kSupervisor);
        EXPECT_EQ(changes[0].environment.first, 2u);
        EXPECT_TRUE(changes[0].environment.isRemote());
        EXPECT_EQ(changes[0].environment.getHostname(), "faraway");
        EXPECT_EQ(changes[1].kind, tRuntimeSpecificationChange::tKind::remove);
        EXPECT_EQ(changes[1].primitiveID, 6u);
        // A removal needs only the ID, so its settings stay null, and they must be null after
        // reading as well.
        EXPECT_EQ(changes[1].settings, nullptr);
        EXPECT_EQ(changes[2].kind, tRuntimeSpecificationChange::tKind::update);
        EXPECT_EQ(nQBLYX100::classCast<tFakeSettings>(changes[2].settings.get())->value, 8u);
        EXPECT_EQ(changes[2].updateFlags, 1u);
    }

    // A list cut short reads as nothing, with the end of the data.
    tStatus2 cut;
    // One byte less cuts only the end of the last change, yet the two complete ones are not
    // returned either: a reader gets the whole list or null. It ends in an error here, not in the
    // warning that reading a plain number gives.
    tReconstructedControlParameterBlock shorter(block.getBufferPtr(), block.getBufferSize() - 1, cut);
    EXPECT_EQ(shorter.readObject<iRuntimeSpecificationChangeList>(cut.code()), nullptr);
    EXPECT_THAT(cut, HasCode(kStatusEndOfData));
    tRuntimeSpecificationChangeListFactory::destroyChangeList(list, status);
    EXPECT_EQ(list, nullptr);
}

TEST(Runtime, runsOutOfMemoryCleanly)
{
    // There is no rig here to clear the journal, so the test does it, and no refusal from an
    // earlier test can mix with the failed allocations.
    journal = tJournal();
    nTest::failEachAllocation([] {
        tStatus2 status;
        iRuntime* runtime = tRuntimeFactory::createRuntime(status);
        iRuntimeSpecificationChangeList* list = tRuntimeSpecificationChangeListFactory::createChangeList(status);
        // Either factory may have failed and left a null pointer, which must not be called
        // through. After that each step gets the same status, and an error simply travels through
        // the rest.
        if (runtime && list) {
            const uint32_t id = runtime->allocatePrimitiveID(status);
            list->addPrimitive(settingsFor(id, 1), kSupervisor, tEnvironmentID(), status);
            runtime->applyChangeList(*list, status);
            runtime->reserve(status);
            runtime->commit(status);
        }
        // The teardown runs after failures too, with a clean status of its own, so that each run
        // gives back what it made before the next begins.
        tStatus2 teardown;
        tRuntimeSpecificationChangeListFactory::destroyChangeList(list, teardown);
        tRuntimeFactory::destroyRuntime(runtime, teardown);
        // The merge takes in what the teardown reported, so the code returned speaks for the whole
        // run.
        status.merge(teardown);
        return status.code();
    });
}

} // namespace
} // namespace nQBTEV110
