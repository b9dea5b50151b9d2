// The immediate routing session's life.

#include "source/zuna-interop/redirect/tImmediateRoutingSession.h"

#include "simulator/coordinator/qbzunaapi.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/immediateSessionAccess.h"

namespace nQBSKW230 {

// Ends the process-wide coordinator session: nothing happens while created is 0, and both fields
// are cleared afterwards, so a second call finds nothing left to destroy.
void tImmediateRoutingSession::end()
{
    if (created.load() == 0)
        return;
    if (session != 0)
        qbzunaapi_destroySession(session);
    session = 0;
    created = 0;
}

void endImmediateRoutingSession()
{
    processWide<tImmediateRoutingSession>().end();
}

} // namespace nQBSKW230
