// How the plug-in's JSON readers and reply writers report bad input: they throw an error-library exception that
// carries the status the coordinator is to see, and the export that called them catches it.

#pragma once

#include "source/common/json/tJsonWriter.h"

#include <cstdint>
#include <functional>
#include <source_location>

namespace nQBSKW230 {

/// Writes the debug members of a raised status.
using tDebugWriter = std::function<void(tJsonWriter&)>;

/// Throws the code with its error constant, the raising place and whatever `debug` adds.
[[noreturn]] void raisePluginError(int32_t code, const char* errorConstant, const tDebugWriter& debug,
                                   const std::source_location& where = std::source_location::current());

} // namespace nQBSKW230
