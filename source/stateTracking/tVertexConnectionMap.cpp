/*
 * Builds the connection values in a local vector and installs them with their count only once
 * complete, so an allocation failure leaves the map unchanged.
 */
#include "source/stateTracking/tVertexConnectionMap.h"

#include "qbskw/graphState.h"

namespace nQBSKW230 {

void tVertexConnectionMap::initialize(const tTopographyInformationWrapper& topography, tStatus2& status)
{
    guarded(status, [&] {
        const uint32_t count = topography.vertexCount();
        std::vector<int32_t> values(count, nQBSKW210::kVertexClosed);
        for (uint32_t v = 0; v < count; ++v) {
            const tVertexRecord* record = topography.vertex(v);
            // A vertex without a record stays closed, except vertex 0.
            if (v == 0 || (record && (record->flags & nQBSKW210::kVertexFlagInitiallyFree)))
                values[v] = nQBSKW210::kVertexFree;
        }
        values_ = std::move(values);
        vertexCount_ = count;
    });
}

} // namespace nQBSKW230
