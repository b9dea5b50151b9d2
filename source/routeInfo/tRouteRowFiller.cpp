// The rows of a route table: one full search per source, a walk back from each destination, and a restricted search
// for the routes that pass a closed vertex.

#include "source/routeInfo/tRouteRowFiller.h"

#include <algorithm>

namespace nQBSKW230 {

namespace {

constexpr uint32_t kNoSlot = 0xFFFFFFFF;

} // namespace

tRouteRowFiller::tRouteRowFiller(const nQBSKW210::tGraphState& state, tStatus2& status)
    : view_(state, status), information_(view_.information())
{
    if (status.isError() || !view_.reservations())
        return;
    connections_ = view_.reservations()->connections().values();
    vertexCount_ = static_cast<uint32_t>(connections_.size());
    guarded(status, [&] {
        full_.assign(vertexCount_, {kNoPredecessor, kInfiniteDistance, 0});
        restricted_.resize(vertexCount_);
        entryLimits_.assign(connections_.begin(), connections_.end());
        path_.reserve(vertexCount_);
        elementIds_.reserve(vertexCount_);

        // A slot for each distinct id, so that a route tells the ids it took apart in constant time.
        std::vector<uint32_t> ids;
        ids.reserve(vertexCount_);
        for (uint32_t v = 0; v < vertexCount_; ++v) {
            if (idOf(v) != 0)
                ids.push_back(idOf(v));
        }
        std::ranges::sort(ids);
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        idSlots_.resize(vertexCount_);
        for (uint32_t v = 0; v < vertexCount_; ++v) {
            const uint32_t id = idOf(v);
            idSlots_[v] = id == 0 ? kNoSlot : static_cast<uint32_t>(std::ranges::lower_bound(ids, id) - ids.begin());
        }
        slotStamps_.assign(ids.size(), 0);
    });
}

void tRouteRowFiller::searchFrom(uint32_t source, tStatus2& status)
{
    source_ = source;
    if (status.isError())
        return;
    if (source >= vertexCount_) {
        std::ranges::fill(full_, tPathRow{kNoPredecessor, kInfiniteDistance, 0});
        return;
    }
    findShortestPaths(information_.adjacency, static_cast<int32_t>(vertexCount_), static_cast<int32_t>(source),
                      full_.data(), status);
}

bool tRouteRowFiller::findRoute(uint32_t destination, tStatus2& status)
{
    if (status.isError() || destination == source_ || destination >= vertexCount_ || source_ >= vertexCount_ ||
        full_[destination].distance == kInfiniteDistance)
        return false;
    switch (walk(full_, destination, true)) {
    case tWalk::kComplete:
        break;
    case tWalk::kBroken:
        return false;
    case tWalk::kClosed:
        if (!searchAroundClosed(destination, status) || walk(restricted_, destination, false) != tWalk::kComplete)
            return false;
        break;
    }
    if (!staysInGroups())
        return false;
    collectElementIds();
    return true;
}

void tRouteRowFiller::collectElementIds()
{
    elementIds_.clear();
    if (++stamp_ == 0) { // the stamps wrapped: no slot may look taken by this route
        std::ranges::fill(slotStamps_, 0);
        stamp_ = 1;
    }
    const uint32_t sourceId = idOf(source_);
    const uint32_t destinationId = idOf(path_.front());
    for (size_t k = 1; k + 1 < path_.size(); ++k) {
        const uint32_t id = idOf(path_[k]);
        if (id == 0 || id == sourceId || id == destinationId)
            continue;
        uint32_t& stamp = slotStamps_[idSlots_[path_[k]]];
        if (stamp != stamp_) {
            stamp = stamp_;
            elementIds_.push_back(id); // within the capacity reserved: a route has fewer inner vertices than the graph
        }
    }
}

tRouteRowFiller::tWalk tRouteRowFiller::walk(const std::vector<tPathRow>& rows, uint32_t destination, bool stopAtClosed)
{
    path_.clear();
    path_.push_back(destination);
    uint32_t vertex = destination;
    // A path back visits each vertex once at most; the bound keeps damaged rows from looping, and the path within the
    // capacity reserved for it.
    while (vertex != source_ && path_.size() < vertexCount_) {
        vertex = rows[vertex].predecessor;
        if (vertex >= vertexCount_)
            return tWalk::kBroken;
        if (stopAtClosed && vertex != source_ && connections_[vertex] == nQBSKW210::kVertexClosed)
            return tWalk::kClosed;
        path_.push_back(vertex);
    }
    return vertex == source_ ? tWalk::kComplete : tWalk::kBroken;
}

bool tRouteRowFiller::searchAroundClosed(uint32_t destination, tStatus2& status)
{
    // Both ends may be entered whatever they start as; the limits are the connection values again afterwards.
    entryLimits_[source_] = kAnyEntry;
    entryLimits_[destination] = kAnyEntry;
    findShortestPaths(information_.adjacency, static_cast<int32_t>(vertexCount_), static_cast<int32_t>(source_),
                      restricted_.data(), status, static_cast<int32_t>(destination), entryLimits_.data());
    entryLimits_[source_] = connections_[source_];
    entryLimits_[destination] = connections_[destination];
    return !status.isError() && restricted_[destination].distance != kInfiniteDistance;
}

bool tRouteRowFiller::staysInGroups() const
{
    const size_t length = path_.size();
    const uint32_t sourceId = idOf(path_.back());
    const uint32_t destinationId = idOf(path_.front());
    if ((sourceId == 0 && destinationId == 0) || length <= 2)
        return true;
    // The inner vertices run from 1 to length - 2; the source end is the back of the path.
    size_t first = 1;
    size_t last = length - 2;
    while (last >= first && idOf(path_[last]) == sourceId)
        --last;
    while (first <= last && idOf(path_[first]) == destinationId)
        ++first;
    if (first > last)
        return true;
    if (sourceId == destinationId)
        return false;
    for (size_t k = first; k <= last; ++k) {
        const uint32_t id = idOf(path_[k]);
        if ((sourceId != 0 && id == sourceId) || (destinationId != 0 && id == destinationId))
            return false;
    }
    return true;
}

} // namespace nQBSKW230
