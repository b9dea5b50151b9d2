/*
 * Sizes the per-vertex vectors to the topography's vertex count, so one vertex number indexes all
 * of them.
 */
#include "source/stateTracking/tDeviceReservationState.h"

#include "qbskw/graphState.h"

namespace nQBSKW230 {

tDeviceReservationState::tDeviceReservationState(const tTopographyInformationWrapper& topography, uint32_t mask,
                                                 tStatus2& status)
    : topography_(topography), mask_(mask), vertexCount_(topography.vertexCount())
{
    connections_.initialize(topography_, status);
    // Each vector is allocated under its own guard, which reports exhausted memory through the
    // status.
    guarded(status, [&] { chosenOptions_.assign(vertexCount_, nQBSKW210::kNoOption); });
    guarded(status, [&] { driveCounts_.assign(vertexCount_, 0); });
}

} // namespace nQBSKW230
