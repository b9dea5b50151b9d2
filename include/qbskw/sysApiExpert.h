// The one function through which the system-configuration tool reaches this library's configuration expert. Everything
// else it does through the expert's interfaces.

#pragma once

#include "platform/sysapi/sysApiInterfaces.h"
#include "qbskw/export.h"

extern "C" {

/// Creates an expert and stores it in `out` with one reference, which the caller releases. S_OK; E_POINTER for a
/// null `out`; E_OUTOFMEMORY when there is no memory for it, with `out` set to null. No exception leaves it.
QBSKW_API nQBOS::tComResult nQBSKW_createSysApiExpert(nQBSYSAPI::IybSysExpert** out);

} // extern "C"
