#include "source/common/json/jsonParse.h"

#include "source/common/json/jsonPut.h"
#include "tests/common/json/tJsonBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace nQBSKW230 {
namespace {

struct tParseCase
{
    const char* text;
    tJsonTokenType type;
    /// The end for a value, the error's position for an error.
    size_t offset;
    uint64_t length = 0; // or the error
    uint8_t isFloat = 0;
};

const tParseCase kParseCases[] = {
    {R"("abc")", kJsonTokenString, 5, 3},
    {R"("a\"b\u00e9" tail)", kJsonTokenString, 12, 10},
    {"-12.5e+3,", kJsonTokenNumber, 8, 8, 1},
    {"010", kJsonTokenNumber, 3, 3},
    {"-", kJsonTokenNumber, 1, 1},      // the lenient grammar: a lone minus,
    {"1.]", kJsonTokenNumber, 2, 2, 1}, // a number ending in its point,
    {"1e+", kJsonTokenNumber, 3, 3, 1}, // and one ending in its exponent's sign
    {"truex", kJsonTokenBool, 4},       // prefixes: the byte after is not looked at
    {"null", kJsonTokenNull, 4},
    {R"({ "a" : [1, {"b": null}] , "c":"d" })", kJsonTokenObject, 36, 36},
    {"[ ]", kJsonTokenArray, 3, 3},
    {"1e}", kJsonTokenError, 0, kJsonErrorString},
    {"word", kJsonTokenError, 0, kJsonErrorString},
    {"", kJsonTokenError, 0, kJsonErrorString},
    {"[1,]", kJsonTokenError, 3, kJsonErrorTrailingComma},
    {R"({"a":1, })", kJsonTokenError, 8, kJsonErrorTrailingComma},
    {R"({"a" 1})", kJsonTokenError, 5, kJsonErrorColon},
    {R"({"a":1 "b":2})", kJsonTokenError, 7, kJsonErrorSeparator},
    {"[1 2]", kJsonTokenError, 3, kJsonErrorSeparator},
    {R"({"a":1)", kJsonTokenError, 6, kJsonErrorObject},
    {"{ ", kJsonTokenError, 2, kJsonErrorObject},
    {"[1", kJsonTokenError, 2, kJsonErrorArray},
    {"[", kJsonTokenError, 1, kJsonErrorArray},
    {R"("ab)", kJsonTokenError, 3, kJsonErrorString},
    {"\"a\tb\"", kJsonTokenError, 2, kJsonErrorString},
    {R"("a\qb")", kJsonTokenError, 3, kJsonErrorEscape},
    {R"("\u12G4")", kJsonTokenError, 5, kJsonErrorEscape},
    {R"({,})", kJsonTokenError, 1, kJsonErrorString},
    {R"({"a":{"b":[1,"x\z"]}})", kJsonTokenError, 16, kJsonErrorEscape}, // the deepest error is reported
};

void expectToken(const tParseCase& c, const char* text, const char* end, const tJsonToken& token)
{
    const std::string name = std::string("'") + c.text + "'";
    ASSERT_EQ(token.type, c.type) << name;
    if (c.type == kJsonTokenError) {
        EXPECT_EQ(end, nullptr) << name;
        EXPECT_EQ(token.start - text, static_cast<ptrdiff_t>(c.offset)) << name;
        EXPECT_EQ(jsonTokenError(token), c.length) << name;
        return;
    }
    ASSERT_NE(end, nullptr) << name;
    EXPECT_EQ(end - text, static_cast<ptrdiff_t>(c.offset)) << name;
    if (c.type == kJsonTokenBool)
        return;
    const ptrdiff_t start = c.type == kJsonTokenString ? 1 : 0;
    if (c.type != kJsonTokenNull) {
        EXPECT_EQ(token.start - text, start) << name;
    }
    EXPECT_EQ(token.length, c.length) << name;
    EXPECT_EQ(token.isFloat, c.isFloat) << name;
}

TEST(JsonParse, ParsesValuesAndReportsTheFurthestError)
{
    for (const tParseCase& c : kParseCases) {
        tJsonToken token{};
        expectToken(c, c.text, jsonParseValue(jsonValueParsers, c.text, &token), token);
        EXPECT_EQ(jsonParseValue(jsonValueParsers, c.text, nullptr) != nullptr, c.type != kJsonTokenError);
    }
}

TEST(JsonParse, AnyTableIsTriedParserByParser)
{
    // A copy of the full table is not recognised, so each parser is tried in turn: the results must be the same.
    tJsonValueParser copy[6];
    std::copy_n(jsonValueParsers, 6, copy);
    for (const tParseCase& c : kParseCases) {
        tJsonToken token{};
        expectToken(c, c.text, jsonParseValue(copy, c.text, &token), token);
    }
}

TEST(JsonParse, BoolTokensHoldTheirValue)
{
    tJsonToken token{};
    ASSERT_NE(jsonParseValue(jsonValueParsers, "true", &token), nullptr);
    EXPECT_TRUE(jsonTokenBool(token));
    ASSERT_NE(jsonParseBool("false", &token), nullptr);
    EXPECT_EQ(token.type, kJsonTokenBool);
    EXPECT_FALSE(jsonTokenBool(token));
    EXPECT_EQ(jsonParseBool("fals", &token), nullptr);
    EXPECT_EQ(token.type, kJsonTokenBool); // a failure leaves no error
    EXPECT_EQ(jsonParseNumber("x", &token), nullptr);
    EXPECT_EQ(token.type, kJsonTokenNumber);
}

TEST(JsonParse, ShallowTableOnlyRecognisesContainers)
{
    const char text[] = R"({"a": [broken)";
    tJsonToken token{};
    EXPECT_EQ(jsonParseValue(jsonShallowValueParsers, text, &token), text);
    EXPECT_EQ(token.type, kJsonTokenObject);
    EXPECT_EQ(jsonParseValue(jsonShallowValueParsers, text + 6, &token), text + 6);
    EXPECT_EQ(token.type, kJsonTokenArray);
    EXPECT_EQ(jsonParseValue(jsonShallowValueParsers, "12", &token), std::string_view("12").end());
    EXPECT_EQ(jsonPeekObject("[", &token), nullptr);
    EXPECT_EQ(jsonTokenError(token), kJsonErrorObject);
}

std::string nested(size_t depth, const char* open, const char* inner, const char* close)
{
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(JsonParse, RefusesContainersNestedDeeperThanTheLimit)
{
    struct tCase
    {
        const char* open;
        const char* close;
        tJsonParseError error;
    };
    for (const tCase& c : {tCase{"[", "]", kJsonErrorArray}, tCase{R"({"k":)", "}", kJsonErrorObject}}) {
        const std::string deepest = nested(kJsonMaxDepth, c.open, "1", c.close);
        EXPECT_NE(jsonParseValue(jsonValueParsers, deepest.c_str(), nullptr), nullptr) << c.open;
        EXPECT_NE(jsonContainerEnd(deepest.c_str()), nullptr) << c.open;

        const std::string tooDeep = nested(kJsonMaxDepth + 1, c.open, "1", c.close);
        tJsonToken token{};
        EXPECT_EQ(jsonParseValue(jsonValueParsers, tooDeep.c_str(), &token), nullptr) << c.open;
        EXPECT_EQ(jsonTokenError(token), c.error) << c.open;
        EXPECT_EQ(token.start - tooDeep.c_str(), static_cast<ptrdiff_t>(kJsonMaxDepth * strlen(c.open)));
        EXPECT_EQ(jsonContainerEnd(tooDeep.c_str()), nullptr);
        EXPECT_EQ(jsonFindMember(("{\"a\":" + tooDeep + "}").c_str(), "b"), nullptr);
    }

    // A run of brackets far beyond any stack fails like any other.
    const std::string run(1 << 20, '[');
    tJsonToken token{};
    EXPECT_EQ(jsonParseArray(run.c_str(), &token), nullptr);
    EXPECT_EQ(jsonTokenError(token), kJsonErrorArray);
}

TEST(JsonParse, KeysAndMembers)
{
    const char member[] = R"("k" :  1 , "next":2})";
    tJsonToken token{};
    EXPECT_EQ(jsonParseKey(member, &token), member + 7);
    EXPECT_EQ(token.type, kJsonTokenString);
    EXPECT_EQ(std::string(token.start, token.length), "k");
    EXPECT_EQ(jsonParseMember(member, &token), member + 11);
    EXPECT_EQ(jsonParseMember(member + 11, &token), member + 19);

    EXPECT_EQ(jsonParseKey(R"("k" 1)", &token), nullptr);
    EXPECT_EQ(jsonTokenError(token), kJsonErrorColon);
}

TEST(JsonParse, FindsTheFirstMemberOfAName)
{
    struct tCase
    {
        const char* object;
        const char* key;
        std::optional<size_t> value;
    };
    const tCase cases[] = {
        {"{}", "a", std::nullopt},
        {R"( { "a" : 1 })", "a", 9},
        {R"({"a":1,"a":2})", "a", 5},
        {R"({"x":{"a":1},"a":2})", "a", 17},
        {R"({"\u0061":3})", "a", 10},
        {R"({"a\u0000b":3})", "a", 12},
        {R"({"a":1,})", "a", 5},                  // a trailing comma after the match is not looked at,
        {R"({"x":1,,"a":2})", "a", std::nullopt}, // but garbage before it is
        {R"({"x":1,})", "a", std::nullopt},
        {R"({"x":[1,})", "a", std::nullopt},
        {R"(["a"])", "a", std::nullopt},
        {R"({"ab":1})", "a", std::nullopt},
    };
    for (const tCase& c : cases) {
        const char* value = jsonFindMember(c.object, c.key);
        if (!c.value) {
            EXPECT_EQ(value, nullptr) << c.object;
            continue;
        }
        ASSERT_NE(value, nullptr) << c.object;
        EXPECT_EQ(value - c.object, static_cast<ptrdiff_t>(*c.value)) << c.object;
    }
    EXPECT_EQ(jsonFindMember(R"({"a":1})", nullptr), nullptr);
}

TEST(JsonParse, FindsTheEndOfWellFormedContainers)
{
    struct tCase
    {
        const char* text;
        std::optional<size_t> end;
    };
    const tCase cases[] = {
        {R"({ "a":1 })", 8},    {"{  }", 3},
        {"[1,[2]]", 6},         {"[ ]", 2},
        {" {}", std::nullopt},  {R"({"a":})", std::nullopt},
        {"[1,]", std::nullopt}, {"{", std::nullopt},
        {"12", std::nullopt},
    };
    for (const tCase& c : cases) {
        const char* end = jsonContainerEnd(c.text);
        if (c.end) {
            EXPECT_EQ(end - c.text, static_cast<ptrdiff_t>(*c.end)) << c.text;
        } else {
            EXPECT_EQ(end, nullptr) << c.text;
        }
    }

    // The end is the append point: an empty object gets no comma there.
    nTest::tJsonBuffer buffer("{  }", 16);
    ASSERT_NE(jsonPutInt(jsonContainerEnd(buffer.data()), "a", 1), nullptr);
    EXPECT_EQ(buffer.text(), R"({  "a":1})");
}

TEST(JsonParse, MatchesBracketsAloneWhenAskedTo)
{
    struct tCase
    {
        const char* text;
        /// The closing bracket; none when the text's NUL ends it.
        std::optional<size_t> end;
    };
    const tCase cases[] = {
        {R"({ "a":[1,{}] } tail)", 13},    // a well-formed container ends where the parser ends it,
        {R"({"a" 1 "b"} tail)", 10},       // and so does a malformed one,
        {R"({"a":1] tail)", 6},            // whatever kind of bracket closes it;
        {R"({"a":"}]","b":"\"}"} x)", 19}, // brackets in strings do not count, nor does an escaped quote.
        {R"({"a":[1,})", std::nullopt},
        {R"({"x":"]}", "evil": 1)", std::nullopt},
        {"[\"\\", std::nullopt}, // a backslash before the NUL steps over nothing
    };
    for (const tCase& c : cases) {
        const char* end = jsonContainerEnd(c.text, tJsonContainerMatch::kBracketsOnly);
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_EQ(end - c.text, static_cast<ptrdiff_t>(c.end ? *c.end : std::strlen(c.text))) << c.text;
    }
    EXPECT_EQ(jsonContainerEnd(" {}", tJsonContainerMatch::kBracketsOnly), nullptr);
    EXPECT_EQ(jsonContainerEnd(R"("{}")", tJsonContainerMatch::kBracketsOnly), nullptr);
}

} // namespace
} // namespace nQBSKW230
