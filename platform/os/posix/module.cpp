// Shared libraries through the dynamic loader.

#include "platform/os/module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace nQBOS {

namespace {

// The stack's libraries lie beside qbplatform, whose folder this finds through one of its own functions.
std::string stackFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&stackFolder), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileName(const std::string& name)
{
    return "lib" + name + ".so";
}

} // namespace

tModule* loadModule(const std::string& name)
{
    return static_cast<tModule*>(dlopen((stackFolder() + fileName(name)).c_str(), RTLD_NOW | RTLD_LOCAL));
}

void unloadModule(tModule* module)
{
    if (module)
        dlclose(module);
}

bool isModuleLoaded(const std::string& name)
{
    void* module = dlopen((stackFolder() + fileName(name)).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != nullptr;
}

void* findSymbol(tModule* module, const char* name)
{
    return module ? dlsym(module, name) : nullptr;
}

bool pinModuleOf(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return false;
    // The reference that this takes is never given back.
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

bool getModulePath(const void* address, std::span<char> path)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname || std::strlen(info.dli_fname) >= path.size())
        return false;
    std::strcpy(path.data(), info.dli_fname);
    return true;
}

bool getModulePathCutToFit(const void* address, std::span<char> path)
{
    Dl_info info{};
    if (path.empty() || !dladdr(address, &info) || !info.dli_fname)
        return false;
    const size_t length = std::min(std::strlen(info.dli_fname), path.size() - 1);
    std::memcpy(path.data(), info.dli_fname, length);
    path[length] = '\0';
    return true;
}

} // namespace nQBOS
