// What the redirect supervisors' tests share: a runtime object as a runtime hands it to its supervisors, supervisors
// made by class name as a runtime makes them, the sample machine's boards as the simulated coordinator knows them,
// and the check that a supervisor survives each coordinator call of its life failing in turn.

#pragma once

#include "platform/runtime/iPrimitiveSupervisor.h"
#include "platform/runtime/iRuntimeFacade2.h"
#include "platform/runtime/tControlOperation.h"
#include "simulator/coordinator/testing.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/zuna-interop/redirect/tZunaSocketFactory.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nTest {

using nQBHASK100::tStatus2;

/// A runtime object whose runtime facade names a fixed GUID.
class tFakeRuntime : public nQBLYX100::tDerives<tFakeRuntime, nQBTEV120::iRuntimeFacade2>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tFakeRuntime"};
    static constexpr nQBLYX100::tPlainGUID kGUID{0x12345678, 0x9ABC, 0x4DEF, {0x80, 1, 2, 3, 4, 5, 6, 7}};

    nQBLYX100::tGUID getRuntimeGUID(tStatus2& status) const override
    {
        return status.isError() ? nQBLYX100::tGUID() : nQBLYX100::tGUID(kGUID);
    }
};

/// A runtime object that offers no runtime facade.
class tBareRuntime : public nQBLYX100::tDerives<tBareRuntime, nQBLYX100::tVirtualObject>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tBareRuntime"};
};

/// A supervisor made by its class name, and the class that it is.
template <class T>
struct tMadeSupervisor
{
    explicit tMadeSupervisor(std::string_view className = T::___classID.name)
    {
        int32_t code = 0;
        made = nQBLYX100::newInstanceOf<nQBTEV100::iPrimitiveSupervisor>(className, code);
        EXPECT_EQ(code, 0) << className;
        self = nQBLYX100::classCast<T>(made.get());
        EXPECT_NE(self, nullptr) << className;
    }

    T* operator->() const { return self; }
    void destroy() { made.reset(); }

    /// The steps of a supervisor's life as a runtime runs them, each with a status of its own, which it returns.
    tStatus2 initialize(const nQBTEV100::iPrimitiveSettings* settings, nQBLYX100::tObject* runtime) const
    {
        tStatus2 status;
        made->initialize(settings, runtime, status);
        return status;
    }
    tStatus2 reserve() const { return step(&nQBTEV100::iPrimitiveSupervisor::reserve); }
    tStatus2 release() const { return step(&nQBTEV100::iPrimitiveSupervisor::release); }
    tStatus2 cleanup() const { return step(&nQBTEV100::iPrimitiveSupervisor::cleanup); }
    tStatus2 control(uint32_t opcode) const
    {
        tStatus2 status;
        made->control(opcode, nullptr, nullptr, status);
        return status;
    }

    nQBLYX100::tOwned<nQBTEV100::iPrimitiveSupervisor> made;
    T* self = nullptr;

private:
    tStatus2 step(void (nQBTEV100::iPrimitiveSupervisor::*call)(tStatus2&)) const
    {
        tStatus2 status;
        (made.get()->*call)(status);
        return status;
    }
};

/// The sample machine, and the simulated coordinator with CoDev1 and CoDev2 and with the two boards of the machine:
/// from the digitizer to the generator, StartTrigger reaches Line0 over a PXI trigger line and Line3 directly,
/// SampleClock reaches Line1 over the inter-board bus, and Line2 reaches Line2 directly and can be inverted.
inline void installRedirectMachine()
{
    using namespace nQBSIM;
    ASSERT_EQ(qbsim_installSampleMachine(), 0);
    installSampleCoordinator();
    std::vector<tCoordinatorTerminal> terminals;
    for (const char* name : {"Line0", "Line1", "Line2", "Line3", "StartTrigger", "SampleClock"})
        terminals.push_back({name, false, std::nullopt});
    ASSERT_EQ(addCoordinatorDevice({"Digitizer", terminals}), 0);
    ASSERT_EQ(addCoordinatorDevice({"Generator", terminals}), 0);
    for (const tCoordinatorLink& link :
         {tCoordinatorLink{"/Digitizer/StartTrigger", "/Generator/Line0", "PXI_Trig", false},
          tCoordinatorLink{"/Digitizer/StartTrigger", "/Generator/Line3", "", false},
          tCoordinatorLink{"/Digitizer/SampleClock", "/Generator/Line1", "VSYN", false},
          tCoordinatorLink{"/Digitizer/Line2", "/Generator/Line2", "", true}})
        ASSERT_EQ(addCoordinatorLink(link), 0) << link.from << " " << link.to;
}

/// The identifier of a terminal of the sample boards.
inline nQBSKW230::tTerminalIdentifier boardTerminal(const char* name)
{
    return {nQBSIM::topographySourceOf<nQBSIM::tDigitizerBoard>().model().vertexOf(name), 0};
}

/// Whether the coordinator holds nothing: no session, no ticket, no route attributes.
inline void expectCoordinatorHoldsNothing(const std::string& context)
{
    EXPECT_THAT(nQBSIM::coordinatorSessions(), testing::IsEmpty()) << context;
    EXPECT_THAT(nQBSIM::heldRoutes(), testing::IsEmpty()) << context;
    EXPECT_EQ(nQBSIM::liveRouteAttributes(), 0u) << context;
    EXPECT_EQ(nQBSKW230::tZunaSocketFactory::sessionCount(), 0u) << context;
}

/// The coordinator calls recorded since the record started whose text begins with `name`, in order.
inline std::vector<std::string> coordinatorCallsNamed(std::string_view name)
{
    std::vector<std::string> found = nQBSIM::coordinatorCalls().calls();
    std::erase_if(found, [&](const std::string& call) { return !call.starts_with(name); });
    return found;
}

/// Whether a route of the coordinator is reserved or programmed.
inline bool anyRouteIsHeld()
{
    for (const nQBSIM::tHeldRoute& route : nQBSIM::heldRoutes()) {
        if (route.state != "calculated")
            return true;
    }
    return false;
}

inline constexpr int32_t kInjectedFailure = -12345;

/// Runs `life` once to learn its coordinator calls, then once with each of them failing in turn. `life` makes and ends
/// one supervisor and returns the first error that its caller saw; it must see the injected one, except for the
/// calls that begin as an entry of `mayDrop` says, which may drop it, and the calls that take no status. Each time, the
/// coordinator must hold nothing at the end.
inline void expectSurvivesEachCallFailing(const std::function<int32_t()>& life, const std::set<std::string>& mayDrop)
{
    static const std::set<std::string> withoutStatus = {"destroySession",
                                                        "RouteAttributes_destroy",
                                                        "RouteAttributes_getOptionalModifiers",
                                                        "RouteAttributes_getRequiredModifiers",
                                                        "RouteAttributes_getConstraints",
                                                        "RouteAttributes_getSourceConstraints",
                                                        "RouteAttributes_getDestinationConstraints"};
    nQBSIM::coordinatorCalls().start();
    ASSERT_EQ(life(), 0);
    const std::vector<std::string> calls = nQBSIM::coordinatorCalls().calls();
    ASSERT_FALSE(calls.empty());
    expectCoordinatorHoldsNothing("clean life");
    for (size_t index = 0; index < calls.size(); ++index) {
        const std::string name = calls[index].substr(0, calls[index].find(' '));
        // A destroy that did nothing would leave its object behind, which no caller could help.
        if (name == "destroySession" || name == "RouteAttributes_destroy")
            continue;
        nQBSIM::coordinatorCalls().start();
        nQBSIM::coordinatorCalls().fail("", kInjectedFailure, index);
        const int32_t seen = life();
        const std::string context = std::to_string(index) + ": " + calls[index];
        const bool droppable =
            std::ranges::any_of(mayDrop, [&](const std::string& prefix) { return calls[index].starts_with(prefix); });
        // A call without a status cannot report its failure; what it leaves out may fail a later call instead.
        if (withoutStatus.contains(name))
            EXPECT_LE(seen, 0) << context;
        else if (droppable)
            EXPECT_TRUE(seen == 0 || seen == kInjectedFailure) << context << " gave " << seen;
        else
            EXPECT_EQ(seen, kInjectedFailure) << context;
        expectCoordinatorHoldsNothing(context);
    }
}

/// Keeps the first error of a life's statuses.
struct tFirstError
{
    void see(const tStatus2& status)
    {
        if (code == 0 && status.isError())
            code = status.code();
    }
    int32_t code = 0;
};

/// What a supervisor's life runs beside initialize, reserve, commit and release.
struct tLifeSteps
{
    /// Whether cleanup runs after reserve and commit, once initialize succeeded.
    bool cleanup = false;
    /// Whether a failed commit must leave no route held, as a failed reserve always must.
    bool nothingHeldAfterFailedCommit = false;
};

/// One life of a supervisor of class `T` as a runtime runs it, with every step's status seen; returns the first error.
template <class T>
int32_t liveOnce(const nQBTEV100::iPrimitiveSettings* settings, nQBLYX100::tObject* runtime, tLifeSteps steps = {})
{
    tFirstError seen;
    tMadeSupervisor<T> life;
    const tStatus2 initialized = life.initialize(settings, runtime);
    seen.see(initialized);
    if (!initialized.isError()) {
        const tStatus2 reserved = life.reserve();
        seen.see(reserved);
        if (reserved.isError()) {
            EXPECT_FALSE(anyRouteIsHeld());
        } else {
            const tStatus2 committed = life.control(nQBTEV100::kControlCommit);
            seen.see(committed);
            if (committed.isError() && steps.nothingHeldAfterFailedCommit) {
                EXPECT_FALSE(anyRouteIsHeld());
            }
        }
        if (steps.cleanup)
            seen.see(life.cleanup());
    }
    seen.see(life.release());
    return seen.code;
}

} // namespace nTest
