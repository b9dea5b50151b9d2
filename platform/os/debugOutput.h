// Text for whoever is debugging the process.

#pragma once

#include "platform/export.h"

namespace nQBOS {

/// Sends text to the debugger on Windows and to the standard error stream elsewhere.
QBPLATFORM_API void writeDebugOutput(const char* text);

} // namespace nQBOS
