#include "source/common/guid/plainGuid.h"

#include <gtest/gtest.h>

#include <string>

namespace nQBSKW230 {
namespace {

using nQBLYX100::tPlainGUID;

std::u16string textOf(const tPlainGUID& guid)
{
    qb::vrl::WString text(u"something to replace");
    guidToString(guid, text);
    return std::u16string(text.view());
}

TEST(PlainGuid, WritesTheBracedRegistryForm)
{
    EXPECT_EQ(textOf({}), u"{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(textOf(kUnsetDeviceGuid), u"{5DCB1616-8ADE-4496-8D70-895D84034A17}");
    EXPECT_EQ(textOf({0x0A0B0C0D, 0xE0F1, 0x0203, {0xAB, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xEF}}),
              u"{0A0B0C0D-E0F1-0203-ABCD-0123456789EF}");
}

TEST(PlainGuid, TellsTheUnsetDeviceOnly)
{
    EXPECT_TRUE(isInvalidGuid(kUnsetDeviceGuid));
    EXPECT_FALSE(isInvalidGuid({}));
    tPlainGUID nearly = kUnsetDeviceGuid;
    nearly.data4[7] ^= 1;
    EXPECT_FALSE(isInvalidGuid(nearly));
}

TEST(PlainGuid, OrdersByTheBytesInMemory)
{
    const tPlainGUID first{256, 0, 0, {}};
    const tPlainGUID second{1, 0, 0, {}};
    EXPECT_TRUE(guidLess(first, second));
    EXPECT_FALSE(guidLess(second, first));
    EXPECT_FALSE(guidLess(first, first));
    EXPECT_TRUE(guidEqual(first, tPlainGUID{256, 0, 0, {}}));
    EXPECT_FALSE(guidEqual(first, second));
}

} // namespace
} // namespace nQBSKW230
