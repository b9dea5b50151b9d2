// The version functions of the 2.1 and 2.2 interfaces.

#include "qbskw/version.h"
#include "source/common/version/versionRange.h"

namespace nQBSKW210 {

namespace {

constexpr nQBSKW230::tVersionRange kRange{nQBVOS::tRZVersion(0x0210C003), nQBVOS::tRZVersion(2, 1, 0, 1, 2, 0)};

} // namespace

QB_DEFINE_VERSION_FUNCTIONS(kRange)

} // namespace nQBSKW210

namespace nQBSKW220 {

namespace {

constexpr nQBSKW230::tVersionRange kRange{nQBVOS::tRZVersion(0x0220C000), nQBVOS::tRZVersion(0x02204009)};

} // namespace

QB_DEFINE_VERSION_FUNCTIONS(kRange)

} // namespace nQBSKW220
