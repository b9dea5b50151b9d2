// The one body of the three generations' version functions; each generation differs only by its range and by where it
// reports a failed check.

#pragma once

#include "platform/status/tStatus2.h"
#include "platform/vos/tRZVersion.h"

namespace nQBSKW230 {

struct tVersionRange
{
    nQBVOS::tRZVersion current;
    nQBVOS::tRZVersion oldestCompatible;
};

/// Merges the range check into the status; a failure is also traced, naming `component` when it is given.
void compareVersionRange(const tVersionRange& installed, const nQBVOS::tRZVersion& callerCurrent,
                         const nQBVOS::tRZVersion& callerOldestCompatible, int32_t& status, const char* component,
                         const nQBHASK100::tOrigin& origin);

} // namespace nQBSKW230

/// Defines a generation's three version functions over its range. A failed check is reported from the file that
/// expands this.
#define QB_DEFINE_VERSION_FUNCTIONS(range)                                                                             \
    nQBVOS::tRZVersion getCurrentVersion(int32_t&)                                                                     \
    {                                                                                                                  \
        return (range).current;                                                                                        \
    }                                                                                                                  \
    nQBVOS::tRZVersion getOldestCompatibleVersion(int32_t&)                                                            \
    {                                                                                                                  \
        return (range).oldestCompatible;                                                                               \
    }                                                                                                                  \
    void compareVersion(const nQBVOS::tRZVersion& callerCurrent, const nQBVOS::tRZVersion& callerOldestCompatible,     \
                        int32_t& status, const char* component)                                                        \
    {                                                                                                                  \
        nQBSKW230::compareVersionRange(range, callerCurrent, callerOldestCompatible, status, component,                \
                                       std::source_location::current());                                               \
    }
