// The facade singleton's local operations on the sample machine: what it reads from the topography cache, what it
// passes to the kernel-side service, and the remotable facade of a host.

#include "source/skwFacade/tSKWFacade.h"

#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/tTopographyCache.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <functional>

namespace nQBSKW230 {
namespace {

using nQBSIM::kernelService;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// IsRaisedIn compares the source file recorded in the status as well as the code, so a test can
// tell an error raised by the facade itself from one passed up to it.
constexpr const char* kFacadeFile = "source/skwFacade/tSKWFacade.cpp";

const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;
// No test adds a device with this ID, so the service refuses it wherever it is used.
const tGUID kUnknown = tPlainGUID{0xDEAD0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};
// This device and the two after it are added by the fixture, each with a topography class defined
// below, to give records and copies that the sample boards do not offer.
const tGUID kDescribed = tPlainGUID{0xFACADE00, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
const tGUID kOlder = tPlainGUID{0xFACADE00, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
const tGUID kUncopyable = tPlainGUID{0xFACADE00, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};

/// Two records whose trailer flag is 0: one of the first format version that has the flag, one of the version before.
const uint32_t kTrailerFlag = 0;
// The flag is 0 because a format without the flag is reported as 1. An answer of 0 can then only
// have been read from the record.
const nQBSKW210::tTopographyVersionBlock kCurrentBlock{nQBSKW210::kVersionWithTrailerFlag, nullptr, &kTrailerFlag,
                                                       nullptr};
// One version too early, yet with a flag pointer that would deliver 0. The expected 1 shows that
// the version decides and that the pointer is not followed.
const nQBSKW210::tTopographyVersionBlock kOlderBlock{nQBSKW210::kVersionWithTrailerFlag - 1, nullptr, &kTrailerFlag,
                                                     nullptr};
// The braces zero all other members. The record keeps the block's address and no copy, so the
// block has to outlive it, as the constants above do.
tTopographyInformation recordWith(const nQBSKW210::tTopographyVersionBlock& block)
{
    tTopographyInformation record{};
    record.versionBlock = &block;
    return record;
}
const tTopographyInformation kCurrentRecord = recordWith(kCurrentBlock);
const tTopographyInformation kOlderRecord = recordWith(kOlderBlock);

// What the template below needs to know of a format: the name its class is registered under and
// the record its objects give out.
struct tCurrentFormat
{
    static constexpr tClassID ___classID{"nTest::tFacadeCurrentTopography"};
    static const tTopographyInformation* record() { return &kCurrentRecord; }
};

struct tOlderFormat
{
    static constexpr tClassID ___classID{"nTest::tFacadeOlderTopography"};
    static const tTopographyInformation* record() { return &kOlderRecord; }
};

// One body for two topography classes that differ only in name and record. The external form is
// left empty because these objects are created by class name and carry no data of their own.
template <class tFormat>
class tRecordTopography : public tDerives<tRecordTopography<tFormat>, iReferenceCountingTopography>
{
public:
    // Taken from the format so that each instantiation registers under a name of its own; with one
    // shared name the two could not be told apart.
    static constexpr tClassID ___classID = tFormat::___classID;

    void prepare(int32_t&) override {}
    void reserved() override {}
    const tTopographyInformation* getTopographyInformation(int32_t&) override { return tFormat::record(); }
    tObject* clone(int32_t& status) const override { return cloneByAssignment(*this, status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}
};
// Constructing these objects registers the classes, which has to be done before a device that
// names them is acquired, as the cache looks the class up by the name in the description.
const tClassRegistration<tRecordTopography<tCurrentFormat>> currentClass;
const tClassRegistration<tRecordTopography<tOlderFormat>> olderClass;

// Something that can be created by class name but is no topography. It serves as the wrong kind of
// copy for the class below.
class tPlainObject : public tDerives<tPlainObject, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nTest::tFacadePlainObject"};

    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}
};
const tClassRegistration<tPlainObject> plainObjectClass;

/// A topography whose copies are not topographies, so that none can be handed out.
class tUncopyableTopography : public tDerives<tUncopyableTopography, iReferenceCountingTopography>
{
public:
    static constexpr tClassID ___classID{"nTest::tFacadeUncopyableTopography"};

    void prepare(int32_t&) override {}
    void reserved() override {}
    const tTopographyInformation* getTopographyInformation(int32_t&) override { return &kCurrentRecord; }
    // The creation itself succeeds and leaves the status without an error, so only a check of the
    // returned object's type can notice that the copy is unusable.
    tObject* clone(int32_t& status) const override { return classOf<tPlainObject>().newInstance(status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}
};
const tClassRegistration<tUncopyableTopography> uncopyableClass;

// Fills in just what a build needs, namely the ID, the class name and a small vertex count. Tests
// that look at other parts of the description set them afterwards.
nQBSIM::tKernelDevice deviceOfClass(const tGUID& id, std::string_view className)
{
    nQBSIM::tKernelDevice device;
    device.id = id.value();
    device.topographyClass = className;
    device.vertexCount = 2;
    return device;
}

// Each test starts from a newly installed sample machine with three more devices. The facade, the
// cache and the service are process-wide, so an entry still held at the end of one test would show
// up in the next; several tests therefore end by asking isCached().
class SKWFacade : public testing::Test
{
protected:
    SKWFacade()
    {
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        nQBSIM::tKernelDevice described = deviceOfClass(kDescribed, tCurrentFormat::___classID.name);
        // A mask unlike the all-ones mask of the digitizer, so that a value read from the wrong
        // device or a default would be noticed.
        described.deviceMask = 0x5;
        // The second word has its top bit set to show how the accessors treat the sign: 0xFFFFFFFE
        // comes back as -2 from getDeviceAttribute2.
        described.attributes = {11, 0xFFFFFFFE, 13, 14, 15, 16};
        described.partner = kGenerator.value();
        described.partnerTerminals = {{1, 2}, {3, 4}};
        described.associatedDevices = {kDigitizer.value(), kGenerator.value()};
        // The number under which one test enters a node into the device tree; it must stay the
        // same in both places.
        described.deviceTreeNode = 77;
        EXPECT_EQ(kernelService().addDevice(described), 0);
        EXPECT_EQ(kernelService().addDevice(deviceOfClass(kOlder, tOlderFormat::___classID.name)), 0);
        EXPECT_EQ(kernelService().addDevice(deviceOfClass(kUncopyable, tUncopyableTopography::___classID.name)), 0);
    }

    // Since a description is asked for once per build, this count tells how often the cache had to
    // build an entry.
    static size_t descriptions() { return kernelService().calls().count("getTopographyDescription"); }

    /// Whether the cache holds an entry for the device, without building one.
    static bool isCached(const tGUID& device)
    {
        // Acquiring a missing device does ask the service, so an unchanged count means that the
        // entry was there before. When it was not, the probe itself adds one to descriptions(),
        // and a test that checks both has to check descriptions() first.
        const size_t before = descriptions();
        tStatus2 status;
        const tCachedTopography entry(device, status);
        return entry && descriptions() == before;
    }

    tSKWFacade& facade = processWide<tSKWFacade>();
    // The same object seen through its remotable base, by which tests reach the operations that a
    // host offers to others.
    iSKWRemotableFacade& remotable = facade;
};

TEST_F(SKWFacade, isOneObjectForTheWholeProcess)
{
    EXPECT_EQ(&nQBSKW220::iSKWFacade::getSingleton(), &nQBSKW220::iSKWFacade::getSingleton());
    // The cast to the base is needed for the comparison, as a base part may lie at another address
    // than the whole object.
    EXPECT_EQ(&nQBSKW220::iSKWFacade::getSingleton(), static_cast<nQBSKW220::iSKWFacade*>(&facade));
}

TEST_F(SKWFacade, theLocalHostsRemotableFacadeIsTheSingletonsOwnPartAndIsNeverDeleted)
{
    tStatus2 status;
    {
        // Host number 0 stands for this machine whatever the name beside it says, so "elsewhere"
        // is not looked up.
        const tRemotableFacadeHandle local = getRemotableFacade(0, "elsewhere", status);
        EXPECT_EQ(local.get(), &remotable);
    }
    // The first handle has been destroyed by now. Had it deleted the singleton's part, this call
    // and the tests after it would work on a dead object.
    EXPECT_EQ(getRemotableFacade(0, "", status).get(), &remotable);
    EXPECT_THAT(status, IsOk());

    // Another host is reached through a network facade; when nothing answers there, there is none.
    EXPECT_EQ(getRemotableFacade(1, "127.0.0.1:1", status), nullptr);
    EXPECT_THAT(status, HasCode(kStatusRPCTransportFailure));

    tStatus2 failed(kStatusTimeout);
    // Even the local facade, which needs no connection, is withheld from a caller whose status
    // already holds an error.
    EXPECT_EQ(getRemotableFacade(0, "", failed), nullptr);
}

TEST_F(SKWFacade, readsTheDeviceAttributeWordsFromTheCacheAndGivesTheirFailureValues)
{
    tStatus2 status;
    EXPECT_EQ(remotable.getDeviceAttribute1(kDescribed, status), 11u);
    EXPECT_EQ(remotable.getDeviceAttribute2(kDescribed, status), -2);
    EXPECT_EQ(remotable.getDeviceAttribute3(kDescribed, status), 13);
    EXPECT_EQ(remotable.getDeviceAttribute4(kDescribed, status), 14u);
    EXPECT_EQ(remotable.getDeviceAttribute5(kDescribed, status), 15u);
    EXPECT_EQ(remotable.getDeviceAttribute6(kDescribed, status), 16u);
    EXPECT_THAT(status, IsOk());
    // Nobody else holds the device here, so each read builds the entry and drops it again: six
    // reads, six descriptions.
    EXPECT_EQ(descriptions(), 6u) << "each word is read under a reference of its own";
    EXPECT_FALSE(isCached(kDescribed));

    // The results are widened to 64 bits so that signed and unsigned words fit one table. A
    // failure value of -1 stays distinct from an unsigned 0xFFFFFFFF, which would arrive as
    // 4294967295.
    struct tCase
    {
        std::function<int64_t(tStatus2&)> read;
        int64_t failure;
    };
    const tCase cases[] = {
        {[&](tStatus2& s) { return remotable.getDeviceAttribute1(kUnknown, s); }, 0},
        {[&](tStatus2& s) { return remotable.getDeviceAttribute2(kUnknown, s); }, -1},
        {[&](tStatus2& s) { return remotable.getDeviceAttribute3(kUnknown, s); }, -1},
        {[&](tStatus2& s) { return remotable.getDeviceAttribute4(kUnknown, s); }, 0},
        {[&](tStatus2& s) { return remotable.getDeviceAttribute5(kUnknown, s); }, 0},
        {[&](tStatus2& s) { return remotable.getDeviceAttribute6(kUnknown, s); }, 0},
    };
    for (const tCase& failing : cases) {
        tStatus2 unknown;
        EXPECT_EQ(failing.read(unknown), failing.failure);
        EXPECT_THAT(unknown, HasCode(kStatusDriverDeviceGUIDNotFound));
        // Taken after the first read, which did ask the service, so that the comparison covers
        // only the read under the caller's error.
        const size_t before = descriptions();
        tStatus2 failed(kStatusTimeout);
        EXPECT_EQ(failing.read(failed), failing.failure);
        EXPECT_EQ(descriptions(), before) << "a caller's error asks nothing";
    }
}

TEST_F(SKWFacade, handsOutANewCopyOfTheTopographyEachTimeAndTheCacheKeepsItsOwn)
{
    tStatus2 status;
    // Held for the whole test, so that both copies come from one entry and the count of
    // descriptions can stay at 1.
    const tCachedTopography held(kDigitizer, status);
    tOwned<nQBSKW210::iTopography> first;
    tOwned<nQBSKW210::iTopography> second;
    uint32_t mask = 0;
    EXPECT_EQ(&remotable.getTopography(first, kDigitizer, mask, status), &first);
    remotable.getTopography(second, kDigitizer, mask, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    // Handing out the cached object itself would let the caller destroy it while the cache still
    // refers to it.
    EXPECT_NE(first.get(), held->topography);
    EXPECT_EQ(mask, 0xFFFFFFFFu);
    // The copy gives the very same record address as the cached object, so the record is shared
    // between them and not duplicated.
    EXPECT_EQ(first->getTopographyInformation(status.code()), held->wrapper.information())
        << "a copy answers without being prepared again";

    first.reset();
    second.reset();
    // The caller's copies are destroyed, but the cached object belongs to the entry and stays
    // until `held` lets go.
    EXPECT_TRUE(isCached(kDigitizer));
    EXPECT_EQ(descriptions(), 1u);
}

TEST_F(SKWFacade, handsOutNoTopographyWhenThereIsNoneOrItsCopyIsNoTopography)
{
    tStatus2 status;
    tOwned<nQBSKW210::iTopography> topography;
    uint32_t mask = 0;
    // The holder is filled first so that the failing call below has something to empty; a stale
    // topography must not be taken for the answer.
    remotable.getTopography(topography, kDigitizer, mask, status);
    ASSERT_TRUE(topography);

    remotable.getTopography(topography, kUnknown, mask, status);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));
    EXPECT_FALSE(topography) << "the holder is emptied";

    status.clear();
    remotable.getTopography(topography, kUncopyable, mask, status);
    EXPECT_THAT(status, IsRaisedIn(kStatusWrongClass, kFacadeFile));
    EXPECT_FALSE(topography);
    // The reference taken for the copying goes back on the failure path too; otherwise the entry
    // would stay in the cache for good.
    EXPECT_FALSE(isCached(kUncopyable));
}

TEST_F(SKWFacade, givesTheTopographyClassNameAndTheMask)
{
    tStatus2 status;
    std::string name;
    uint32_t mask = 0;
    remotable.getTopographyClassName(kDescribed, name, mask, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(name, "nTest::tFacadeCurrentTopography");
    EXPECT_EQ(mask, 0x5u);
    // Name and mask are copied to the caller before the reference is released, so they remain
    // valid although the entry is gone.
    EXPECT_FALSE(isCached(kDescribed));
}

TEST_F(SKWFacade, theTrailerFlagIsOneForAFormatThatPredatesIt)
{
    tStatus2 status;
    // The record has the flag in its format and the flag is 0, so this is a value read from the
    // topography.
    EXPECT_EQ(facade.getTopographyTrailerFlag(kDescribed, status), 0u);
    EXPECT_EQ(facade.getTopographyTrailerFlag(kOlder, status), 1u);
    EXPECT_EQ(facade.getTopographyTrailerFlag(kDigitizer, status), 1u);
    EXPECT_THAT(status, IsOk());
    EXPECT_FALSE(isCached(kDescribed));

    // The failure value 0 is also a legitimate flag, so a caller can tell the two apart only by
    // the status.
    EXPECT_EQ(facade.getTopographyTrailerFlag(kUnknown, status), 0u);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));
}

TEST_F(SKWFacade, copiesThePartnerTerminalsAndTheAssociatedDevices)
{
    tStatus2 status;
    tGUID partner;
    std::vector<tPartnerTerminalPair> pairs;
    // Both results are copies. The entry is dropped after each call, as the last line checks, and
    // references into it would dangle by then.
    remotable.getPartnerTerminals(kDescribed, partner, pairs, status);
    std::vector<tGUID> associated;
    remotable.getAssociatedDevices(kDescribed, associated, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(partner, kGenerator);
    EXPECT_THAT(pairs, ElementsAre(tPartnerTerminalPair{1, 2}, tPartnerTerminalPair{3, 4}));
    EXPECT_THAT(associated, ElementsAre(kDigitizer, kGenerator));
    EXPECT_FALSE(isCached(kDescribed));
}

TEST_F(SKWFacade, aCopyThatRunsOutOfMemoryIsReportedWhereItIsMade)
{
    tStatus2 holding;
    // With the entry held, the calls below need not build it, so the refused allocations are those
    // of the copying and must be reported from the facade's file. It has a status of its own
    // because each run below starts with a new one.
    const tCachedTopography held(kDescribed, holding);
    ASSERT_TRUE(held);
    nTest::failEachAllocation([&] {
        tStatus2 status;
        // The status and the results are created inside the run, so every run makes the same
        // allocations, starting from empty containers.
        tGUID partner;
        std::vector<tPartnerTerminalPair> pairs;
        remotable.getPartnerTerminals(kDescribed, partner, pairs, status);
        std::vector<tGUID> associated;
        remotable.getAssociatedDevices(kDescribed, associated, status);
        std::string name;
        uint32_t mask = 0;
        remotable.getTopographyClassName(kDescribed, name, mask, status);
        // A run in which no allocation was refused ends without an error and has no place of
        // origin to check.
        if (status.isError()) {
            EXPECT_THAT(status, IsRaisedIn(kStatusMemoryFull, kFacadeFile));
        }
        return status.code();
    });
}

TEST_F(SKWFacade, thisHostsTerminalsNeverChange)
{
    uint32_t counter = 41;
    // Both the counter and the status start with values of their own, so that resetting either one
    // would be noticed, not just an increment or an error.
    tStatus2 status(kWarningEndOfData);
    EXPECT_EQ(remotable.haveTerminalsChanged(counter, status), 0u);
    EXPECT_EQ(counter, 41u);
    EXPECT_THAT(status, HasCode(kWarningEndOfData));
}

TEST_F(SKWFacade, immediateConnectionsByIndexAreRefusedOnThisHost)
{
    tStatus2 status;
    remotable.connectImmediateByIndex(kDigitizer, 9, kDigitizer, 1, 0, status);
    // The error comes from the base class's source file: the refusal is what a remotable facade
    // does unless it overrides these two operations, and the local one does not.
    EXPECT_THAT(status, IsRaisedIn(kStatusSoftwareFault, "source/skwFacade/iSKWRemotableFacade.cpp"));
    status.clear();
    remotable.disconnectImmediateByIndex(kDigitizer, 9, kDigitizer, 1, status);
    EXPECT_THAT(status, IsRaisedIn(kStatusSoftwareFault, "source/skwFacade/iSKWRemotableFacade.cpp"));
    EXPECT_THAT(kernelService().connections(), IsEmpty());
    // Refused before the service is asked, so there is neither a connection to undo nor a call in
    // its log.
    EXPECT_THAT(kernelService().calls().calls(), IsEmpty());
}

TEST_F(SKWFacade, passesDeviceRequestsToTheKernelSideService)
{
    tStatus2 status;
    facade.deviceOperation(kDigitizer, status);
    EXPECT_EQ(facade.getTriggerBusMask(kDigitizer, status), 1u);
    // The service knows the device only by the number 77, and the facade looks that number up in
    // the device tree, so the node must exist before the call.
    ASSERT_EQ(nQBVOS::addDeviceTreeNode(77, {}), 0);
    int32_t found = 0;
    // The facade returns the address of the node as an integer, hence the cast of what the tree
    // itself finds.
    EXPECT_EQ(facade.getDeviceTreeNode(kDescribed, status),
              reinterpret_cast<uintptr_t>(nQBVOS::iDeviceTree::getDeviceTree().findNode(77, found)));
    // The tree is not part of the sample machine and outlives the test, so the node has to be
    // taken out again by hand.
    EXPECT_EQ(nQBVOS::removeDeviceTreeNode(77), 0);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(kernelService().deviceOperations(kDigitizer.value()), 1u);

    // The size of the whole log is compared, so that under the caller's error none of the three
    // requests may reach the service in any form.
    const size_t calls = kernelService().calls().calls().size();
    tStatus2 failed(kStatusTimeout);
    facade.deviceOperation(kDigitizer, failed);
    EXPECT_EQ(facade.getTriggerBusMask(kDigitizer, failed), 0u);
    EXPECT_EQ(facade.getDeviceTreeNode(kDescribed, failed), 0u);
    EXPECT_EQ(kernelService().calls().calls().size(), calls);

    facade.deviceOperation(kUnknown, status);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));
}

TEST_F(SKWFacade, findsAPathFromOneBoardToTheOtherOverASharedTriggerLine)
{
    // The vertex number is looked up in the first sample device's model and used for both boards,
    // so it relies on their start triggers having the same number.
    const uint32_t start = nQBSIM::sampleMachineDevices().front().model->vertexOf("StartTrigger");
    // Two ways to the same query: the host-taking form of the facade and the plain form of its
    // remotable part. Both must end in the same service call, which is why two calls are counted
    // at the end.
    const std::function<void(std::vector<tDeviceIdRecord>&, uint32_t&, tStatus2&)> queries[] = {
        [&](auto& path, auto& value, auto& status) {
            facade.queryTerminalPathOnHost1("", kDigitizer, start, kGenerator, start, path, value, status, 0);
        },
        [&](auto& path, auto& value, auto& status) {
            remotable.queryTerminalPath1(kDigitizer, start, kGenerator, start, path, value, status, 0);
        },
    };
    for (const auto& query : queries) {
        tStatus2 status;
        std::vector<tDeviceIdRecord> path;
        uint32_t value = 0;
        // Path, value and status are new for each way, so the second cannot pass on what the first
        // left behind.
        query(path, value, status);
        ASSERT_THAT(status, IsOk());
        ASSERT_THAT(path, SizeIs(4)) << "the start trigger, a trigger line on each board, the other start trigger";
        EXPECT_EQ(path.front(), (tDeviceIdRecord{kDigitizer, start}));
        EXPECT_EQ(path.back(), (tDeviceIdRecord{kGenerator, start}));
        EXPECT_EQ(path[1].device, kDigitizer);
        EXPECT_EQ(path[2].device, kGenerator);
        EXPECT_EQ(path[1].first, path[2].first) << "one trigger line, the same vertex on both boards";
        EXPECT_EQ(value, 2u) << "the service's count of switches";
    }
    EXPECT_EQ(kernelService().calls().count("queryTerminalPath1"), 2u);
    EXPECT_FALSE(isCached(kDigitizer)) << "the ends' topographies are held only while the query runs";
}

TEST_F(SKWFacade, aPathQueryFailsBeforeItIsSentWhenAnEndHasNoTopography)
{
    // Each end is made the unknown one in turn. With the unknown device second, the first end's
    // topography has been acquired by the time the query fails.
    for (const bool sourceIsUnknown : {true, false}) {
        tStatus2 status;
        std::vector<tDeviceIdRecord> path;
        uint32_t value = 0;
        facade.queryTerminalPath0(sourceIsUnknown ? kUnknown : kDigitizer, 9, sourceIsUnknown ? kDigitizer : kUnknown,
                                  9, path, value, status, 0);
        EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));
    }
    // Both topographies are needed before the query goes out, so the service sees only requests
    // for descriptions.
    EXPECT_EQ(kernelService().calls().count("queryTerminalPath0"), 0u);

    tStatus2 status;
    std::vector<tDeviceIdRecord> path;
    uint32_t value = 0;
    // Both devices exist on this machine, so a query that fell back to the local service would
    // succeed. The transport error and the empty count rule that out.
    facade.queryTerminalPathOnHost0("127.0.0.1:1", kDigitizer, 9, kGenerator, 9, path, value, status, 0);
    EXPECT_THAT(status, HasCode(kStatusRPCTransportFailure)) << "nothing answers at that host";
    EXPECT_EQ(kernelService().calls().count("queryTerminalPath0"), 0u);
}

} // namespace
} // namespace nQBSKW230
