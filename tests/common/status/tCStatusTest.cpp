#include "source/common/status/tCStatus.h"

#include "source/common/json/jsonParse.h"
#include "source/common/status/cStatusJson.h"
#include "source/common/vocabulary.h"
#include "tests/support/allocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace nQBSKW230 {
namespace {

/// A record's buffer is the text, NUL-filled free space and the end marker.
void expectLaidOut(const tCStatus& record)
{
    ASSERT_NE(record.json, nullptr);
    const size_t length = std::strlen(record.json);
    ASSERT_LT(length + 1, record.capacity);
    for (size_t i = length; i + 1 < record.capacity; ++i)
        ASSERT_EQ(record.json[i], 0) << "at " << i;
    EXPECT_EQ(record.json[record.capacity - 1], 'J');
}

/// A peer's callback: exactly the size asked for, from the same heap. Counts its calls.
int exactCalls = 0;
bool exactSize(tCStatus* record, uint32_t capacity)
{
    ++exactCalls;
    if (capacity == 0) {
        std::free(record->json);
        record->json = nullptr;
        record->capacity = 0;
        return true;
    }
    if (capacity <= record->capacity)
        return true;
    auto* buffer = static_cast<char*>(std::calloc(capacity, 1));
    if (!buffer)
        return false;
    std::strcpy(buffer, record->json ? record->json : "{}");
    buffer[capacity - 1] = 'J';
    std::free(record->json);
    record->json = buffer;
    record->capacity = capacity;
    return true;
}

/// A callback that says yes to a larger buffer without making one.
bool claimsToGrow(tCStatus* record, uint32_t capacity)
{
    return capacity == 0 ? exactSize(record, 0) : true;
}

struct tRecord : tCStatus
{
    explicit tRecord(tCStatusReallocate* callback = growCStatusJson) : tCStatus{0, 0, callback, nullptr} {}
    tRecord(const tRecord&) = delete;
    ~tRecord() { releaseCStatusJson(this); }
};

const tStatusLocation kLocation{"source/x/place.cpp", 12, "qbskw2u", "(-352 + -50000)"};

TEST(CStatus, GrowsInPowersOfTwoFrom512)
{
    tRecord record;
    ASSERT_TRUE(growCStatusJson(&record, 4));
    EXPECT_EQ(record.capacity, 512u);
    EXPECT_STREQ(record.json, "{}");
    expectLaidOut(record);

    std::strcpy(record.json, R"({"a":1})");
    ASSERT_TRUE(growCStatusJson(&record, 513));
    EXPECT_EQ(record.capacity, 1024u);
    EXPECT_STREQ(record.json, R"({"a":1})");
    expectLaidOut(record);

    char* before = record.json;
    EXPECT_TRUE(growCStatusJson(&record, 1000));
    EXPECT_EQ(record.json, before);
    EXPECT_FALSE(growCStatusJson(&record, 0x80000000u));
    EXPECT_EQ(record.capacity, 1024u);

    EXPECT_TRUE(growCStatusJson(&record, 0));
    EXPECT_EQ(record.json, nullptr);
    EXPECT_EQ(record.capacity, 0u);
    EXPECT_TRUE(growCStatusJson(&record, 0));
}

TEST(CStatus, ResetReplacesTheTextThroughTheRecordsCallback)
{
    exactCalls = 0;
    tRecord record(exactSize);
    char* last = resetCStatusJson(&record, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last, '}');
    EXPECT_EQ(record.capacity, 4u);
    EXPECT_EQ(exactCalls, 1);

    last = resetCStatusJson(&record, R"({"a":"b"})");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last - record.json, 8);
    EXPECT_EQ(record.capacity, 11u);
    expectLaidOut(record);

    tRecord refusing(nullptr);
    EXPECT_EQ(resetCStatusJson(&refusing, nullptr), nullptr);
}

TEST(CStatus, SettersFollowThePrecedenceRule)
{
    tRecord record;
    EXPECT_FALSE(setCStatusWithLocation(record, 0, kLocation));
    EXPECT_EQ(record.json, nullptr);

    ASSERT_TRUE(setCStatusWithLocation(record, kWarningEndOfData, kLocation));
    EXPECT_STREQ(record.json, R"({"file":"source/x/place.cpp","line":12,"component":"qbskw2u"})");
    EXPECT_FALSE(setCStatusWithLocation(record, 1, kLocation)); // a warning does not replace a warning

    const tStatusLocation noComponent{"b.cpp", 0x100000007u, nullptr, "kStatusMemoryFull"};
    ASSERT_TRUE(setCStatusWithErrorConstant(record, kStatusMemoryFull, noComponent));
    EXPECT_EQ(record.code, kStatusMemoryFull);
    EXPECT_STREQ(record.json, R"({"error_constant":"kStatusMemoryFull","file":"b.cpp","line":7})");
    expectLaidOut(record);

    EXPECT_FALSE(setCStatusWithErrorConstant(record, -1, kLocation)); // an error stays
    EXPECT_EQ(record.code, kStatusMemoryFull);
}

TEST(CStatus, TheLineIsTheSignedDecimalOfItsLow32Bits)
{
    struct tCase
    {
        uint64_t line;
        const char* written;
    };
    for (const tCase& place : {tCase{12, "12"}, tCase{0x7FFFFFFF, "2147483647"}, tCase{0x80000000u, "-2147483648"},
                               tCase{0xFFFFFFFFu, "-1"}, tCase{0x1FFFFFFFEu, "-2"}}) {
        SCOPED_TRACE(place.line);
        tRecord record;
        ASSERT_TRUE(setCStatusWithLocation(record, -1, {"f.cpp", place.line, nullptr, nullptr}));
        EXPECT_EQ(std::string(record.json), std::string(R"({"file":"f.cpp","line":)") + place.written + "}");
    }
}

TEST(CStatus, SettersGrowTheBufferForLongDetails)
{
    const std::string file(3000, 'f');
    const tStatusLocation location{file.c_str(), 5, "qbskw2u", "kStatusInvalidArgument"};
    for (tCStatusReallocate* callback : {growCStatusJson, exactSize}) {
        tRecord record(callback);
        ASSERT_TRUE(setCStatusWithErrorConstant(record, kStatusInvalidArgument, location));
        EXPECT_EQ(std::string(record.json), R"({"error_constant":"kStatusInvalidArgument","file":")" + file +
                                                R"(","line":5,"component":"qbskw2u"})");
        expectLaidOut(record);
    }
}

TEST(CStatus, GrowthEndsWhenTheCallbackAddsNoRoom)
{
    const std::string file(3000, 'f');
    tRecord record(claimsToGrow);
    ASSERT_TRUE(resetCStatusJson(&record, nullptr) == nullptr); // it never allocated
    ASSERT_TRUE(exactSize(&record, 16));

    // The code is stored; the details that do not fit are left out instead of being retried for ever.
    EXPECT_TRUE(setCStatusWithLocation(record, -1, {file.c_str(), 1, nullptr, nullptr}));
    EXPECT_EQ(record.code, -1);
    EXPECT_STREQ(record.json, "{}");
}

TEST(CStatus, LocationWriterNeedsAPosition)
{
    tRecord record;
    EXPECT_EQ(writeCStatusLocation(&record, nullptr, kLocation), nullptr);
    char* pos = resetCStatusJson(&record, R"({"x":1})");
    pos = writeCStatusLocation(&record, pos, kLocation);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(*pos, '}');
    EXPECT_STREQ(record.json, R"({"x":1,"file":"source/x/place.cpp","line":12,"component":"qbskw2u"})");
}

TEST(CStatus, MergeMovesBuffersBetweenLikeRecordsAndCopiesOtherwise)
{
    tRecord from;
    ASSERT_TRUE(setCStatusWithLocation(from, -3, kLocation));
    const char* text = from.json;
    tRecord into;
    ASSERT_TRUE(setCStatusWithLocation(into, 4, {"old.cpp", 1, nullptr, nullptr}));
    ASSERT_TRUE(mergeCStatus(into, from));
    EXPECT_EQ(into.code, -3);
    EXPECT_EQ(into.json, text);
    EXPECT_EQ(from.code, -3);
    EXPECT_EQ(from.json, nullptr);
    EXPECT_EQ(from.capacity, 0u);

    tRecord peer(exactSize);
    ASSERT_TRUE(mergeCStatus(peer, into));
    EXPECT_STREQ(peer.json, into.json);
    EXPECT_NE(peer.json, into.json);
    expectLaidOut(peer);

    tRecord warning;
    warning.code = 5;
    EXPECT_FALSE(mergeCStatus(peer, warning));
    tRecord bare(exactSize);
    ASSERT_TRUE(mergeCStatus(bare, warning));
    EXPECT_EQ(bare.code, 5);
    EXPECT_STREQ(bare.json, "{}");
}

TEST(CStatus, MergingABareCodeDropsTheDetails)
{
    tRecord record;
    ASSERT_TRUE(setCStatusWithLocation(record, 7, kLocation));
    EXPECT_TRUE(mergeCStatusCode(kStatusMemoryFull, record));
    EXPECT_EQ(record.code, kStatusMemoryFull);
    EXPECT_STREQ(record.json, "{}");
    EXPECT_TRUE(mergeCStatusCode(-1, record));
    EXPECT_EQ(record.code, kStatusMemoryFull);
}

TEST(CStatus, LocationHereNamesTheCaller)
{
    const tStatusLocation here = statusLocationHere("kStatusOverflow");
    EXPECT_NE(std::string(here.file).find("tCStatusTest.cpp"), std::string::npos);
    EXPECT_STREQ(here.component, "qbskw2u");
    EXPECT_STREQ(here.errorConstant, "kStatusOverflow");
    EXPECT_GT(here.line, 0u);
}

TEST(CStatus, ASetterThatRunsOutOfMemoryKeepsTheCode)
{
    const std::string file(2000, 'f');
    nTest::failEachAllocation([&] {
        tRecord record;
        EXPECT_TRUE(setCStatusWithErrorConstant(record, -5, {file.c_str(), 1, "qbskw2u", "kCode"}));
        EXPECT_EQ(record.code, -5);
        const bool whole = record.json && std::strstr(record.json, R"("component":"qbskw2u")");
        if (record.json) {
            EXPECT_NE(jsonContainerEnd(record.json), nullptr) << record.json;
        }
        return whole ? 0 : kStatusMemoryFull;
    });
}

} // namespace
} // namespace nQBSKW230
