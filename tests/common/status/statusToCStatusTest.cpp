#include "source/common/status/statusToCStatus.h"

#include "platform/status/descriptions.h"
#include "source/common/json/jsonValues.h"
#include "source/common/status/statusBase64.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gtest/gtest.h>

#include <string>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsOk;
using nTest::reportItems;
using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::StartsWith;

struct tRecord : tCStatus
{
    tRecord() : tCStatus(emptyCStatus()) {}
    tRecord(int32_t code, const char* json) : tCStatus(emptyCStatus())
    {
        this->code = code;
        if (json)
            resetCStatusJson(this, json);
    }
    tRecord(const tRecord&) = delete;
    ~tRecord() { releaseCStatusJson(this); }
};

/// An error with a place and a description of two items.
tStatus2 describedError(int32_t code)
{
    tStatus2 status;
    tStatus2Description description;
    description.addReportItem(kUsageTypeSourceTerminal, tIntrinsicTypeReportable<std::u16string>(u"/Dev1/PFI0", status),
                              status);
    description.addReportItem(kUsageTypeSpecifiedValue, tIntrinsicTypeReportable<uint32_t>(42u, status), status);
    setError(status, code, description, tOrigin("qbskw2u", "source/x/raise.cpp", 77));
    return status;
}

std::string base64Of(const tCStatus& record)
{
    size_t length = 0;
    const char* raw =
        jsonGetString(jsonFindMember(jsonFindMember(record.json, "translator_info"), "tStatus2_base64"), &length);
    return std::string(raw, length);
}

TEST(StatusToCStatus, LeavesTheRecordAloneWhenItKeepsItsCode)
{
    tRecord record;
    EXPECT_TRUE(statusToCStatus(tStatus2(), record));
    EXPECT_EQ(record.code, 0);
    EXPECT_EQ(record.json, nullptr);

    tRecord error(-1, R"({"a":1})");
    EXPECT_TRUE(statusToCStatus(describedError(-2), error));
    EXPECT_EQ(error.code, -1);
    EXPECT_STREQ(error.json, R"({"a":1})");
}

TEST(StatusToCStatus, WritesThePlaceAndTheSerialisedStatus)
{
    tRecord record(5, R"({"old":1})");
    ASSERT_TRUE(statusToCStatus(describedError(-3), record));
    EXPECT_EQ(record.code, -3);
    EXPECT_THAT(record.json, StartsWith(R"({"file":"source/x/raise.cpp","line":77,"component":"qbskw2u",)"
                                        R"("translator":"hask","translator_info":{"tStatus2_base64":")"));
    EXPECT_EQ(std::string(record.json).substr(std::string(record.json).size() - 3), "\"}}");
    const std::string base64 = base64Of(record);
    EXPECT_GT(base64.size(), 72u); // long enough that line breaks would have been inserted
    EXPECT_EQ(base64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);

    tRecord bare;
    ASSERT_TRUE(statusToCStatus(tStatus2(-4), bare));
    EXPECT_THAT(bare.json, StartsWith(R"({"file":"","line":0,"component":"","translator":"hask",)"));
}

TEST(StatusToCStatus, RoundTripKeepsEveryDetail)
{
    const tStatus2 original = describedError(-89129);
    tRecord record;
    ASSERT_TRUE(statusToCStatus(original, record));
    tStatus2 back;
    ASSERT_TRUE(cStatusToStatus(record, back));
    EXPECT_EQ(back.code(), -89129);
    EXPECT_STREQ(back.component(), "qbskw2u");
    EXPECT_STREQ(back.file(), "source/x/raise.cpp");
    EXPECT_EQ(back.line(), 77u);
    EXPECT_EQ(reportItems(back), reportItems(original));
    EXPECT_EQ(reportItems(back).size(), 2u);
}

TEST(StatusToCStatus, CarriesAJsonDescriptionAsItIs)
{
    tStatus2 status;
    tJSONStatusDescription description;
    int32_t code = 0;
    description.setJSON(R"({"translator":"peer","x":[1,2]})", code);
    setError(status, -7, description);
    tRecord record;
    ASSERT_TRUE(statusToCStatus(status, record));
    EXPECT_STREQ(record.json, R"({"translator":"peer","x":[1,2]})");

    tStatus2 back;
    ASSERT_TRUE(cStatusToStatus(record, back));
    const auto* json = classCast<tJSONStatusDescription>(back.description());
    ASSERT_NE(json, nullptr);
    EXPECT_STREQ(json->getJSON(), record.json);
}

TEST(CStatusToStatus, FollowsThePrecedenceRule)
{
    tRecord warning(3, nullptr);
    tRecord error(-3, nullptr);
    tStatus2 held(5);
    EXPECT_TRUE(cStatusToStatus(warning, held));
    EXPECT_THAT(held, HasCode(5));
    EXPECT_TRUE(cStatusToStatus(error, held));
    EXPECT_THAT(held, HasCode(-3));
    tStatus2 failed(-1);
    EXPECT_TRUE(cStatusToStatus(error, failed));
    EXPECT_THAT(failed, HasCode(-1));
    tStatus2 clean;
    EXPECT_TRUE(cStatusToStatus(tRecord(0, R"({"file":"x"})"), clean));
    EXPECT_THAT(clean, IsOk());
}

TEST(CStatusToStatus, ARecordWithoutJsonNamesNoFile)
{
    tStatus2 status;
    ASSERT_TRUE(cStatusToStatus(tRecord(kStatusMemoryFull, nullptr), status));
    EXPECT_THAT(status, HasCode(kStatusMemoryFull));
    EXPECT_STREQ(status.component(), "qbskw2u");
    EXPECT_STREQ(status.file(), "json empty haskStatus_errStatus.h");
    EXPECT_EQ(status.line(), 0u);
    const auto* json = classCast<tJSONStatusDescription>(status.description());
    ASSERT_NE(json, nullptr);
    EXPECT_STREQ(json->getJSON(), "{}");
}

TEST(CStatusToStatus, CutsThePlaceToItsFields)
{
    const std::string file = std::string(30, 'a') + "\\\\" + std::string(99, 'b'); // the 31st character is a backslash
    const std::string json = R"({"component":"a-component-name-longer-than-its-field","file":")" + file +
                             R"(","line":"x","translator":"peer"})";
    tStatus2 status;
    ASSERT_TRUE(cStatusToStatus(tRecord(-9, json.c_str()), status));
    EXPECT_STREQ(status.component(), "e-longer-than-its-field");
    EXPECT_EQ(std::string(status.file()), std::string(99, 'b'));
    EXPECT_EQ(status.line(), 0u);
    const auto* description = classCast<tJSONStatusDescription>(status.description());
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getJSON(), json);

    // A path of 100 characters or less is kept as it is, a backslash at its front included.
    tStatus2 short_;
    ASSERT_TRUE(cStatusToStatus(tRecord(-9, R"({"file":"\\share\\a.cpp","line":4,"component":"c\u00e9"})"), short_));
    EXPECT_STREQ(short_.file(), "\\share\\a.cpp");
    EXPECT_STREQ(short_.component(), "c\xc3\xa9");
    EXPECT_EQ(short_.line(), 4u);
}

TEST(StatusToCStatus, WritesTheLineAsASignedNumber)
{
    // A line beyond the signed range reaches a peer as the negative number that its low 32 bits spell, and back.
    tStatus2 status;
    setError(status, -7, tOrigin("qbskw2u", "source/x/raise.cpp", 0xFFFFFFFEu));
    tRecord record;
    ASSERT_TRUE(statusToCStatus(status, record));
    EXPECT_THAT(std::string(record.json), StartsWith(R"({"file":"source/x/raise.cpp","line":-2,)"));
    tStatus2 back;
    ASSERT_TRUE(cStatusToStatus(tRecord(-7, R"({"file":"a.cpp","line":-2})"), back));
    EXPECT_EQ(back.line(), 0xFFFFFFFEu);
}

TEST(CStatusToStatus, KeepsAFileOfExactly100CharactersWholeAndTrimsOnlyALongerOne)
{
    struct tCase
    {
        std::string file;
        std::string kept;
    };
    // The cut keeps the last 100 characters, and only a cut leaves separators at the front to be skipped.
    const std::string tail(98, 'b');
    for (const tCase& place : {tCase{"\\\\" + tail, "\\\\" + tail}, tCase{"\\" + tail, "\\" + tail},
                               tCase{"a\\\\" + tail, tail}, tCase{"ab\\" + tail, "b\\" + tail}}) {
        SCOPED_TRACE(place.file.size());
        std::string escaped;
        for (const char c : place.file)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        const std::string json = R"({"file":")" + escaped + R"(","line":3})";
        tStatus2 status;
        ASSERT_TRUE(cStatusToStatus(tRecord(-9, json.c_str()), status));
        EXPECT_EQ(std::string(status.file()), place.kept);
    }
}

TEST(CStatusToStatus, OwnTranslatorWithoutItsInfoGivesOnlyThePlace)
{
    tStatus2 status;
    EXPECT_FALSE(cStatusToStatus(tRecord(-2, R"({"file":"f.cpp","line":3,"translator":"hask"})"), status));
    EXPECT_THAT(status, HasCode(-2));
    EXPECT_STREQ(status.file(), "f.cpp");
    EXPECT_EQ(status.description(), nullptr);

    tStatus2 broken;
    EXPECT_FALSE(cStatusToStatus(tRecord(-2, R"({"translator":"hask","translator_info":[1,}})"), broken));
    EXPECT_THAT(broken, HasCode(-2));

    // Info of another form is no serialised status: the JSON describes the error.
    tStatus2 other;
    EXPECT_TRUE(
        cStatusToStatus(tRecord(-2, R"({"translator":"hask","translator_info":{"tStatus2_base64":""}})"), other));
    EXPECT_NE(classCast<tJSONStatusDescription>(other.description()), nullptr);
}

TEST(CStatusToStatus, ADamagedPayloadCannotReplaceTheRecordsCode)
{
    tRecord good;
    ASSERT_TRUE(statusToCStatus(describedError(-89129), good));
    const std::string base64 = base64Of(good);
    tRecord otherCode;
    ASSERT_TRUE(statusToCStatus(describedError(-1), otherCode));
    std::string damaged = base64;
    damaged.replace(0, 8, "AAAAAAAA"); // the code becomes 0

    const std::string payloads[] = {
        base64.substr(0, base64.size() / 2), // cut
        damaged,
        base64Of(otherCode), // whole, but another code
        base64 + "AAAA",     // bytes after the status
    };
    for (const std::string& payload : payloads) {
        const std::string json = R"({"file":"f.cpp","line":8,"component":"qbskw2u","translator":"hask",)"
                                 R"("translator_info":{"tStatus2_base64":")" +
                                 payload + "\"}}";
        tStatus2 status;
        EXPECT_FALSE(cStatusToStatus(tRecord(-89129, json.c_str()), status)) << payload;
        EXPECT_THAT(status, HasCode(-89129)) << payload;
        EXPECT_STREQ(status.file(), "f.cpp");
        EXPECT_EQ(status.line(), 8u);
    }
}

TEST(StatusBase64, DecodesOnlyTheAlphabet)
{
    const tStatus2 original = describedError(-5);
    std::vector<char> encoded;
    ASSERT_TRUE(encodeStatusBase64(original, encoded));
    ASSERT_EQ(encoded.back(), 0);
    std::string text(encoded.data());
    EXPECT_EQ(text.find('\n'), std::string::npos);

    // Bytes outside the alphabet, "{" among them, are skipped.
    std::string noisy;
    for (size_t i = 0; i < text.size(); ++i)
        noisy += text.substr(i, 1) + (i % 5 == 0 ? "{\n \xff" : "");
    tStatus2 decoded;
    ASSERT_TRUE(decodeStatusBase64(noisy.data(), noisy.size(), decoded));
    EXPECT_EQ(decoded.code(), -5);
    EXPECT_EQ(reportItems(decoded), reportItems(original));

    tStatus2 untouched(4);
    EXPECT_FALSE(decodeStatusBase64("", 0, untouched));
    EXPECT_FALSE(decodeStatusBase64("{{{{", 4, untouched));
    EXPECT_THAT(untouched, HasCode(4));
}

TEST(StatusToCStatus, ConversionsThatRunOutOfMemoryFailCleanly)
{
    const tStatus2 original = describedError(-89129);
    tRecord written;
    nTest::failEachAllocation(
        [&] {
            releaseCStatusJson(&written);
            written.code = 0;
            return statusToCStatus(original, written) ? 0 : kStatusMemoryFull;
        },
        [&](int32_t code) {
            EXPECT_EQ(written.code, -89129);
            if (code != 0 && written.json) {
                EXPECT_STREQ(written.json, "{}");
            }
        });

    tStatus2 back;
    nTest::failEachAllocation(
        [&] {
            back.clear();
            return cStatusToStatus(written, back) ? 0 : kStatusMemoryFull;
        },
        [&](int32_t code) {
            EXPECT_THAT(back, HasCode(-89129));
            if (code == 0 && back.description()) {
                EXPECT_EQ(reportItems(back), reportItems(original));
            }
        });
    EXPECT_EQ(reportItems(back), reportItems(original));
}

TEST(CStatusToStatusWithTranslator, TakesTranslatedItemsAsTheDescription)
{
    const std::string file = "x\\\\" + std::string(99, 'p'); // decoded: x, a backslash and 99 letters
    const std::string json = R"({"translator":"yblator_peer","file":")" + file +
                             R"(","line":6,"component":"coordinator",)"
                             R"("translator_info":{"ordered_data":[{"type":"usage","usage":"kUsageTypeSpecifiedValue",)"
                             R"("value_type":"uint32_t","value":9}]}})";
    tStatus2 status;
    cStatusToStatusWithTranslator(tRecord(-11, json.c_str()), status);
    EXPECT_THAT(status, HasCode(-11));
    EXPECT_STREQ(status.component(), "coordinator");
    EXPECT_EQ(std::string(status.file()), "\\" + std::string(99, 'p')); // the last 100, nothing trimmed
    EXPECT_EQ(status.line(), 6u);
    EXPECT_EQ(reportItems(status).size(), 1u);

    tStatus2 plain;
    cStatusToStatusWithTranslator(tRecord(-12, R"({"file":"a.cpp","translator":"other"})"), plain);
    EXPECT_THAT(plain, HasCode(-12));
    EXPECT_NE(classCast<tJSONStatusDescription>(plain.description()), nullptr);

    tStatus2 kept(-1);
    cStatusToStatusWithTranslator(tRecord(-11, json.c_str()), kept);
    EXPECT_THAT(kept, HasCode(-1));
}

} // namespace
} // namespace nQBSKW230
