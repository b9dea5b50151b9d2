#include "platform/os/registry.h"

#include "platform/os/errorNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace nQBOS {
namespace {

constexpr const char16_t* kTestKey = u"SOFTWARE\\Quillbeck\\RegistryTest";

uint32_t setString(tRegistryKey* key, const char16_t* name, std::u16string_view text)
{
    return registrySetValue(key, name, kRegString, text.data(), static_cast<uint32_t>((text.size() + 1) * 2));
}

uint32_t setDword(tRegistryKey* key, const char16_t* name, uint32_t value)
{
    return registrySetValue(key, name, kRegDword, &value, sizeof value);
}

class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(registryCreateKey(registryLocalMachine(), kTestKey, kKeyAllAccess, key_), kErrorSuccess);
    }

    void TearDown() override
    {
        key_.reset();
        registryDeleteTree(registryLocalMachine(), kTestKey, 0);
    }

    tOwnedRegistryKey key_;
};

TEST_F(RegistryTest, QueriesValuesAsTheyWereSet)
{
    ASSERT_EQ(setString(key_.get(), u"Text", u"True"), kErrorSuccess);
    ASSERT_EQ(setDword(key_.get(), u"Number", 7), kErrorSuccess);

    char16_t text[8] = {};
    uint32_t type = 0;
    uint32_t bytes = sizeof text;
    ASSERT_EQ(registryQueryValue(key_.get(), u"text", &type, text, &bytes), kErrorSuccess);
    EXPECT_EQ(type, kRegString);
    EXPECT_EQ(bytes, 10u);
    EXPECT_EQ(std::u16string(text), u"True");

    uint32_t number = 0;
    bytes = sizeof number;
    ASSERT_EQ(registryQueryValue(key_.get(), u"NUMBER", &type, &number, &bytes), kErrorSuccess);
    EXPECT_EQ(type, kRegDword);
    EXPECT_EQ(number, 7u);

    // Replacing a value changes its type and its data.
    ASSERT_EQ(setString(key_.get(), u"Number", u"x"), kErrorSuccess);
    bytes = sizeof text;
    ASSERT_EQ(registryQueryValue(key_.get(), u"Number", &type, text, &bytes), kErrorSuccess);
    EXPECT_EQ(type, kRegString);
    EXPECT_EQ(std::u16string(text), u"x");
}

TEST_F(RegistryTest, ReportsTheNeededSizeWhenTheBufferIsTooSmall)
{
    ASSERT_EQ(setString(key_.get(), u"Value", u"FalseFalse"), kErrorSuccess);
    uint32_t bytes = 0;
    ASSERT_EQ(registryQueryValue(key_.get(), u"Value", nullptr, nullptr, &bytes), kErrorSuccess);
    EXPECT_EQ(bytes, 22u);

    char16_t text[6] = {};
    bytes = sizeof text;
    EXPECT_EQ(registryQueryValue(key_.get(), u"Value", nullptr, text, &bytes), kErrorMoreData);
    EXPECT_EQ(bytes, 22u);
}

TEST_F(RegistryTest, TellsWhatIsNotThere)
{
    uint32_t bytes = 0;
    EXPECT_EQ(registryQueryValue(key_.get(), u"Absent", nullptr, nullptr, &bytes), kErrorFileNotFound);
    EXPECT_EQ(registryDeleteValue(key_.get(), u"Absent"), kErrorFileNotFound);
    tRegistryKey* absent = nullptr;
    EXPECT_EQ(registryOpenKey(key_.get(), u"Absent\\Deeper", kKeyRead, &absent), kErrorFileNotFound);
    EXPECT_EQ(absent, nullptr);
}

TEST_F(RegistryTest, EnumeratesValuesUntilThereAreNoMore)
{
    ASSERT_EQ(setDword(key_.get(), u"A", 2), kErrorSuccess);
    ASSERT_EQ(setString(key_.get(), u"B", u"77"), kErrorSuccess);
    ASSERT_EQ(setDword(key_.get(), u"C", 1), kErrorSuccess);

    std::u16string names;
    uint32_t dwords = 0;
    uint32_t index = 0;
    for (;; ++index) {
        char16_t name[256];
        uint32_t nameChars = 256;
        uint32_t type = 0;
        uint32_t data = 0;
        uint32_t bytes = sizeof data;
        const uint32_t error = registryEnumValue(key_.get(), index, name, &nameChars, &type, &data, &bytes);
        if (error == kErrorNoMoreItems)
            break;
        if (error == kErrorMoreData)
            continue; // the string does not fit four bytes
        ASSERT_EQ(error, kErrorSuccess);
        EXPECT_EQ(nameChars, 1u);
        names += name;
        if (type == kRegDword)
            dwords += data;
    }
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(dwords, 3u);

    char16_t shortName[1];
    uint32_t nameChars = 1;
    EXPECT_EQ(registryEnumValue(key_.get(), 0, shortName, &nameChars, nullptr, nullptr, nullptr), kErrorMoreData);
}

TEST_F(RegistryTest, RefusesWritesThroughAKeyOpenedForReading)
{
    tOwnedRegistryKey reading;
    ASSERT_EQ(registryOpenKey(registryLocalMachine(), kTestKey, kKeyRead, reading), kErrorSuccess);
    EXPECT_EQ(setDword(reading.get(), u"Value", 1), kErrorAccessDenied);
    uint32_t bytes = 0;
    EXPECT_EQ(registryQueryValue(reading.get(), u"Value", nullptr, nullptr, &bytes), kErrorFileNotFound);
}

TEST_F(RegistryTest, DeletesKeysWithEverythingBelowThem)
{
    tOwnedRegistryKey child;
    ASSERT_EQ(registryCreateKey(key_.get(), u"Child\\Grandchild", kKeyAllAccess, child), kErrorSuccess);
    ASSERT_EQ(setDword(child.get(), u"Value", 1), kErrorSuccess);
    child.reset();

    ASSERT_EQ(registryDeleteTree(key_.get(), u"CHILD", 0), kErrorSuccess);
    EXPECT_EQ(registryOpenKey(key_.get(), u"Child", kKeyRead, child), kErrorFileNotFound);
    EXPECT_EQ(registryDeleteTree(key_.get(), u"Child", 0), kErrorFileNotFound);
}

} // namespace
} // namespace nQBOS
