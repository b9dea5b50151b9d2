// The remotable facade's own bodies: immediate connections by terminal index, which only a network facade serves.

#include "qbskw/skwFacade.h"
#include "source/common/vocabulary.h"

namespace nQBSKW230 {

void iSKWRemotableFacade::connectImmediateByIndex(const tGUID&, int32_t, const tGUID&, int32_t, uint32_t,
                                                  tStatus2& status)
{
    setError(status, kStatusSoftwareFault);
}

void iSKWRemotableFacade::disconnectImmediateByIndex(const tGUID&, int32_t, const tGUID&, int32_t, tStatus2& status)
{
    setError(status, kStatusSoftwareFault);
}

} // namespace nQBSKW230
