// One route request at redirection level 3, through the shipped libraries alone: the exported specifier compiles it
// for the redirect supervisor, the runtime hands it to the coordinator, the coordinator has the routing plug-in
// calculate it, and the plug-in's supervisor programs it into the fabric. The level is read once per process, so each
// test writes it into this process's own registry before anything of the library reads it.

#include "platform/os/registry.h"
#include "platform/runtime/runtime.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/routeSpecifier.h"
#include "qbskw/skwFacade.h"
#include "simulator/coordinator/testing.h"
#include "simulator/interop/interopSupervisor.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleMachine.h"
#include "tests/support/runtimeManager.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nQBHASK100::tStatus2;
using nTest::tRuntimeManager;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::SizeIs;

constexpr nQBLYX100::tPlainGUID kDigitizer{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
constexpr nQBLYX100::tPlainGUID kGenerator{0x5D1A0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
constexpr const char* kInteropSettings = "nQBSKW230::tZunaInteropPrimitiveSettings";

void setLevel(const char16_t* path, uint32_t level)
{
    nQBOS::tOwnedRegistryKey key;
    ASSERT_EQ(nQBOS::registryCreateKey(nQBOS::registryLocalMachine(), path, nQBOS::kKeyAllAccess, key), 0u);
    ASSERT_EQ(nQBOS::registrySetValue(key.get(), u"Level", nQBOS::kRegDword, &level, sizeof level), 0u);
}

/// Both installations present, and both asking for and allowing level 3.
void installRedirectionLevel3()
{
    setLevel(u"Software\\Quillbeck\\QB-SKW\\CurrentVersion", 1);
    setLevel(u"Software\\Quillbeck\\QB-ZUNA\\CurrentVersion", 1);
    setLevel(u"Software\\Quillbeck\\QB-ZUNA\\Configuration\\SKWRedirectionLevel", 3);
    setLevel(u"Software\\Quillbeck\\QB-SKW\\Configuration\\ZunaRedirectionLevelSupported", 3);
}

/// The routes that the plug-in's supervisors hold in the fabric.
std::vector<nQBSIM::tSupervisedRoute> pluginRoutes()
{
    std::vector<nQBSIM::tSupervisedRoute> routes;
    for (const nQBSIM::tSupervisedRoute& route : nQBSIM::kernelService().supervisedRoutes()) {
        if (route.settingsClass == kInteropSettings)
            routes.push_back(route);
    }
    return routes;
}

class RouteThroughCoordinator : public testing::Test
{
protected:
    RouteThroughCoordinator()
    {
        installRedirectionLevel3();
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        tStatus2 status;
        runtime = nQBTEV110::tRuntimeFactory::createRuntime(status);
        EXPECT_EQ(status.code(), 0);
        if (runtime)
            manager = std::make_unique<tRuntimeManager>(*runtime);
    }

    ~RouteThroughCoordinator() override
    {
        specifier.reset();
        tStatus2 status;
        nQBTEV110::tRuntimeFactory::destroyRuntime(runtime, status);
        EXPECT_EQ(status.code(), 0);
        EXPECT_THAT(nQBSIM::heldRoutes(), IsEmpty());
        EXPECT_THAT(pluginRoutes(), IsEmpty());
    }

    /// Compiles the route and commits the runtime: the route goes to the redirect supervisor.
    void commitRoute(const char16_t* source, const char16_t* destination)
    {
        tStatus2 status;
        specifier = std::make_unique<nQBSKW220::tRouteSpecifier>(*manager, status);
        specifier->setSource(source, status);
        specifier->setDestination(destination, status);
        specifier->compile(status);
        ASSERT_EQ(status.code(), 0);
        ASSERT_THAT(manager->supervisors, ElementsAre("nQBSKW230::tZunaRedirectPrimitiveSupervisor"));
        runtime->reserve(status);
        runtime->commit(status);
        ASSERT_EQ(status.code(), 0);
    }

    /// Takes the route back, as its driver library does.
    void release()
    {
        tStatus2 status;
        runtime->unreserve(status);
        EXPECT_EQ(status.code(), 0);
        EXPECT_THAT(pluginRoutes(), IsEmpty());
        specifier.reset();
    }

    nQBTEV110::iRuntime* runtime = nullptr;
    std::unique_ptr<tRuntimeManager> manager;
    /// Keeps the route in the runtime while it lives.
    std::unique_ptr<nQBSKW220::tRouteSpecifier> specifier;
};

TEST_F(RouteThroughCoordinator, crossesTwoBoardsOverASharedTriggerLine)
{
    ASSERT_TRUE(manager);
    nQBSIM::interopSupervisorCalls().start();
    commitRoute(u"/Digitizer/StartTrigger", u"/Generator/Line0");

    const std::vector<nQBSIM::tHeldRoute> held = nQBSIM::heldRoutes();
    ASSERT_THAT(held, SizeIs(1));
    EXPECT_EQ(held[0].source, "/Digitizer/StartTrigger");
    EXPECT_EQ(held[0].destination, "/Generator/Line0");
    EXPECT_EQ(held[0].state, "programmed");
    EXPECT_EQ(held[0].triggerBus, "PXI_Trig");

    // Two routes of the plug-in, one on each board, that meet on one trigger line.
    const std::vector<nQBSIM::tSupervisedRoute> routes = pluginRoutes();
    ASSERT_THAT(routes, SizeIs(2));
    EXPECT_TRUE(routes[0].programmed && routes[1].programmed);
    ASSERT_FALSE(routes[0].path.empty() || routes[1].path.empty());
    EXPECT_EQ(routes[0].path.front().device, kDigitizer);
    EXPECT_EQ(routes[1].path.back().device, kGenerator);
    EXPECT_EQ(routes[0].path.back().vertex, routes[1].path.front().vertex);
    EXPECT_EQ(nQBSIM::interopSupervisorCalls().count("control 0x100"), 2u);
    EXPECT_EQ(nQBSIM::interopSupervisorCalls().count("control 0x103"), 2u);
    release();
}

TEST_F(RouteThroughCoordinator, staysWithinOneBoard)
{
    ASSERT_TRUE(manager);
    commitRoute(u"/Digitizer/StartTrigger", u"/Digitizer/Line3");
    EXPECT_THAT(nQBSIM::heldRoutes(), ElementsAre(Field(&nQBSIM::tHeldRoute::state, "programmed")));
    const std::vector<nQBSIM::tSupervisedRoute> routes = pluginRoutes();
    ASSERT_THAT(routes, SizeIs(1));
    EXPECT_TRUE(routes[0].programmed);
    EXPECT_EQ(routes[0].path.front().device, kDigitizer);
    EXPECT_EQ(routes[0].path.back().device, kDigitizer);
    release();
}

// The coordinator's immediate session stays open until the library closes, which then ends it, and with it the
// plug-in's sessions, while the process goes.
TEST_F(RouteThroughCoordinator, connectsAtOnceAndLeavesTheSessionToTheLibrarysClose)
{
    tStatus2 status;
    nQBSKW220::iSKWFacade& facade = nQBSKW220::iSKWFacade::getSingleton();
    facade.connectImmediate(u"/Digitizer/SampleClock", u"/Generator/Line1", 0, status);
    ASSERT_EQ(status.code(), 0);
    ASSERT_THAT(nQBSIM::connectedRoutes(), SizeIs(1));
    EXPECT_TRUE(nQBSIM::connectedRoutes()[0].immediate);
    EXPECT_THAT(pluginRoutes(), SizeIs(2));
    facade.disconnectImmediate(u"/Digitizer/SampleClock", u"/Generator/Line1", status);
    EXPECT_EQ(status.code(), 0);
    EXPECT_THAT(nQBSIM::connectedRoutes(), IsEmpty());
    facade.connectImmediate(u"/Digitizer/SampleClock", u"/Generator/Line1", 0, status);
    EXPECT_EQ(status.code(), 0);
    facade.disconnectImmediate(u"/Digitizer/SampleClock", u"/Generator/Line1", status);
    EXPECT_EQ(status.code(), 0);
}

} // namespace
