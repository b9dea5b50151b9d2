// The view a route table's search works on, and the reservation state inside it.

#include "source/stateTracking/tGraphView.h"

#include "tests/stateTracking/tTestTopography.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <optional>
#include <set>

namespace nQBSKW230 {
namespace {

using nQBSKW210::kVertexClosed;
using nQBSKW210::kVertexFree;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;

class GraphView : public testing::Test
{
protected:
    GraphView()
    {
        topography.addVertex("Free", nQBSKW210::kVertexFlagInitiallyFree, 0x1);
        topography.addVertex("Closed", 0, 0x2);
        topography.addSetting(0, 2, {1});
    }

    nTest::tTestTopography topography;
};

// Vertex 0 starts closed in a graph state but free in a reservation state, and what the graph state took in from a
// snapshot does not reach the view.
TEST_F(GraphView, startsFromTheTopographyWhateverTheStateHolds)
{
    nQBSKW210::tGraphState state(topography.information(), 0x1);
    ASSERT_EQ(state.integrateSnapshot({0}), 1u);
    tStatus2 status;
    const tGraphView view(state, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_NE(view.reservations(), nullptr);

    const void* viewed = view.information().adjacency; // packed fields are read by value
    const void* held = state.information().adjacency;
    EXPECT_EQ(viewed, held);
    EXPECT_EQ(view.topography()->information(), &view.information());
    EXPECT_EQ(view.topography()->mask(), 0x1u);
    EXPECT_EQ(view.topography()->findUnmaskedTerminal("closed", status), kNoTerminal);
    EXPECT_EQ(view.topography()->findUnmaskedTerminal("free", status).vertex, 1u);

    const tDeviceReservationState& reservations = *view.reservations();
    EXPECT_EQ(reservations.mask(), 0x1u);
    EXPECT_EQ(reservations.connections().vertexCount(), 3u);
    EXPECT_THAT(reservations.connections().values(), ElementsAre(kVertexFree, kVertexFree, kVertexClosed));
    EXPECT_THAT(reservations.chosenOptions(), ElementsAre(-1, -1, -1));
    EXPECT_THAT(reservations.driveCounts(), ElementsAre(0, 0, 0));
}

TEST_F(GraphView, isEmptyUnderAnError)
{
    const nQBSKW210::tGraphState state(topography.information(), 0x1);
    tStatus2 status(-7);
    const tGraphView view(state, status);
    EXPECT_THAT(status, HasCode(-7));
    EXPECT_EQ(view.topography(), nullptr);
    EXPECT_EQ(view.reservations(), nullptr);
    EXPECT_EQ(view.information().vertexCount, 0u);
}

TEST_F(GraphView, isEmptyWhenMemoryRunsOut)
{
    const nQBSKW210::tGraphState state(topography.information(), 0x1);
    std::set<std::string> files;
    std::optional<tGraphView> view;
    tStatus2 status;
    nTest::failEachAllocation(
        [&] {
            status.clear();
            view.emplace(state, status);
            return status.code();
        },
        [&](int32_t code) {
            if (code != 0) {
                EXPECT_EQ(view->topography(), nullptr);
                EXPECT_EQ(view->reservations(), nullptr);
                EXPECT_STREQ(status.component(), "qbskw2u");
                const std::string file = status.file();
                files.insert(file.substr(file.find_last_of('/') + 1));
            }
            view.reset();
        });
    EXPECT_THAT(files, ElementsAre("tDeviceReservationState.cpp", "tGraphView.cpp", "tVertexConnectionMap.cpp"));
}

} // namespace
} // namespace nQBSKW230
