// Reserving a redirected route whose ticket the supervisor kept, against reserving it for the first time. A kept
// ticket is reserved again without a calculation, so the second must cost clearly less than the first. Each round
// reserves and releases, so that the next round finds the route as the first found it.

#include "benchmarks/tRatio.h"
#include "platform/runtime/iRuntimeFacade2.h"
#include "simulator/coordinator/testing.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/toggles/runtimeToggles.h"
#include "source/zuna-interop/redirect/featureToggles.h"
#include "source/zuna-interop/redirect/tZunaRedirectPrimitiveSupervisor.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace nBenchmarks {
namespace {

using nQBHASK100::tStatus2;

class tBenchmarkRuntime final : public nQBLYX100::tDerives<tBenchmarkRuntime, nQBTEV120::iRuntimeFacade2>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nBenchmarks::tBenchmarkRuntime"};

    nQBLYX100::tGUID getRuntimeGUID(tStatus2&) const override
    {
        return nQBLYX100::tPlainGUID{0xBE4C0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
    }
};

/// The sample machine, and its two boards as the simulated coordinator knows them. The coordinator's call log stays
/// off, so that it does not grow with the rounds.
bool installMachine(benchmark::State& state)
{
    static const bool installed = [] {
        if (qbsim_installSampleMachine() != 0)
            return false;
        // The coordinator gets boards of its own by these names, in place of the machine's plug-in boards.
        nQBSIM::resetCoordinator();
        std::vector<nQBSIM::tCoordinatorTerminal> terminals{{"StartTrigger"}, {"Line0"}};
        return nQBSIM::addCoordinatorDevice({"Digitizer", terminals}) == 0 &&
               nQBSIM::addCoordinatorDevice({"Generator", terminals}) == 0 &&
               nQBSIM::addCoordinatorLink({"/Digitizer/StartTrigger", "/Generator/Line0", "PXI_Trig"}) == 0;
    }();
    if (!installed)
        state.SkipWithError("the machine did not install");
    return installed;
}

void setCaching(bool caching)
{
    const char* name = nQBSKW230::kCacheRouteTicketsToggle;
    nQBSKW230::tAvosStatus status;
    runtime_toggles::togglesLibrary().booleans.setValue({name, name + std::strlen(name)}, &caching, status);
}

/// Reserves and releases StartTrigger to Line0 in every round; with kept tickets, only the first round calculates.
void reserveRound(benchmark::State& state, bool caching)
{
    if (!installMachine(state))
        return;
    setCaching(caching);
    tStatus2 status;
    nQBSKW220::tRoutePrimitiveSettings settings;
    const auto vertexOf = [](const char* name) {
        return nQBSIM::topographySourceOf<nQBSIM::tDigitizerBoard>().model().vertexOf(name);
    };
    settings.setSource(nQBSIM::kDigitizerId, {vertexOf("StartTrigger"), 0}, "", 0, status, 0);
    settings.setDestination(nQBSIM::kGeneratorId, {vertexOf("Line0"), 0}, "", 0, status, 0);
    tBenchmarkRuntime runtime;
    auto supervisor = nQBLYX100::newInstanceOf<nQBTEV100::iPrimitiveSupervisor>(
        nQBSKW230::tZunaRedirectPrimitiveSupervisor::___classID.name, status.code());
    if (!supervisor)
        return state.SkipWithError("no supervisor");
    supervisor->initialize(&settings, &runtime, status);
    supervisor->reserve(status);
    supervisor->release(status);
    const auto tickets = nQBSIM::heldRoutes();
    for (auto _ : state) {
        supervisor->reserve(status);
        supervisor->release(status);
    }
    if (status.isError())
        return state.SkipWithError("a round failed");
    // A kept route is the same ticket in every round: no round calculated it anew.
    if (caching && (tickets.size() != 1 || nQBSIM::heldRoutes().size() != 1 ||
                    nQBSIM::heldRoutes()[0].ticket != tickets[0].ticket))
        state.SkipWithError("a round calculated the kept route again");
}

void firstReserve(benchmark::State& state)
{
    reserveRound(state, false);
}

void keptTicketReserve(benchmark::State& state)
{
    reserveRound(state, true);
}

BENCHMARK(firstReserve);
BENCHMARK(keptTicketReserve);

const tRatio keptTicketReserveRatio("keptTicketReserve", "firstReserve", 0.9);

} // namespace
} // namespace nBenchmarks
