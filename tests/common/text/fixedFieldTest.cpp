// Copying text into and out of the fixed-size fields of plain records.

#include "source/common/text/fixedField.h"

#include <gtest/gtest.h>

#include <string>

namespace nQBSKW230 {
namespace {

TEST(FixedField, CutsToTheRoomAndReadsNoFurtherThanTheSource)
{
    struct tCase
    {
        const char* from;
        size_t fromSize;
        std::string kept;
    };
    const char full[4] = {'a', 'b', 'c', 'd'}; // a source field filled to its last byte, without a NUL
    const tCase cases[] = {
        {"ab", SIZE_MAX, "ab"},      {"abcdefgh", SIZE_MAX, "abcde"}, {nullptr, SIZE_MAX, ""},
        {full, sizeof full, "abcd"}, {"abcdefgh", 2, "ab"},
    };
    for (const tCase& c : cases) {
        char to[6];
        std::fill(std::begin(to), std::end(to), 'x');
        copyField(to, sizeof to, c.from, c.fromSize);
        EXPECT_EQ(std::string(to), c.kept) << c.kept;
        EXPECT_EQ(std::string(to + c.kept.size(), to + sizeof to), std::string(sizeof to - c.kept.size(), '\0'))
            << "the rest is NUL-filled after " << c.kept;
    }
}

} // namespace
} // namespace nQBSKW230
