// The critical-section lock.

#include "source/common/threads/CqbSyncObject.h"

namespace Tessel {

bool CqbCS::lock(uint32_t)
{
    section_.enter();
    return true;
}

void CqbCS::unlock()
{
    section_.leave();
}

} // namespace Tessel
