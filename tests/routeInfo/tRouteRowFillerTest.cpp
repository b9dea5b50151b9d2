// The rows of the route tables: which route a cell gets, the group rule, the detour around closed vertices and the
// path elements.

#include "source/routeInfo/tRouteRowFiller.h"

#include "tests/stateTracking/tTestTopography.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSKW210::kVertexFlagInitiallyFree;
using nTest::IsOk;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr uint32_t kFree = kVertexFlagInitiallyFree;

/// A cell as a table that keeps a vector of each keeps it.
struct tRouteCell
{
    std::vector<uint32_t> routeVertices;
    std::vector<uint32_t> elementIds;
};

std::vector<tRouteCell> fillRow(nTest::tTestTopography& topography, uint32_t source,
                                const std::vector<uint32_t>& destinations, tStatus2& status)
{
    const nQBSKW210::tGraphState state(topography.information(), nQBSKW210::kEveryTerminalSet);
    tRouteRowFiller filler(state, status);
    std::vector<tRouteCell> row;
    tCellRow<tRouteCell> cells{row};
    fillRouteRow(filler, source, destinations, cells, status);
    return row;
}

// A chain from the first vertex to the last, each with the id given, the inner ones no terminals.
struct tGroupCase
{
    const char* what;
    std::vector<uint32_t> ids; ///< from the source to the destination
    bool hasRoute;
    std::vector<uint32_t> elementIds;
};

TEST(RouteRowFiller, keepsRoutesToTheGroupsOfTheirEndsAndListsThePathElementsOnce)
{
    const tGroupCase cases[] = {
        {"two vertices", {7, 9}, true, {}},
        {"no groups at the ends", {0, 4, 5, 4, 0}, true, {4, 5}},
        {"within one group", {7, 7, 7}, true, {}},
        {"out of the group and back", {7, 0, 7}, false, {}},
        {"out of the group and back through another", {7, 3, 7}, false, {}},
        {"from the source's group to another element", {7, 7, 3, 9}, true, {3}},
        {"back into the source's group", {7, 0, 7, 9}, false, {}},
        {"back into the destination's group", {7, 9, 0, 9}, false, {}},
        {"the destination's group ends the route", {0, 3, 9, 9}, true, {3}},
        {"elements from the destination's side", {0, 1, 2, 3, 0}, true, {3, 2, 1}},
    };
    for (const tGroupCase& groupCase : cases) {
        SCOPED_TRACE(groupCase.what);
        nTest::tTestTopography topography;
        const size_t count = groupCase.ids.size();
        for (size_t i = 0; i < count; ++i) {
            const std::string name = "V" + std::to_string(i + 1);
            topography.addVertex(name.c_str(), kFree, nQBSKW210::kEveryTerminalSet, groupCase.ids[i]);
            if (i > 0)
                topography.addEdge(static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1), 1);
        }
        const auto last = static_cast<uint32_t>(count);
        tStatus2 status;
        const std::vector<tRouteCell> row = fillRow(topography, 1, {last}, status);
        ASSERT_THAT(status, IsOk());
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].routeVertices.size(), groupCase.hasRoute ? count : 0);
        EXPECT_THAT(row[0].elementIds, ElementsAreArray(groupCase.elementIds));
        if (groupCase.hasRoute) {
            EXPECT_EQ(row[0].routeVertices.front(), last) << "routes run from the destination back";
            EXPECT_EQ(row[0].routeVertices.back(), 1u);
        }
    }
}

// Source 1; the cheap way to 4 crosses the closed vertex 2, the dear one runs over 5 and 6. Vertex 3 lies behind the
// closed vertex alone, 7 is not connected, and 1 is also a destination of its own row.
class RouteRowFillerDetour : public testing::Test
{
protected:
    RouteRowFillerDetour()
    {
        topography.addVertex("Source", kFree);
        topography.addVertex("Closed", 0);
        topography.addVertex("BehindClosed", kFree);
        topography.addVertex("Target", kFree);
        topography.addVertex("Long1", kFree);
        topography.addVertex("Long2", kFree);
        topography.addVertex("Apart", kFree);
        topography.addEdge(1, 2, 1);
        topography.addEdge(2, 4, 1);
        topography.addEdge(2, 3, 1);
        topography.addEdge(1, 5, 1);
        topography.addEdge(5, 6, 1);
        topography.addEdge(6, 4, 1);
    }

    nTest::tTestTopography topography;
};

TEST_F(RouteRowFillerDetour, takesTheCheapestRouteThatKeepsOutOfClosedVertices)
{
    tStatus2 status;
    const std::vector<tRouteCell> row = fillRow(topography, 1, {4, 3, 7, 1, 2}, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_EQ(row.size(), 5u);
    EXPECT_THAT(row[0].routeVertices, ElementsAre(4, 6, 5, 1));
    EXPECT_THAT(row[0].elementIds, IsEmpty()) << "no vertex of this topography has an id";
    EXPECT_THAT(row[1].routeVertices, IsEmpty()) << "only a closed vertex leads there";
    EXPECT_THAT(row[2].routeVertices, IsEmpty()) << "unreachable";
    EXPECT_THAT(row[3].routeVertices, IsEmpty()) << "the source itself";
    EXPECT_THAT(row[4].routeVertices, ElementsAre(2, 1)) << "a closed end is no closed inner vertex";
}

// The closed destination 3 is reached around the closed vertex 2 over 5; the cheap way on to 4 passes 3, which the
// route to 4 must keep out of as it keeps out of 2, whatever the row did for 3 before.
TEST(RouteRowFiller, aCellDoesNotDependOnTheCellsBeforeIt)
{
    nTest::tTestTopography topography;
    topography.addVertex("Source", kFree);
    topography.addVertex("Closed", 0);
    topography.addVertex("ClosedEnd", 0);
    topography.addVertex("Beyond", kFree);
    topography.addVertex("Detour", kFree);
    topography.addVertex("Far", kFree);
    topography.addEdge(1, 2, 1);
    topography.addEdge(2, 3, 1);
    topography.addEdge(1, 5, 5);
    topography.addEdge(5, 3, 1);
    topography.addEdge(3, 4, 1);
    topography.addEdge(1, 6, 10);
    topography.addEdge(6, 4, 10);

    const std::vector<uint32_t> destinations{3, 4, 2, 5};
    tStatus2 status;
    const std::vector<tRouteCell> row = fillRow(topography, 1, destinations, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_EQ(row.size(), destinations.size());
    EXPECT_THAT(row[0].routeVertices, ElementsAre(3, 5, 1));
    EXPECT_THAT(row[1].routeVertices, ElementsAre(4, 6, 1));
    for (size_t column = 0; column < destinations.size(); ++column) {
        SCOPED_TRACE(destinations[column]);
        const std::vector<tRouteCell> alone = fillRow(topography, 1, {destinations[column]}, status);
        ASSERT_THAT(status, IsOk());
        EXPECT_EQ(row[column].routeVertices, alone[0].routeVertices);
    }
}

TEST_F(RouteRowFillerDetour, offersNothingFromASourceOutsideTheGraph)
{
    tStatus2 status;
    const std::vector<tRouteCell> row = fillRow(topography, 99, {4}, status);
    EXPECT_THAT(status, IsOk());
    ASSERT_EQ(row.size(), 1u);
    EXPECT_THAT(row[0].routeVertices, IsEmpty());
}

TEST_F(RouteRowFillerDetour, reportsMemoryRunningOutWhereTheTableSays)
{
    const nQBSKW210::tGraphState state(topography.information(), nQBSKW210::kEveryTerminalSet);
    const std::vector<uint32_t> destinations{4, 3};
    std::vector<tRouteCell> row;
    nTest::failEachAllocation(
        [&] {
            tStatus2 status;
            tRouteRowFiller filler(state, status);
            tCellRow<tRouteCell> cells{row};
            fillRouteRow(filler, 1, destinations, cells, status);
            return status.code();
        },
        [&](int32_t code) {
            if (code == 0) {
                EXPECT_THAT(row[0].routeVertices, ElementsAre(4, 6, 5, 1));
            }
            row.clear();
        });
}

TEST_F(RouteRowFillerDetour, doesNothingUnderAnError)
{
    tStatus2 status(kStatusTimeout);
    std::vector<tRouteCell> row(1);
    row[0].routeVertices = {1};
    const nQBSKW210::tGraphState state(topography.information(), nQBSKW210::kEveryTerminalSet);
    tRouteRowFiller filler(state, status);
    tCellRow<tRouteCell> cells{row};
    fillRouteRow(filler, 1, std::vector<uint32_t>{4}, cells, status);
    EXPECT_THAT(row[0].routeVertices, ElementsAre(1));
    EXPECT_EQ(status.code(), kStatusTimeout);
}

} // namespace
} // namespace nQBSKW230
