// The cheapest-path search: its tie rule, its stops and entry limits, its bounds, and two references on random graphs.

#include "source/routingEngine/shortestPaths.h"

#include "platform/vos/faults.h"
#include "tests/routingEngine/recipe.h"
#include "tests/support/matchers.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace nQBSKW230 {

inline void PrintTo(const tPathRow& row, std::ostream* out)
{
    *out << "{" << static_cast<int32_t>(row.predecessor) << ", " << row.distance << ", " << row.edgeIndex << "}";
}

namespace {

using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::ElementsAreArray;

struct tEdge
{
    uint16_t from;
    uint16_t to;
    uint16_t cost;
};

/// Adjacency lists in the topography's form: one pool of (target, cost, spare) triples per vertex.
class tGraph
{
public:
    tGraph(uint32_t vertexCount, const std::vector<tEdge>& edges) : pools_(vertexCount), lists_(vertexCount)
    {
        for (const tEdge& edge : edges)
            pools_[edge.from].insert(pools_[edge.from].end(), {edge.to, edge.cost, 0});
        for (uint32_t v = 0; v < vertexCount; ++v) {
            if (!pools_[v].empty())
                lists_[v] = {pools_[v].data(), static_cast<uint16_t>(pools_[v].size() / 3)};
        }
    }

    static tGraph random(std::mt19937& random, uint32_t vertexCount, uint32_t edgesPerVertex, uint16_t maximumCost)
    {
        std::uniform_int_distribution<uint32_t> vertex(0, vertexCount - 1);
        std::uniform_int_distribution<uint16_t> cost(1, maximumCost);
        std::vector<tEdge> edges;
        for (uint32_t from = 0; from < vertexCount; ++from) {
            for (uint32_t k = 0; k < edgesPerVertex; ++k)
                edges.push_back({static_cast<uint16_t>(from), static_cast<uint16_t>(vertex(random)), cost(random)});
        }
        return tGraph(vertexCount, edges);
    }

    const nQBSKW210::tU16List* adjacency() const { return lists_.data(); }
    int32_t vertexCount() const { return static_cast<int32_t>(lists_.size()); }

    std::vector<tPathRow> search(int32_t source, int32_t target = kNoTarget, const int32_t* limits = nullptr) const
    {
        tStatus2 status;
        std::vector<tPathRow> rows(lists_.size(), {7, 7, 0xEEEE});
        findShortestPaths(adjacency(), vertexCount(), source, rows.data(), status, target, limits);
        EXPECT_THAT(status, IsOk());
        return rows;
    }

private:
    std::vector<std::vector<uint16_t>> pools_;
    std::vector<nQBSKW210::tU16List> lists_;
};

constexpr uint32_t kNone = kNoPredecessor;
constexpr int32_t kInf = kInfiniteDistance;

struct tExpected
{
    uint32_t predecessor;
    int32_t distance;
    uint32_t edgeIndex; ///< checked only with a predecessor
};

bool operator==(const tPathRow& row, const tExpected& expected)
{
    return row.predecessor == expected.predecessor && row.distance == expected.distance &&
           (row.predecessor == kNone || row.edgeIndex == expected.edgeIndex);
}

struct tCase
{
    const char* name;
    uint32_t vertexCount;
    std::vector<tEdge> edges;
    int32_t target;
    std::vector<int32_t> limits; ///< empty for none
    std::vector<tExpected> rows;
};

// A diamond 0 -> {1, 2} -> 3 whose two routes cost the same. Lowering 2 rebuilds the heap so that 2 comes out before
// 1, which was reached first: 2's edge to 3 is relaxed first and wins, where a textbook queue would pick 1.
const std::vector<tEdge> kDiamond{{0, 1, 1}, {0, 2, 1}, {1, 3, 1}, {2, 3, 1}};

const tCase kCases[] = {
    {"tiesGoToTheVertexTheRebuildPutsOnTop",
     4,
     kDiamond,
     kNoTarget,
     {},
     {{kNone, 0, 0}, {0, 1, 0}, {0, 1, 1}, {2, 2, 0}}},
    {"anEntryLimitAdmitsOnlyItsVertex",
     4,
     kDiamond,
     kNoTarget,
     {kAnyEntry, kAnyEntry, kAnyEntry, 1},
     {{kNone, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 2, 0}}},
    {"aClosedVertexIsNeverEntered",
     4,
     kDiamond,
     kNoTarget,
     {kAnyEntry, -2, kAnyEntry, kAnyEntry},
     {{kNone, 0, 0}, {kNone, kInf, 0}, {0, 1, 1}, {2, 2, 0}}},
    {"aCheaperPathReplacesThePredecessor",
     3,
     {{0, 1, 5}, {0, 2, 1}, {2, 1, 1}},
     kNoTarget,
     {},
     {{kNone, 0, 0}, {2, 2, 0}, {0, 1, 1}}},
    {"anEqualPathKeepsThePredecessor",
     3,
     {{0, 1, 2}, {0, 2, 1}, {2, 1, 1}},
     kNoTarget,
     {},
     {{kNone, 0, 0}, {0, 2, 0}, {0, 1, 1}}},
    // Reached but not settled before the stop: a predecessor and no distance.
    {"theSourceAsTargetStopsAfterItsEdges",
     3,
     {{0, 1, 1}, {0, 2, 5}, {1, 2, 1}},
     0,
     {},
     {{kNone, 0, 0}, {0, kInf, 0}, {0, kInf, 1}}},
    {"theSearchStopsAtItsTarget",
     4,
     {{0, 1, 1}, {1, 2, 1}, {0, 3, 9}},
     1,
     {},
     {{kNone, 0, 0}, {0, 1, 0}, {1, kInf, 0}, {0, kInf, 1}}},
    {"anUnreachableTargetEndsTheSearchAtInfinity", 3, {{0, 1, 1}}, 2, {}, {{kNone, 0, 0}, {0, 1, 0}, {kNone, kInf, 0}}},
    {"edgesLeavingTheGraphLoopsAndEmptyListsAreHarmless",
     3,
     {{0, 9, 1}, {0, 1, 2}, {0, 2, 1}, {1, 1, 1}, {1, 0, 1}},
     kNoTarget,
     {},
     {{kNone, 0, 0}, {0, 2, 1}, {0, 1, 2}}},
};

class Search : public testing::TestWithParam<tCase>
{};

TEST_P(Search, fillsTheRows)
{
    const tCase& c = GetParam();
    const tGraph graph(c.vertexCount, c.edges);
    const auto rows = graph.search(0, c.target, c.limits.empty() ? nullptr : c.limits.data());
    EXPECT_THAT(rows, ElementsAreArray(c.rows));
}

INSTANTIATE_TEST_SUITE_P(ShortestPaths, Search, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShortestPaths, neverOverflowsADistance)
{
    const struct
    {
        int32_t distance;
        uint16_t cost;
        int32_t sum;
    } cases[] = {
        {0, 0, 0},
        {5, 3, 8},
        {INT32_MAX - 0xFFFF, 0xFFFF, INT32_MAX},
        {INT32_MAX - 0xFFFE, 0xFFFF, kInf},
        {INT32_MAX, 1, kInf},
        {INT32_MAX, 0, INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extendDistance(c.distance, c.cost), c.sum) << c.distance << " + " << c.cost;
}

TEST(ShortestPaths, refusesASourceOutsideTheGraph)
{
    const tGraph graph(3, kDiamond);
    for (const int32_t source : {-1, 3}) {
        tStatus2 status;
        std::vector<tPathRow> rows(3, {7, 7, 7});
        findShortestPaths(graph.adjacency(), 3, source, rows.data(), status);
        EXPECT_THAT(status, IsRaisedIn(kStatusIndexOutOfRange, "shortestPaths"));
        EXPECT_THAT(rows, ElementsAreArray(std::vector<tExpected>(3, {kNone, kInf, 0})));
    }
}

TEST(ShortestPaths, doesNothingUnderAnErrorAndGoesOnUnderAWarning)
{
    const tGraph graph(4, kDiamond);
    std::vector<tPathRow> rows(4, {7, 7, 7});
    tStatus2 error(-1);
    findShortestPaths(graph.adjacency(), 4, 0, rows.data(), error);
    EXPECT_EQ(rows[0].predecessor, 7u);

    tStatus2 warning(kWarningEndOfData);
    findShortestPaths(graph.adjacency(), 4, 0, rows.data(), warning);
    EXPECT_THAT(warning, HasCode(kWarningEndOfData));
    EXPECT_EQ(rows[3].distance, 2);
}

// The visited flags, then the heap's arrays by vertex and by position.
TEST(ShortestPaths, reportsEachFailedAllocation)
{
    const tGraph graph(4, kDiamond);
    for (size_t refused = 0; refused < 4; ++refused) {
        tStatus2 status;
        std::vector<tPathRow> rows(4);
        {
            const nQBVOS::tAllocationWatch watch(refused);
            findShortestPaths(graph.adjacency(), 4, 0, rows.data(), status);
            EXPECT_TRUE(watch.hasRefused());
        }
        if (refused == 0)
            EXPECT_THAT(status, HasCode(kStatusMemoryFull));
        else
            EXPECT_THAT(status, IsRaisedIn(kStatusMemoryFull, "tDijkstraSingleSourcePathBHeap"));
        EXPECT_THAT(rows, ElementsAreArray(std::vector<tExpected>{
                              {kNone, 0, 0}, {kNone, kInf, 0}, {kNone, kInf, 0}, {kNone, kInf, 0}}))
            << "allocation " << refused;
    }
    tStatus2 status;
    std::vector<tPathRow> rows(4);
    const nQBVOS::tAllocationWatch watch;
    findShortestPaths(graph.adjacency(), 4, 0, rows.data(), status);
    EXPECT_EQ(watch.count(), 4u);
}

#ifdef QB_HAS_SEARCH_RECIPE
// Costs of 1 to 3 make many ties, so every step of the heap shows in the routes.
TEST(ShortestPaths, takesTheRecipesRouteOnRandomGraphs)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 60; ++round) {
        const uint32_t count = 2 + random() % 200;
        const tGraph graph = tGraph::random(random, count, 1 + random() % 8, 1 + random() % 3);
        const auto source = static_cast<int32_t>(random() % count);
        const int32_t target = round % 3 == 0 ? kNoTarget : static_cast<int32_t>(random() % count);
        std::vector<int32_t> limits(count, kAnyEntry);
        for (int32_t& limit : limits)
            limit = random() % 4 == 0 ? static_cast<int32_t>(random() % (count + 1)) - 2 : kAnyEntry;
        const int32_t* used = round % 2 ? limits.data() : nullptr;
        const auto expected =
            nTest::recipeSearch(graph.adjacency(), count, static_cast<uint32_t>(source), target, used);
        const auto rows = graph.search(source, target, used);
        for (uint32_t v = 0; v < count; ++v) {
            ASSERT_EQ(rows[v].predecessor, expected[v].predecessor) << "round " << round << ", vertex " << v;
            ASSERT_EQ(rows[v].distance, expected[v].distance) << "round " << round << ", vertex " << v;
            if (rows[v].predecessor != kNone) {
                ASSERT_EQ(rows[v].edgeIndex, expected[v].edgeIndex) << "round " << round << ", vertex " << v;
            }
        }
    }
}
#else
TEST(ShortestPaths, takesTheRecipesRouteOnRandomGraphs)
{
    GTEST_SKIP() << "the reference needs the GNU standard library";
}
#endif

TEST(ShortestPaths, findsTheDistancesOfAnotherImplementation)
{
    using tBoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                              boost::property<boost::edge_weight_t, int>>;
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const uint32_t count = 2 + random() % 600;
        const tGraph graph = tGraph::random(random, count, 1 + random() % 8, round % 2 ? 3 : 1000);
        tBoostGraph reference(count);
        for (uint32_t v = 0; v < count; ++v) {
            const nQBSKW210::tU16List list = graph.adjacency()[v];
            for (uint32_t k = 0; k < list.count; ++k)
                boost::add_edge(v, list.items[3 * k], list.items[3 * k + 1], reference);
        }
        const auto source = static_cast<uint32_t>(random() % count);
        std::vector<int> distances(count);
        boost::dijkstra_shortest_paths(reference, source, boost::distance_map(distances.data()));

        const auto rows = graph.search(static_cast<int32_t>(source));
        for (uint32_t v = 0; v < count; ++v) {
            const int expected = distances[v] == std::numeric_limits<int>::max() ? kInf : distances[v];
            ASSERT_EQ(rows[v].distance, expected) << "round " << round << ", vertex " << v;
        }
    }
}

} // namespace
} // namespace nQBSKW230
