#include "tests/support/loader.h"

#include <windows.h>

#include <string>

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

namespace {

// Paths in the extended form, which lifts the limit of 260 characters that the plain form keeps to.
void removeTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

} // namespace

void removeFolder(const std::filesystem::path& folder)
{
    removeTree(L"\\\\?\\" + std::filesystem::absolute(folder).wstring());
}

} // namespace nTest
