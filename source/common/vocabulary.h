// What every part of the library says without qualification: statuses, their codes and helpers, GUIDs and the object
// library. The library's own code lives in nQBSKW230; the older generations' namespaces see all of it.

#pragma once

#include "platform/object/tClass.h"
#include "platform/object/tGUID.h"
#include "platform/status/tStatus2.h"
#include "qbskw/statusCodes.h"

namespace nQBPLOV100 {}

namespace nQBSKW230 {

using namespace nQBVOS;
using namespace nQBLYX100;
using namespace nQBHASK100;
using namespace nQBPLOV100;

inline constexpr const char* kComponentName = "qbskw2u";

} // namespace nQBSKW230

namespace nQBSKW220 {
using namespace nQBSKW230;
}

namespace nQBSKW210 {
using namespace nQBSKW230;
}
