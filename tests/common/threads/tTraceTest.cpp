/*
 * Checks the console trace destination, the defaults of the platform trace and the cutting of
 * debug texts to their buffer. Results are compared as text, as end pointers and as lengths.
 */
#include "source/common/threads/tTrace.h"

#include "source/common/threads/debugPrintf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace nQBSKW230::nQBAVOS000 {
namespace {

TEST(ConsoleTraceDestination, CutsItsArgumentTextToTheBuffer)
{
    iTraceDestination& destination = consoleTraceDestination();
    char small[10];
    std::memset(small, 'x', sizeof small);
    uint32_t needed = 0;
    // Ten bytes hold nine characters and the NUL, and the returned pointer is that of the NUL.
    // needed still tells the full size, 19 characters and the NUL, so a caller can see that the
    // text was cut.
    EXPECT_EQ(destination.getArgumentText(small, sizeof small, &needed), small + 9);
    EXPECT_STREQ(small, " --destin");
    EXPECT_EQ(needed, 20u);

    char large[64];
    EXPECT_EQ(destination.getArgumentText(large, sizeof large, nullptr), large + 19);
    EXPECT_STREQ(large, " --destination avos");
    EXPECT_STREQ(destination.getName(), "qbsdbg_printf");
    EXPECT_TRUE(destination.isAvailable());
}

TEST(ConsoleTraceDestination, IsWhereTheTraceStartsPointing)
{
    EXPECT_EQ(platformTrace().destination(), &consoleTraceDestination());
    EXPECT_EQ(platformTrace().settings()[2], 0);
    EXPECT_EQ(platformTrace().settings()[11], 1);
    EXPECT_EQ(platformTrace().limit(), 50u);
    // Counted texts need no NUL, and long ones are cut rather than overrun.
    const std::string longText(2000, 't');
    consoleTraceDestination().writeText(longText.data(), longText.size());
    consoleTraceDestination().writeText("abc", 2);
}

// Turns variadic arguments into the va_list that formatDebugText takes. The array reference lets
// only a buffer of exactly kDebugTextSize compile.
void format(char (&text)[kDebugTextSize], const char* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    formatDebugText(text, pattern, arguments);
    va_end(arguments);
}

TEST(DebugPrintf, CutsTextsAt511Characters)
{
    char text[kDebugTextSize];
    format(text, "%s-%d", std::string(600, 'a').c_str(), 5);
    // The 600 letters alone pass the limit, so "-5" is lost entirely.
    EXPECT_EQ(std::strlen(text), 511u);
    format(text, "%s-%d", "short", 5);
    EXPECT_STREQ(text, "short-5");
    debugPrintf("%s\n", "debug output of a test");
}

} // namespace
} // namespace nQBSKW230::nQBAVOS000
