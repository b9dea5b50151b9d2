/*
 * Constructors optionally copy the target's status in, and destructors fold the result back.
 */
#include "source/common/status/tStatusAdapters.h"

#include "source/common/status/statusToCStatus.h"

namespace nQBSKW230 {

tStatus2ForCStatus::tStatus2ForCStatus(tCStatus& target, tFromTarget) : target(&target)
{
    cStatusToStatus(target, status);
}

tStatus2ForCStatus::~tStatus2ForCStatus()
{
    statusToCStatus(status, *target);
}

tCStatusForStatus2::tCStatusForStatus2(tStatus2& target, tFromTarget) : target(&target)
{
    statusToCStatus(target, status);
}

tCStatusForStatus2::~tCStatusForStatus2()
{
    // The record's JSON must be read before its buffer is released.
    cStatusToStatus(status, *target);
    releaseCStatusJson(&status);
}

} // namespace nQBSKW230
