#include "source/common/status/avosCStatus.h"

#include "tests/support/allocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace nQBSKW230 {
namespace {

struct tRecord : tCStatus
{
    tRecord() : tCStatus(emptyCStatus()) {}
    tRecord(const tRecord&) = delete;
    ~tRecord() { releaseCStatusJson(this); }
};

TEST(AvosCStatus, WritesThePlatformRecordsPlace)
{
    tAvosStatus platform;
    const std::string file = std::string(60, 'a') + std::string(60, 'z');
    setAvosStatus(platform, kStatusTemplateNotFound, "components-name", file.c_str(), 42);
    tRecord record;
    record.code = 1;
    EXPECT_TRUE(writeAvosStatusToCStatus(platform, record));
    EXPECT_EQ(record.code, kStatusTemplateNotFound);
    const std::string shortened = std::string(49, 'a') + ".." + std::string(49, 'z');
    EXPECT_EQ(std::string(record.json), R"({"file":")" + shortened + R"(","line":42,"component":"component"})");
}

TEST(AvosCStatus, TakesOnlyTheCodeWhenThereIsNoPlace)
{
    tAvosStatus platform;
    setAvosStatus(platform, -52006, "", "", 0);
    tRecord record;
    EXPECT_TRUE(writeAvosStatusToCStatus(platform, record));
    EXPECT_EQ(record.code, -52006);
    EXPECT_EQ(record.json, nullptr);

    // A small record carries only its code.
    tAvosStatus small;
    small.size = 16;
    small.code = -3;
    tRecord other;
    EXPECT_TRUE(writeAvosStatusToCStatus(small, other));
    EXPECT_EQ(other.code, -3);

    // Refused and empty codes change nothing.
    EXPECT_TRUE(writeAvosStatusToCStatus(platform, other));
    EXPECT_EQ(other.code, -3);
    EXPECT_TRUE(writeAvosStatusToCStatus(tAvosStatus(), other));
    EXPECT_EQ(other.code, -3);
}

TEST(AvosCStatus, MembersAreNotGrownFor)
{
    // Escaped, the file takes 600 bytes, more than the buffer has: it is left out, and the component stands.
    const std::string file(100, '\x01');
    tAvosStatus platform;
    setAvosStatus(platform, -1, "c", file.c_str(), 1);
    tRecord record;
    EXPECT_TRUE(writeAvosStatusToCStatus(platform, record));
    EXPECT_EQ(record.code, -1);
    EXPECT_STREQ(record.json, R"({"component":"c"})");

    tAvosStatus fileOnly;
    setAvosStatus(fileOnly, -1, "", file.c_str(), 1);
    tRecord other;
    EXPECT_FALSE(writeAvosStatusToCStatus(fileOnly, other));
    EXPECT_EQ(other.code, -1);
    EXPECT_STREQ(other.json, "{}");
}

TEST(AvosCStatus, AdapterStartsFromTheTargetsPlaceAndFoldsBack)
{
    tRecord record;
    const std::string file = std::string(30, 'a') + "\\" + std::string(99, 'b');
    setCStatusWithLocation(record, 3, {file.c_str(), 17, "a-long-component", nullptr});
    {
        tAvosStatusForCStatus adapter(record);
        EXPECT_EQ(adapter.record.code, 3);
        EXPECT_STREQ(adapter.record.component, "a-long-co");
        EXPECT_EQ(std::string(adapter.record.file), std::string(99, 'b'));
        EXPECT_EQ(adapter.record.line, 17u);
        setAvosStatus(adapter.record, -52010, "avos", "t.cpp", 5);
    }
    EXPECT_EQ(record.code, -52010);
    EXPECT_STREQ(record.json, R"({"file":"t.cpp","line":5,"component":"avos"})");

    // A file of exactly 100 characters was not cut, so the separators at its front are its own.
    const std::string exact = "\\\\" + std::string(98, 'b');
    tRecord whole;
    setCStatusWithLocation(whole, -3, {exact.c_str(), 1, nullptr, nullptr});
    {
        tAvosStatusForCStatus adapter(whole);
        EXPECT_EQ(std::string(adapter.record.file), exact);
    }

    tRecord clean;
    {
        tAvosStatusForCStatus adapter(clean);
        EXPECT_EQ(adapter.record.code, 0);
        EXPECT_EQ(adapter.record.size, tAvosStatus::kFullSize);
    }
    EXPECT_EQ(clean.code, 0);
}

TEST(AvosCStatus, AllocationReportsIntoThePlatformRecord)
{
    tAvosStatus record;
    void* block = allocateWithStatus(16, record);
    ASSERT_NE(block, nullptr);
    std::free(block);
    EXPECT_EQ(record.code, 0);

    nTest::failEachAllocation([] {
        tAvosStatus refused;
        void* memory = allocateWithStatus(32, refused);
        std::free(memory);
        EXPECT_EQ(memory == nullptr, refused.code == kStatusTemplateMemoryFull);
        return refused.code == kStatusTemplateMemoryFull ? kStatusMemoryFull : refused.code;
    });

    record.code = -1;
    EXPECT_EQ(allocateWithStatus(16, record), nullptr);
}

} // namespace
} // namespace nQBSKW230
