// Runs the benchmarks, prints each as a ratio to its reference and fails when one misses its limit.

#include "benchmarks/tRatio.h"
#include "source/package/tHostedModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace nBenchmarks {
namespace {

/// Keeps the best time of each benchmark: whatever else the machine does can only slow a repetition down.
class tBestTimes : public benchmark::ConsoleReporter
{
public:
    tBestTimes() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        const Run& best = *std::ranges::min_element(runs, {}, secondsPerIteration);
        if (best.run_type != Run::RT_Iteration)
            return;
        anyFailed |= std::ranges::any_of(runs, &Run::error_occurred);
        seconds[best.run_name.function_name + (best.run_name.args.empty() ? "" : "/" + best.run_name.args)] =
            secondsPerIteration(best);
        ConsoleReporter::ReportRuns({best});
    }

    std::map<std::string, double> seconds;
    bool anyFailed = false;

private:
    static double secondsPerIteration(const Run& run)
    {
        return run.real_accumulated_time / static_cast<double>(run.iterations);
    }
};

/// Returns whether every ratio keeps its limit. One whose benchmarks did not run counts only in an unfiltered run.
bool printRatios(const std::map<std::string, double>& seconds, bool filtered)
{
    bool allKept = true;
    std::printf("\n%-36s %-36s %9s %7s\n", "Benchmark", "Reference", "Ratio", "Limit");
    for (const tRatio* row : tRatio::all()) {
        if (!seconds.contains(row->subject) || !seconds.contains(row->reference)) {
            if (!filtered)
                std::printf("%-36s %-36s   did not run\n", row->subject.c_str(), row->reference.c_str());
            allKept &= filtered;
            continue;
        }
        const double ratio = seconds.at(row->subject) / seconds.at(row->reference);
        std::printf("%-36s %-36s %9.3f", row->subject.c_str(), row->reference.c_str(), ratio);
        if (row->limit) {
            std::printf(" %7.1f %s", *row->limit, ratio <= *row->limit ? "ok" : "MISSED");
            allKept &= ratio <= *row->limit;
        }
        std::printf("\n");
    }
    return allKept;
}

} // namespace

tRatio::tRatio(std::string subject, std::string reference, std::optional<double> limit)
    : subject(std::move(subject)), reference(std::move(reference)), limit(limit)
{
    all().push_back(this);
}

std::vector<const tRatio*>& tRatio::all()
{
    static std::vector<const tRatio*> ratios;
    return ratios;
}

} // namespace nBenchmarks

int main(int argc, char** argv)
{
    const nQBSKW230::tHostedModule module;

    // The defaults come first, so that the command line can override them.
    std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_min_time=0.1"};
    std::vector<char*> arguments{argv[0], defaults[0].data(), defaults[1].data()};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 2;

    nBenchmarks::tBestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const bool filtered = !benchmark::GetBenchmarkFilter().empty();
    return nBenchmarks::printRatios(times.seconds, filtered) && !times.anyFailed ? 0 : 1;
}
