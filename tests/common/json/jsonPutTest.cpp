#include "source/common/json/jsonPut.h"

#include "source/common/json/tJsonWriter.h"
#include "tests/common/json/tJsonBuffer.h"

#include <gtest/gtest.h>

namespace nQBSKW230 {
namespace {

using nTest::tJsonBuffer;

TEST(JsonPut, SeparatesMembersByCommasOnlyBetweenThem)
{
    tJsonBuffer object("{}", 64);
    char* pos = jsonPutInt(object.at(1), "a", 1);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(*pos, '}');
    pos = jsonPutBool(pos, "b", false);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(object.text(), R"({"a":1,"b":false})");
    EXPECT_TRUE(object.isWellLaidOut());

    // At the opening bracket the value goes in first, and the returned position is the append point.
    tJsonBuffer array("[]", 64);
    pos = jsonPutString(array.data(), nullptr, "x");
    pos = jsonPutU64(pos, nullptr, 18446744073709551615u);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(array.text(), R"(["x",18446744073709551615])");
}

TEST(JsonPut, InsertsWhereThePositionStands)
{
    struct tCase
    {
        const char* text;
        size_t offset;
        const char* expected;
    };
    const tCase cases[] = {
        {"[1]", 0, "[7,1]"},       // front of a container that holds something
        {"{ }", 0, R"({"k":7 })"}, // front of one that holds only whitespace
        {"{ }", 2, R"({ "k":7})"}, // end of it
        {"[1 ]", 3, "[1 ,7]"},     // end of one that holds something
        {"[1,2]", 2, "[1,7,2]"},   // at a comma: a comma goes before
        {"x", 1, "x7"},            // at the text's NUL: appended as it is
    };
    for (const tCase& c : cases) {
        tJsonBuffer buffer(c.text, 16);
        const bool isObject = c.text[0] == '{';
        ASSERT_NE(jsonPutInt(buffer.at(c.offset), isObject ? "k" : nullptr, 7), nullptr) << c.text;
        EXPECT_EQ(buffer.text(), c.expected) << c.text << " at " << c.offset;
        EXPECT_TRUE(buffer.isWellLaidOut()) << c.text;
    }
}

TEST(JsonPut, NeedsExactlyTheRoomItWrites)
{
    // "a":12 and its comma take 7 bytes.
    tJsonBuffer fits(R"({"x":1})", 7);
    ASSERT_NE(jsonPutUInt(fits.at(6), "a", 12), nullptr);
    EXPECT_EQ(fits.text(), R"({"x":1,"a":12})");
    EXPECT_EQ(fits.freeSpace(), 0u);
    EXPECT_TRUE(fits.isWellLaidOut());

    tJsonBuffer tooSmall(R"({"x":1})", 6);
    EXPECT_EQ(jsonPutUInt(tooSmall.at(6), "a", 12), nullptr);
    EXPECT_EQ(tooSmall.text(), R"({"x":1})");
    EXPECT_TRUE(tooSmall.isWellLaidOut());

    EXPECT_EQ(jsonOpenSlot(nullptr, 1), nullptr);
}

TEST(JsonPut, EscapesControlBytesQuotesAndBackslashesOnly)
{
    const char value[] = "\"\\\t\x01\x7f/\xc3\xa9\b\f\n\r";
    const std::string expected = R"("\"\\\t\u0001\u007f/)"
                                 "\xc3\xa9"
                                 R"(\b\f\n\r")";
    EXPECT_EQ(jsonEscapedLength(value), expected.size() - 2);
    tJsonBuffer buffer("[]", 64);
    ASSERT_NE(jsonPutString(buffer.data(), nullptr, value), nullptr);
    EXPECT_EQ(buffer.text(), "[" + expected + "]");

    tJsonBuffer keyed("{}", 64);
    ASSERT_NE(jsonPutString(keyed.data(), "a\"b", nullptr), nullptr);
    EXPECT_EQ(keyed.text(), R"({"a\"b":""})");
}

TEST(JsonPut, FormatsNumbersAsCDoes)
{
    tJsonBuffer buffer("{}", 32);
    ASSERT_NE(jsonPutLine(buffer.data(), -12), nullptr);
    EXPECT_EQ(buffer.text(), R"({"line":-12})");

    tJsonBuffer numbers("[]", 128);
    char* pos = jsonPutInt(numbers.data(), nullptr, INT32_MIN);
    pos = jsonPutUInt(pos, nullptr, UINT32_MAX);
    ASSERT_NE(jsonPutBool(pos, nullptr, true), nullptr);
    EXPECT_EQ(numbers.text(), "[-2147483648,4294967295,true]");
}

TEST(JsonWriter, GrowsAndRetriesUntilTheWriteFits)
{
    tJsonBuffer buffer("{}", 0);
    tJsonWriter writer{buffer.at(1), tJsonBuffer::grow, &buffer};
    writer.writeStringMember({"name", "a long enough value"})
        .openObjectMember({"inner"})
        .writeStringMember({nullptr, "bare"})
        .closeObject()
        .write([](char* at) { return jsonPutInt(at, "n", 5); });
    ASSERT_NE(writer.pos, nullptr);
    EXPECT_EQ(*writer.pos, '}');
    EXPECT_EQ(buffer.text(), R"({"name":"a long enough value","inner":{"bare"},"n":5})");
    EXPECT_TRUE(buffer.isWellLaidOut());

    char* after = writer.writeUIntMember(writer.pos, "u", 9);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(buffer.text(), R"({"name":"a long enough value","inner":{"bare"},"n":5,"u":9})");
}

TEST(JsonWriter, StopsForGoodWhenTheBufferCannotGrow)
{
    tJsonBuffer buffer("{}", 12);
    buffer.growthsLeft = 0;
    tJsonWriter writer{buffer.at(1), tJsonBuffer::grow, &buffer};
    writer.writeStringMember({"a", "1"});
    ASSERT_NE(writer.pos, nullptr);
    writer.writeStringMember({"b", "too long for the rest"});
    EXPECT_EQ(writer.pos, nullptr);

    // Later writes do nothing, and the members before the failure stay.
    buffer.growthsLeft = 10;
    writer.writeStringMember({"c", "2"}).openObjectMember({"d"}).closeObject();
    EXPECT_EQ(writer.pos, nullptr);
    EXPECT_EQ(buffer.text(), R"({"a":"1"})");

    tJsonWriter fixed{buffer.at(8), nullptr, nullptr};
    EXPECT_EQ(fixed.writeStringMember({"e", "no room for this one"}).pos, nullptr);
}

TEST(JsonWriter, OpensBareObjectsInArrays)
{
    tJsonBuffer buffer("[]", 32);
    tJsonWriter writer{buffer.data(), nullptr, nullptr};
    writer.openObjectMember({nullptr}).writeStringMember({"a", "b"}).closeObject().openObjectMember({nullptr});
    ASSERT_NE(writer.pos, nullptr);
    EXPECT_EQ(buffer.text(), R"([{"a":"b"},{}])");
}

} // namespace
} // namespace nQBSKW230
