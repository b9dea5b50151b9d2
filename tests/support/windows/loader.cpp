#include "tests/support/loader.h"

#include <windows.h>

namespace nTest {

bool loaderRefusesFailedStartUp()
{
    return true;
}

std::string moduleFileName(const std::string& name)
{
    return name + ".dll";
}

bool placeModuleFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

nQBOS::tModule* loadModuleFile(const std::filesystem::path& path)
{
    // The stack's folder is searched after the library's own for what it imports.
    char platform[4096] = {};
    if (!nQBOS::getModulePath(reinterpret_cast<const void*>(&nQBOS::loadModule), platform))
        return nullptr;
    SetDllDirectoryW(std::filesystem::path(platform).parent_path().wstring().c_str());
    HMODULE module = LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetDllDirectoryW(nullptr);
    return reinterpret_cast<nQBOS::tModule*>(module);
}

} // namespace nTest
