// The cheapest-path search against a well-known general one on the same graph. The search rebuilds its whole heap after
// every improvement, which the routes it picks depend on; this keeps the price of that within bounds.

#include "benchmarks/tRatio.h"
#include "source/routingEngine/shortestPaths.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <random>
#include <vector>

namespace nBenchmarks {
namespace {

constexpr uint32_t kEdgesPerVertex = 8;

/// A switch graph of `vertexCount` vertices, each with eight edges of cost 1 to 3 to random vertices.
struct tSwitchGraph
{
    explicit tSwitchGraph(uint32_t vertexCount) : pool(3 * kEdgesPerVertex * vertexCount), lists(vertexCount)
    {
        std::mt19937 random(vertexCount);
        std::uniform_int_distribution<uint32_t> vertex(0, vertexCount - 1);
        std::uniform_int_distribution<uint16_t> cost(1, 3);
        for (uint32_t v = 0; v < vertexCount; ++v) {
            uint16_t* items = &pool[3 * kEdgesPerVertex * v];
            for (uint32_t k = 0; k < kEdgesPerVertex; ++k) {
                items[3 * k] = static_cast<uint16_t>(vertex(random));
                items[3 * k + 1] = cost(random);
            }
            lists[v] = {items, kEdgesPerVertex};
        }
    }

    std::vector<uint16_t> pool;
    std::vector<nQBSKW210::tU16List> lists;
};

void search(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const tSwitchGraph graph(count);
    std::vector<nQBSKW230::tPathRow> rows(count);
    for (auto _ : state) {
        nQBSKW230::tStatus2 status;
        nQBSKW230::findShortestPaths(graph.lists.data(), static_cast<int32_t>(count), 0, rows.data(), status);
        benchmark::DoNotOptimize(rows.data());
        if (status.isError())
            state.SkipWithError("the search failed");
    }
}

void boostDijkstra(benchmark::State& state)
{
    using tGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, int>>;
    const auto count = static_cast<uint32_t>(state.range(0));
    const tSwitchGraph source(count);
    tGraph graph(count);
    for (uint32_t v = 0; v < count; ++v) {
        for (uint32_t k = 0; k < kEdgesPerVertex; ++k)
            boost::add_edge(v, source.lists[v].items[3 * k], source.lists[v].items[3 * k + 1], graph);
    }
    std::vector<int> distances(count);
    std::vector<tGraph::vertex_descriptor> predecessors(count);
    for (auto _ : state) {
        boost::dijkstra_shortest_paths(graph, 0,
                                       boost::distance_map(distances.data()).predecessor_map(predecessors.data()));
        benchmark::DoNotOptimize(distances.data());
    }
}

BENCHMARK(search)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(boostDijkstra)->Arg(512)->Arg(4096);

const tRatio searchRatio("search/512", "boostDijkstra/512", 20.0);
// How the cost grows with the graph: the heap rebuilt on every improvement makes it grow faster than the vertices.
const tRatio smallGrowth("search/512", "search/64");
const tRatio largeGrowth("search/4096", "search/512");
const tRatio referenceGrowth("boostDijkstra/4096", "boostDijkstra/512");

} // namespace
} // namespace nBenchmarks
