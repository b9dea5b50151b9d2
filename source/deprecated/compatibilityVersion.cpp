// The version functions of the 2.1 and 2.2 interfaces.

#include "qbskw/version.h"
#include "source/common/version/versionRange.h"

namespace nQBSKW210 {

namespace {

constexpr nQBSKW230::tVersionRange kRange{nQBVOS::tRZVersion(0x0210C003), nQBVOS::tRZVersion(2, 1, 0, 1, 2, 0)};

} // namespace

nQBVOS::tRZVersion getCurrentVersion(int32_t&)
{
    return kRange.current;
}

nQBVOS::tRZVersion getOldestCompatibleVersion(int32_t&)
{
    return kRange.oldestCompatible;
}

void compareVersion(const nQBVOS::tRZVersion& callerCurrent, const nQBVOS::tRZVersion& callerOldestCompatible,
                    int32_t& status, const char* component)
{
    nQBSKW230::compareVersionRange(kRange, callerCurrent, callerOldestCompatible, status, component,
                                   std::source_location::current());
}

} // namespace nQBSKW210

namespace nQBSKW220 {

namespace {

constexpr nQBSKW230::tVersionRange kRange{nQBVOS::tRZVersion(0x0220C000), nQBVOS::tRZVersion(0x02204009)};

} // namespace

nQBVOS::tRZVersion getCurrentVersion(int32_t&)
{
    return kRange.current;
}

nQBVOS::tRZVersion getOldestCompatibleVersion(int32_t&)
{
    return kRange.oldestCompatible;
}

void compareVersion(const nQBVOS::tRZVersion& callerCurrent, const nQBVOS::tRZVersion& callerOldestCompatible,
                    int32_t& status, const char* component)
{
    nQBSKW230::compareVersionRange(kRange, callerCurrent, callerOldestCompatible, status, component,
                                   std::source_location::current());
}

} // namespace nQBSKW220
