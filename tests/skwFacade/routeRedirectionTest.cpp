// The facade's route redirection decision over the redirection levels and the kinds of device, with the questions it
// asks the kernel-side service on the way.

#include "source/skwFacade/routeRedirection.h"

#include "tests/skwFacade/terminalRequestMachine.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using namespace nTest;
using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr const char* kSimulated = "isSimulatedDevice";
constexpr const char* kPair = "shouldRedirectDevicePair";
constexpr const char* kChassis = "isCompactChassisDevice";

class RouteRedirection : public tTerminalRequestMachine
{
protected:
    static std::vector<std::string> deviceQueries() { return kernelCallsOf({kSimulated, kPair, kChassis}); }
};

TEST_F(RouteRedirection, followsTheLevelAndWhatTheDevicesAre)
{
    const tGUID coordinatorOnly = coordinatorDevice("CoDev1");
    const tGUID& digitizer = kDigitizer;
    const tGUID& generator = kGenerator;
    // A digitizer and a request board share no line, so the kernel-side service sends their routes to the
    // coordinator at level 1; the digitizer and the generator share the trigger lines.
    const tGUID& lone = kRequestBoard;
    const tGUID& simulated = kSimulatedBoard;
    const tGUID& chassis = kChassisModule;
    struct tCase
    {
        int32_t level;
        int32_t simulatedLevel;
        tGUID source;
        tGUID destination;
        bool redirected;
        std::vector<std::string> asked;
    };
    const tCase cases[] = {
        {0, 0, digitizer, generator, false, {}},
        {0, 1, coordinatorOnly, coordinatorOnly, false, {}},
        {0, 0, kNobodysDevice, digitizer, false, {}},
        // Any other level hands devices that the runtime does not know to the coordinator, asking nothing.
        {-1, 0, coordinatorOnly, coordinatorOnly, true, {}},
        {-1, 0, kNobodysDevice, digitizer, true, {}},
        {-1, 0, digitizer, generator, false, {kSimulated, kSimulated}},
        {1, 0, digitizer, coordinatorOnly, true, {}},
        {2, 0, coordinatorOnly, digitizer, true, {}},
        {4, 0, digitizer, generator, false, {kSimulated, kSimulated}},
        // Level 1: the kernel-side service decides for the pair.
        {1, 0, digitizer, generator, false, {kSimulated, kSimulated, kPair}},
        {1, 0, digitizer, lone, true, {kSimulated, kSimulated, kPair}},
        {1, 0, simulated, lone, false, {kSimulated}},
        {1, 1, simulated, lone, true, {kPair}},
        // Level 2: everything but a compact chassis.
        {2, 0, digitizer, generator, true, {kSimulated, kSimulated, kChassis, kChassis}},
        {2, 0, digitizer, chassis, false, {kSimulated, kSimulated, kChassis, kChassis}},
        {2, 0, chassis, digitizer, false, {kSimulated, kSimulated, kChassis}},
        {2, 0, simulated, digitizer, false, {kSimulated}},
        {2, 1, chassis, chassis, false, {kChassis}},
        // Level 3: everything but a simulated device, unless simulated devices may go too.
        {3, 0, digitizer, generator, true, {kSimulated, kSimulated}},
        {3, 0, digitizer, digitizer, true, {kSimulated, kSimulated}},
        {3, 0, digitizer, simulated, false, {kSimulated, kSimulated}},
        {3, 2, simulated, digitizer, false, {kSimulated}},
        {3, 1, simulated, digitizer, true, {}},
    };
    for (const tCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "level " << row.level << ", simulated level " << row.simulatedLevel << ", "
                                        << row.source.toString() << " to " << row.destination.toString());
        useRedirectionLevels(row.level, row.simulatedLevel);
        nQBSIM::kernelService().calls().start();
        tStatus2 status;
        EXPECT_EQ(isRedirectedRoute(row.source, row.destination, status), row.redirected);
        EXPECT_THAT(status, IsOk());
        EXPECT_THAT(deviceQueries(), ElementsAreArray(row.asked));
    }
}

TEST_F(RouteRedirection, asksNothingOnceTheStatusHoldsAnError)
{
    useRedirectionLevels(3);
    tStatus2 failed(kStatusTimeout);
    EXPECT_FALSE(isRedirectedRoute(kDigitizer, kGenerator, failed));
    EXPECT_THAT(failed, HasCode(kStatusTimeout));

    // A query that fails ends the questions; the caller learns why from the status.
    useRedirectionLevels(2);
    nQBSIM::kernelService().calls().start();
    nQBSIM::kernelService().calls().fail(kSimulated, kStatusTimeout);
    tStatus2 status;
    isRedirectedRoute(kDigitizer, kGenerator, status);
    EXPECT_THAT(status, HasCode(kStatusTimeout));
    EXPECT_THAT(deviceQueries(), ElementsAreArray({kSimulated}));
}

TEST_F(RouteRedirection, theDeviceTestsAskNothingForTheNullDevice)
{
    tStatus2 status;
    EXPECT_FALSE(isSimulatedDeviceQuery(tGUID(), status));
    EXPECT_FALSE(shouldRedirectDevicePairQuery(kDigitizer, tGUID(), status));
    EXPECT_FALSE(shouldRedirectDevicePairQuery(tGUID(), kRequestBoard, status));
    EXPECT_THAT(deviceQueries(), IsEmpty());

    EXPECT_TRUE(isSimulatedDeviceQuery(kSimulatedBoard, status));
    EXPECT_TRUE(shouldRedirectDevicePairQuery(kDigitizer, kRequestBoard, status));
    EXPECT_THAT(status, IsOk());
    tStatus2 failed(kStatusTimeout);
    EXPECT_FALSE(isSimulatedDeviceQuery(kSimulatedBoard, failed));
    EXPECT_THAT(deviceQueries(), ElementsAreArray({kSimulated, kPair}));
}

TEST(CompactChassis, knowsTheNamesThatCompactChassisServeUnderTheirBaseNames)
{
    for (const auto& [name, suffixed] : std::vector<std::pair<std::string_view, bool>>{
             {"PFI0HF", true}, {"xHF", true}, {"HF", false}, {"PFI0hf", false}, {"PFI0", false}})
        EXPECT_EQ(hasHFSuffix(name), suffixed) << name;
}

TEST(CompactChassis, asksTheKernelSideServiceWhetherADeviceIsACompactChassis)
{
    using nQBSIM::kernelService;
    kernelService().reset();
    const tPlainGUID chassis{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 7}};
    const tPlainGUID board{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 8}};
    nQBSIM::tKernelDevice device{chassis, "nTest::tChassis"};
    device.compactChassis = true;
    ASSERT_EQ(kernelService().addDevice(device), 0);
    ASSERT_EQ(kernelService().addDevice({board, "nTest::tBoard"}), 0);

    tStatus2 status;
    EXPECT_TRUE(deviceIsCompactChassis(chassis, status));
    EXPECT_FALSE(deviceIsCompactChassis(board, status));
    EXPECT_THAT(status, IsOk());
    kernelService().calls().start();
    EXPECT_FALSE(deviceIsCompactChassis(tGUID(), status));
    tStatus2 failed(-1);
    EXPECT_FALSE(deviceIsCompactChassis(chassis, failed));
    EXPECT_THAT(kernelService().calls().calls(), testing::IsEmpty());
}

} // namespace
} // namespace nQBSKW230
