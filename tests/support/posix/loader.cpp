#include "tests/support/loader.h"

#include <dlfcn.h>

namespace nTest {

bool loaderRefusesFailedStartUp()
{
    return false;
}

std::string moduleFileName(const std::string& name)
{
    return "lib" + name + ".so";
}

bool placeModuleFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::create_symlink(from, to, error);
    return !error;
}

nQBOS::tModule* loadModuleFile(const std::filesystem::path& path)
{
    // The library's own search path names the stack's folder.
    return static_cast<nQBOS::tModule*>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void removeFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace nTest
