// The system registry: keys below HKEY_LOCAL_MACHINE and their values. On Windows these are the registry's own calls;
// elsewhere an in-memory tree of the process stands in, with the same views, rules and error numbers.
//
// Every function returns an error number of platform/os/errorNumbers.h: kErrorSuccess, kErrorFileNotFound for a key or
// value that is not there, kErrorMoreData when the buffer is too small (the needed size is reported all the same),
// kErrorNoMoreItems past the last value, kErrorAccessDenied for a write through a key opened only for reading.
// Names are compared without regard to letter case. Wide text is UTF-16.

#pragma once

#include "platform/export.h"

#include <cstdint>
#include <memory>

namespace nQBOS {

/// An open key. The root is never closed; every other key is closed by its owner.
struct tRegistryKey;

// Access rights of an open key, and the two view flags that may be added to them.
inline constexpr uint32_t kKeyQueryValue = 0x0001;
inline constexpr uint32_t kKeySetValue = 0x0002;
inline constexpr uint32_t kKeyCreateSubKey = 0x0004;
inline constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
inline constexpr uint32_t kKeyRead = 0x20019;
inline constexpr uint32_t kKeyWrite = 0x20006;
inline constexpr uint32_t kKeyAllAccess = 0xF003F;

/// The 64-bit view, where a 64-bit program looks by default.
inline constexpr uint32_t kKeyView64 = 0x0100;

/// The 32-bit view: below SOFTWARE it shows the keys under SOFTWARE\WOW6432Node.
inline constexpr uint32_t kKeyView32 = 0x0200;

// Value types.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegString = 1;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegQword = 11;

/// HKEY_LOCAL_MACHINE.
QBPLATFORM_API tRegistryKey* registryLocalMachine() noexcept;

/// `path` is relative to `parent`, its parts separated by backslashes; empty opens the parent again.
QBPLATFORM_API uint32_t registryOpenKey(tRegistryKey* parent, const char16_t* path, uint32_t access,
                                        tRegistryKey** key) noexcept;

/// Opens the key, creating it and any missing key above it.
QBPLATFORM_API uint32_t registryCreateKey(tRegistryKey* parent, const char16_t* path, uint32_t access,
                                          tRegistryKey** key) noexcept;

QBPLATFORM_API uint32_t registryCloseKey(tRegistryKey* key) noexcept;

/// Null `name` or an empty one is the key's unnamed value. `type` and `data` may be null; `bytes` is the size of `data`
/// on the way in and the size of the value on the way out. With null `data` only the size is asked for.
QBPLATFORM_API uint32_t registryQueryValue(tRegistryKey* key, const char16_t* name, uint32_t* type, void* data,
                                           uint32_t* bytes) noexcept;

/// The value at `index`, counting from 0 in the order of creation. `nameChars` is the room in `name`, counting its
/// NUL, on the way in and the name's length without its NUL on the way out. `type`, `data` and `bytes` as for
/// `registryQueryValue`; `bytes` may be null only when `data` is.
QBPLATFORM_API uint32_t registryEnumValue(tRegistryKey* key, uint32_t index, char16_t* name, uint32_t* nameChars,
                                          uint32_t* type, void* data, uint32_t* bytes) noexcept;

/// Creates or replaces the value. A string value should count its NUL in `bytes`.
QBPLATFORM_API uint32_t registrySetValue(tRegistryKey* key, const char16_t* name, uint32_t type, const void* data,
                                         uint32_t bytes) noexcept;

QBPLATFORM_API uint32_t registryDeleteValue(tRegistryKey* key, const char16_t* name) noexcept;

/// Deletes the key with everything below it. `view` is 0, kKeyView64 or kKeyView32.
QBPLATFORM_API uint32_t registryDeleteTree(tRegistryKey* parent, const char16_t* path, uint32_t view) noexcept;

struct tRegistryKeyCloser
{
    void operator()(tRegistryKey* key) const { registryCloseKey(key); }
};

using tOwnedRegistryKey = std::unique_ptr<tRegistryKey, tRegistryKeyCloser>;

/// Opens a key into its owner; the owner stays empty on failure.
inline uint32_t registryOpenKey(tRegistryKey* parent, const char16_t* path, uint32_t access, tOwnedRegistryKey& key)
{
    tRegistryKey* opened = nullptr;
    const uint32_t error = registryOpenKey(parent, path, access, &opened);
    key.reset(error == 0 ? opened : nullptr);
    return error;
}

inline uint32_t registryCreateKey(tRegistryKey* parent, const char16_t* path, uint32_t access, tOwnedRegistryKey& key)
{
    tRegistryKey* opened = nullptr;
    const uint32_t error = registryCreateKey(parent, path, access, &opened);
    key.reset(error == 0 ? opened : nullptr);
    return error;
}

} // namespace nQBOS
