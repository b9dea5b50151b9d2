// The state of every vertex of one device's graph as a route table's searches see it: the initial connection values of
// the topography, no chosen options and no drives. It is built afresh for each table and never takes in a snapshot.

#pragma once

#include "source/stateTracking/tVertexConnectionMap.h"

#include <span>
#include <vector>

namespace nQBSKW230 {

class tDeviceReservationState
{
public:
    /// Reads `topography`'s record, which must outlive the state. kStatusMemoryFull leaves the vectors that could not
    /// be had empty.
    tDeviceReservationState(const tTopographyInformationWrapper& topography, uint32_t mask, tStatus2& status);

    const tTopographyInformationWrapper& topography() const { return topography_; }
    uint32_t mask() const { return mask_; }
    const tVertexConnectionMap& connections() const { return connections_; }
    std::span<const int32_t> chosenOptions() const { return chosenOptions_; }
    std::span<const uint32_t> driveCounts() const { return driveCounts_; }

private:
    tTopographyInformationWrapper topography_;
    uint32_t mask_;
    tVertexConnectionMap connections_;
    uint64_t vertexCount_;
    std::vector<int32_t> chosenOptions_;
    std::vector<uint32_t> driveCounts_;
};

} // namespace nQBSKW230
