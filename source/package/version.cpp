// The version functions of the 2.3 interface, which reports the product's own version.

#include "qbskw/version.h"

#include "source/common/version/versionRange.h"

namespace nQBSKW230 {

namespace {

constexpr tVersionRange kRange{nQBVOS::tRZVersion(26, 3, 0, nQBVOS::tRZVersion::kFinal, 200, 0),
                               nQBVOS::tRZVersion(0x02304007)};
static_assert(kRange.current.packed() == 0x1A30C0C8);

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
    compareVersionRange(kRange, callerCurrent, callerOldestCompatible, status, component,
                        std::source_location::current());
}

} // namespace nQBSKW230
