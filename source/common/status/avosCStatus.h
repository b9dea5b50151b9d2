// The bridge between the platform templates' status record and the C status record, for code that holds a tCStatus
// and calls the templates.

#pragma once

#include "source/common/avos/tAvosStatus.h"
#include "source/common/status/tCStatus.h"

namespace nQBSKW230 {

/// Takes the platform record's code into the record by the precedence rule, with "file", "line" and "component" when
/// the platform record carries them. A code of 0, or one refused, changes nothing and gives true. False when a present
/// member did not fit in a buffer of 258 bytes: the members are not grown for.
bool writeAvosStatusToCStatus(const tAvosStatus& from, tCStatus& into);

/// Memory from the runtime heap; null with kStatusTemplateMemoryFull in the record when there is none, or at once when
/// the record holds an error.
void* allocateWithStatus(uint64_t size, tAvosStatus& record, const tOrigin& origin = std::source_location::current());

/// A platform record for code that holds a tCStatus. It starts as the target (code and the place that its JSON names)
/// and goes back into the target at scope end.
struct tAvosStatusForCStatus
{
    explicit tAvosStatusForCStatus(tCStatus& target);
    tAvosStatusForCStatus(const tAvosStatusForCStatus&) = delete;
    tAvosStatusForCStatus& operator=(const tAvosStatusForCStatus&) = delete;
    ~tAvosStatusForCStatus();

    tCStatus* target;
    tAvosStatus record;
};

} // namespace nQBSKW230
