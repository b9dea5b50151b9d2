// Setting a terminal and compiling a committed route, the driver libraries' inner loop, against the terminal lookup
// that the setter makes. Setting must load no topography again and compiling must not allocate beyond sending the
// update, so the two stay within a small factor of each other.

#include "benchmarks/tRatio.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/routeSpecifier.h"
#include "qbskw/terminalUtilities.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace nBenchmarks {
namespace {

using nQBHASK100::tStatus2;

/// Takes every request and does nothing with it.
class tSilentManager final : public nQBSKW220::iPrimitiveSettingsManager
{
public:
    uint32_t isRemote(tStatus2&) override { return 0; }
    void getHostName(std::u16string&, tStatus2&) override {}
    uint32_t getRuntimePrimitiveID(tStatus2&) override { return 1; }
    void commitPrimitive(const nQBTEV100::iPrimitiveSettings&, const std::string&, const nQBTEV100::tEnvironmentID&,
                         tStatus2&) override
    {}
    void uncommitPrimitive(uint32_t&, const nQBTEV100::tEnvironmentID&, tStatus2&) override {}
    void updatePrimitive(const nQBTEV100::iPrimitiveSettings&, const nQBTEV100::tEnvironmentID&, uint32_t,
                         tStatus2&) override
    {}
};

/// The sample machine, without redirection.
bool installMachine(benchmark::State& state)
{
    auto& levels = nQBSKW230::processWide<nQBSKW230::tRedirectionLevels>();
    levels.level = 0;
    levels.levelKnown = true;
    if (qbsim_installSampleMachine() == 0)
        return true;
    state.SkipWithError("the sample machine did not install");
    return false;
}

void setAndCompile(benchmark::State& state)
{
    if (!installMachine(state))
        return;
    tSilentManager manager;
    tStatus2 status;
    nQBSKW220::tRouteSpecifier specifier(manager, status);
    specifier.setSource(u"/Digitizer/StartTrigger", status);
    specifier.setDestination(u"/Generator/Line0", status);
    specifier.compile(status);
    const std::string sources[] = {"SampleClock", "StartTrigger"};
    size_t next = 0;
    for (auto _ : state) {
        specifier.setSource(nQBSIM::kDigitizerId, sources[next], status);
        specifier.compile(status);
        next ^= 1;
    }
    if (status.isError())
        state.SkipWithError("the route did not compile");
}

void terminalLookup(benchmark::State& state)
{
    if (!installMachine(state))
        return;
    tStatus2 status;
    std::unique_ptr<nQBSKW220::iTerminalUtilities> utilities(
        nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(status));
    const std::string sources[] = {"SampleClock", "StartTrigger"};
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(utilities->terminalId(nQBSIM::kDigitizerId, sources[next], status));
        next ^= 1;
    }
    if (status.isError())
        state.SkipWithError("the lookup failed");
}

BENCHMARK(setAndCompile);
BENCHMARK(terminalLookup);

const tRatio setAndCompileRatio("setAndCompile", "terminalLookup", 8.0);

} // namespace
} // namespace nBenchmarks
