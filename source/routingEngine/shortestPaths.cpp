// The cheapest-path search over a topography's adjacency lists.

#include "source/routingEngine/shortestPaths.h"

#include "source/routingEngine/tDijkstraSingleSourcePathBHeap.h"

#include <vector>

namespace nQBSKW230 {
namespace {

/// Every edge of a list is three u16: target, cost and a value the search does not read.
constexpr uint32_t kEdgeWords = 3;

struct tSearch
{
    const nQBSKW210::tU16List* adjacency;
    uint32_t vertexCount;
    tPathRow* rows;
    const int32_t* entryLimits;
    std::vector<uint8_t> visited;
    tDijkstraSingleSourcePathBHeap heap;

    bool mayEnter(uint32_t into, uint32_t from) const
    {
        return !entryLimits || entryLimits[into] == kAnyEntry || entryLimits[into] == static_cast<int32_t>(from);
    }

    /// Offers every edge of `from`, settled at `distance`, to the vertex it leads to.
    void relaxEdges(uint32_t from, int32_t distance)
    {
        const nQBSKW210::tU16List edges = adjacency ? adjacency[from] : nQBSKW210::tU16List{};
        if (!edges.items)
            return;
        for (uint32_t k = 0; k < edges.count; ++k) {
            const uint16_t* edge = edges.items + size_t{kEdgeWords} * k;
            const uint32_t to = edge[0];
            if (to >= vertexCount || !mayEnter(to, from) || visited[to])
                continue;
            const int32_t offered = extendDistance(distance, edge[1]);
            if (offered == kInfiniteDistance)
                continue;
            const int32_t held = heap.distanceOf(to);
            if (held != kInfiniteDistance && offered >= held)
                continue;
            rows[to].predecessor = from;
            heap.lowerDistance(to, offered);
            rows[to].edgeIndex = k;
        }
    }

    void run(int32_t target)
    {
        for (uint32_t v = 0; v < vertexCount; ++v)
            heap.push(rows[v].distance);
        while (!heap.empty()) {
            const auto [vertex, distance] = heap.top();
            heap.pop();
            if (distance == kInfiniteDistance)
                return; // the rest cannot be reached
            visited[vertex] = 1;
            relaxEdges(vertex, distance);
            rows[vertex].distance = distance;
            if (static_cast<int32_t>(vertex) == target)
                return;
        }
    }
};

} // namespace

void findShortestPaths(const nQBSKW210::tU16List* adjacency, int32_t vertexCount, int32_t source, tPathRow* rows,
                       tStatus2& status, int32_t target, const int32_t* entryLimits)
{
    if (status.isError() || vertexCount <= 0 || !rows)
        return;
    tSearch search{adjacency, static_cast<uint32_t>(vertexCount), rows, entryLimits, {}, {}};
    for (uint32_t v = 0; v < search.vertexCount; ++v) {
        rows[v].predecessor = kNoPredecessor;
        rows[v].distance = kInfiniteDistance;
    }
    if (source < 0 || source >= vertexCount) {
        setError(status, kStatusIndexOutOfRange);
        return;
    }
    rows[source].distance = 0;

    // The visited flags report a bare code, as the heap's own arrays do not.
    catchMemoryFull([&] { search.visited.assign(search.vertexCount, 0); },
                    [&] { nQBVOS::setError(status.code(), kStatusMemoryFull); });
    search.heap.reserve(search.vertexCount, status);
    if (status.isError())
        return;
    search.run(target);
}

} // namespace nQBSKW230
