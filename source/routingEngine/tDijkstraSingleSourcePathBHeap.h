// The queue of the cheapest-path search: a binary heap of vertices ordered by tentative distance, the cheapest on top.
//
// Among vertices of equal distance the heap's layout decides which comes out first, and so which of several equally
// cheap routes a user is shown. The layout is therefore fixed by one recipe, whatever a standard library does:
// - a push appends the vertex and sifts it up while it is strictly cheaper than its parent;
// - a pop moves the last slot to the top, walks that hole down to a leaf, at each step lifting the left child only when
//   it is strictly cheaper than the right one, and then sifts the moved vertex up again, but not above the start;
// - lowering a distance rebuilds the whole heap: that same walk from every parent position, the last one first.
//
// Rebuilding in full after every improvement would cost the whole heap each time, so this heap reaches the same layout
// by a shorter road, which rests on three facts about the walk from a position p whose subtrees are valid heaps:
// - it ends where a sift-down that also passes equal children ends, so it touches only what it moves;
// - where p is no costlier than its children (a valid part of the heap), it moves vertices only along p's chain: the
//   path from p to its preferred child (the one the walk would take), as long as that child costs the same; and
// - the walks of a rebuild from every position of such a chain, deepest first, reverse the chain.
// After one vertex's distance went down, only the ancestors that it rises past, and the one it stops below, can be
// costlier than something beneath them. A rebuild is thus: reverse every chain that holds none of those ancestors,
// then walk from each of them, the deepest first. Reversing twice is no change, so reversals are not carried out at
// once: every slot notes the parity of the rebuild in which its chain was last laid out, and a chain is laid out when
// it is next read or reshaped. Chains follow from the distances by position alone, which reversals keep, so only a
// change of distances can reshape one, and every such change first lays out the chains it reshapes.

#pragma once

#include "source/common/vocabulary.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nQBSKW230 {

class tDijkstraSingleSourcePathBHeap
{
public:
    /// Infinity: it goes after every finite distance, and is unordered against itself.
    static constexpr int32_t kInfinite = -1;

    struct tEntry
    {
        uint32_t vertex;
        int32_t distance;
    };

    /// Makes room for `vertexCount` vertices, so that nothing moves once they are in.
    void reserve(uint32_t vertexCount, tStatus2& status);

    /// Queues the next vertex: vertices come in the order 0, 1, 2 and so on, up to the reserved count, and all of them
    /// before the first pop or lowering. Distances are 0 or more, or kInfinite.
    void push(int32_t distance);

    bool empty() const { return size_ == 0; }

    /// The cheapest vertex queued; the heap must not be empty.
    tEntry top();

    /// Takes the top vertex off; the heap must not be empty.
    void pop();

    /// The distance of a vertex that has been queued.
    int32_t distanceOf(uint32_t vertex) const { return static_cast<int32_t>(entries_[vertex].key); }

    /// Gives a queued vertex a smaller distance and rebuilds the heap around it.
    void lowerDistance(uint32_t vertex, int32_t distance);

private:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    static constexpr uint32_t kMaximumHeight = 32;

    /// Distances as unsigned keys, so that infinity sorts last and the order is a plain comparison.
    struct tVertexEntry
    {
        uint32_t key;
        uint32_t position;
    };

    struct tSlot
    {
        uint32_t key;
        uint32_t vertex;
    };

    /// The child the walk would lift: the left one only when it is strictly cheaper than the right one. The spare
    /// slot makes the right child readable when it is just past the end.
    uint32_t preferredChild(uint32_t position) const
    {
        const uint32_t left = 2 * position + 1;
        if (left >= size_)
            return kNone;
        const uint32_t right = left + 1;
        return left + static_cast<uint32_t>((right < size_) & (slots_[left].key >= slots_[right].key));
    }

    /// The next position of the chain, if the preferred child costs the same.
    uint32_t chainedChild(uint32_t position) const
    {
        const uint32_t child = preferredChild(position);
        return child != kNone && slots_[child].key == slots_[position].key ? child : kNone;
    }

    uint32_t chainHead(uint32_t position) const;
    uint32_t chainFrom(uint32_t head, uint32_t* members) const;

    void place(uint32_t position, uint32_t vertex)
    {
        slots_[position] = {entries_[vertex].key, vertex};
        entries_[vertex].position = position;
    }

    void reverse(const uint32_t* members, uint32_t count);
    /// Carries out the reversals that the chain of `position` still owes, if any.
    void layOut(uint32_t position)
    {
        if (position < size_ && parity_[position] != round_)
            layOutChain(position);
    }

    void layOutChain(uint32_t position);
    template <size_t kCount, class tChange>
    void layOutRelinked(const std::array<uint32_t, kCount>& positions, tChange&& change);
    void swapWithChild(uint32_t parent, uint32_t child);
    void siftDown(uint32_t position);
    uint32_t involvedAncestors(const uint32_t* ancestors, uint32_t count, uint32_t key) const;
    void freezeAncestorChains(const uint32_t* ancestors, uint32_t count);

    std::vector<tVertexEntry> entries_; // by vertex
    std::vector<tSlot> slots_;          // by position; one spare slot past the end
    std::vector<uint32_t> parity_;      // by position: the rebuild parity in which the slot's chain was laid out
    uint32_t size_ = 0;
    uint32_t round_ = 0; // 0 or 1; wider than a byte, which the compiler would have to assume aliases everything
};

} // namespace nQBSKW230
