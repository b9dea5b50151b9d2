/*
 * Tests a status record that holds a code together with where it arose, and the translation of
 * operating system errors into such codes. setAvosStatus weighs an offered code against the one
 * already held and trims the details to their fields. win32ErrorToAvosStatus stores its translated
 * code by the same precedence, so earlier calls on a record decide what later ones can change.
 */
#include "source/common/avos/tAvosStatus.h"

#include "platform/os/errorNumbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace nQBSKW230 {
namespace {

TEST(AvosStatus, KeepsTheDetailsWithinTheirFields)
{
    tAvosStatus record;
    // Set beforehand to show that taking a code also clears the extra values.
    record.extra[0] = 7;
    // The component keeps nine characters, so "component12" loses its last two, while a file of
    // 100 characters still fits whole.
    EXPECT_TRUE(setAvosStatus(record, -52006, "component12", std::string(100, 'f').c_str(), 42));
    EXPECT_EQ(record.code, -52006);
    EXPECT_STREQ(record.component, "component");
    EXPECT_EQ(std::string(record.file), std::string(100, 'f'));
    EXPECT_EQ(record.line, 42u);
    EXPECT_EQ(record.extra[0], 0u);

    // A longer file keeps its first and last 49 characters: those from the 50th to the 52nd give way to "..".
    std::string file;
    for (int i = 1; i <= 101; ++i)
        file += static_cast<char>('a' + i % 26);
    tAvosStatus cut;
    setAvosStatus(cut, -1, "", file.c_str(), 0);
    // Of 101 characters, 49 + 2 + 49 = 100 remain. The varying letters would reveal a cut in the
    // wrong place, and substr(52) starts at the 53rd character.
    EXPECT_EQ(std::string(cut.file), file.substr(0, 49) + ".." + file.substr(52));
}

TEST(AvosStatus, TakesCodesByPrecedence)
{
    struct tCase
    {
        int32_t held;
        int32_t offered;
        bool taken;
    };
    // An error displaces success or a warning, a warning displaces success only, and a held error
    // stays. Between two codes of one kind the first wins, and offering 0 over 0 counts as not
    // taken.
    const tCase cases[] = {
        {0, -5, true}, {0, 5, true}, {5, -5, true}, {0, 0, false}, {5, 6, false}, {-5, -6, false}, {-5, 6, false},
    };
    for (const tCase& c : cases) {
        tAvosStatus record;
        // With a held code of 0 this call takes nothing, which is why the component is expected to
        // be empty afterwards.
        setAvosStatus(record, c.held, "held", "held.cpp", 1);
        EXPECT_EQ(setAvosStatus(record, c.offered, "new", "new.cpp", 2), c.taken) << c.held << " " << c.offered;
        EXPECT_EQ(record.code, c.taken ? c.offered : c.held);
        EXPECT_STREQ(record.component, c.taken ? "new" : (c.held ? "held" : ""));
    }
}

TEST(AvosStatus, ARecordWithoutRoomForDetailsTakesOnlyTheCode)
{
    tAvosStatus record;
    std::memset(record.component, 'c', sizeof record.component);
    record.size = 16;
    record.line = 9;
    EXPECT_TRUE(setAvosStatus(record, -52000, "qbskw2u", "file.cpp", 1));
    EXPECT_EQ(record.code, -52000);
    EXPECT_EQ(record.component[0], 'c');
    EXPECT_EQ(record.component[9], 'c');
    EXPECT_EQ(record.line, 9u);
}

TEST(AvosStatus, MapsEachOperatingSystemErrorOfTheTable)
{
    for (size_t row = 1; row < win32StatusTable.size(); ++row) {
        // A fresh record for each row, since an error held from the row before would keep the next
        // one out.
        tAvosStatus record;
        win32ErrorToAvosStatus(win32StatusTable[row].error, record);
        EXPECT_EQ(record.code, win32StatusTable[row].code) << "error " << win32StatusTable[row].error;
    }
    // The loop above takes its expectations from the table under test, so these literal pairs are
    // what would reveal a wrong entry.
    const std::pair<uint32_t, int32_t> samples[] = {
        {nQBOS::kErrorFileNotFound, -52006},    {nQBOS::kErrorInvalidParameter, -52005},
        {nQBOS::kErrorNotEnoughMemory, -52000}, {nQBOS::kErrorSetupKeyDoesNotExist, -52006},
        {nQBOS::kErrorMoreData, -52003},        {12345, -52003},
    };
    for (const auto& [error, code] : samples) {
        tAvosStatus record;
        win32ErrorToAvosStatus(error, record);
        EXPECT_EQ(record.code, code) << "error " << error;
        EXPECT_STREQ(record.component, "qbskw2u");
        EXPECT_NE(std::string(record.file).find("tAvosStatus"), std::string::npos) << record.file;
    }
}

TEST(AvosStatus, AppliesMappedErrorsByPrecedence)
{
    // One record goes through all four calls: success leaves 0, the warning 52011 is taken, the
    // error -52006 displaces it, and the last error changes nothing.
    tAvosStatus record;
    win32ErrorToAvosStatus(nQBOS::kErrorSuccess, record);
    EXPECT_EQ(record.code, 0);
    win32ErrorToAvosStatus(nQBOS::kErrorIoPending, record);
    EXPECT_EQ(record.code, 52011);
    win32ErrorToAvosStatus(nQBOS::kErrorFileNotFound, record);
    EXPECT_EQ(record.code, -52006);
    win32ErrorToAvosStatus(nQBOS::kErrorAlreadyExists, record);
    EXPECT_EQ(record.code, -52006);
}

TEST(AvosStatus, FormatsDecimals)
{
    // Room for the 20 digits of the largest 64-bit value and the terminator.
    char text[21];
    // The result points at the terminator, so text can be appended there: 1203 has four digits and
    // gives text + 4.
    EXPECT_EQ(formatDecimalU64(text, 0), text + 1);
    EXPECT_STREQ(text, "0");
    EXPECT_EQ(formatDecimalU64(text, 1203), text + 4);
    EXPECT_STREQ(text, "1203");
    EXPECT_EQ(formatDecimalU64(text, std::numeric_limits<uint64_t>::max()), text + 20);
    EXPECT_STREQ(text, "18446744073709551615");
}

} // namespace
} // namespace nQBSKW230
