// The 2.1 connectivity table: which terminals it lists, and the routes of its cells, over small graphs built for each
// rule: cheapest routes and their elements, closed vertices, terminal groups, rebinding and running out of memory.

#include "qbskw/connectivityTable.h"
#include "source/common/vocabulary.h"
#include "tests/stateTracking/tTestTopography.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <string>

namespace nQBSKW210 {
namespace {

using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr uint32_t kFree = kVertexFlagInitiallyFree;
/// A public terminal that routes may start and end at.
constexpr uint32_t kTerminal = kVertexFlagSource | kVertexFlagDestination | kVertexFlagPublic | kFree;

/// Binds a table to a graph state of the builder's record.
class tBoundTable
{
public:
    explicit tBoundTable(nTest::tTestTopography& topography, uint32_t mask = kEveryTerminalSet)
        : state_(topography.information(), mask)
    {
        tStatus2 status;
        table_.initialize(state_, status);
        EXPECT_THAT(status, IsOk());
    }

    tMetaDataTerminalConnectivityTable& operator*() { return table_; }
    tMetaDataTerminalConnectivityTable* operator->() { return &table_; }
    tGraphState& state() { return state_; }

    std::vector<std::string> sourceNames() { return names(true); }
    std::vector<std::string> destinationNames() { return names(false); }

    /// The cell of a row and a column given by their terminals' names.
    const tMetaData& cell(const std::string& source, const std::string& destination)
    {
        const std::vector<std::string> sources = sourceNames();
        const std::vector<std::string> destinations = destinationNames();
        const auto row = std::ranges::find(sources, source) - sources.begin();
        const auto column = std::ranges::find(destinations, destination) - destinations.begin();
        return table_.getTable().at(row).at(column);
    }

private:
    std::vector<std::string> names(bool sources)
    {
        std::vector<std::string> found;
        tStatus2 status;
        for (uint32_t index = 0; !status.isError(); ++index) {
            std::string name;
            if (sources)
                table_.getSourceTerminalName(index, name, status);
            else
                table_.getDestinationTerminalName(index, name, status);
            if (!status.isError())
                found.push_back(name);
        }
        EXPECT_THAT(status, HasCode(kStatusIndexOutOfRange)) << "after the last one";
        return found;
    }

    tGraphState state_;
    tMetaDataTerminalConnectivityTable table_;
};

TEST(ConnectivityTable, listsTheVisibleTerminalsOfTheDeviceVariantAndNamesAnyVertex)
{
    nTest::tTestTopography topography;
    topography.addVertex("Both", kTerminal);
    topography.addVertex("SourceOnly", kVertexFlagSource | kVertexFlagPublic | kFree);
    topography.addVertex("DestinationOnly", kVertexFlagDestination | kVertexFlagAdvanced | kFree);
    topography.addVertex("Private", kVertexFlagSource | kVertexFlagDestination | kFree);
    topography.addVertex("OtherVariant", kTerminal, 0x2);
    topography.addVertex("ThisVariant", kTerminal, 0x3);
    topography.addAlias("Alias", 1);
    tBoundTable table(topography, 0x1);

    EXPECT_THAT(table.sourceNames(), ElementsAre("Both", "SourceOnly", "ThisVariant"));
    EXPECT_THAT(table.destinationNames(), ElementsAre("Both", "DestinationOnly", "ThisVariant"));

    tStatus2 status;
    std::string name = "unchanged";
    for (const uint32_t vertex : {0u, 7u, 0xFFFFFFFFu}) {
        table->getTerminalName(vertex, name, status);
        EXPECT_THAT(status, HasCode(kStatusIndexOutOfRange)) << vertex;
        status.clear();
    }
    EXPECT_EQ(name, "unchanged");
    table->getTerminalName(4, name, status);
    EXPECT_EQ(name, "Private") << "a vertex that is no terminal of the table has a name all the same";
    EXPECT_EQ(table->getFirstTerminalInclusive(status), 1u);
    EXPECT_EQ(table->getLastTerminalInclusive(status), 7u) << "one for each name, aliases included";
    EXPECT_THAT(status, IsOk());

    tStatus2 failed(kStatusTimeout);
    table->getSourceTerminalName(0, name, failed);
    EXPECT_THAT(failed, HasCode(kStatusTimeout));
    EXPECT_EQ(name, "Private");
}

// B is reached from A through three inner vertices at a cost of 3, where the direct edge costs 10. C is reached from
// nowhere, and B reaches A over one edge.
TEST(ConnectivityTable, aCellHoldsTheCheapestRouteFromTheDestinationBackAndTheElementsItCrosses)
{
    nTest::tTestTopography topography;
    const uint32_t a = topography.addVertex("A", kTerminal, kEveryTerminalSet, 4);
    const uint32_t b = topography.addVertex("B", kTerminal, kEveryTerminalSet, 0);
    const uint32_t c = topography.addVertex("C", kTerminal);
    const uint32_t first = topography.addVertex("first", kFree, kEveryTerminalSet, 7);
    const uint32_t second = topography.addVertex("second", kFree, kEveryTerminalSet, 7);
    const uint32_t third = topography.addVertex("third", kFree, kEveryTerminalSet, 9);
    const uint32_t sameAsSource = topography.addVertex("fourth", kFree, kEveryTerminalSet, 4);
    topography.addEdge(a, b, 10);
    topography.addEdge(a, sameAsSource, 1);
    topography.addEdge(sameAsSource, first, 0);
    topography.addEdge(first, second, 0);
    topography.addEdge(second, third, 1);
    topography.addEdge(third, b, 1);
    topography.addEdge(b, a, 1);
    topography.addEdge(c, a, 1);
    tBoundTable table(topography);

    const tConnectivityRows& rows = table->getTable();
    ASSERT_THAT(rows, SizeIs(3));
    for (const auto& row : rows)
        EXPECT_THAT(row, SizeIs(3));

    const tMetaData& ab = table.cell("A", "B");
    EXPECT_THAT(ab.routeVertices, ElementsAre(b, third, second, first, sameAsSource, a));
    EXPECT_THAT(ab.elementIds, ElementsAre(9u, 7u)) << "distinct, from the destination's side, not the source's";

    const tMetaData& ba = table.cell("B", "A");
    EXPECT_THAT(ba.routeVertices, ElementsAre(a, b));
    EXPECT_THAT(ba.elementIds, IsEmpty());
    EXPECT_THAT(table.cell("C", "B").routeVertices, ElementsAre(b, third, second, first, sameAsSource, a, c));

    using tEnds = std::pair<std::string, std::string>;
    for (const auto& [source, destination] : {tEnds{"A", "A"}, tEnds{"A", "C"}, tEnds{"B", "C"}}) {
        EXPECT_THAT(table.cell(source, destination).routeVertices, IsEmpty()) << source << " to " << destination;
        EXPECT_THAT(table.cell(source, destination).elementIds, IsEmpty());
    }
}

// The cheapest way from A to B crosses a vertex that starts closed, so the cheapest way around it is taken; the only
// way to C crosses one too, so there is none. The route may end at a closed destination.
TEST(ConnectivityTable, aRouteKeepsOutOfVerticesThatStartClosed)
{
    nTest::tTestTopography topography;
    const uint32_t a = topography.addVertex("A", kTerminal);
    const uint32_t b = topography.addVertex("B", kTerminal);
    const uint32_t c = topography.addVertex("C", kTerminal);
    const uint32_t closedDestination = topography.addVertex("ClosedDestination", kTerminal & ~kFree);
    const uint32_t shortcut = topography.addVertex("shortcut", 0);
    const uint32_t around = topography.addVertex("around", kFree);
    const uint32_t toC = topography.addVertex("toC", 0);
    topography.addEdge(a, shortcut, 1);
    topography.addEdge(shortcut, b, 1);
    topography.addEdge(a, around, 5);
    topography.addEdge(around, b, 5);
    topography.addEdge(a, toC, 1);
    topography.addEdge(toC, c, 1);
    topography.addEdge(b, closedDestination, 1);
    tBoundTable table(topography);

    EXPECT_THAT(table.cell("A", "B").routeVertices, ElementsAre(b, around, a));
    EXPECT_THAT(table.cell("A", "C").routeVertices, IsEmpty());
    EXPECT_THAT(table.cell("A", "ClosedDestination").routeVertices, ElementsAre(closedDestination, b, around, a));
    EXPECT_THAT(table.cell("B", "ClosedDestination").routeVertices, ElementsAre(closedDestination, b));
}

// Terminals of group 5 and of group 6, and terminals of none. Each destination has a path of its own from the source.
TEST(ConnectivityTable, aRouteBetweenTwoTerminalsOfAGroupStaysInTheGroup)
{
    struct tCase
    {
        const char* what;
        uint32_t sourceGroup;
        uint32_t destinationGroup;
        std::vector<uint32_t> innerGroups; // from the source's side
        bool hasRoute;
        std::vector<uint32_t> elementIds;
    };
    const tCase cases[] = {
        {"stays in its group", 5, 5, {5, 5}, true, {}},
        {"leaves its group", 5, 5, {5, 0, 5}, false, {}},
        {"leaves its group for another", 5, 5, {6}, false, {}},
        {"leaves its group, and comes back", 5, 0, {5, 6, 5}, false, {}},
        {"goes from one group to another", 5, 6, {5, 0, 6}, true, {}},
        {"passes a third group", 5, 6, {5, 7, 6}, true, {7}},
        {"enters its destination's group twice", 5, 6, {6, 0, 6}, false, {}},
        {"goes out of a group", 5, 0, {5, 6, 0}, true, {6}},
        {"has no group at either end", 0, 0, {5, 5, 6}, true, {6, 5}},
    };
    for (const tCase& test : cases) {
        nTest::tTestTopography topography;
        const uint32_t source = topography.addVertex("S", kTerminal, kEveryTerminalSet, test.sourceGroup);
        const uint32_t destination = topography.addVertex("D", kTerminal, kEveryTerminalSet, test.destinationGroup);
        uint32_t previous = source;
        std::vector<uint32_t> route{source};
        for (const uint32_t group : test.innerGroups) {
            const uint32_t inner =
                topography.addVertex(("v" + std::to_string(route.size())).c_str(), kFree, kEveryTerminalSet, group);
            topography.addEdge(previous, inner, 1);
            route.push_back(previous = inner);
        }
        topography.addEdge(previous, destination, 1);
        route.push_back(destination);
        std::ranges::reverse(route);
        tBoundTable table(topography);

        const tMetaData& cell = table.cell("S", "D");
        EXPECT_EQ(cell.routeVertices, test.hasRoute ? route : std::vector<uint32_t>()) << test.what;
        EXPECT_EQ(cell.elementIds, test.elementIds) << test.what;
    }
}

TEST(ConnectivityTable, routesOnTheTopographyAsItStartsAndBindingAgainStartsOver)
{
    nTest::tTestTopography first;
    const uint32_t a = first.addVertex("A", kTerminal);
    const uint32_t b = first.addVertex("B", kTerminal);
    first.addEdge(a, b, 1);
    first.addSetting(0, b, {a});
    tBoundTable table(first);
    ASSERT_EQ(table.state().integrateSnapshot({0}), 1u);
    EXPECT_THAT(table.cell("A", "B").routeVertices, ElementsAre(b, a)) << "B now driven by A changes nothing";
    EXPECT_THAT(table.cell("B", "A").routeVertices, IsEmpty());

    nTest::tTestTopography second;
    const uint32_t c = second.addVertex("C", kVertexFlagDestination | kVertexFlagPublic);
    const uint32_t d = second.addVertex("D", kTerminal);
    second.addEdge(d, c, 1);
    const tGraphState other(second.information(), kEveryTerminalSet);
    tStatus2 status;
    table->initialize(other, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_THAT(table->getTable(), ElementsAre(SizeIs(2)));
    EXPECT_THAT(table->getTable()[0][0].routeVertices, ElementsAre(c, d));
    EXPECT_THAT(table->getTable()[0][1].routeVertices, IsEmpty());
    std::string name;
    table->getSourceTerminalName(0, name, status);
    EXPECT_EQ(name, "D");

    table->initialize(table.state(), status);
    EXPECT_THAT(table->getTable(), ElementsAre(SizeIs(2), SizeIs(2)));
}

TEST(ConnectivityTable, anEmptyOrUnboundTableHasNoRowsAndNamesNoTerminal)
{
    tMetaDataTerminalConnectivityTable unbound;
    EXPECT_THAT(unbound.getTable(), IsEmpty());
    tStatus2 status;
    std::string name;
    unbound.getSourceTerminalName(0, name, status);
    EXPECT_THAT(status, HasCode(kStatusIndexOutOfRange));
    status.clear();
    unbound.getTerminalName(1, name, status);
    EXPECT_THAT(status, HasCode(kStatusIndexOutOfRange));
    status.clear();
    EXPECT_EQ(unbound.getLastTerminalInclusive(status), 0u);

    nTest::tTestTopography destinationsOnly;
    destinationsOnly.addVertex("D", kVertexFlagDestination | kVertexFlagPublic);
    tBoundTable table(destinationsOnly);
    EXPECT_THAT(table->getTable(), IsEmpty());
    EXPECT_THAT(table.sourceNames(), IsEmpty());
    EXPECT_THAT(table.destinationNames(), ElementsAre("D"));

    const tTopographyInformation nothing{};
    const tGraphState empty(nothing, kEveryTerminalSet);
    table->initialize(empty, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(table->getTable(), IsEmpty());
    EXPECT_EQ(table->getLastTerminalInclusive(status), 0u);
}

// Each refused allocation leaves the table unbuilt and empty, and the next call builds it whole.
TEST(ConnectivityTable, aBuildThatRunsOutOfMemoryIsTriedAgain)
{
    nTest::tTestTopography topography;
    const uint32_t a = topography.addVertex("A", kTerminal);
    const uint32_t b = topography.addVertex("B", kTerminal);
    const uint32_t inner = topography.addVertex("inner", 0, kEveryTerminalSet, 3);
    const uint32_t around = topography.addVertex("around", kFree, kEveryTerminalSet, 4);
    topography.addEdge(a, inner, 1);
    topography.addEdge(inner, b, 1);
    topography.addEdge(a, around, 2);
    topography.addEdge(around, b, 2);
    const tGraphState state(topography.information(), kEveryTerminalSet);

    nTest::failEachAllocation([&] {
        tMetaDataTerminalConnectivityTable table;
        tStatus2 status;
        table.initialize(state, status);
        if (status.isError())
            return status.code();
        if (!table.getTable().empty())
            return 0;
        // Only one allocation is refused, so the next call has all it needs.
        EXPECT_THAT(table.getTable(), SizeIs(2)) << "built on the next call";
        return kStatusMemoryFull;
    });

    tMetaDataTerminalConnectivityTable table;
    tStatus2 status;
    table.initialize(state, status);
    const tMetaData& cell = table.getTable().at(0).at(1);
    EXPECT_THAT(cell.routeVertices, ElementsAre(b, around, a));
    EXPECT_THAT(cell.elementIds, ElementsAre(4u));
}

} // namespace
} // namespace nQBSKW210
