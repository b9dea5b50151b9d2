// The connection value of every vertex of one device's graph, as the route tables' searches see it: free, closed, or
// the vertex that drives it (see qbskw/graphState.h for the values).

#pragma once

#include "source/topography/tTopographyInformationWrapper.h"

#include <cstdint>
#include <span>
#include <vector>

namespace nQBSKW230 {

class tVertexConnectionMap
{
public:
    /// Starts vertex 0 free and every other vertex free or closed as its topography says. kStatusMemoryFull leaves the
    /// map empty.
    void initialize(const tTopographyInformationWrapper& topography, tStatus2& status);

    uint32_t vertexCount() const { return vertexCount_; }

    /// One value per vertex.
    std::span<const int32_t> values() const { return values_; }

private:
    uint32_t vertexCount_ = 0;
    std::vector<int32_t> values_;
};

} // namespace nQBSKW230
