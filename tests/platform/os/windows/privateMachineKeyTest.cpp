// Every Windows test program runs with an HKEY_LOCAL_MACHINE of its own: what a test writes there lands in a key of
// this process's under HKEY_CURRENT_USER, and nothing that another process wrote is there.

#include <gmock/gmock.h>
#include <windows.h>

#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr const wchar_t* kStandIns = L"Software\\qbskw2u tests\\machine";

struct tKey
{
    ~tKey() { RegCloseKey(handle); }
    HKEY handle = nullptr;
};

/// The stand-in of this process, which names it by its process ID first.
std::wstring standInPath()
{
    tKey standIns;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kStandIns, 0, KEY_READ, &standIns.handle) != ERROR_SUCCESS)
        return {};
    const std::wstring mine = std::to_wstring(GetCurrentProcessId()) + L"-";
    wchar_t name[64];
    for (DWORD index = 0;; ++index) {
        DWORD length = std::size(name);
        if (RegEnumKeyExW(standIns.handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return {};
        if (std::wstring_view(name, length).starts_with(mine))
            return std::wstring(kStandIns) + L"\\" + name;
    }
}

TEST(PrivateMachineKey, startsEmptyAndHoldsWhatTheTestWrites)
{
    DWORD subkeys = 1, values = 1;
    ASSERT_EQ(RegQueryInfoKeyW(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 0u);
    EXPECT_EQ(values, 0u);

    tKey written;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor\\Settings", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &written.handle, nullptr),
              ERROR_SUCCESS);
    const DWORD value = 7;
    ASSERT_EQ(
        RegSetValueExW(written.handle, L"Level", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
        ERROR_SUCCESS);

    const std::wstring standIn = standInPath();
    ASSERT_FALSE(standIn.empty());
    DWORD read = 0, size = sizeof read;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (standIn + L"\\SOFTWARE\\Vendor\\Settings").c_str(), L"Level",
                           RRF_RT_REG_DWORD, nullptr, &read, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(read, value);
}

} // namespace
