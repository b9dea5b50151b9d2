// The terminal tests of the redirection decisions.

#include "source/zuna-interop/redirect/helpers.h"

#include "simulator/kernel/kernelService.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::IsOk;

TEST(RedirectHelpers, knowsTheNamesThatCompactChassisServeUnderTheirBaseNames)
{
    for (const auto& [name, suffixed] : std::vector<std::pair<std::string_view, bool>>{
             {"PFI0HF", true}, {"xHF", true}, {"HF", false}, {"PFI0hf", false}, {"PFI0", false}})
        EXPECT_EQ(hasHFSuffix(name), suffixed) << name;
}

TEST(RedirectHelpers, asksTheKernelSideServiceWhetherADeviceIsACompactChassis)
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
