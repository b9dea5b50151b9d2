// The version functions of the 2.3 interface, which reports the product's own version.

#include "qbskw/version.h"

#include "source/common/version/versionRange.h"

namespace nQBSKW230 {

namespace {

constexpr tVersionRange kRange{nQBVOS::tRZVersion(26, 3, 0, nQBVOS::tRZVersion::kFinal, 200, 0),
                               nQBVOS::tRZVersion(0x02304007)};
static_assert(kRange.current.packed() == 0x1A30C0C8);

} // namespace

QB_DEFINE_VERSION_FUNCTIONS(kRange)

} // namespace nQBSKW230
