// What differs between the systems' loaders, as the tests see it.

#pragma once

#include "platform/os/module.h"

#include <filesystem>
#include <string>

namespace nTest {

/// Whether a module whose start-up fails is refused by the loader (Windows), or stays loaded (Linux).
bool loaderRefusesFailedStartUp();

/// The file name of the stack's library of that plain name, such as "libqbskw2u.so" or "qbskw2u.dll".
std::string moduleFileName(const std::string& name);

/// Makes `to` load as the library file `from` does: a link where the system has them, else a copy.
bool placeModuleFile(const std::filesystem::path& from, const std::filesystem::path& to);

/// Loads the library file at `path`, which need not lie in the stack's folder; the libraries that it needs are
/// still found in the stack's folder. Null when it cannot be loaded; nQBOS::unloadModule unloads it.
nQBOS::tModule* loadModuleFile(const std::filesystem::path& path);

/// Removes the folder and what it holds, also when its paths are longer than the system's usual limit.
void removeFolder(const std::filesystem::path& folder);

} // namespace nTest
