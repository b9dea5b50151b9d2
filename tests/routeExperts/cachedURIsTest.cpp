// The URIs that settings keep for the coordinator: built once from the terminal, then read back as they are stored.

#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleMachine.h"
#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "source/runtimeTerminalOperation/tTerminalOperationPrimitiveSettings.h"
#include "source/terminalUtilities/terminalURIs.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsOk;

// The two GUIDs differ only in their last byte. The tests rely on the sample machine naming these
// devices Digitizer and Generator, because the expected URIs begin with those names.
constexpr tPlainGUID kDigitizer{0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
constexpr tPlainGUID kGenerator{0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
/// SampleClock of the sample boards.
constexpr tTerminalIdentifier kSampleClock{10, 0};

// Two of the tests reset the kernel service, so the machine is installed again before each test.
class CachedURIs : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test looks up names on a
    // machine that was not installed.
    void SetUp() override { ASSERT_EQ(qbsim_installSampleMachine(), 0); }
};

TEST_F(CachedURIs, aDestinationsNameIsBuiltOnceAndThenReadFromTheSettings)
{
    tStatus2 status;
    nQBSKW220::tRoutePrimitiveSettings settings;
    // Entry 0 arrives with a stored name and entry 1 with an empty one, so one list covers both
    // the kept and the built case.
    settings.setDestinations({kDigitizer, kGenerator}, {tTerminalIdentifier{1, 0}, kSampleClock}, {"/Kept/Name", ""},
                             {1, 1}, status, 0);
    ASSERT_THAT(status, IsOk());

    EXPECT_EQ(settings.fields().getCachedDestinationName(0, status), "/Kept/Name")
        << "a stored name is not built again";
    EXPECT_EQ(settings.fields().getCachedDestinationName(1, status), "/Generator/SampleClock");
    EXPECT_EQ(settings.destinationURI(1), "/Generator/SampleClock") << "kept in the overflow entry";
    // With the machine gone the name could not be built again; the kept one is what the second look gives.
    nQBSIM::kernelService().reset();
    // The failure expected here goes into a status of its own, so that the last look below still
    // starts from a clean one.
    tStatus2 rebuilding;
    std::string rebuilt;
    buildFullTerminalName(kGenerator, kSampleClock, rebuilt, rebuilding);
    // This proves that the machine is really gone. Without it the next look could pass by building
    // the name again.
    ASSERT_TRUE(rebuilding.isError());
    EXPECT_EQ(settings.fields().getCachedDestinationName(1, status), "/Generator/SampleClock");
    EXPECT_THAT(status, IsOk());
}

TEST_F(CachedURIs, aTerminalsURIIsBuiltOnceFromItsDeviceAndName)
{
    tStatus2 status;
    nQBSKW230::tTerminalOperationPrimitiveSettings settings;
    settings.setTerminalLists({kDigitizer, kGenerator}, {"Line3", "PXI_Trig1"}, status);
    ASSERT_THAT(status, IsOk());

    EXPECT_EQ(settings.fields().getCachedTerminalURI(1, status), "/Generator/PXI_Trig1");
    EXPECT_EQ(settings.terminalURI(1), "/Generator/PXI_Trig1");
    // This must come before the look at entry 0 below, which fills that entry.
    EXPECT_EQ(settings.terminalURI(0), "") << "only the entry asked for is built";
    EXPECT_EQ(settings.fields().getCachedTerminalURI(0, status), "/Digitizer/Line3");
    nQBSIM::kernelService().reset();
    EXPECT_EQ(settings.fields().getCachedTerminalURI(0, status), "/Digitizer/Line3");
    EXPECT_THAT(status, IsOk());
}

TEST_F(CachedURIs, anIndexBeyondTheListOrAnErrorStatusBuildsNothing)
{
    tStatus2 status;
    nQBSKW220::tRoutePrimitiveSettings route;
    nQBSKW230::tTerminalOperationPrimitiveSettings operation;
    EXPECT_EQ(route.fields().getCachedDestinationName(0, status), "");
    EXPECT_THAT(status, nTest::IsRaisedIn(kStatusInvalidArgument, "zuna-interop/redirect/helpers"));
    // The assignment inside the argument list clears the error of the look before, so the code
    // checked next belongs to this call.
    EXPECT_EQ(operation.fields().getCachedTerminalURI(3, status = {}), "");
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));

    operation.setTerminalLists({kDigitizer}, {"Line3"}, status = {});
    // Entry 0 exists and its device is installed, so the incoming error alone accounts for the
    // empty result.
    tStatus2 failed(-1);
    EXPECT_EQ(operation.fields().getCachedTerminalURI(0, failed), "");
    EXPECT_EQ(operation.terminalURI(0), "");
}

TEST_F(CachedURIs, aNameThatCannotBeBuiltIsNotKept)
{
    tStatus2 status;
    nQBSKW220::tRoutePrimitiveSettings settings;
    // The setter accepts the null GUID, and the error comes only when the name is asked for.
    settings.setDestination(tGUID(), {1, 0}, "", 1, status, 0);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(settings.fields().getCachedDestinationName(0, status), "");
    EXPECT_TRUE(status.isError()) << "no device of the null GUID";
    // The failed look leaves the entry empty, so no partial name can later pass for a stored one.
    EXPECT_EQ(settings.destinationURI(0), "");
}

} // namespace
} // namespace nQBSKW230
