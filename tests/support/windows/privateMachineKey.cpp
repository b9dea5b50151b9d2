// Gives each test process a HKEY_LOCAL_MACHINE of its own, empty at the start, so that tests which write settings
// neither touch the machine's registry nor see each other's. Linking this file is enough: it takes effect before main.
//
// The stand-in lives under HKEY_CURRENT_USER. It cannot be volatile, because every key below a volatile one must be
// volatile too, and code under test creates ordinary keys. So each process removes its own at exit, and the first
// process after a crash removes what the crashed one left.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <string>

namespace nTest {
namespace {

constexpr const wchar_t* kParent = L"Software\\qbskw2u tests\\machine";

/// Names a process for as long as it lives, since the system reuses process IDs.
std::wstring processName(DWORD id, HANDLE process)
{
    FILETIME created{}, unused{};
    if (!GetProcessTimes(process, &created, &unused, &unused, &unused))
        return {};
    wchar_t name[64];
    std::swprintf(name, std::size(name), L"%lu-%08lx%08lx", id, created.dwHighDateTime, created.dwLowDateTime);
    return name;
}

bool isRunning(const std::wstring& name)
{
    const DWORD id = std::wcstoul(name.c_str(), nullptr, 10);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE && processName(id, process) == name;
    CloseHandle(process);
    return running;
}

void removeLeftovers(HKEY parent)
{
    wchar_t name[64];
    for (DWORD index = 0;;) {
        DWORD length = std::size(name);
        if (RegEnumKeyExW(parent, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return;
        // Another process may be removing the same key; either way it is gone and the index holds the next one.
        if (isRunning(name) || RegDeleteTreeW(parent, name) != ERROR_SUCCESS)
            ++index;
    }
}

[[noreturn]] void fail(const char* what, LSTATUS error)
{
    std::fprintf(stderr, "Cannot give this test process its own HKEY_LOCAL_MACHINE: %s failed with %ld\n", what, error);
    std::fflush(stderr);
    std::_Exit(3);
}

class tPrivateMachineKey
{
public:
    tPrivateMachineKey()
    {
        LSTATUS error = RegCreateKeyExW(HKEY_CURRENT_USER, kParent, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                        nullptr, &parent_, nullptr);
        if (error != ERROR_SUCCESS)
            fail("RegCreateKeyExW", error);
        removeLeftovers(parent_);

        name_ = processName(GetCurrentProcessId(), GetCurrentProcess());
        DWORD disposition = 0;
        error = RegCreateKeyExW(parent_, name_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                &key_, &disposition);
        if (error == ERROR_SUCCESS && disposition != REG_CREATED_NEW_KEY)
            error = ERROR_ALREADY_EXISTS;
        if (error != ERROR_SUCCESS)
            fail("RegCreateKeyExW", error);
        error = RegOverridePredefKey(HKEY_LOCAL_MACHINE, key_);
        if (error != ERROR_SUCCESS)
            fail("RegOverridePredefKey", error);
    }

    ~tPrivateMachineKey()
    {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(key_);
        RegDeleteTreeW(parent_, name_.c_str());
        RegCloseKey(parent_);
    }

    tPrivateMachineKey(const tPrivateMachineKey&) = delete;
    tPrivateMachineKey& operator=(const tPrivateMachineKey&) = delete;

private:
    HKEY parent_ = nullptr;
    HKEY key_ = nullptr;
    std::wstring name_;
};

// Built before any other static object of the program, and so taken down after all of them.
[[gnu::init_priority(101)]] tPrivateMachineKey privateMachineKey;

} // namespace
} // namespace nTest
