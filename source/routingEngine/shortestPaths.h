// The cheapest paths from one vertex of a device's graph: the search behind the route information tables and the 2.1
// connectivity table. It walks the topography's adjacency lists, optionally kept out of vertices that are already in
// use, and fills one row per vertex with the way back to the source.

#pragma once

#include "qbskw/topographyInformation.h"
#include "source/common/vocabulary.h"

#include <cstdint>

namespace nQBSKW230 {

/// What the search tells of one vertex.
struct tPathRow
{
    uint32_t predecessor; ///< the vertex before it on its cheapest path, or kNoPredecessor
    int32_t distance;     ///< kInfiniteDistance until the vertex is settled
    uint32_t edgeIndex;   ///< the edge's position in the predecessor's list; only meaningful with a predecessor
};

inline constexpr uint32_t kNoPredecessor = 0xFFFFFFFF;
inline constexpr int32_t kInfiniteDistance = -1;

/// `findShortestPaths` searches the whole graph.
inline constexpr int32_t kNoTarget = -1;

/// An entry limit that lets any vertex in. Any other value lets in only the vertex it names, so a value that names no
/// vertex (the closed -2, for instance) keeps everything out.
inline constexpr int32_t kAnyEntry = -1;

/// The distance over one more edge, or kInfiniteDistance when it would not fit a non-negative 32-bit distance.
constexpr int32_t extendDistance(int32_t distance, uint16_t cost)
{
    const int64_t sum = int64_t{distance} + cost;
    return sum > INT32_MAX ? kInfiniteDistance : static_cast<int32_t>(sum);
}

/// Fills `rows` (`vertexCount` of them, the caller's) with the cheapest paths from `source` over `adjacency` (one list
/// per vertex). A vertex's distance is final once it is settled; with a `target`, the search stops when that vertex is
/// settled, so vertices reached but not settled keep an infinite distance with a predecessor. Of several equally cheap
/// paths the one improved first wins. With `entryLimits` (one per vertex), an edge into w is walked only when
/// `entryLimits`[w] is kAnyEntry or the edge's own start.
///
/// Edges to a vertex outside the graph are not walked, and a source outside it leaves every row unreached and sets
/// kStatusIndexOutOfRange. After a failed allocation only the source is reached, at distance 0.
void findShortestPaths(const nQBSKW210::tU16List* adjacency, int32_t vertexCount, int32_t source, tPathRow* rows,
                       tStatus2& status, int32_t target = kNoTarget, const int32_t* entryLimits = nullptr);

} // namespace nQBSKW230
