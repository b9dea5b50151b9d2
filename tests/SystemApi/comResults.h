// Results of the configuration objects as the allocation harness reads status codes.

#pragma once

#include "source/SystemApi/statusToHResult.h"
#include "source/common/vocabulary.h"

namespace nTest {

/// Memory exhausted as the harness spells it; success (S_OK or S_FALSE) as 0; any other failure as it is.
inline int32_t asStatus(nQBSKW230::tHResult result)
{
    if (result == nQBSKW230::kResultOutOfMemory)
        return nQBVOS::kStatusMemoryFull;
    return nQBSKW230::failed(result) ? result : 0;
}

} // namespace nTest
