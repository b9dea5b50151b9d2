// Building a route information table against the searches it is made of. Setting the device and filling the cells
// must add little to one cheapest-path search per source: the table fetches the device once and makes its view and
// buffers once per build.

#include "benchmarks/tRatio.h"
#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/routeInfoTable.h"
#include "simulator/machine/simulatedTopography.h"
#include "source/routingEngine/shortestPaths.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace nBenchmarks {
namespace {

constexpr uint32_t kVertexCount = 512;
constexpr uint32_t kRoutesPerTerminal = 8;
const nQBLYX100::tPlainGUID kDeviceId{0xBE7C0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
constexpr const char* kDeviceName = "Switchboard512";

/// A switch matrix of 511 terminals, each a source and a destination, each switched to eight others at random.
struct tSwitchboard
{
    static constexpr nQBLYX100::tClassID ___classID{"nBenchmarks::tSwitchboardTopography"};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        for (uint32_t terminal = 1; terminal < kVertexCount; ++terminal)
            model.terminals.push_back({.name = "Terminal" + std::to_string(terminal)});
        std::mt19937 random(kVertexCount);
        std::uniform_int_distribution<size_t> pick(0, model.terminals.size() - 1);
        for (const nQBSIM::tModelTerminal& from : model.terminals) {
            for (uint32_t k = 0; k < kRoutesPerTerminal; ++k)
                model.routes.push_back({from.name, model.terminals[pick(random)].name});
        }
        return model;
    }
};

const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tSwitchboard>> switchboardClass;

/// Gives the simulated machine the switchboard alone; false when it cannot.
bool installSwitchboard()
{
    nQBSIM::tTopographySource& source = nQBSIM::topographySourceOf<tSwitchboard>();
    nQBSIM::kernelService().reset();
    if (nQBSIM::kernelService().addDevice(nQBSIM::kernelDevice(source.model(), source.compressed(), kDeviceId)) != 0)
        return false;
    nQBHASK100::tStatus2 status;
    nQBTEV120::registerSimulatedDevice(kDeviceName, kDeviceId, status);
    return !status.isError();
}

void routeInfoTable(benchmark::State& state)
{
    if (!installSwitchboard()) {
        state.SkipWithError("the switchboard could not be installed");
        return;
    }
    for (auto _ : state) {
        nQBHASK100::tStatus2 status;
        nQBSKW220::tRouteInfoTable table(status);
        table.initialize(status);
        table.setString(nQBSKW220::kRouteInfoDevice, u"Switchboard512", status);
        benchmark::DoNotOptimize(table.getU32(nQBSKW220::kRouteInfoRowCount, status));
        if (status.isError())
            state.SkipWithError("the table could not be built");
    }
}

/// What the table's build cannot do without: one full search from each of its sources.
void routeInfoSearches(benchmark::State& state)
{
    int32_t code = 0;
    const nQBSKW210::tTopographyInformation* record = nQBSIM::topographySourceOf<tSwitchboard>().record(code);
    if (!record) {
        state.SkipWithError("the switchboard has no record");
        return;
    }
    std::vector<nQBSKW230::tPathRow> rows(kVertexCount);
    for (auto _ : state) {
        nQBHASK100::tStatus2 status;
        for (uint32_t source = 1; source < kVertexCount; ++source)
            nQBSKW230::findShortestPaths(record->adjacency, kVertexCount, static_cast<int32_t>(source), rows.data(),
                                         status);
        benchmark::DoNotOptimize(rows.data());
        if (status.isError())
            state.SkipWithError("a search failed");
    }
}

BENCHMARK(routeInfoTable)->Unit(benchmark::kMillisecond);
BENCHMARK(routeInfoSearches)->Unit(benchmark::kMillisecond);

const tRatio routeInfoRatio("routeInfoTable", "routeInfoSearches", 1.4);

} // namespace
} // namespace nBenchmarks
