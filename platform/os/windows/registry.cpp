// The registry of Windows itself. A key is an HKEY; text is UTF-16 as the system's wide calls take it.

#include "platform/os/registry.h"

#include "platform/os/errorNumbers.h"

#include <windows.h>

namespace nQBOS {
namespace {

// Thin calls onto the system's registry that return its error numbers unchanged. A `tRegistryKey*`
// is the HKEY itself under another type, so nothing is allocated for it, and a key that was opened
// or created must go back through `registryCloseKey`. Sizes passed by pointer carry the buffer's
// capacity in and the value's size out.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
// Access rights, views, value types and error numbers are handed to the system untranslated, which
// holds only while these agree.
static_assert(kKeyRead == KEY_READ && kKeyWrite == KEY_WRITE && kKeyAllAccess == KEY_ALL_ACCESS);
static_assert(kKeyView64 == KEY_WOW64_64KEY && kKeyView32 == KEY_WOW64_32KEY);
static_assert(kRegString == REG_SZ && kRegDword == REG_DWORD && kRegQword == REG_QWORD && kRegBinary == REG_BINARY);
static_assert(kErrorMoreData == ERROR_MORE_DATA && kErrorNoMoreItems == ERROR_NO_MORE_ITEMS);

HKEY handleOf(tRegistryKey* key)
{
    return reinterpret_cast<HKEY>(key);
}

const wchar_t* wide(const char16_t* text)
{
    return reinterpret_cast<const wchar_t*>(text);
}

} // namespace

tRegistryKey* registryLocalMachine() noexcept
{
    // A predefined handle, which exists without being opened.
    return reinterpret_cast<tRegistryKey*>(HKEY_LOCAL_MACHINE);
}

uint32_t registryOpenKey(tRegistryKey* parent, const char16_t* path, uint32_t access, tRegistryKey** key) noexcept
{
    if (!key)
        return kErrorInvalidParameter;
    HKEY opened = nullptr;
    // `access` may carry a view flag beside the rights, which picks the 32-bit or 64-bit registry.
    const LSTATUS error = RegOpenKeyExW(handleOf(parent), wide(path), 0, access, &opened);
    *key = error == ERROR_SUCCESS ? reinterpret_cast<tRegistryKey*>(opened) : nullptr;
    return static_cast<uint32_t>(error);
}

uint32_t registryCreateKey(tRegistryKey* parent, const char16_t* path, uint32_t access, tRegistryKey** key) noexcept
{
    if (!key)
        return kErrorInvalidParameter;
    HKEY opened = nullptr;
    // Opens the key if it exists already, and the caller is not told which happened. Missing keys
    // along the path are created too.
    const LSTATUS error = RegCreateKeyExW(handleOf(parent), wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                          nullptr, &opened, nullptr);
    *key = error == ERROR_SUCCESS ? reinterpret_cast<tRegistryKey*>(opened) : nullptr;
    return static_cast<uint32_t>(error);
}

uint32_t registryCloseKey(tRegistryKey* key) noexcept
{
    // The predefined key is left open, so callers may close whatever key they hold without telling
    // the cases apart.
    if (key == registryLocalMachine())
        return kErrorSuccess;
    return static_cast<uint32_t>(RegCloseKey(handleOf(key)));
}

uint32_t registryQueryValue(tRegistryKey* key, const char16_t* name, uint32_t* type, void* data,
                            uint32_t* bytes) noexcept
{
    DWORD valueType = 0;
    DWORD size = bytes ? *bytes : 0;
    const LSTATUS error = RegQueryValueExW(handleOf(key), wide(name), nullptr, &valueType, static_cast<BYTE*>(data),
                                           bytes ? &size : nullptr);
    // The system reports type and size for a buffer that is too small as well. With room for 4
    // bytes and a value of 10, the result is kErrorMoreData and `*bytes` is 10, so the caller can
    // retry with enough room. After other errors both outputs keep their old values.
    if (type && (error == ERROR_SUCCESS || error == ERROR_MORE_DATA))
        *type = valueType;
    if (bytes && (error == ERROR_SUCCESS || error == ERROR_MORE_DATA))
        *bytes = size;
    return static_cast<uint32_t>(error);
}

uint32_t registryEnumValue(tRegistryKey* key, uint32_t index, char16_t* name, uint32_t* nameChars, uint32_t* type,
                           void* data, uint32_t* bytes) noexcept
{
    if (!name || !nameChars)
        return kErrorInvalidParameter;
    // Counted in UTF-16 units: on entry the room including the closing NUL, on return the length
    // without it. A buffer of 16 and a value named `Path` give 4. A caller that loops must
    // therefore set it to the capacity again before each call.
    DWORD length = *nameChars;
    DWORD valueType = 0;
    DWORD size = bytes ? *bytes : 0;
    const LSTATUS error = RegEnumValueW(handleOf(key), index, reinterpret_cast<wchar_t*>(name), &length, nullptr,
                                        &valueType, static_cast<BYTE*>(data), bytes ? &size : nullptr);
    // On kErrorMoreData the caller's count stays at the capacity it passed, unlike `*bytes` below.
    if (error == ERROR_SUCCESS)
        *nameChars = length;
    if (type && (error == ERROR_SUCCESS || error == ERROR_MORE_DATA))
        *type = valueType;
    if (bytes && (error == ERROR_SUCCESS || error == ERROR_MORE_DATA))
        *bytes = size;
    return static_cast<uint32_t>(error);
}

uint32_t registrySetValue(tRegistryKey* key, const char16_t* name, uint32_t type, const void* data,
                          uint32_t bytes) noexcept
{
    // The size is in bytes, and for text it should include the closing NUL.
    return static_cast<uint32_t>(
        RegSetValueExW(handleOf(key), wide(name), 0, type, static_cast<const BYTE*>(data), bytes));
}

uint32_t registryDeleteValue(tRegistryKey* key, const char16_t* name) noexcept
{
    return static_cast<uint32_t>(RegDeleteValueW(handleOf(key), wide(name)));
}

uint32_t registryDeleteTree(tRegistryKey* parent, const char16_t* path, uint32_t view) noexcept
{
    // Only the view bits are kept, since the value is combined with full access below and passed
    // alone to the deletion.
    view &= KEY_WOW64_32KEY | KEY_WOW64_64KEY;
    HKEY key = nullptr;
    LSTATUS error = RegOpenKeyExW(handleOf(parent), wide(path), 0, KEY_ALL_ACCESS | view, &key);
    if (error != ERROR_SUCCESS)
        return static_cast<uint32_t>(error);
    // The contents first, since a key with subkeys cannot be deleted; then the key itself, in its view.
    error = RegDeleteTreeW(key, nullptr);
    // Closed before the deletion, because a deleted key lingers until its last handle is closed.
    RegCloseKey(key);
    // If the contents could not be removed, the key itself stays and that error is returned.
    if (error == ERROR_SUCCESS)
        error = RegDeleteKeyExW(handleOf(parent), wide(path), view, 0);
    return static_cast<uint32_t>(error);
}

} // namespace nQBOS
