// The version functions of the 2.3 interface, which reports the product's own version.

#include "qbskw/version.h"

#include "source/common/version/versionRange.h"

namespace nQBSKW230 {

namespace {

// The build gives the product version, so that it is written once.
constexpr tVersionRange kRange{nQBVOS::tRZVersion(QB_VERSION_MAJOR, QB_VERSION_MINOR, QB_VERSION_UPDATE,
                                                  nQBVOS::tRZVersion::kFinal, QB_VERSION_BUILD, 0),
                               nQBVOS::tRZVersion(0x02304007)};

} // namespace

QB_DEFINE_VERSION_FUNCTIONS(kRange)

} // namespace nQBSKW230
