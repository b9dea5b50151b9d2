// Loading shared libraries and asking about loaded ones.

#pragma once

#include "platform/export.h"

#include <span>
#include <string>

namespace nQBOS {

/// An opaque handle.
struct tModule;

/// Loads the stack's library of that plain name, such as "qbskw2k", from the folder that holds qbplatform. Null when it
/// cannot be loaded.
QBPLATFORM_API tModule* loadModule(const std::string& name);

QBPLATFORM_API void unloadModule(tModule* module);

QBPLATFORM_API bool isModuleLoaded(const std::string& name);

/// Null when the module exports no such name.
QBPLATFORM_API void* findSymbol(tModule* module, const char* name);

/// Keeps the module that holds `address` loaded until the process ends, however often it is unloaded: for a module
/// whose threads run on by themselves. False when it cannot.
QBPLATFORM_API bool pinModuleOf(const void* address);

/// Writes the NUL-terminated path of the module that holds `address`. False when it is unknown or does not fit.
QBPLATFORM_API bool getModulePath(const void* address, std::span<char> path);

/// Writes as much of the path of the module that holds `address` as fits, NUL-terminated: a path longer than `path`
/// comes cut short. False only when the module is unknown or `path` has no room for the NUL.
QBPLATFORM_API bool getModulePathCutToFit(const void* address, std::span<char> path);

} // namespace nQBOS
