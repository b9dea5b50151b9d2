// The search's heap, held to the recipe step by step: which vertex is on top after every push, pop and lowering.

#include "source/routingEngine/tDijkstraSingleSourcePathBHeap.h"

#include "tests/routingEngine/recipe.h"

#include <gmock/gmock.h>

#include <random>

namespace nQBSKW230 {
namespace {

using tHeap = tDijkstraSingleSourcePathBHeap;

TEST(SearchHeap, comesOutCheapestFirst)
{
    tStatus2 status;
    tHeap heap;
    heap.reserve(5, status);
    for (const int32_t distance : {7, tHeap::kInfinite, 3, 9, 3})
        heap.push(distance);
    heap.lowerDistance(1, 1);
    std::vector<int32_t> distances;
    while (!heap.empty()) {
        distances.push_back(heap.top().distance);
        heap.pop();
    }
    EXPECT_THAT(distances, testing::ElementsAre(1, 3, 3, 7, 9));
}

#ifdef QB_HAS_SEARCH_RECIPE
// Few distinct distances, so that ties are everywhere; vertices are lowered anywhere, not only as a search would.
TEST(SearchHeap, keepsTheRecipesOrderThroughRandomWork)
{
    std::mt19937 random(4711);
    for (int round = 0; round < 200; ++round) {
        const uint32_t count = 1 + random() % 200;
        const uint32_t spread = 1 + random() % 6;
        tStatus2 status;
        tHeap heap;
        heap.reserve(count, status);
        nTest::tRecipeHeap recipe;
        for (uint32_t v = 0; v < count; ++v) {
            const uint32_t key = random() % 3 == 0 ? random() % spread : 0xFFFFFFFF;
            heap.push(static_cast<int32_t>(key));
            recipe.push(key);
        }
        while (!recipe.queued().empty()) {
            ASSERT_EQ(heap.top().vertex, recipe.top()) << "round " << round;
            if (random() % 3 == 0) {
                recipe.pop();
                heap.pop();
                continue;
            }
            const uint32_t vertex = recipe.queued()[random() % recipe.queued().size()];
            const uint32_t held = recipe.keyOf(vertex);
            if (held == 0)
                continue;
            const uint32_t key = held == 0xFFFFFFFF ? random() % (spread + 2) : random() % held;
            recipe.setKey(vertex, key);
            heap.lowerDistance(vertex, static_cast<int32_t>(key));
            ASSERT_EQ(heap.distanceOf(vertex), static_cast<int32_t>(key));
        }
        ASSERT_TRUE(heap.empty());
    }
}
#else
TEST(SearchHeap, keepsTheRecipesOrderThroughRandomWork)
{
    GTEST_SKIP() << "the reference needs the GNU standard library";
}
#endif

} // namespace
} // namespace nQBSKW230
