// The topography cache against the simulated kernel-side service: one description and one object per device while it
// is held, nothing left behind by a failed build, the counting rules of release, and the table's growth.

#include "source/skwFacade/tTopographyCache.h"

#include "platform/vos/faults.h"
#include "simulator/kernel/kernelService.h"
#include "source/common/tProcessWide.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <thread>

namespace nQBSKW230 {
namespace {

using nQBSIM::kernelService;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::ElementsAre;

// Compared by address throughout, so its contents do not matter; it lives in static storage and
// outlasts any entry.
const tTopographyInformation kEmptyRecord{};

/// What the test classes below have been through.
struct tClassEvents
{
    // Constructors count up and destructors count down, so 0 after a test step means that no
    // topography was leaked or is still held. These are plain integers, so objects used by several
    // threads must be created, prepared and destroyed under one lock.
    int alive = 0;
    int prepared = 0;
    // The code that prepare() raises, with 0 for success; the next member does the same for
    // getTopographyInformation().
    int32_t prepareFailure = 0;
    int32_t recordFailure = 0;
};
tClassEvents events;

/// A topography class of the current interface, whose objects share one empty record.
class tCountingTopography : public tDerives<tCountingTopography, iReferenceCountingTopography>
{
public:
    static constexpr tClassID ___classID{"nTest::tCacheCountingTopography"};

    tCountingTopography() { ++events.alive; }
    // Copies have to be counted as well, because the destructor counts down for every object
    // however it was made.
    tCountingTopography(const tCountingTopography& other) : tDerives(other) { ++events.alive; }
    tCountingTopography& operator=(const tCountingTopography&) = default;
    ~tCountingTopography() override { --events.alive; }

    void prepare(int32_t& status) override
    {
        ++events.prepared;
        setError(status, events.prepareFailure);
    }
    void reserved() override {}
    const tTopographyInformation* getTopographyInformation(int32_t& status) override
    {
        setError(status, events.recordFailure);
        // Gives no record along with the error, so a cache that overlooked the status would be
        // left with a null pointer.
        return isError(status) ? nullptr : &kEmptyRecord;
    }
    tObject* clone(int32_t& status) const override { return cloneByAssignment(*this, status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}
};
const tClassRegistration<tCountingTopography> countingClass;

/// A topography class of the older interface, which has no `prepare`.
class tPlainTopography : public tDerives<tPlainTopography, nQBSKW210::iTopography>
{
public:
    static constexpr tClassID ___classID{"nTest::tCachePlainTopography"};

    tPlainTopography() { ++events.alive; }
    tPlainTopography(const tPlainTopography& other) : tDerives(other) { ++events.alive; }
    tPlainTopography& operator=(const tPlainTopography&) = default;
    ~tPlainTopography() override { --events.alive; }

    const tTopographyInformation* getTopographyInformation(int32_t&) override { return &kEmptyRecord; }
    tObject* clone(int32_t& status) const override { return cloneByAssignment(*this, status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}
};
const tClassRegistration<tPlainTopography> plainClass;

// Counts its objects too, so that a test can see whether the cache destroys an object it created
// and then found to be of the wrong kind.
class tNotATopography : public tDerives<tNotATopography, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nTest::tCacheNotATopography"};

    tNotATopography() { ++events.alive; }
    ~tNotATopography() override { --events.alive; }

    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}
};
const tClassRegistration<tNotATopography> notATopographyClass;

// The number goes into both the first field and the last two bytes, so different numbers give
// different IDs. For 300 = 0x12C the first field is 0xCAC0E12C and the last bytes are 0x01, 0x2C.
tGUID deviceNumber(uint32_t n)
{
    return tPlainGUID{0xCAC0E000u + n, 0x0003, 0x4000, {0x80, 0, 0, 0, 0, 0, uint8_t(n >> 8), uint8_t(n)}};
}

const tGUID kDevice = deviceNumber(1);

// Works on the process-wide cache that the facade uses as well, with a service that has no devices
// until a test adds them. Each test must give back what it acquires, since the fixture does not
// empty the cache.
class TopographyCache : public testing::Test
{
protected:
    TopographyCache()
    {
        kernelService().reset();
        // Clearing the counters assumes that no object of the test classes is alive; one destroyed
        // later would bring `alive` below 0.
        events = {};
    }

    static nQBSIM::tKernelDevice device(const tGUID& id,
                                        std::string_view className = tCountingTopography::___classID.name)
    {
        nQBSIM::tKernelDevice device;
        device.id = id.value();
        device.topographyClass = className;
        device.vertexCount = 2;
        return device;
    }

    // ASSERT_EQ needs a function that returns void, and on failure it leaves only this function,
    // not the calling test.
    static void add(const nQBSIM::tKernelDevice& device) { ASSERT_EQ(kernelService().addDevice(device), 0); }

    static size_t descriptions() { return kernelService().calls().count("getTopographyDescription"); }

    tTopographyCache& cache = processWide<tTopographyCache>();
};

TEST_F(TopographyCache, sharesOneEntryPerDeviceUntilItsLastReleaseAndThenBuildsItAgain)
{
    nQBSIM::tKernelDevice described = device(kDevice);
    described.deviceMask = 0x6;
    described.attributes = {1, 2, 3, 4, 5, 6};
    described.topographyVersion = 0x01004011;
    described.partner = deviceNumber(2).value();
    described.partnerTerminals = {{3, 4}};
    described.associatedDevices = {deviceNumber(3).value()};
    add(described);

    tStatus2 status;
    const tTopographyCacheEntry* first = cache.acquire(kDevice, status);
    const tTopographyCacheEntry* second = cache.acquire(kDevice, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_NE(first, nullptr);
    // Holders share one address, and the second acquire neither asked the service again nor
    // prepared the object a second time; it only raised the count.
    EXPECT_EQ(second, first);
    EXPECT_EQ(descriptions(), 1u);
    EXPECT_EQ(events.prepared, 1);
    EXPECT_EQ(first->references, 2u);
    EXPECT_EQ(first->description.className, "nTest::tCacheCountingTopography");
    EXPECT_EQ(first->wrapper.mask(), 0x6u);
    EXPECT_EQ(first->wrapper.information(), &kEmptyRecord);
    // The words are numbered from 1, so attribute(1) is the first element of the description's
    // list and attribute(6) the last.
    EXPECT_EQ(first->attribute(1), 1u);
    EXPECT_EQ(first->attribute(6), 6u);
    EXPECT_EQ(first->description.topographyVersion, 0x01004011u);
    EXPECT_EQ(first->description.partnerDevice, deviceNumber(2));
    EXPECT_THAT(first->description.partnerTerminals, ElementsAre(tPartnerTerminalPair{3, 4}));
    EXPECT_THAT(first->description.associatedDevices, ElementsAre(deviceNumber(3)));

    cache.release(kDevice, status);
    // One of two references is left, so the object must survive the first release.
    EXPECT_EQ(events.alive, 1);
    cache.release(kDevice, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(events.alive, 0) << "the last release destroys the object";

    ASSERT_NE(cache.acquire(kDevice, status), nullptr);
    // Nothing is remembered of a device after its last release, so a later acquire sees what the
    // service says then.
    EXPECT_EQ(descriptions(), 2u);
    cache.release(kDevice, status);
}

TEST_F(TopographyCache, usesAnObjectOfTheOlderInterfaceWithoutPreparingIt)
{
    add(device(kDevice, tPlainTopography::___classID.name));
    tStatus2 status;
    const tTopographyCacheEntry* entry = cache.acquire(kDevice, status);
    EXPECT_THAT(status, IsOk());
    ASSERT_NE(entry, nullptr);
    // The older interface gives its record without a preparing step, so the cache must find out
    // which interface the object has before it calls prepare().
    EXPECT_EQ(entry->wrapper.information(), &kEmptyRecord);
    cache.release(kDevice, status);
    EXPECT_EQ(events.alive, 0);
}

TEST_F(TopographyCache, aFailedBuildCachesNothingAndLeavesNoObject)
{
    struct tCase
    {
        const char* what;
        std::string_view className;
        int32_t expected;
        // A plain function pointer, so the lambdas below can capture nothing and act on the global
        // events and the service instead.
        void (*plan)();
    };
    const tCase cases[] = {
        {"no class of that name", "nTest::tNoSuchTopography", kStatusClassNotFound, [] {}},
        {"an object that is no topography", tNotATopography::___classID.name, kStatusWrongClass, [] {}},
        {"prepare fails", tCountingTopography::___classID.name, kStatusTimeout,
         [] { events.prepareFailure = kStatusTimeout; }},
        {"the record is refused", tCountingTopography::___classID.name, kStatusEndOfData,
         [] { events.recordFailure = kStatusEndOfData; }},
        {"the service fails", tCountingTopography::___classID.name, kStatusInvalidArgument,
         [] { kernelService().calls().fail("getTopographyDescription", kStatusInvalidArgument); }},
    };
    for (const tCase& failing : cases) {
        SCOPED_TRACE(failing.what);
        // The order matters: the resets come first, as they would otherwise wipe out the device
        // just added and the failure just planned.
        kernelService().reset();
        events = {};
        add(device(kDevice, failing.className));
        failing.plan();

        tStatus2 status;
        EXPECT_EQ(cache.acquire(kDevice, status), nullptr);
        EXPECT_THAT(status, HasCode(failing.expected));
        // In the middle three cases the object already exists when the build fails, so this checks
        // that the cache destroys it on the way out.
        EXPECT_EQ(events.alive, 0);

        // Takes back the planned failure of prepare() or of the record, so that the second attempt
        // can succeed.
        events = {};
        status.clear();
        cache.release(kDevice, status);
        EXPECT_THAT(status, IsOk()) << "nothing was cached to release";
        // The first two cases name a class that cannot work at any attempt, so only the others are
        // tried again.
        if (failing.className == tCountingTopography::___classID.name) {
            ASSERT_NE(cache.acquire(kDevice, status), nullptr) << "the next acquire builds afresh";
            // The failed attempt counts as one description and the new one as the second. That
            // also holds where the service itself failed, as its planned failure applies to a
            // single call.
            EXPECT_EQ(descriptions(), 2u);
            cache.release(kDevice, status);
        }
    }
}

TEST_F(TopographyCache, anUnknownDeviceAndTheAllZeroGUIDAreTheServicesToRefuse)
{
    tStatus2 status;
    EXPECT_EQ(cache.acquire(kDevice, status), nullptr);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));

    status.clear();
    // The cache gives the all-zero ID no special treatment and asks the service about it, which
    // refuses it here because no such device was added.
    EXPECT_EQ(cache.acquire(tGUID(), status), nullptr);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));
    EXPECT_EQ(descriptions(), 2u);
}

TEST_F(TopographyCache, doesNothingForACallerWhoseStatusHoldsAnError)
{
    add(device(kDevice));
    tStatus2 status(kStatusTimeout);
    EXPECT_EQ(cache.acquire(kDevice, status), nullptr);
    EXPECT_THAT(status, HasCode(kStatusTimeout));
    // The device exists and could be built, so it is the caller's error alone that stops the
    // acquire.
    EXPECT_EQ(descriptions(), 0u);
}

TEST_F(TopographyCache, aReleaseCountsOnlyWhatWasAcquiredAndNeverUnderAnError)
{
    add(device(kDevice));
    tStatus2 status;
    cache.release(kDevice, status);
    EXPECT_THAT(status, IsOk()) << "releasing a device that is not cached changes nothing";

    ASSERT_NE(cache.acquire(kDevice, status), nullptr);
    tStatus2 failed(kStatusTimeout);
    cache.release(kDevice, failed);
    EXPECT_THAT(failed, HasCode(kStatusTimeout));
    EXPECT_EQ(events.alive, 1) << "a release under an error gives nothing back";

    // The release under the error left the count at 1, so this one really gives it back, and the
    // one after it finds no entry and changes nothing.
    cache.release(kDevice, status);
    cache.release(kDevice, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(events.alive, 0);
}

TEST_F(TopographyCache, theScopedHoldGivesItsReferenceBackOnce)
{
    add(device(kDevice));
    tStatus2 status;
    {
        tCachedTopography held(kDevice, status);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->references, 1u);
        tStatus2 failed(kStatusTimeout);
        // The cache would ignore a release made with this status, so the hold uses another one and
        // leaves the caller's error as it was.
        held.release(failed);
        EXPECT_EQ(events.alive, 0) << "it releases with a status of its own";
        EXPECT_THAT(failed, HasCode(kStatusTimeout));
        EXPECT_FALSE(held);
    }
    {
        const tCachedTopography held(kDevice, status);
        // This time nothing is released by hand; the end of the scope alone must return the
        // reference.
        EXPECT_EQ(events.alive, 1);
    }
    EXPECT_EQ(events.alive, 0);
    EXPECT_THAT(status, IsOk());
}

TEST_F(TopographyCache, theHundredAndNinetyFourthDeviceGrowsTheTableAndEveryEntryIsStillFound)
{
    // One more than the 193 buckets the table starts with. The table grows when it would hold more
    // entries than buckets.
    constexpr uint32_t kDevices = 194;
    for (uint32_t n = 0; n < kDevices; ++n)
        add(device(deviceNumber(100 + n)));
    tStatus2 status;
    std::vector<const tTopographyCacheEntry*> entries;
    // The condition stops one short, so 193 devices are held when the bucket count is first
    // checked, and the last one is acquired separately.
    for (uint32_t n = 0; n + 1 < kDevices; ++n)
        entries.push_back(cache.acquire(deviceNumber(100 + n), status));
    EXPECT_EQ(cache.bucketCount(), 193u);
    entries.push_back(cache.acquire(deviceNumber(100 + kDevices - 1), status));
    // The entry that no longer fits brings the table to 389 buckets, a little over twice 193.
    EXPECT_EQ(cache.bucketCount(), 389u);
    ASSERT_THAT(status, IsOk());

    for (uint32_t n = 0; n < kDevices; ++n) {
        // The addresses are the same as before the growth. Holders keep pointers to entries, so
        // growing may rearrange the buckets but must not move the entries.
        EXPECT_EQ(cache.acquire(deviceNumber(100 + n), status), entries[n]);
        cache.release(deviceNumber(100 + n), status);
        // Two releases, one for the acquire just above and one for the reference taken while the
        // table was being filled.
        cache.release(deviceNumber(100 + n), status);
    }
    // One description per device in all, so no entry was lost in the growth and built a second
    // time.
    EXPECT_EQ(descriptions(), kDevices);
    EXPECT_EQ(events.alive, 0);
}

TEST_F(TopographyCache, aLockThatCouldNotBeMadeAtLoadIsReportedByEveryCall)
{
    platformCalls().start();
    platformCalls().fail("syncOpen", kStatusMemoryFull);
    // A cache of the test's own, since the process-wide one already has its lock. The failure
    // planned above meets the lock opened by this constructor.
    tTopographyCache broken;
    platformCalls().start();
    add(device(kDevice));

    tStatus2 status;
    EXPECT_EQ(broken.acquire(kDevice, status), nullptr);
    EXPECT_THAT(status, IsRaisedIn(kStatusMemoryFull, "source/skwFacade/tTopographyCache.cpp"));
    // Without this the release would show the error left by the acquire, whether or not it
    // reported one itself.
    status.clear();
    broken.release(kDevice, status);
    EXPECT_THAT(status, HasCode(kStatusMemoryFull));
    EXPECT_EQ(descriptions(), 0u);
}

TEST_F(TopographyCache, runsOutOfMemoryWithoutKeepingAnything)
{
    add(device(kDevice));
    nTest::failEachAllocation(
        [&] {
            tStatus2 status;
            // A failed acquire returns null and has taken no count, so there is something to
            // release only when it succeeds.
            if (cache.acquire(kDevice, status))
                cache.release(kDevice, status);
            return status.code();
        },
        [&](int32_t) { EXPECT_EQ(events.alive, 0); });
}

TEST_F(TopographyCache, threadsThatShareADeviceShareItsEntry)
{
    add(device(kDevice));
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                // Each round has a status of its own; one shared between threads would be a data
                // race, and an error left in it would stop the later rounds.
                tStatus2 status;
                // The hold ends with each round, so the last holder keeps removing the entry while
                // other threads ask for it. That puts the first build and the last release under
                // contention, not only the counting.
                tCachedTopography held(kDevice, status);
                if (!held || held->wrapper.information() != &kEmptyRecord)
                    ++failures;
            }
        });
    }
    // All threads must have ended before the plain event counters are read.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(events.alive, 0);
    // How often the entry is rebuilt depends on the timing, so no fixed number can be expected.
    // What must hold is that every description led to exactly one prepared object, with none built
    // twice by threads that met.
    EXPECT_EQ(descriptions(), static_cast<size_t>(events.prepared));
}

} // namespace
} // namespace nQBSKW230
