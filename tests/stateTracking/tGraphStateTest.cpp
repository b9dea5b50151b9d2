// The 2.1 graph state: its initial values, the reservation snapshot, copies, lookups, and a state without its arrays.

#include "platform/vos/faults.h"
#include "qbskw/graphState.h"
#include "tests/stateTracking/tTestTopography.h"

#include <gmock/gmock.h>

#include <optional>

namespace nQBSKW210 {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

template <class tValue>
std::vector<tValue> all(const tValue* values, uint32_t count)
{
    return values ? std::vector<tValue>(values, values + count) : std::vector<tValue>();
}

/// Vertex 1 starts free, 2 and 3 closed. Settings 0 and 1 drive vertex 1, setting 2 drives vertex 2.
class GraphState : public testing::Test
{
protected:
    GraphState()
    {
        topography.addVertex("PFI0", kVertexFlagInitiallyFree | kVertexFlagSource, 0x1);
        topography.addVertex("Line", kVertexFlagDestination, 0x2);
        topography.addVertex("Every", 0);
        topography.addAlias("pfi0_alias", 1);
        topography.addSetting(0, 1, {5, 7});
        topography.addSetting(0, 1, {5, 9});
        topography.addSetting(1, 2, {3});
        topography.addGroup("Triggers", {1, 3});
        topography.addGroup("triggers", {2});
        topography.addTerminalSet("Base");
        topography.addTerminalSet("Extended");
    }

    std::vector<int32_t> values(const tGraphState& state) { return all(state.connectionValues(), 4); }
    std::vector<int32_t> options(const tGraphState& state) { return all(state.chosenOptions(), 4); }
    std::vector<uint32_t> drives(const tGraphState& state) { return all(state.driveCounts(), 4); }

    nTest::tTestTopography topography;
};

TEST_F(GraphState, startsFromTheTopography)
{
    const tTopographyInformation& information = topography.information();
    const tGraphState state(information, 0x1);
    EXPECT_EQ(state.mask(), 0x1u);
    EXPECT_EQ(state.vertexCount(), 4u);
    const void* copied = state.information().settings; // packed fields are read by value
    const void* original = information.settings;
    EXPECT_EQ(copied, original);
    EXPECT_THAT(values(state), ElementsAre(kVertexClosed, kVertexFree, kVertexClosed, kVertexClosed));
    EXPECT_THAT(options(state), ElementsAre(-1, -1, -1, -1));
    EXPECT_THAT(drives(state), ElementsAre(0, 0, 0, 0));
    EXPECT_THAT(all(state.initialFree(), 4), ElementsAre(0, 1, 0, 0));
}

struct tSnapshotCase
{
    const char* name;
    std::vector<int32_t> snapshot;
    uint32_t applied;
    std::vector<int32_t> values;
    std::vector<int32_t> options;
    std::vector<uint32_t> drives;
};

const std::vector<int32_t> kInitialValues{kVertexClosed, kVertexFree, kVertexClosed, kVertexClosed};
const std::vector<int32_t> kNoOptions{-1, -1, -1, -1};
const std::vector<uint32_t> kNoDrives{0, 0, 0, 0};

const tSnapshotCase kSnapshots[] = {
    {"tooShort", {0, 0}, 0, kInitialValues, kNoOptions, kNoDrives},
    {"tooLong", {0, 0, 0, 0}, 0, kInitialValues, kNoOptions, kNoDrives},
    {"nothingChosen", {-1, -1, -1}, 1, kInitialValues, kNoOptions, kNoDrives},
    {"drivesAFreeAndAClosedVertex", {1, -1, 0}, 1, {kVertexClosed, 7, 3, kVertexClosed}, {-1, 1, 0, -1}, {0, 1, 1, 0}},
    {"countsTwoDrivesOfOneValue",
     {0, 0, -1},
     1,
     {kVertexClosed, 5, kVertexClosed, kVertexClosed},
     {-1, 0, -1, -1},
     {0, 2, 0, 0}},
    // The second option is noted, the first value and its drive stay, and setting 2 is not reached.
    {"stopsAtAConflict", {0, 1, 0}, 0, {kVertexClosed, 5, kVertexClosed, kVertexClosed}, {-1, 1, -1, -1}, {0, 1, 0, 0}},
    {"refusesAnOptionThatDoesNotExist", {0, -1, 1}, 0, kInitialValues, kNoOptions, kNoDrives},
};

class Snapshot : public GraphState, public testing::WithParamInterface<tSnapshotCase>
{};

TEST_P(Snapshot, isTakenIn)
{
    const tSnapshotCase& c = GetParam();
    tGraphState state(topography.information(), 0x1);
    EXPECT_EQ(state.integrateSnapshot(c.snapshot), c.applied);
    EXPECT_THAT(values(state), ElementsAreArray(c.values));
    EXPECT_THAT(options(state), ElementsAreArray(c.options));
    EXPECT_THAT(drives(state), ElementsAreArray(c.drives));
}

INSTANTIATE_TEST_SUITE_P(GraphState, Snapshot, testing::ValuesIn(kSnapshots),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphState, refusesASnapshotForAVertexOutsideTheGraph)
{
    topography.addSetting(2, 40, {1});
    tGraphState state(topography.information(), 0x1);
    EXPECT_EQ(state.integrateSnapshot({0, -1, -1, 0}), 0u);
    EXPECT_THAT(values(state), ElementsAreArray(kInitialValues));
    EXPECT_THAT(drives(state), ElementsAreArray(kNoDrives));
}

TEST_F(GraphState, takesAnEmptySnapshotWhenThereAreNoSettings)
{
    nTest::tTestTopography bare;
    bare.addVertex("A", 0);
    tGraphState state(bare.information(), 0);
    EXPECT_EQ(state.integrateSnapshot({}), 1u);
    EXPECT_EQ(state.integrateSnapshot({-1}), 0u);
}

TEST_F(GraphState, copiesAreIndependent)
{
    tGraphState original(topography.information(), 0x1);
    ASSERT_EQ(original.integrateSnapshot({1, -1, 0}), 1u);
    tGraphState copy(original);
    EXPECT_NE(copy.connectionValues(), original.connectionValues());
    EXPECT_NE(copy.initialFree(), original.initialFree());
    EXPECT_THAT(values(copy), ElementsAreArray(values(original)));
    EXPECT_THAT(options(copy), ElementsAreArray(options(original)));
    EXPECT_THAT(all(copy.initialFree(), 4), ElementsAre(0, 1, 0, 0));

    ASSERT_EQ(original.integrateSnapshot({-1, 0, -1}), 0u);
    EXPECT_THAT(values(copy), ElementsAre(kVertexClosed, 7, 3, kVertexClosed));
    EXPECT_THAT(options(copy), ElementsAre(-1, 1, 0, -1));
    EXPECT_EQ(copy.mask(), 0x1u);
}

TEST_F(GraphState, findsTerminalsOnItsDeviceVariantOnly)
{
    const tGraphState state(topography.information(), 0x1);
    EXPECT_EQ(state.findTerminal("pfi0"), 1);
    EXPECT_EQ(state.findTerminal("PFI0_ALIAS"), 1);
    EXPECT_EQ(state.findTerminal("Line"), -1) << "in the table, but masked out";
    EXPECT_EQ(state.findTerminal("every"), 3);
    EXPECT_EQ(state.findTerminal("Nowhere"), -1);
    EXPECT_EQ(state.findTerminal(nullptr), -1);

    const tGraphState other(topography.information(), 0);
    EXPECT_EQ(other.findTerminal("Every"), 3) << "on every variant";
    EXPECT_EQ(other.findTerminal("PFI0"), -1);
}

TEST_F(GraphState, findsTheFirstGroupOfAName)
{
    const tGraphState state(topography.information(), 0x1);
    EXPECT_EQ(state.findTerminalGroup("TRIGGERS"), 0);
    EXPECT_EQ(state.findTerminalGroup("Clocks"), -1);
    EXPECT_EQ(state.findTerminalGroup(nullptr), -1);

    nTest::tTestTopography bare;
    bare.addVertex("A", 0);
    EXPECT_EQ(tGraphState(bare.information(), 0).findTerminalGroup("Triggers"), -1);
}

TEST_F(GraphState, placesASettingInItsComponent)
{
    const tGraphState state(topography.information(), 0x1);
    uint32_t component = 77;
    uint32_t index = 77;
    state.getComponentIdentifier(1, component, index);
    EXPECT_EQ(component, 0u);
    EXPECT_EQ(index, 1u);
    state.getComponentIdentifier(2, component, index);
    EXPECT_EQ(component, 1u);
    EXPECT_EQ(index, 0u);

    component = index = 77;
    state.getComponentIdentifier(3, component, index);
    EXPECT_EQ(component, 77u);
    EXPECT_EQ(index, 77u);
}

TEST_F(GraphState, findsATerminalSetBit)
{
    const tTopographyInformation& information = topography.information();
    EXPECT_EQ(findTerminalSetBitPosition(information, "extended"), 1);
    EXPECT_EQ(findTerminalSetBitPosition(information, "Other"), -1);
    EXPECT_EQ(findTerminalSetBitPosition(information, nullptr), -1);

    nTest::tTestTopography bare;
    EXPECT_EQ(findTerminalSetBitPosition(bare.information(), "Base"), -1) << "an empty list";
    tTopographyInformation withoutList = bare.information();
    withoutList.terminalSetNames = nullptr;
    EXPECT_EQ(findTerminalSetBitPosition(withoutList, "Base"), -1);
}

// The first allocation is the block of three arrays, the second the initial-free flags.
TEST_F(GraphState, withoutItsArraysAnswersNeutrally)
{
    const tTopographyInformation& information = topography.information();
    for (size_t refused = 0; refused < 2; ++refused) {
        std::optional<tGraphState> state;
        {
            const nQBVOS::tAllocationWatch watch(refused);
            state.emplace(information, 0x1);
            EXPECT_EQ(watch.count(), 2u);
        }
        EXPECT_EQ(state->connectionValues() == nullptr, refused == 0);
        EXPECT_EQ(state->chosenOptions() == nullptr, refused == 0);
        EXPECT_EQ(state->driveCounts() == nullptr, refused == 0);
        EXPECT_EQ(state->initialFree() == nullptr, refused == 1);
        EXPECT_EQ(state->integrateSnapshot({1, -1, 0}), refused == 0 ? 0u : 1u);
        EXPECT_EQ(state->findTerminal("PFI0"), 1);

        const tGraphState copy(*state);
        EXPECT_EQ(copy.connectionValues() == nullptr, refused == 0);
        EXPECT_EQ(copy.initialFree() == nullptr, refused == 1);
    }
}

} // namespace
} // namespace nQBSKW210
