// Writing the redirection settings into the registry for a test: each setting is a key whose largest DWORD counts.

#pragma once

#include "platform/os/errorNumbers.h"
#include "platform/os/registry.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace nTest {

/// Forgets every key that the redirection settings live under, in both views.
inline void clearRedirectionKeys()
{
    using namespace nQBOS;
    registryDeleteTree(registryLocalMachine(), u"Software\\Quillbeck", kKeyView64);
    registryDeleteTree(registryLocalMachine(), u"Software\\Quillbeck", kKeyView32);
}

inline void createKey(const char16_t* path, uint32_t view = nQBOS::kKeyView64)
{
    nQBOS::tOwnedRegistryKey key;
    ASSERT_EQ(nQBOS::registryCreateKey(nQBOS::registryLocalMachine(), path, nQBOS::kKeyAllAccess | view, key), 0u);
}

inline void setDword(const char16_t* path, const char16_t* name, uint32_t value)
{
    nQBOS::tOwnedRegistryKey key;
    ASSERT_EQ(nQBOS::registryCreateKey(nQBOS::registryLocalMachine(), path, nQBOS::kKeyAllAccess, key), 0u);
    ASSERT_EQ(nQBOS::registrySetValue(key.get(), name, nQBOS::kRegDword, &value, sizeof value), 0u);
}

inline void setText(const char16_t* path, const char16_t* name, const std::u16string& text)
{
    nQBOS::tOwnedRegistryKey key;
    ASSERT_EQ(nQBOS::registryCreateKey(nQBOS::registryLocalMachine(), path, nQBOS::kKeyAllAccess, key), 0u);
    ASSERT_EQ(nQBOS::registrySetValue(key.get(), name, nQBOS::kRegString, text.c_str(),
                                      static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t))),
              0u);
}

/// Both installations present, with the levels given.
inline void installRedirection(uint32_t supported, uint32_t requested)
{
    clearRedirectionKeys();
    createKey(nQBSKW230::kProductVersionKey);
    createKey(nQBSKW230::kCoordinatorVersionKey);
    setDword(nQBSKW230::kSupportedLevelKey, u"Level", supported);
    setDword(nQBSKW230::kRequestedLevelKey, u"Level", requested);
}

} // namespace nTest
