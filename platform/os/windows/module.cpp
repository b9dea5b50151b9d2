// Shared libraries through the Windows loader.

#include "platform/os/module.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>

namespace nQBOS {

namespace {

HMODULE moduleHandle(tModule* module)
{
    return reinterpret_cast<HMODULE>(module);
}

// Null when no loaded module holds `address`. The reference count is left alone: the caller holds no reference.
HMODULE moduleAt(const void* address)
{
    // The system reads a null address as a request for the program's own module.
    if (!address)
        return nullptr;
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    return GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &module) ? module : nullptr;
}

// Paths may be longer than MAX_PATH, so the buffer grows until the whole path fits. Empty on failure.
std::wstring modulePath(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The stack's libraries lie beside qbplatform, whose folder this finds through one of its own functions.
std::wstring stackFolder()
{
    std::wstring path = modulePath(moduleAt(reinterpret_cast<const void*>(&stackFolder)));
    path.erase(path.find_last_of(L"\\/") + 1);
    return path;
}

// The plain names are ASCII, but the system's code page is the right reading of narrow text on Windows.
std::wstring libraryPath(const std::string& name)
{
    std::wstring path = stackFolder();
    const size_t folder = path.size();
    const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    path.resize(folder + length);
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), path.data() + folder, length);
    return path + L".dll";
}

} // namespace

tModule* loadModule(const std::string& name)
{
    // A library that cannot be loaded is reported to the caller, never in a dialog box. Its own dependencies are
    // looked for in its folder first.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module = LoadLibraryExW(libraryPath(name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetThreadErrorMode(previousMode, nullptr);
    return reinterpret_cast<tModule*>(module);
}

void unloadModule(tModule* module)
{
    if (module)
        FreeLibrary(moduleHandle(module));
}

bool isModuleLoaded(const std::string& name)
{
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, libraryPath(name).c_str(), &module);
}

void* findSymbol(tModule* module, const char* name)
{
    return module ? reinterpret_cast<void*>(GetProcAddress(moduleHandle(module), name)) : nullptr;
}

bool pinModuleOf(const void* address)
{
    if (!address)
        return false;
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN;
    return GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &module) != FALSE;
}

bool getModulePath(const void* address, std::span<char> path)
{
    HMODULE module = moduleAt(address);
    if (!module || path.empty())
        return false;
    // A path that does not fit comes back cut short, as long as the buffer; that counts as not fitting.
    const DWORD capacity = static_cast<DWORD>(std::min<size_t>(path.size(), std::numeric_limits<DWORD>::max()));
    const DWORD length = GetModuleFileNameA(module, path.data(), capacity);
    return length > 0 && length < capacity;
}

bool getModulePathCutToFit(const void* address, std::span<char> path)
{
    HMODULE module = moduleAt(address);
    if (!module || path.empty())
        return false;
    const DWORD capacity = static_cast<DWORD>(std::min<size_t>(path.size(), std::numeric_limits<DWORD>::max()));
    const DWORD length = GetModuleFileNameA(module, path.data(), capacity);
    if (length == 0)
        return false;
    // A path cut short fills the whole buffer, and not every system ends it with a NUL then.
    if (length >= capacity)
        path[capacity - 1] = '\0';
    return true;
}

} // namespace nQBOS
