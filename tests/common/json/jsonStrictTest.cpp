// The strict test of one whole JSON value, which guards what may enter a reply or a status as it stands.

#include "source/common/json/jsonStrict.h"

#include "source/common/json/jsonParse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace nQBSKW230 {
namespace {

TEST(StrictJson, OnlyOneWholeValueCounts)
{
    for (const char* valid : {"{}", " [1, -2.5e+3, \"a\\u00e9\", true, null, {\"k\": false}] ", "0", "\"\\/\""})
        EXPECT_TRUE(isStrictJsonValue(valid, std::strlen(valid))) << valid;
    for (const char* invalid : {"", "{", "[1,]", "-", "1.", "01", "tru", "truex", "{} {}", "\"\x01\"", "\"\\x\"",
                                "{\"a\" 1}", "[1 2]", "nul"})
        EXPECT_FALSE(isStrictJsonValue(invalid, std::strlen(invalid))) << invalid;
    EXPECT_FALSE(isStrictJsonValue(nullptr, 0));
}

std::string nested(size_t depth, const char* inner)
{
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// What passes the test must be readable by the reader where it is put, or it breaks the text that it enters.
TEST(StrictJson, NestsNoDeeperThanTheReaderReadsWhereTheValueStands)
{
    for (const char* inner : {"", "1"}) {
        for (unsigned around : {0u, 2u}) {
            const std::string deepest = nested(kJsonMaxDepth - around, inner);
            EXPECT_TRUE(isStrictJsonValue(deepest.data(), deepest.size(), around)) << inner << " inside " << around;
            const std::string tooDeep = nested(kJsonMaxDepth - around + 1, inner);
            EXPECT_FALSE(isStrictJsonValue(tooDeep.data(), tooDeep.size(), around)) << inner << " inside " << around;
        }
        const std::string deepest = nested(kJsonMaxDepth, inner);
        EXPECT_NE(jsonContainerEnd(deepest.c_str()), nullptr);
    }
    EXPECT_TRUE(isStrictJsonValue("1", 1, kJsonMaxDepth)); // only containers count
    EXPECT_FALSE(isStrictJsonValue("[]", 2, kJsonMaxDepth));
}

} // namespace
} // namespace nQBSKW230
