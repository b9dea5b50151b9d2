// The heap steps of the cheapest-path search. Positions count from 0 at the top; the children of position p are 2p + 1
// and 2p + 2. The header tells why the rebuild after a lowered distance comes down to the steps below.

#include "source/routingEngine/tDijkstraSingleSourcePathBHeap.h"

#include <array>
#include <utility>

namespace nQBSKW230 {
namespace {

constexpr uint32_t parentOf(uint32_t position)
{
    return (position - 1) / 2;
}

} // namespace

void tDijkstraSingleSourcePathBHeap::reserve(uint32_t vertexCount, tStatus2& status)
{
    guarded(status, [&] { entries_.reserve(vertexCount); });
    guarded(status, [&] {
        slots_.resize(size_t{vertexCount} + 1);
        parity_.resize(size_t{vertexCount} + 1, round_);
    });
}

void tDijkstraSingleSourcePathBHeap::push(int32_t distance)
{
    const auto vertex = static_cast<uint32_t>(entries_.size());
    const auto key = static_cast<uint32_t>(distance);
    entries_.push_back({key, 0});
    // Nothing has been rebuilt yet, so every chain is laid out and the vertex can simply sift up.
    uint32_t hole = size_++;
    while (hole > 0 && key < slots_[parentOf(hole)].key) {
        place(hole, slots_[parentOf(hole)].vertex);
        hole = parentOf(hole);
    }
    place(hole, vertex);
}

tDijkstraSingleSourcePathBHeap::tEntry tDijkstraSingleSourcePathBHeap::top()
{
    layOut(0);
    return {slots_[0].vertex, static_cast<int32_t>(slots_[0].key)};
}

void tDijkstraSingleSourcePathBHeap::pop()
{
    const uint32_t last = size_ - 1;
    if (last == 0) {
        size_ = 0;
        return;
    }
    layOut(0);
    layOut(last);
    const uint32_t topKey = slots_[0].key;
    const uint32_t lastKey = slots_[last].key;
    layOutRelinked(std::array{parentOf(last), 0u}, [&](bool apply) {
        slots_[0].key = apply ? lastKey : topKey;
        size_ = apply ? last : last + 1;
    });
    size_ = last;
    place(0, slots_[last].vertex);
    siftDown(0);
}

void tDijkstraSingleSourcePathBHeap::lowerDistance(uint32_t vertex, int32_t distance)
{
    layOut(entries_[vertex].position);
    const uint32_t position = entries_[vertex].position;
    const uint32_t before = slots_[position].key;
    const auto key = static_cast<uint32_t>(distance);
    layOutRelinked(std::array{position > 0 ? parentOf(position) : kNone, position},
                   [&](bool apply) { slots_[position].key = apply ? key : before; });
    entries_[vertex].key = key;
    slots_[position].key = key;

    std::array<uint32_t, kMaximumHeight> ancestors{};
    uint32_t count = 0;
    for (uint32_t p = position; p > 0; p = parentOf(p))
        ancestors[count++] = parentOf(p);
    const uint32_t involved = involvedAncestors(ancestors.data(), count, key);
    freezeAncestorChains(ancestors.data(), involved);
    for (uint32_t i = 0; i < involved; ++i)
        siftDown(ancestors[i]);
}

/// How many of the ancestors (deepest first) the lowered vertex can disturb. It rises past those that cost more than
/// its new key, and the first one that does not may relink to it. Every ancestor above costs no more than anything
/// below it, so its walk is that of a valid part of the heap: it only turns its chain, and the chain ends up reversed
/// like any other, unless it reaches down into the disturbed ancestors; so those chains take part too.
uint32_t tDijkstraSingleSourcePathBHeap::involvedAncestors(const uint32_t* ancestors, uint32_t count,
                                                           uint32_t key) const
{
    uint32_t involved = 0;
    while (involved < count && slots_[ancestors[involved]].key > key)
        ++involved;
    if (involved < count)
        ++involved;
    while (involved < count && chainedChild(ancestors[involved]) == ancestors[involved - 1])
        ++involved;
    return involved;
}

uint32_t tDijkstraSingleSourcePathBHeap::chainHead(uint32_t position) const
{
    while (position > 0 && chainedChild(parentOf(position)) == position)
        position = parentOf(position);
    return position;
}

uint32_t tDijkstraSingleSourcePathBHeap::chainFrom(uint32_t head, uint32_t* members) const
{
    uint32_t count = 0;
    for (uint32_t position = head; position != kNone; position = chainedChild(position))
        members[count++] = position;
    return count;
}

/// The members of a chain cost the same, so only the vertices change places.
void tDijkstraSingleSourcePathBHeap::reverse(const uint32_t* members, uint32_t count)
{
    for (uint32_t i = 0, j = count - 1; i < j; ++i, --j) {
        const uint32_t first = slots_[members[i]].vertex;
        const uint32_t second = slots_[members[j]].vertex;
        slots_[members[i]].vertex = second;
        entries_[second].position = members[i];
        slots_[members[j]].vertex = first;
        entries_[first].position = members[j];
    }
}

/// Carries out the reversal that the chain of `position` owes: its parity tells that it owes one.
void tDijkstraSingleSourcePathBHeap::layOutChain(uint32_t position)
{
    std::array<uint32_t, kMaximumHeight> members{};
    const uint32_t count = chainFrom(chainHead(position), members.data());
    reverse(members.data(), count);
    for (uint32_t i = 0; i < count; ++i)
        parity_[members[i]] = round_;
}

/// A change of distances by position can relink only the given positions. Before it is made, this lays out every chain
/// that it relinks: the chain of each relinked position and those of its old and new chained child. `change(true)`
/// makes the change and `change(false)` undoes it.
template <size_t kCount, class tChange>
void tDijkstraSingleSourcePathBHeap::layOutRelinked(const std::array<uint32_t, kCount>& positions, tChange&& change)
{
    std::array<uint32_t, kCount> before;
    std::array<uint32_t, kCount> after;
    for (size_t i = 0; i < kCount; ++i)
        before[i] = positions[i] < size_ ? chainedChild(positions[i]) : kNone;
    change(true);
    for (size_t i = 0; i < kCount; ++i)
        after[i] = positions[i] < size_ ? chainedChild(positions[i]) : kNone;
    change(false);
    for (size_t i = 0; i < kCount; ++i) {
        if (after[i] != before[i]) {
            layOut(positions[i]);
            layOut(before[i]);
            layOut(after[i]);
        }
    }
}

/// One step of a walk that moves a vertex down past a strictly cheaper child. Only the links of the child, the parent
/// and the parent's parent can change, and the parent has none before the step: its preferred child is cheaper.
void tDijkstraSingleSourcePathBHeap::swapWithChild(uint32_t parent, uint32_t child)
{
    layOut(parent);
    layOut(child);
    const uint32_t above = parent > 0 ? parentOf(parent) : kNone;
    const uint32_t aboveBefore = above != kNone ? chainedChild(above) : kNone;
    const uint32_t below = preferredChild(child); // the child's own children do not change
    const uint32_t parentKey = slots_[parent].key;
    const uint32_t childKey = slots_[child].key;
    const uint32_t childBefore = below != kNone && slots_[below].key == childKey ? below : kNone;
    const uint32_t childAfter = below != kNone && slots_[below].key == parentKey ? below : kNone;
    slots_[parent].key = childKey;
    slots_[child].key = parentKey;
    const uint32_t aboveAfter = above != kNone ? chainedChild(above) : kNone;
    const uint32_t parentAfter = chainedChild(parent);
    slots_[parent].key = parentKey;
    slots_[child].key = childKey;
    if (aboveAfter != aboveBefore) {
        layOut(above);
        layOut(aboveBefore);
        layOut(aboveAfter);
    }
    if (parentAfter != kNone)
        layOut(parentAfter);
    if (childAfter != childBefore) {
        layOut(childBefore);
        layOut(childAfter);
    }
    const uint32_t moving = slots_[parent].vertex;
    place(parent, slots_[child].vertex);
    place(child, moving);
}

/// The walk from `position`, whose subtrees are valid heaps and whose own chain is laid out. Once the vertex meets its
/// own cost it can only pass along its own chain, which is laid out with it and keeps its shape, so the rest is a
/// plain shift.
void tDijkstraSingleSourcePathBHeap::siftDown(uint32_t position)
{
    for (;;) {
        const uint32_t child = preferredChild(position);
        if (child == kNone || slots_[position].key < slots_[child].key)
            return;
        if (slots_[child].key == slots_[position].key)
            break;
        swapWithChild(position, child);
        position = child;
    }
    const uint32_t moving = slots_[position].vertex;
    for (uint32_t child = chainedChild(position); child != kNone; child = chainedChild(position)) {
        const uint32_t lifted = slots_[child].vertex;
        slots_[position].vertex = lifted;
        entries_[lifted].position = position;
        position = child;
    }
    slots_[position].vertex = moving;
    entries_[moving].position = position;
}

/// Starts a rebuild: `ancestors` (deepest first) are the ancestors of the lowered vertex that walk in it, the topmost
/// heading its chain. Every other chain is reversed by the rebuild, which the change of round does for all of them; so
/// the chains through these ancestors are laid out now, the part of each below the ancestors is reversed at once, and
/// they are marked as laid out in the new round. Going from the top, an ancestor not yet reached heads a chain.
void tDijkstraSingleSourcePathBHeap::freezeAncestorChains(const uint32_t* ancestors, uint32_t count)
{
    const uint32_t next = round_ ^ 1;
    for (int64_t i = int64_t{count} - 1; i >= 0; --i) {
        uint32_t child = chainedChild(ancestors[i]);
        if (child == kNone)
            continue; // a chain of one, which no reversal changes
        std::array<uint32_t, kMaximumHeight> members;
        uint32_t size = 0;
        members[size++] = ancestors[i];
        while (child != kNone && i > 0 && child == ancestors[i - 1]) {
            members[size++] = child;
            --i;
            child = chainedChild(child);
        }
        const uint32_t onPath = size;
        for (; child != kNone; child = chainedChild(child))
            members[size++] = child;
        if (parity_[members[0]] != round_)
            reverse(members.data(), size);
        if (size - onPath > 1)
            reverse(members.data() + onPath, size - onPath);
        for (uint32_t k = 0; k < size; ++k)
            parity_[members[k]] = next;
    }
    round_ = next;
}

} // namespace nQBSKW230
