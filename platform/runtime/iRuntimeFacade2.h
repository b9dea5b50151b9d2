// What a supervisor may ask of the runtime that runs it, through the runtime object that initialize hands it.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/status/tStatus2.h"

namespace nQBTEV120 {

class QBPLATFORM_API iRuntimeFacade2 : public nQBLYX100::tDerives<iRuntimeFacade2, nQBLYX100::tVirtualObject>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBTEV120::iRuntimeFacade2"};

    /// The runtime's own GUID, which no other runtime of the process has; the null GUID when the status holds an
    /// error.
    virtual nQBLYX100::tGUID getRuntimeGUID(nQBHASK100::tStatus2& status) const = 0;
};

} // namespace nQBTEV120
