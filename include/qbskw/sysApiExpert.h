// The one function through which the system-configuration tool reaches this library's configuration expert. Everything
// else it does through the expert's interfaces.

#pragma once

#include "platform/sysapi/sysApiInterfaces.h"
#include "qbskw/export.h"

extern "C" {

/// Creates an expert and stores it in `out` with one reference. E_POINTER for a null `out`; on failure `out` is set
/// to null and the failure returned.
QBSKW_API nQBOS::tComResult nQBSKW_createSysApiExpert(nQBSYSAPI::IybSysExpert** out);

} // extern "C"
