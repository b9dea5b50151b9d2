// Fills the rows of a device's route tables: for one source vertex, the cheapest acceptable route to each destination
// vertex, with the path elements it crosses. Both the route information table and the older connectivity table fill
// their rows here.
//
// A route is the cheapest path over the device's edges. When it passes a vertex that the topography starts closed, it
// is replaced by the cheapest path that keeps out of every closed vertex, if there is one. A route that leaves the
// terminal group of its source or destination (the vertices' `id`) and comes back is not offered.

#pragma once

#include "qbskw/graphState.h"
#include "source/common/vocabulary.h"
#include "source/routingEngine/shortestPaths.h"
#include "source/stateTracking/tGraphView.h"

#include <cstdint>
#include <span>
#include <vector>

namespace nQBSKW230 {

/// Works for one build of one table: it makes its view of the graph and its buffers once, so that a row costs one
/// search from its source, and one more for each route that has to keep out of closed vertices.
class tRouteRowFiller
{
public:
    /// Reads the graph state's record and mask, not its connection values: every vertex is as the topography starts
    /// it. The record must outlive the filler.
    explicit tRouteRowFiller(const nQBSKW210::tGraphState& state, tStatus2& status);
    tRouteRowFiller(const tRouteRowFiller&) = delete;
    tRouteRowFiller& operator=(const tRouteRowFiller&) = delete;

    /// Starts a row: the search from `source` to everything. A source that is no vertex of the graph reaches nothing.
    void searchFrom(uint32_t source, tStatus2& status);

    /// Whether the row's source has a route to `destination`. When it has, `route` and `elementIds` hold it until the
    /// next call. A failed search around closed vertices ends the row.
    bool findRoute(uint32_t destination, tStatus2& status);

    /// From the destination back to the source, both included.
    std::span<const uint32_t> route() const { return path_; }

    /// The distinct non-zero ids of the route's inner vertices that are neither the source's nor the destination's,
    /// from the destination side.
    std::span<const uint32_t> elementIds() const { return elementIds_; }

private:
    enum class tWalk
    {
        kComplete,
        kClosed, ///< passes a closed vertex
        kBroken, ///< no way back to the source
    };

    tWalk walk(const std::vector<tPathRow>& rows, uint32_t destination, bool stopAtClosed);
    bool searchAroundClosed(uint32_t destination, tStatus2& status);
    bool staysInGroups() const;
    void collectElementIds();
    uint32_t idOf(uint32_t vertex) const { return information_.vertices[vertex].id; }

    tGraphView view_;
    const nQBSKW210::tTopographyInformation& information_;
    uint32_t vertexCount_ = 0;
    std::span<const int32_t> connections_;
    uint32_t source_ = 0;

    std::vector<tPathRow> full_;       // from the row's source to everything
    std::vector<tPathRow> restricted_; // around the closed vertices, to one destination
    std::vector<int32_t> entryLimits_; // the connection values, opened at both ends of a restricted search
    std::vector<uint32_t> path_;       // the current route
    std::vector<uint32_t> elementIds_; // the current route's

    // Element ids are told apart by a dense slot per distinct id, stamped with the route that last took it.
    std::vector<uint32_t> idSlots_; // by vertex
    std::vector<uint32_t> slotStamps_;
    uint32_t stamp_ = 0;
};

/// Fills `row` for one source: `row.assign(columns)` makes one empty cell per destination, then
/// `row.setCell(column, route, elementIds)` fills each cell that has a route. Either may throw std::bad_alloc, which
/// becomes kStatusMemoryFull at `origin` and ends the row.
template <class tRow>
void fillRouteRow(tRouteRowFiller& filler, uint32_t source, std::span<const uint32_t> destinations, tRow& row,
                  tStatus2& status, const tOrigin& origin = std::source_location::current())
{
    filler.searchFrom(source, status);
    guarded(
        status,
        [&] {
            row.assign(destinations.size());
            for (size_t column = 0; column < destinations.size(); ++column) {
                if (filler.findRoute(destinations[column], status))
                    row.setCell(column, filler.route(), filler.elementIds());
            }
        },
        origin);
}

/// A row kept as one cell per destination, each a `tCell` with vectors `routeVertices` and `elementIds`.
template <class tCell>
struct tCellRow
{
    void assign(size_t columns) { cells.assign(columns, tCell{}); }
    void setCell(size_t column, std::span<const uint32_t> route, std::span<const uint32_t> elementIds)
    {
        cells[column].elementIds.assign(elementIds.begin(), elementIds.end());
        cells[column].routeVertices.assign(route.begin(), route.end());
    }

    std::vector<tCell>& cells;
};

} // namespace nQBSKW230
