// The binding of the coordinator's function library: one slot pair per function, in the order of the coordinator's
// list, each function reaching its own import with its arguments in order.

#include "source/zuna-interop/redirect/binding/zunaLib.h"

#include "tests/simulator/coordinator/sampleCoordinator.h"

#include <gmock/gmock.h>

#include <functional>
#include <string_view>

namespace nQBSKW230 {
namespace {

using qbzunaapi::dynlib::ImplicitZunaLib;
using qbzunaapi::dynlib::ZunaLibInterface;
using testing::ElementsAreArray;

/// The coordinator's functions in the order that its callers' tables follow.
constexpr std::string_view kFunctionOrder[] = {"createSession",
                                               "createRemoteSession",
                                               "createImmediateSession",
                                               "destroySession",
                                               "calculateRoute",
                                               "reserveRoute",
                                               "programRoute",
                                               "unprogramRoute",
                                               "unreserveRoute",
                                               "destroyRoute",
                                               "destroyImmediateRoute",
                                               "destroyAllImmediateRoutes",
                                               "destroyImmediateRoutesOnDevice",
                                               "destroyImmediateRoutesFromSource",
                                               "destroyImmediateRoutesToDest",
                                               "showRoute",
                                               "getRouteInfo",
                                               "DeviceContainer_begin",
                                               "DeviceIterator_next",
                                               "DeviceIterator_getTerminalContainer",
                                               "DeviceIterator_getDeviceName",
                                               "DeviceIterator_isEnd",
                                               "DeviceContainer_destroy",
                                               "getSystemChangeNumber",
                                               "hasTerminalInformationChanged",
                                               "getRoutableDevices",
                                               "getTerminalNamesAndAttributesForDevice",
                                               "destroyStringArray",
                                               "destroyString",
                                               "resetTerminal",
                                               "calculateResetTerminal",
                                               "validateTerminalURI",
                                               "areTerminalURIsEqual",
                                               "TerminalContainer_begin",
                                               "TerminalIterator_next",
                                               "TerminalIterator_isEnd",
                                               "TerminalContainer_destroy",
                                               "TerminalIterator_getStringAttribute",
                                               "TerminalIterator_getBoolAttribute",
                                               "RouteAttributes_new",
                                               "RouteAttributes_destroy",
                                               "RouteAttributes_getConstraints",
                                               "RouteAttributes_getSourceConstraints",
                                               "RouteAttributes_getDestinationConstraints",
                                               "RouteAttributes_setLifetime",
                                               "RouteAttributes_setCalculationTargetState",
                                               "RouteAttributes_setForceMultiDeviceRoute",
                                               "RouteAttributes_setOwnerName",
                                               "RouteConstraints_setBoolConstraint",
                                               "RouteConstraints_setStringConstraint",
                                               "RouteAttributes_getOptionalModifiers",
                                               "RouteAttributes_getRequiredModifiers",
                                               "RouteAttributes_getDestinationRequiredModifiers",
                                               "RouteModifiers_setBoolModifier",
                                               "RouteModifiers_setStringModifier",
                                               "initiateDeviceReset",
                                               "completeDeviceReset"};

class ZunaLib : public testing::Test
{
protected:
    ZunaLib() { nTest::installSampleCoordinator(); }

    const ImplicitZunaLib implicit_;
    const ZunaLibInterface& lib_ = implicit_;
};

TEST_F(ZunaLib, declaresEveryFunctionInTheCoordinatorsOrderWithItsPresenceQuery)
{
    std::vector<std::string_view> names;
#define QBZUNAAPI_NAMES(name, Name, result, parameters, arguments)                                                     \
    names.push_back(#name);                                                                                            \
    EXPECT_EQ(std::string_view(#Name).substr(1), std::string_view(#name).substr(1));                                   \
    EXPECT_EQ(#Name[0], std::toupper(#name[0])) << #name;
    QBZUNAAPI_FUNCTIONS(QBZUNAAPI_NAMES)
#undef QBZUNAAPI_NAMES
    EXPECT_THAT(names, ElementsAreArray(kFunctionOrder));

#define QBZUNAAPI_PRESENT(name, Name, result, parameters, arguments) EXPECT_TRUE(lib_.has##Name()) << #name;
    QBZUNAAPI_FUNCTIONS(QBZUNAAPI_PRESENT)
#undef QBZUNAAPI_PRESENT
}

TEST_F(ZunaLib, eachSlotReachesItsOwnFunctionWithTheArgumentsInOrder)
{
    tCoordinatorStatus status;
    const qbzunaapi_tSession session = lib_.createSession(status.forCoordinator());
    const qbzunaapi_tRouteAttributes attributes = lib_.RouteAttributes_new(status.forCoordinator());
    lib_.RouteConstraints_setBoolConstraint(lib_.RouteAttributes_getConstraints(attributes), "inversionNeeded", true,
                                            status.forCoordinator());
    // Only the invertible link from PFI2 satisfies the constraint: the attributes reached the calculation.
    const qbzunaapi_tTicket ticket =
        lib_.calculateRoute(session, "/CoDev1/PFI2", "/CoDev2/PFI2", attributes, status.forCoordinator());
    lib_.programRoute(session, ticket, status.forCoordinator());
    EXPECT_EQ(status.code, nQBSIM::kCoordinatorWrongRouteState) << "programmed before reserved";
    EXPECT_NE(ticket, 0u);
    EXPECT_THAT(nQBSIM::coordinatorCalls().calls(),
                testing::ElementsAre("createSession", "RouteAttributes_new", "RouteAttributes_getConstraints",
                                     "RouteConstraints_setBoolConstraint inversionNeeded true",
                                     "calculateRoute /CoDev1/PFI2 /CoDev2/PFI2",
                                     "programRoute " + std::to_string(ticket)));
    lib_.RouteAttributes_destroy(attributes);
    lib_.destroySession(session);
    EXPECT_THAT(nQBSIM::coordinatorSessions(), testing::IsEmpty());
}

TEST_F(ZunaLib, passesTheResultsOfTheFunctionsThatTheLibraryDoesNotCall)
{
    const std::vector<std::pair<std::string, std::function<int64_t()>>> calls{
        {"createRemoteSession", [&] { return lib_.createRemoteSession(1, 2); }},
        {"destroyAllImmediateRoutes", [&] { return lib_.destroyAllImmediateRoutes(1, 2); }},
        {"destroyImmediateRoutesOnDevice", [&] { return lib_.destroyImmediateRoutesOnDevice(1, 2, 3); }},
        {"destroyImmediateRoutesFromSource", [&] { return lib_.destroyImmediateRoutesFromSource(1, 2, 3); }},
        {"destroyImmediateRoutesToDest", [&] { return lib_.destroyImmediateRoutesToDest(1, 2, 3); }},
        {"showRoute", [&] { return lib_.showRoute(1, 2, 3); }},
        {"getRouteInfo", [&] { return lib_.getRouteInfo(1, 2, 3); }},
        {"DeviceContainer_begin", [&] { return lib_.DeviceContainer_begin(1); }},
        {"DeviceIterator_next", [&] { return lib_.DeviceIterator_next(1); }},
        {"DeviceIterator_getTerminalContainer", [&] { return lib_.DeviceIterator_getTerminalContainer(1, 2); }},
        {"DeviceIterator_getDeviceName", [&] { return lib_.DeviceIterator_getDeviceName(1, 2); }},
        {"DeviceIterator_isEnd", [&] { return lib_.DeviceIterator_isEnd(1, 2); }},
        {"DeviceContainer_destroy", [&] { return lib_.DeviceContainer_destroy(1); }},
        {"getSystemChangeNumber", [&] { return lib_.getSystemChangeNumber(1, 2); }},
        {"hasTerminalInformationChanged", [&] { return lib_.hasTerminalInformationChanged(1, 2, 3); }},
        {"getRoutableDevices", [&] { return lib_.getRoutableDevices(1, 2); }},
        {"destroyStringArray", [&] { return lib_.destroyStringArray(1); }},
        {"destroyString", [&] { return lib_.destroyString(1); }},
        {"RouteAttributes_getDestinationRequiredModifiers",
         [&] { return lib_.RouteAttributes_getDestinationRequiredModifiers(1); }},
        {"initiateDeviceReset", [&] { return lib_.initiateDeviceReset(1, 2, 3); }},
        {"completeDeviceReset", [&] { return lib_.completeDeviceReset(1, 2, 3); }}};
    for (const auto& [name, call] : calls) {
        nQBSIM::coordinatorCalls().start();
        EXPECT_EQ(call(), QBZUNAAPI_STATUS_NOT_SUPPORTED) << name;
        EXPECT_THAT(nQBSIM::coordinatorCalls().calls(), testing::ElementsAre(name));
    }
}

TEST_F(ZunaLib, aCallUnderAnErrorStatusLeavesItAndReturnsNothing)
{
    tCoordinatorStatus status;
    const qbzunaapi_tSession session = lib_.createSession(status.forCoordinator());
    status.code = -3;
    EXPECT_EQ(lib_.createSession(status.forCoordinator()), 0u);
    EXPECT_EQ(lib_.calculateRoute(session, "/CoDev1/PFI0", "/CoDev2/PFI0", 0, status.forCoordinator()), 0u);
    EXPECT_EQ(lib_.RouteAttributes_new(status.forCoordinator()), 0u);
    EXPECT_FALSE(lib_.areTerminalURIsEqual(session, "/CoDev1/PFI0", "/CoDev1/PFI0", status.forCoordinator()));
    EXPECT_EQ(lib_.getTerminalNamesAndAttributesForDevice(session, "CoDev1", nullptr, status.forCoordinator()), 0u);
    EXPECT_EQ(status.code, -3);
    EXPECT_EQ(status.json, nullptr);
}

TEST_F(ZunaLib, aRecordWithACallbackOfItsOwnReachesTheCoordinatorAsItIs)
{
    // A record of the coordinator's own kind, whose buffer never grows: the coordinator can still set its code.
    struct tFixed
    {
        static bool grow(qbzunaapi_tStatus*, uint32_t capacity) { return capacity == 0; }
    };
    qbzunaapi_tStatus record{0, 0, &tFixed::grow, nullptr};
    EXPECT_EQ(lib_.calculateRoute(12345, "/CoDev1/PFI0", "/CoDev2/PFI0", 0, &record), 0u);
    EXPECT_LT(record.code, 0) << "the coordinator was handed the record";
    EXPECT_EQ(record.reallocate, &tFixed::grow);
}

} // namespace
} // namespace nQBSKW230
