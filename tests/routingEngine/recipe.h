// The cheapest-path search and its heap as plainly as they can be written, over this standard library's heap functions,
// whose steps are the ones the search must follow: the reference that the tests and the fuzz target hold the real ones
// to. Only where the standard library is the GNU one.

#pragma once

#if defined(__GLIBCXX__)
#define QB_HAS_SEARCH_RECIPE 1

#include "qbskw/topographyInformation.h"
#include "source/routingEngine/shortestPaths.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace nTest {

/// Vertices compared by distance only, as unsigned numbers: infinity comes last and equal distances are unordered.
class tRecipeHeap
{
public:
    void push(uint32_t key)
    {
        keys_.push_back(key);
        heap_.push_back(static_cast<uint32_t>(keys_.size() - 1));
        std::push_heap(heap_.begin(), heap_.end(), after());
    }

    uint32_t top() const { return heap_.front(); }

    void pop()
    {
        std::pop_heap(heap_.begin(), heap_.end(), after());
        heap_.pop_back();
    }

    /// Any change of distance, followed by the full rebuild.
    void setKey(uint32_t vertex, uint32_t key)
    {
        keys_[vertex] = key;
        std::make_heap(heap_.begin(), heap_.end(), after());
    }

    const std::vector<uint32_t>& queued() const { return heap_; }
    uint32_t keyOf(uint32_t vertex) const { return keys_[vertex]; }

private:
    struct tAfter
    {
        const std::vector<uint32_t>* keys;
        bool operator()(uint32_t a, uint32_t b) const { return (*keys)[b] < (*keys)[a]; }
    };

    tAfter after() const { return {&keys_}; }

    std::vector<uint32_t> keys_;
    std::vector<uint32_t> heap_;
};

/// The search step by step; edges to a vertex outside the graph are not walked.
inline std::vector<nQBSKW230::tPathRow> recipeSearch(const nQBSKW210::tU16List* adjacency, uint32_t count,
                                                     uint32_t source, int32_t target, const int32_t* limits)
{
    using namespace nQBSKW230;
    std::vector<tPathRow> rows(count, {kNoPredecessor, kInfiniteDistance, 0});
    rows[source].distance = 0;
    std::vector<bool> visited(count);
    tRecipeHeap heap;
    for (uint32_t v = 0; v < count; ++v)
        heap.push(static_cast<uint32_t>(rows[v].distance));
    while (!heap.queued().empty()) {
        const uint32_t vertex = heap.top();
        const uint32_t distance = heap.keyOf(vertex);
        heap.pop();
        if (distance == 0xFFFFFFFF)
            break;
        visited[vertex] = true;
        const nQBSKW210::tU16List list = adjacency[vertex];
        for (uint32_t k = 0; list.items && k < list.count; ++k) {
            const uint16_t to = list.items[3 * k];
            if (to >= count || (limits && limits[to] != static_cast<int32_t>(vertex) && limits[to] != -1) ||
                visited[to])
                continue;
            const uint64_t offered = uint64_t{distance} + list.items[3 * k + 1];
            if (offered > INT32_MAX)
                continue;
            if (offered < heap.keyOf(to)) {
                rows[to].predecessor = vertex;
                heap.setKey(to, static_cast<uint32_t>(offered));
                rows[to].edgeIndex = k;
            }
        }
        rows[vertex].distance = static_cast<int32_t>(distance);
        if (static_cast<int32_t>(vertex) == target)
            break;
    }
    return rows;
}

} // namespace nTest

#endif
