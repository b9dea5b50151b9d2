// The simulated coordinator's sessions.

#include "simulator/coordinator/qbzunaapi.h"
#include "simulator/coordinator/testing.h"

#include <string>

namespace nQBSIM {

nQBVOS::tCallLog& coordinatorCalls()
{
    static nQBVOS::tCallLog& log = *new nQBVOS::tCallLog;
    return log;
}

} // namespace nQBSIM

extern "C" void qbzunaapi_destroySession(uint64_t session)
{
    nQBSIM::coordinatorCalls().note("destroySession", std::to_string(session));
}
