// The strict test of one whole JSON value, which guards what may enter a reply or a status as it stands.

#include "source/common/json/jsonStrict.h"

#include <gtest/gtest.h>

#include <cstring>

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

} // namespace
} // namespace nQBSKW230
