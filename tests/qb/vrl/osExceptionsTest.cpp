#include "qb/vrl/osExceptions.h"

#include "platform/os/text.h"

#include <gtest/gtest.h>

#include <string>

namespace qb::vrl::osdep {
namespace {

WinError errorAfter(uint32_t code)
{
    nQBOS::setLastError(code);
    return WinError();
}

TEST(OsExceptions, AWindowsErrorCarriesTheSystemMessageWithoutItsEnd)
{
    const WinError error = errorAfter(nQBOS::kErrorAccessDenied);
    EXPECT_EQ(error.code(), 0x80070005u);
    EXPECT_EQ(error.osCode(), 5u);
    const std::string message = error.what();
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    EXPECT_NE(message.back(), '.') << message;
    EXPECT_NE(std::string(error.file()).find("osExceptionsTest.cpp"), std::string::npos);
}

TEST(OsExceptions, MapsWindowsCodes)
{
    const struct
    {
        uint32_t windows;
        uint32_t code;
    } cases[] = {
        {0, 0},
        {2, 7},
        {3, 7},
        {15, 7},
        {4, 11},
        {6, 1},
        {87, 1},
        {8, 2},
        {14, 2},
        {11, 23},
        {16, 8},
        {19, 8},
        {32, 8},
        {33, 8},
        {20, 37},
        {23, static_cast<uint32_t>(-508)},
        {38, 4},
        {39, 9},
        {80, static_cast<uint32_t>(-98)},
        {122, 42},
        {1234, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorAfter(c.windows).code(), c.code) << c.windows;
}

TEST(OsExceptions, AnErrorWithoutAMessageIsUnknown)
{
    EXPECT_STREQ(errorAfter(0x2FFFFFFF).what(), "Unknown error");
    const OSException plain;
    EXPECT_STREQ(plain.what(), "Unknown error");
    EXPECT_EQ(plain.code(), 42u);
    EXPECT_EQ(plain.osCode(), 0u);
    const OSException given("the disk went away", 21);
    EXPECT_STREQ(given.what(), "the disk went away");
    EXPECT_EQ(given.osCode(), 21u);
}

TEST(OsExceptions, CaughtAsTheSharedBase)
{
    try {
        nQBOS::setLastError(nQBOS::kErrorInvalidParameter);
        throw WinError();
    } catch (const exception::Exception& error) {
        EXPECT_EQ(error.code(), 1u);
    }
    const exception::Exception unspecified;
    EXPECT_STREQ(unspecified.what(), "unspecified exception");
    EXPECT_EQ(unspecified.code(), 0xFFFFFFFFu);
}

} // namespace
} // namespace qb::vrl::osdep
