// The device-topography reference on the sample machine: it holds at most one count of one device in the topography
// cache, gives it back exactly once, and never gives back a count it does not hold.

#include "source/skwFacade/tDeviceTopographyReference.h"

#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/tTopographyCache.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <utility>

namespace nQBSKW230 {
namespace {

using nQBSIM::kernelService;
using nTest::HasCode;
using nTest::IsOk;

const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;
// A device the sample machine does not have. One test adds it later to see a failed registration
// succeed.
const tGUID kUnknown = tPlainGUID{0xDEAD0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};

// The cache and the kernel-side service are shared by the whole process, so a count that a test
// left behind would still be there for the next one. The fixture installs the sample machine
// before each test, and held() lets a test see the counts from outside the reference.
class DeviceTopographyReference : public testing::Test
{
protected:
    DeviceTopographyReference() { EXPECT_EQ(qbsim_installSampleMachine(), 0); }

    /// How many references the cache counts for the device; 0 when it has no entry for it.
    static uint32_t held(const tGUID& device)
    {
        tTopographyCache& cache = processWide<tTopographyCache>();
        // An acquire asks the service for a description only when it has to build the entry. An
        // unchanged call count afterwards therefore shows that somebody held the device already.
        const size_t before = kernelService().calls().count("getTopographyDescription");
        tStatus2 status;
        const tTopographyCacheEntry* entry = cache.acquire(device, status);
        const bool wasCached = kernelService().calls().count("getTopographyDescription") == before;
        // The probe's own reference is taken off: with two holders the entry counts 3 and the
        // result is 2. An entry that was built just now has no other holder and gives 0.
        const uint32_t count = entry && wasCached ? entry->references - 1 : 0;
        // Without this the probe would itself keep the device in the cache and falsify the next
        // answer.
        if (entry)
            cache.release(device, status);
        return count;
    }
};

TEST_F(DeviceTopographyReference, holdsOneCountWhateverHowOftenItIsSetToTheSameDevice)
{
    tStatus2 status;
    {
        tDeviceTopographyReference first;
        first.setDevice(kDigitizer, status);
        // If the repeated call acquired again, the expectation below would find 2, and the single
        // release at the end of the scope would leave one count behind.
        first.setDevice(kDigitizer, status);
        EXPECT_TRUE(first.isRegistered());
        EXPECT_EQ(held(kDigitizer), 1u);
        {
            tDeviceTopographyReference second;
            second.setDevice(kDigitizer, status);
            EXPECT_EQ(held(kDigitizer), 2u);
        }
        EXPECT_EQ(held(kDigitizer), 1u) << "the entry outlives the second holder";
    }
    EXPECT_EQ(held(kDigitizer), 0u);
    EXPECT_THAT(status, IsOk());
}

TEST_F(DeviceTopographyReference, theNullGUIDLeavesTheDeviceHeld)
{
    tStatus2 status;
    tDeviceTopographyReference reference;
    reference.setDevice(kDigitizer, status);
    // A null GUID is no request to let go: the reference keeps both the device and its count.
    reference.setDevice(tGUID(), status);
    EXPECT_EQ(reference.device(), kDigitizer);
    EXPECT_EQ(held(kDigitizer), 1u);
}

TEST_F(DeviceTopographyReference, movingToAnotherDeviceGivesTheFirstBackEvenWhenTheSecondFails)
{
    tStatus2 status;
    tDeviceTopographyReference reference;
    reference.setDevice(kDigitizer, status);
    reference.setDevice(kGenerator, status);
    EXPECT_EQ(held(kDigitizer), 0u);
    EXPECT_EQ(held(kGenerator), 1u);

    // The old count goes back before the outcome for the new device is known. After the failure
    // the reference names the unknown device but holds no count for it.
    reference.setDevice(kUnknown, status);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));
    EXPECT_EQ(held(kGenerator), 0u);
    EXPECT_FALSE(reference.isRegistered());
    EXPECT_EQ(reference.device(), kUnknown);

    // A copy of a sample device under the missing ID, so that its topography class is one that can
    // be built.
    nQBSIM::tKernelDevice late = nQBSIM::sampleMachineDevices().front().device;
    late.id = kUnknown.value();
    ASSERT_EQ(kernelService().addDevice(late), 0);
    // The error of the failed attempt is still in the status, and setDevice would do nothing under
    // it.
    status.clear();
    // The device is the one the reference already names, so the shortcut for an unchanged device
    // must also ask whether a count is held.
    reference.setDevice(kUnknown, status);
    EXPECT_TRUE(reference.isRegistered()) << "the next call for the same device tries again";
    EXPECT_EQ(held(kUnknown), 1u);
}

TEST_F(DeviceTopographyReference, anErrorInTheCallersStatusChangesNothing)
{
    tStatus2 status;
    tDeviceTopographyReference reference;
    reference.setDevice(kDigitizer, status);
    tStatus2 failed(kStatusTimeout);
    // The error is looked at before anything is given back; otherwise the digitizer would be lost
    // without the generator being gained.
    reference.setDevice(kGenerator, failed);
    EXPECT_EQ(reference.device(), kDigitizer);
    EXPECT_EQ(held(kDigitizer), 1u);
    EXPECT_EQ(held(kGenerator), 0u);
}

TEST_F(DeviceTopographyReference, aWarningDoesNotStopTheCountFromBeingHeldAndGivenBack)
{
    {
        // A warning is a nonzero status but no error, so a test for nonzero in place of isError
        // would skip the registration here.
        tStatus2 warned(kWarningEndOfData);
        tDeviceTopographyReference reference;
        reference.setDevice(kDigitizer, warned);
        EXPECT_TRUE(reference.isRegistered());
        EXPECT_EQ(held(kDigitizer), 1u);
    }
    EXPECT_EQ(held(kDigitizer), 0u);
}

TEST_F(DeviceTopographyReference, releaseGivesTheCountBackUnderAnErrorAndKeepsTheDevice)
{
    tStatus2 status;
    tDeviceTopographyReference reference;
    reference.setDevice(kDigitizer, status);
    tStatus2 failed(kStatusTimeout);
    // The cache ignores a release under an error, so the reference must not pass the caller's
    // status on to it. The caller's error also has to come through unchanged.
    reference.release(failed);
    EXPECT_THAT(failed, HasCode(kStatusTimeout));
    EXPECT_FALSE(reference.isRegistered());
    EXPECT_EQ(reference.device(), kDigitizer);
    EXPECT_EQ(held(kDigitizer), 0u);

    reference.release(status);
    EXPECT_THAT(status, IsOk()) << "a second release has nothing to give back";
}

TEST_F(DeviceTopographyReference, aMoveHandsTheCountOverAndItIsGivenBackOnce)
{
    tStatus2 status;
    tDeviceTopographyReference original;
    original.setDevice(kDigitizer, status);
    {
        tDeviceTopographyReference moved(std::move(original));
        // The moved-from object is read on purpose. It must be left unregistered and with a null
        // device, or its destructor would give the same count back a second time.
        EXPECT_FALSE(original.isRegistered());
        EXPECT_TRUE(original.device().isNull());
        EXPECT_EQ(held(kDigitizer), 1u);

        tDeviceTopographyReference other;
        other.setDevice(kGenerator, status);
        // Two things happen here: the generator's count goes back to the cache, and the
        // digitizer's changes hands without an acquire or a release, so it stays at 1.
        other = std::move(moved);
        EXPECT_EQ(held(kGenerator), 0u) << "the assigned-to reference gives its own count back";
        EXPECT_EQ(other.device(), kDigitizer);
        EXPECT_EQ(held(kDigitizer), 1u);
    }
    // Both `other` and `moved` are gone by now and `original` still lives, yet the one count was
    // returned exactly once.
    EXPECT_EQ(held(kDigitizer), 0u);
}

TEST_F(DeviceTopographyReference, aReferenceThatNeverHeldAnythingGivesNothingBack)
{
    // The all-zero GUID is a device like any other to the cache, and another holder holds it here.
    nQBSIM::tKernelDevice zero = nQBSIM::sampleMachineDevices().front().device;
    zero.id = {};
    ASSERT_EQ(kernelService().addDevice(zero), 0);
    tStatus2 status;
    // This holder owns the single count of the all-zero device. A reference that released its
    // default device on destruction would take that count away, and held() would then find 0.
    tCachedTopography other(tGUID(), status);
    ASSERT_TRUE(other);
    {
        const tDeviceTopographyReference reference;
    }
    EXPECT_EQ(held(tGUID()), 1u);
}

} // namespace
} // namespace nQBSKW230
