// The runtime's devices: registration, look-ups in a session, and the change cookie.

#include "platform/runtime/tDeviceIdentifierManager.h"

#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBTEV120 {
namespace {

using namespace nQBVOS;
using nQBHASK100::tStatus2;
using nQBLYX100::tGUID;
using nTest::HasCode;
using nTest::IsOk;
using tManager = tDeviceIdentifierManager;

tGUID guidOf(uint32_t n)
{
    nQBLYX100::tPlainGUID plain;
    plain.data1 = 0x7E570000 + n;
    return plain;
}

/// A local session, closed at the end.
class DeviceIdentifierManagerTest : public testing::Test
{
protected:
    DeviceIdentifierManagerTest() { session = tManager::openRemoteSession("", status); }
    ~DeviceIdentifierManagerTest() override { tManager::closeRemoteSession(session, status); }

    tStatus2 status;
    tManager::tRemoteSession* session = nullptr;
};

TEST_F(DeviceIdentifierManagerTest, findsADeviceByGUIDAndByNameInAnyCase)
{
    registerSimulatedDevice("Digitizer", guidOf(1), status);
    registerSimulatedDevice("Generator", guidOf(2), status);
    ASSERT_NE(session, nullptr);

    tDeviceIdentifier byGUID(guidOf(2), status);
    tManager::queryDeviceIdentifierByDeviceGUID(session, byGUID, status);
    EXPECT_EQ(byGUID.getDeviceName(status), u"Generator");

    tDeviceIdentifier byName(u"dIGITIZER", status);
    tManager::queryDeviceIdentifierByDeviceName(session, byName, status);
    EXPECT_EQ(byName.getDeviceGUID(status), guidOf(1));
    EXPECT_EQ(byName.getDeviceName(status), u"Digitizer");
    EXPECT_THAT(status, IsOk());
}

TEST_F(DeviceIdentifierManagerTest, reportsWhatItCannotFind)
{
    registerSimulatedDevice("Digitizer", guidOf(1), status);

    tDeviceIdentifier unknownGUID(guidOf(99), status);
    tManager::queryDeviceIdentifierByDeviceGUID(session, unknownGUID, status);
    EXPECT_THAT(status, HasCode(kStatusDeviceIdentifierNotFound));
    EXPECT_EQ(unknownGUID.getDeviceName(status.clear()), u"");

    tDeviceIdentifier unknownName(u"Dev9", status);
    tManager::queryDeviceIdentifierByDeviceName(session, unknownName, status);
    EXPECT_THAT(status, HasCode(kStatusDeviceNameNotFound));
    EXPECT_TRUE(unknownName.getDeviceGUID(status.clear()).isNull());

    tDeviceIdentifier known(guidOf(1), status);
    tManager::queryDeviceIdentifierByDeviceGUID(nullptr, known, status);
    EXPECT_THAT(status, HasCode(kStatusNullPointer));
}

TEST(DeviceIdentifierManager, servesNoOtherHostYet)
{
    tStatus2 status;
    tManager::tRemoteSession* session = tManager::openRemoteSession("faraway", status);
    EXPECT_EQ(session, nullptr);
    EXPECT_THAT(status, HasCode(kStatusRemoteHostNotSupported));
    tManager::closeRemoteSession(session, status);
}

TEST(DeviceIdentifierManager, theCookieTellsOfEachChangeOnce)
{
    tStatus2 status;
    uint32_t cookie = 0;
    EXPECT_EQ(tManager::haveDevicesChanged(cookie, status), 1u);
    EXPECT_EQ(tManager::haveDevicesChanged(cookie, status), 0u);

    const struct
    {
        const char* what;
        std::function<void()> change;
        uint32_t changed;
    } steps[] = {
        {"a new device", [&] { registerSimulatedDevice("Dev1", guidOf(11), status); }, 1},
        {"the same again", [&] { registerSimulatedDevice("Dev1", guidOf(11), status); }, 0},
        {"a new name", [&] { registerSimulatedDevice("Dev2", guidOf(11), status); }, 1},
        {"a device gone", [&] { unregisterSimulatedDevice(guidOf(11), status); }, 1},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(tManager::haveDevicesChanged(cookie, status), step.changed) << step.what;
        EXPECT_EQ(tManager::haveDevicesChanged(cookie, status), 0u) << step.what;
    }
    EXPECT_THAT(status, IsOk());

    uint32_t untouched = 0;
    status = tStatus2(kStatusMemoryFull);
    EXPECT_EQ(tManager::haveDevicesChanged(untouched, status), 0u);
    EXPECT_EQ(untouched, 0u);
}

TEST(DeviceIdentifierManager, refusesRegistrationsThatWouldConfuseLookUps)
{
    tStatus2 status;
    registerSimulatedDevice("Chassis", guidOf(21), status);
    ASSERT_THAT(status, IsOk());
    const struct
    {
        const char* name;
        tGUID guid;
        int32_t code;
    } cases[] = {
        {"CHASSIS", guidOf(22), kStatusDeviceNameInUse},
        {"", guidOf(22), kStatusInvalidArgument},
        {"Other", tGUID(), kStatusInvalidArgument},
    };
    for (const auto& test : cases) {
        status.clear();
        registerSimulatedDevice(test.name, test.guid, status);
        EXPECT_THAT(status, HasCode(test.code)) << test.name;
    }
    status.clear();
    unregisterSimulatedDevice(guidOf(22), status);
    EXPECT_THAT(status, HasCode(kStatusDeviceIdentifierNotFound));
}

} // namespace
} // namespace nQBTEV120
