// What tests see of the simulated coordinator.

#pragma once

#include "platform/vos/faults.h"
#include "simulator/export.h"

namespace nQBSIM {

/// Every coordinator function notes its call here, under its name without the "qbzunaapi_" prefix.
QBZUNAAPI_API nQBVOS::tCallLog& coordinatorCalls();

} // namespace nQBSIM
