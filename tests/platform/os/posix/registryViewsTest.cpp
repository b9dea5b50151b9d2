// The 32-bit view of the stand-in registry. Under Windows the view is the system's own, and the tests' private machine
// key has none, so this runs on POSIX only.

#include "platform/os/errorNumbers.h"
#include "platform/os/registry.h"

#include <gtest/gtest.h>

namespace nQBOS {
namespace {

TEST(RegistryViews, ShowTheThirtyTwoBitViewBelowWow6432Node)
{
    constexpr const char16_t* kPath32 = u"SOFTWARE\\Quillbeck\\ViewTest";
    constexpr const char16_t* kPath64 = u"SOFTWARE\\WOW6432Node\\Quillbeck\\ViewTest";
    tOwnedRegistryKey key;
    ASSERT_EQ(registryCreateKey(registryLocalMachine(), kPath32, kKeyAllAccess | kKeyView32, key), kErrorSuccess);
    const uint32_t five = 5;
    ASSERT_EQ(registrySetValue(key.get(), u"Value", kRegDword, &five, sizeof five), kErrorSuccess);
    key.reset();

    // The same key, named once more below WOW6432Node in either view.
    for (const uint32_t view : {0u, kKeyView32}) {
        ASSERT_EQ(registryOpenKey(registryLocalMachine(), kPath64, kKeyRead | view, key), kErrorSuccess);
        uint32_t value = 0;
        uint32_t bytes = sizeof value;
        EXPECT_EQ(registryQueryValue(key.get(), u"Value", nullptr, &value, &bytes), kErrorSuccess);
        EXPECT_EQ(value, 5u);
        key.reset();
    }

    // The 64-bit view does not see it where the 32-bit view put it; the 32-bit view sees SOFTWARE as WOW6432Node.
    EXPECT_EQ(registryOpenKey(registryLocalMachine(), kPath32, kKeyRead | kKeyView64, key), kErrorFileNotFound);
    ASSERT_EQ(registryOpenKey(registryLocalMachine(), u"software", kKeyRead | kKeyView32, key), kErrorSuccess);
    tOwnedRegistryKey child;
    EXPECT_EQ(registryOpenKey(key.get(), u"Quillbeck\\ViewTest", kKeyRead, child), kErrorSuccess);
    child.reset();
    key.reset();

    EXPECT_EQ(registryDeleteTree(registryLocalMachine(), kPath32, kKeyView32), kErrorSuccess);
    EXPECT_EQ(registryOpenKey(registryLocalMachine(), kPath64, kKeyRead, key), kErrorFileNotFound);
}

TEST(RegistryViews, TellAnOpenKeyThatItsKeyWasDeleted)
{
    tOwnedRegistryKey key;
    ASSERT_EQ(registryCreateKey(registryLocalMachine(), u"SOFTWARE\\Doomed", kKeyAllAccess, key), kErrorSuccess);
    ASSERT_EQ(registryDeleteTree(registryLocalMachine(), u"SOFTWARE\\Doomed", 0), kErrorSuccess);
    uint32_t bytes = 0;
    EXPECT_EQ(registryQueryValue(key.get(), u"Value", nullptr, nullptr, &bytes), kErrorKeyDeleted);
    EXPECT_EQ(registryCloseKey(key.release()), kErrorSuccess);
    int notAKey = 0;
    EXPECT_EQ(registryCloseKey(reinterpret_cast<tRegistryKey*>(&notAKey)), kErrorInvalidHandle);
}

} // namespace
} // namespace nQBOS
