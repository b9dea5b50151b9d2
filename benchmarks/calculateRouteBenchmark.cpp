// A route calculation through the plug-in export on a device of 2,000 terminals, with as many seeds, destinations and
// possibilities as the argument says. Parsing, the terminal lookups, the request, the reply and the JSON written all
// grow with the request, so ten times the request may take about ten times as long, never a hundred.

#include "benchmarks/tRatio.h"
#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/routingPlugin.h"
#include "simulator/machine/sampleMachine.h"
#include "simulator/machine/simulatedTopography.h"
#include "source/common/status/tCStatus.h"
#include "tests/zuna-interop/routing-adaptor/answeringSupervisor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace nBenchmarks {
namespace {

constexpr int kTerminals = 2000;

struct tLargeBoard
{
    static constexpr nQBLYX100::tClassID ___classID{"nBenchmarks::tLargeBoardTopography"};
    static constexpr nQBLYX100::tPlainGUID kId{0xB16B0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        for (int i = 0; i < kTerminals; ++i)
            model.terminals.push_back({.name = "T" + std::to_string(i)});
        return model;
    }
};

void* reallocateReply(void* previous, uint64_t size)
{
    return std::realloc(previous, static_cast<size_t>(size));
}

/// A session on the large board; null when it could not be made.
qbzuna_ra_tSession* largeBoardSession()
{
    static const nQBLYX100::tClassRegistration<nTest::tAnsweringSupervisor> supervisor;
    static qbzuna_ra_tSession* const session = []() -> qbzuna_ra_tSession* {
        static const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tLargeBoard>> topography;
        if (qbsim_installSampleMachine() != 0)
            return nullptr;
        const nQBSIM::tTopographySource& source = nQBSIM::topographySourceOf<tLargeBoard>();
        if (nQBSIM::kernelService().addDevice(
                nQBSIM::kernelDevice(source.model(), source.compressed(), tLargeBoard::kId)))
            return nullptr;
        nQBSKW230::tCStatus status = nQBSKW230::emptyCStatus();
        qbzuna_ra_tSession* made = qbzuna_ra_qbskw2u_createSession(
            "B16B0000-0000-4000-8000-000000000001", reallocateReply, reinterpret_cast<qbzuna_ra_tStatus*>(&status));
        nQBSKW230::releaseCStatusJson(&status);
        return made;
    }();
    return session;
}

void calculateRoute(benchmark::State& state)
{
    qbzuna_ra_tSession* session = largeBoardSession();
    if (!session) {
        state.SkipWithError("the session could not be made");
        return;
    }
    // Terminals from all over the board, so that no lookup is lucky.
    const int count = static_cast<int>(state.range(0));
    std::string seeds = "[", destinations = "[";
    for (int i = 0; i < count; ++i) {
        const char* comma = i ? "," : "";
        seeds += std::string(comma) + R"({"terminal":"T)" + std::to_string((i * 7919) % kTerminals) + R"(","cost":)" +
                 std::to_string(i) + R"(,"constraints":{"passthroughGroup":"g"}})";
        destinations += std::string(comma) + "\"T" + std::to_string((i * 104729 + 13) % kTerminals) + "\"";
    }
    seeds += "]";
    destinations += "]";
    char* reply = nullptr;
    nQBSKW230::tCStatus status = nQBSKW230::emptyCStatus();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qbzuna_ra_qbskw2u_calculateRoute(session, seeds.c_str(), destinations.c_str(), nullptr,
                                                                  &reply,
                                                                  reinterpret_cast<qbzuna_ra_tStatus*>(&status)));
    }
    if (status.code != 0)
        state.SkipWithError("the calculation failed");
    state.SetComplexityN(count);
    std::free(reply);
    nQBSKW230::releaseCStatusJson(&status);
}

BENCHMARK(calculateRoute)->Arg(10)->Arg(100)->Arg(1000);

// Beyond about a hundred possibilities the reply outgrows the first reply block, and the supervisor answers twice.
const tRatio calculateRouteRatio("calculateRoute/100", "calculateRoute/10", 25.0);
const tRatio largeCalculateRouteRatio("calculateRoute/1000", "calculateRoute/100", 25.0);

} // namespace
} // namespace nBenchmarks
