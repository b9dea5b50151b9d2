// Device names, GUIDs and kinds from the runtime (the sample machine's boards) and from the simulated coordinator (its
// two devices), alone and combined.

#include "source/terminalUtilities/deviceIdentifierManagers.h"

#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"
#include "tests/zuna-interop/redirect/registryKeys.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>

namespace nQBSKW230 {
namespace {

using nQBSIM::coordinatorCalls;
using testing::HasSubstr;
using testing::IsEmpty;

const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;
const tGUID kUnknown = tPlainGUID{0xDEAD0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};

std::string jsonOf(const tCStatus& record)
{
    return record.json ? record.json : "";
}

/// The GUID that the coordinator's GUID map gives a device name, recorded from now on.
tUuidBytes coordinatorGuid(const std::string& name)
{
    tCoordinatorStatus status;
    tUuidBytes guid{};
    processWide<tZunaGuidMap>().getGuidForName(name, guid, status);
    EXPECT_EQ(status.code, 0);
    return guid;
}

class DeviceIdentifierManagers : public testing::Test
{
protected:
    DeviceIdentifierManagers()
    {
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        nTest::installSampleCoordinator();
        nTest::clearRedirectionKeys();
    }

    ~DeviceIdentifierManagers() override { nTest::clearRedirectionKeys(); }
};

TEST(DeviceUuidBytes, holdTheFirstThreeFieldsMostSignificantByteFirst)
{
    const tUuidBytes bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const tGUID guid = guidOfUuidBytes(bytes);
    EXPECT_EQ(guid.value().data1, 0x01020304u);
    EXPECT_EQ(guid.value().data2, 0x0506u);
    EXPECT_EQ(guid.value().data3, 0x0708u);
    EXPECT_EQ(guid.value().data4, (std::array<uint8_t, 8>{9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(uuidBytesOf(guid), bytes);
    EXPECT_EQ(uuidBytesOf(kDigitizer), (tUuidBytes{0x5d, 0x1a, 0, 0, 0, 0, 0x40, 0, 0x80, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(guidOfUuidBytes(uuidBytesOf(kUnknown)), kUnknown);
}

TEST_F(DeviceIdentifierManagers, theRuntimeNamesItsDevicesBothWays)
{
    tStatus2 built;
    DeviceIdentifierManagerTEV manager(built);
    ASSERT_THAT(built, nTest::IsOk());

    tCoordinatorStatus status;
    EXPECT_EQ(manager.getDeviceName(uuidBytesOf(kDigitizer), status), "Digitizer");
    EXPECT_EQ(manager.getDeviceGUID("GENERATOR", status), uuidBytesOf(kGenerator)) << "names ignore case";
    EXPECT_EQ(status.code, 0);

    tCoordinatorStatus unknownGuid;
    EXPECT_EQ(manager.getDeviceName(uuidBytesOf(kUnknown), unknownGuid), "");
    EXPECT_EQ(unknownGuid.code, kStatusDeviceIdentifierNotFound);
    tCoordinatorStatus unknownName;
    EXPECT_EQ(manager.getDeviceGUID("Nowhere", unknownName), tUuidBytes{});
    EXPECT_EQ(unknownName.code, kStatusDeviceNameNotFound);

    tCoordinatorStatus failed;
    failed.code = -7;
    EXPECT_EQ(manager.getDeviceName(uuidBytesOf(kDigitizer), failed), "");
    EXPECT_EQ(manager.getDeviceGUID("Digitizer", failed), tUuidBytes{});
    EXPECT_EQ(failed.code, -7);
}

TEST_F(DeviceIdentifierManagers, aNameOutsideTheBasicPlaneSurvivesTheRoundTrip)
{
    const std::string name = "Scope\xF0\x9F\x98\x80";
    const tGUID id = tPlainGUID{0x5EED0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
    tStatus2 registered;
    nQBTEV120::registerSimulatedDevice(name, id, registered);
    ASSERT_THAT(registered, nTest::IsOk());

    tStatus2 built;
    DeviceIdentifierManagerTEV manager(built);
    tCoordinatorStatus status;
    EXPECT_EQ(manager.getDeviceName(uuidBytesOf(id), status), name);
    EXPECT_EQ(manager.getDeviceGUID(name, status), uuidBytesOf(id));
    EXPECT_EQ(status.code, 0);
    nQBTEV120::unregisterSimulatedDevice(id, registered);
}

TEST_F(DeviceIdentifierManagers, theRuntimeIsAskedAboutADeviceOnlyUntilItConfirmsIt)
{
    tStatus2 built;
    DeviceIdentifierManagerTEV first(built);
    EXPECT_EQ(first.getDeviceKind(uuidBytesOf(kDigitizer)), kDeviceKindRuntime);
    EXPECT_EQ(first.getDeviceKind(uuidBytesOf(kUnknown)), kDeviceKindUnknown);

    // Gone from the runtime, the device is still the first manager's, which does not ask again; a new one does.
    tStatus2 removed;
    nQBTEV120::unregisterSimulatedDevice(kDigitizer, removed);
    ASSERT_THAT(removed, nTest::IsOk());
    EXPECT_EQ(first.getDeviceKind(uuidBytesOf(kDigitizer)), kDeviceKindRuntime);
    DeviceIdentifierManagerTEV second(built);
    EXPECT_EQ(second.getDeviceKind(uuidBytesOf(kDigitizer)), kDeviceKindUnknown);
    EXPECT_THAT(built, nTest::IsOk());
}

TEST_F(DeviceIdentifierManagers, aManagerForAnUnreachableHostHasNoSession)
{
    tStatus2 built;
    DeviceIdentifierManagerTEV remote(1, u"127.0.0.1:1", built);
    EXPECT_THAT(built, nTest::HasCode(kStatusRPCTransportFailure));
    tCoordinatorStatus status;
    EXPECT_EQ(remote.getDeviceName(uuidBytesOf(kDigitizer), status), "");
    EXPECT_EQ(status.code, kStatusNullPointer) << "the runtime refuses a question without a session";
    EXPECT_EQ(remote.getDeviceKind(uuidBytesOf(kDigitizer)), kDeviceKindUnknown);

    // Without the remote flag the host is not looked at.
    tStatus2 local;
    DeviceIdentifierManagerTEV ignoringHost(0, u"elsewhere", local);
    EXPECT_THAT(local, nTest::IsOk());
    EXPECT_EQ(ignoringHost.getDeviceKind(uuidBytesOf(kDigitizer)), kDeviceKindRuntime);
}

TEST_F(DeviceIdentifierManagers, theCoordinatorGivesNameDerivedGuidsAndTheirNames)
{
    const qbzunaapi::dynlib::ImplicitZunaLib binding;
    DeviceIdentifierManagerZuna manager(&binding, processWide<tZunaGuidMap>());

    tCoordinatorStatus status;
    const tUuidBytes guid = manager.getDeviceGUID("CoDev1", status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(guid, coordinatorGuid("CoDev1"));
    EXPECT_EQ(manager.getDeviceName(guid, status), "CoDev1");
    EXPECT_EQ(manager.getDeviceKind(guid), kDeviceKindCoordinatorOnly);
    EXPECT_EQ(status.code, 0);

    tCoordinatorStatus unlisted;
    EXPECT_EQ(manager.getDeviceGUID("Nowhere", unlisted), tUuidBytes{});
    EXPECT_EQ(unlisted.code, kStatusDeviceNameNotFound);
    EXPECT_THAT(jsonOf(unlisted), HasSubstr("\"error_constant\":\"nQBTEV::kStatusDeviceNameNotFound\""));
    EXPECT_THAT(jsonOf(unlisted), HasSubstr("source/terminalUtilities/DeviceIdentifierManagerZuna"));

    // A GUID that the map never gave out is not made up.
    tCoordinatorStatus unknown;
    EXPECT_EQ(manager.getDeviceName(uuidBytesOf(kUnknown), unknown), "");
    EXPECT_EQ(unknown.code, kStatusDriverDeviceGUIDNotFound);
    EXPECT_THAT(jsonOf(unknown), HasSubstr("zuna-interop/terminal-dictionary/tZunaGuidMap"));
    EXPECT_EQ(manager.getDeviceKind(uuidBytesOf(kUnknown)), kDeviceKindUnknown);
}

/// A binding that lacks one function of the coordinator's.
class tBindingWithout final : public qbzunaapi::dynlib::ZunaLibInterface
{
public:
    explicit tBindingWithout(std::string missing) : missing_(std::move(missing)) {}

#define QBZUNAAPI_SLOTS(name, Name, result, parameters, arguments)                                                     \
    bool has##Name() const override                                                                                    \
    {                                                                                                                  \
        return missing_ != #name;                                                                                      \
    }                                                                                                                  \
    result name parameters const override                                                                              \
    {                                                                                                                  \
        return qbzunaapi_##name arguments;                                                                             \
    }
    QBZUNAAPI_FUNCTIONS(QBZUNAAPI_SLOTS)
#undef QBZUNAAPI_SLOTS

private:
    std::string missing_;
};

TEST_F(DeviceIdentifierManagers, aBindingWithoutTheListingFunctionsKnowsNoName)
{
    for (const char* missing :
         {"createSession", "destroySession", "getTerminalNamesAndAttributesForDevice", "TerminalContainer_destroy"}) {
        const tBindingWithout binding(missing);
        DeviceIdentifierManagerZuna manager(&binding, processWide<tZunaGuidMap>());
        coordinatorCalls().start();
        tCoordinatorStatus status;
        EXPECT_EQ(manager.getDeviceGUID("CoDev1", status), tUuidBytes{}) << missing;
        EXPECT_EQ(status.code, kStatusDeviceNameNotFound) << missing;
        EXPECT_THAT(coordinatorCalls().calls(), IsEmpty()) << missing;
    }
}

TEST_F(DeviceIdentifierManagers, theCoordinatorSideIsOffExactlyWhenTheComputedLevelIsZero)
{
    const auto productOnly = [](std::optional<uint32_t> requested) {
        nTest::clearRedirectionKeys();
        nTest::createKey(kProductVersionKey);
        nTest::createKey(kCoordinatorVersionKey);
        if (requested)
            nTest::setDword(kRequestedLevelKey, u"Level", *requested);
    };
    struct tCase
    {
        const char* setting;
        std::function<void()> install;
        bool on;
    };
    const tCase cases[] = {
        {"nothing installed", [] { nTest::clearRedirectionKeys(); }, true},
        {"redirection forbidden", [] { nTest::installRedirection(kRedirectionForbidden, 0); }, true},
        {"nothing requested", [] { nTest::installRedirection(3, 0); }, false},
        {"nothing supported", [] { nTest::installRedirection(0, 3); }, false},
        {"level 2", [] { nTest::installRedirection(2, 3); }, true},
        {"no supported key", [&] { productOnly(5); }, false},
        {"no supported key, negative request", [&] { productOnly(0xFFFFFFFF); }, true},
    };
    const tUuidBytes known = coordinatorGuid("CoDev2");
    const qbzunaapi::dynlib::ImplicitZunaLib binding;
    for (const tCase& setting : cases) {
        setting.install();
        DeviceIdentifierManagerZuna manager(&binding, processWide<tZunaGuidMap>());
        EXPECT_EQ(manager.getDeviceKind(known), setting.on ? kDeviceKindCoordinatorOnly : kDeviceKindUnknown)
            << setting.setting;
    }
}

TEST_F(DeviceIdentifierManagers, theLevelIsReadOnceAndAnOffManagerStaysOff)
{
    const tUuidBytes known = coordinatorGuid("CoDev1");
    const qbzunaapi::dynlib::ImplicitZunaLib binding;
    nTest::installRedirection(3, 0);
    DeviceIdentifierManagerZuna off(&binding, processWide<tZunaGuidMap>());
    EXPECT_EQ(off.getDeviceKind(known), kDeviceKindUnknown);

    tCoordinatorStatus name;
    EXPECT_EQ(off.getDeviceName(known, name), "");
    EXPECT_EQ(name.code, kStatusDriverDeviceGUIDNotFound);
    EXPECT_THAT(jsonOf(name), HasSubstr("\"error_constant\":\"nQBTEV::kStatusDriverDeviceGUIDNotFound\""));
    EXPECT_THAT(jsonOf(name), HasSubstr("source/terminalUtilities/DeviceIdentifierManagerZuna"));
    tCoordinatorStatus guid;
    EXPECT_EQ(off.getDeviceGUID("CoDev1", guid), tUuidBytes{});
    EXPECT_EQ(guid.code, kStatusDeviceNameNotFound);

    nTest::installRedirection(3, 3);
    DeviceIdentifierManagerZuna on(&binding, processWide<tZunaGuidMap>());
    EXPECT_EQ(on.getDeviceKind(known), kDeviceKindCoordinatorOnly);
    nTest::installRedirection(3, 0);
    EXPECT_EQ(on.getDeviceKind(known), kDeviceKindCoordinatorOnly) << "read once, on the first question";
    nTest::installRedirection(3, 3);
    EXPECT_EQ(off.getDeviceKind(known), kDeviceKindUnknown) << "never switched back on";

    DeviceIdentifierManagerZuna withoutCoordinator(nullptr, processWide<tZunaGuidMap>());
    EXPECT_EQ(withoutCoordinator.getDeviceKind(known), kDeviceKindUnknown);
}

TEST_F(DeviceIdentifierManagers, theCombinedManagerAsksTheRuntimeFirst)
{
    const tUuidBytes coDev1 = coordinatorGuid("CoDev1");
    tStatus2 built;
    DeviceIdentifierManagerTEVAndZuna manager(built);
    ASSERT_THAT(built, nTest::IsOk());
    EXPECT_EQ(manager.getDeviceKind(uuidBytesOf(kDigitizer)), kDeviceKindRuntime);
    EXPECT_EQ(manager.getDeviceKind(coDev1), kDeviceKindCoordinatorOnly);
    EXPECT_EQ(manager.getDeviceKind(uuidBytesOf(kUnknown)), kDeviceKindUnknown);

    // A device that only the coordinator knows is found without a trace of the runtime's failure.
    tCoordinatorStatus status;
    EXPECT_EQ(manager.getDeviceGUID("CoDev1", status), coDev1);
    EXPECT_EQ(manager.getDeviceName(coDev1, status), "CoDev1");
    EXPECT_EQ(manager.getDeviceName(uuidBytesOf(kGenerator), status), "Generator");
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.json, nullptr);

    // When neither knows the device, the runtime's failure is reported, not the coordinator's.
    tCoordinatorStatus unknownGuid;
    EXPECT_EQ(manager.getDeviceName(uuidBytesOf(kUnknown), unknownGuid), "");
    EXPECT_EQ(unknownGuid.code, kStatusDeviceIdentifierNotFound);
    tCoordinatorStatus unknownName;
    EXPECT_EQ(manager.getDeviceGUID("Nowhere", unknownName), tUuidBytes{});
    EXPECT_EQ(unknownName.code, kStatusDeviceNameNotFound);
    EXPECT_THAT(jsonOf(unknownName), testing::Not(HasSubstr("DeviceIdentifierManagerZuna")));
}

TEST_F(DeviceIdentifierManagers, aRuntimeOutOfMemoryIsReportedAndTheCoordinatorIsNotAsked)
{
    // Both know a "Digitizer": the coordinator's stands for another device, and must never be taken for the runtime's.
    ASSERT_EQ(nQBSIM::addCoordinatorDevice({"Digitizer", {}}), 0);
    nTest::failEachAllocation([&] {
        tStatus2 built;
        DeviceIdentifierManagerTEVAndZuna manager(built);
        if (built.isError())
            return built.code();
        tCoordinatorStatus status;
        const tUuidBytes found = manager.getDeviceGUID("Digitizer", status);
        if (status.code == 0) {
            EXPECT_EQ(found, uuidBytesOf(kDigitizer));
        }
        return status.code;
    });
}

TEST_F(DeviceIdentifierManagers, theCombinedManagerAsksNoOneUnderAnError)
{
    const tUuidBytes coDev1 = coordinatorGuid("CoDev1");
    tStatus2 built;
    DeviceIdentifierManagerTEVAndZuna manager(built);
    coordinatorCalls().start();
    tCoordinatorStatus failed;
    failed.code = -3;
    EXPECT_EQ(manager.getDeviceGUID("CoDev1", failed), tUuidBytes{});
    EXPECT_EQ(manager.getDeviceName(coDev1, failed), "");
    EXPECT_EQ(failed.code, -3);
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());
}

TEST_F(DeviceIdentifierManagers, theCoordinatorSideServesThisHostOnlyAndOnlyWithRedirection)
{
    const tUuidBytes coDev1 = coordinatorGuid("CoDev1");
    tStatus2 remoteBuilt;
    DeviceIdentifierManagerTEVAndZuna remote(1, u"127.0.0.1:1", remoteBuilt);
    EXPECT_EQ(remote.getDeviceKind(coDev1), kDeviceKindUnknown);
    tStatus2 emptyHostBuilt;
    DeviceIdentifierManagerTEVAndZuna emptyHost(1, u"", emptyHostBuilt);
    EXPECT_EQ(emptyHost.getDeviceKind(coDev1), kDeviceKindCoordinatorOnly) << "the empty host is this one";

    nTest::installRedirection(3, 0);
    tStatus2 built;
    DeviceIdentifierManagerTEVAndZuna withoutRedirection(built);
    EXPECT_EQ(withoutRedirection.getDeviceKind(coDev1), kDeviceKindUnknown);
    EXPECT_EQ(withoutRedirection.getDeviceKind(uuidBytesOf(kDigitizer)), kDeviceKindRuntime);
}

} // namespace
} // namespace nQBSKW230
