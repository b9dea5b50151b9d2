// Statuses: the precedence rule, descriptions, and the external form.

#include "platform/status/tStatus2.h"

#include "platform/object/objectStreams.h"
#include "platform/status/descriptions.h"
#include "platform/streams/arrayStreams.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBHASK100 {
namespace {

using nTest::HasCode;
using nTest::reportItems;
using testing::ElementsAre;
using testing::Pair;
using testing::StrEq;

TEST(Status, mergesByPrecedence)
{
    struct tCase
    {
        int32_t held;
        int32_t offered;
        int32_t result;
    };
    // Negative codes are errors and positive ones warnings. An error replaces a warning or
    // success, a warning replaces only success, and within one kind the first stays: 7 then -5
    // gives -5, 7 then 8 gives 7, and -5 then -6 gives -5.
    for (const tCase& merge : {tCase{0, -5, -5}, tCase{0, 7, 7}, tCase{7, -5, -5}, tCase{7, 8, 7}, tCase{-5, -6, -5},
                               tCase{-5, 7, -5}, tCase{7, 0, 7}, tCase{-5, 0, -5}}) {
        tStatus2 target;
        setError(target, merge.held);
        tStatus2 source;
        setError(source, merge.offered);
        target.merge(source);
        EXPECT_EQ(target.code(), merge.result) << merge.held << " <- " << merge.offered;
    }
}

TEST(Status, keepsTheFirstErrorWithItsPlace)
{
    tStatus2 status;
    // The warning gives way to the first error. The second error then changes neither the code nor
    // the component, file and line stored with it.
    setError(status, 88800);
    setError(status, -1, tOrigin("first", "a.cpp", 1));
    setError(status, -2, tOrigin("second", "b.cpp", 2));
    EXPECT_EQ(status.code(), -1);
    EXPECT_STREQ(status.component(), "first");
    EXPECT_STREQ(status.file(), "a.cpp");
    EXPECT_EQ(status.line(), 1u);
}

TEST(Status, recordsTheRaisingPlace)
{
    tStatus2 status;
    // The + 1 stands for the setError() call directly below. The two lines must stay adjacent, or
    // the expected number is wrong.
    const uint32_t line = std::source_location::current().line() + 1;
    setError(status, -50352);
    EXPECT_EQ(status.code(), -50352);
    EXPECT_STREQ(status.file(), "tests/platform/status/tStatus2Test.cpp");
    EXPECT_EQ(status.line(), line);
    EXPECT_STREQ(status.component(), QB_COMPONENT);
}

TEST(Status, aCleanStatusAllocatesNothingWhenCopiedClearedOrWritten)
{
    std::vector<unsigned char> bytes;
    // The room is reserved outside the counted block, so that growth of the output buffer isn't
    // counted against the status.
    bytes.reserve(64);
    const size_t allocations = nTest::countAllocations([&] {
        tStatus2 clean;
        tStatus2 copy = clean;
        copy._assign(clean);
        copy.clear();
        nQBYBSL100::tBigEndianWriter data(bytes);
        nQBLYX100::tObjectWriter writer(data);
        int32_t code = 0;
        clean.writeExternal(writer, code);
    });
    EXPECT_EQ(allocations, 0u);
}

TEST(Status, aFailureWhileDescribingStandsInsteadOfTheCode)
{
    // Built outside the lambda, so its own allocation isn't among those made to fail.
    const std::u16string terminal = u"/Dev1/PFI0";
    nTest::failEachAllocation([&] {
        tStatus2 status;
        tStatus2Description description;
        description.addReportItem(kUsageTypeSourceTerminal, tWideStringReportable(terminal, status), status);
        // Adding the item can itself fail and leave an error in the status. That error then
        // stands, and the status has no half-made description attached.
        if (!status.isError())
            setError(status, -89120, description);
        EXPECT_TRUE(status.code() == -89120 || status.code() == -50352) << status.code();
        // A status that got its intended code counts as success and is returned as 0. Otherwise
        // the allocation error is passed on.
        return status.code() == -89120 ? 0 : status.code();
    });
}

// Fixes the byte order at compile time behind the virtual interface that tObjectWriter uses, so
// one test body can cover both orders.
template <std::endian kOrder>
using tWriter = nQBYBSL100::tVirtualDataWriter<
    nQBYBSL100::tFormatted<nQBYBSL100::tGrowableArrayWriter<unsigned char>, kOrder, false>>;
template <std::endian kOrder>
using tReader =
    nQBYBSL100::tVirtualDataReader<nQBYBSL100::tFormatted<nQBYBSL100::tArrayReader<unsigned char>, kOrder, false>>;

// Writes the status, keeps at most cutTo bytes and reads them back; SIZE_MAX keeps everything. The
// code must be 0 on entry, since it's checked after writing, and on return it tells how the
// reading went. The copy is returned even if reading failed, with whatever had arrived.
template <std::endian kOrder>
tStatus2 roundTrip(const tStatus2& original, size_t cutTo, int32_t& code)
{
    std::vector<unsigned char> bytes;
    tWriter<kOrder> data(bytes);
    nQBLYX100::tObjectWriter writer(data);
    original.writeExternal(writer, code);
    EXPECT_EQ(code, 0);
    tReader<kOrder> input(std::span<const unsigned char>(bytes).first(std::min(cutTo, bytes.size())));
    nQBLYX100::tObjectReader reader(input);
    tStatus2 copy;
    copy.readExternal(reader, code);
    return copy;
}

tStatus2 describedStatus()
{
    tStatus2 status;
    tStatus2Description description;
    description.addReportItem(kUsageTypeSourceTerminal, tWideStringReportable(u"/Dev1/PFI0", status), status);
    description.addReportItem(kUsageTypeAttributeIdentifier, tIntrinsicTypeReportable<uint32_t>(7u, status), status);
    // The origin is given explicitly, so the file and line to compare don't depend on where this
    // helper stands.
    setError(status, -89120, description, tOrigin("qbskw2u", "routes.cpp", 12));
    return status;
}

TEST(Status, readsBackWhatItWroteInEitherByteOrder)
{
    // One status has a description with items and the other only a code, so both forms are written
    // and read.
    for (const tStatus2& original : {describedStatus(), tStatus2(88800)}) {
        int32_t code = 0;
        const tStatus2 big = roundTrip<std::endian::big>(original, SIZE_MAX, code);
        const tStatus2 little = roundTrip<std::endian::little>(original, SIZE_MAX, code);
        EXPECT_EQ(code, 0);
        for (const tStatus2* copy : {&big, &little}) {
            EXPECT_EQ(copy->code(), original.code());
            EXPECT_STREQ(copy->file(), original.file());
            EXPECT_EQ(copy->line(), original.line());
            EXPECT_EQ(reportItems(*copy), reportItems(original));
        }
    }
    // The items keep the order in which they were added, each with the number of its usage type,
    // and the integer 7 appears as the text "7".
    EXPECT_THAT(reportItems(describedStatus()), ElementsAre(Pair(5, "/Dev1/PFI0"), Pair(43, "7")));
}

TEST(Status, keepsAJsonDescriptionsExactText)
{
    tStatus2 status;
    tJSONStatusDescription description;
    int32_t code = 0;
    // In the raw string the escapes are plain characters: a backslash, u00e9 and so on. Parsing
    // the text and printing it anew could change them or the space before the colon, so the text
    // itself has to travel.
    description.setJSON(R"({"a" : "\u00e9\n"})", code);
    setError(status, -1, description);
    const tStatus2 copy = roundTrip<std::endian::big>(status, SIZE_MAX, code);
    // The cast gives null if the description came back as another class. The pointer belongs to
    // the copy, which must stay alive while it's used.
    const auto* json = nQBLYX100::classCast<tJSONStatusDescription>(copy.description());
    ASSERT_NE(json, nullptr);
    EXPECT_THAT(json->getJSON(), StrEq(R"({"a" : "\u00e9\n"})"));
}

TEST(Status, readFromCutDataKeepsTheCodeThatArrived)
{
    const tStatus2 original = describedStatus();
    // The code fills the first four bytes, so from a cut at 4 onwards it arrives whole. The loss
    // of the rest is reported through the separate code, not in the status that was read.
    for (size_t cut = 4; cut < 40; ++cut) {
        int32_t code = 0;
        const tStatus2 copy = roundTrip<std::endian::big>(original, cut, code);
        EXPECT_EQ(copy.code(), -89120) << cut;
        EXPECT_EQ(code, nQBVOS::kStatusEndOfData) << cut;
    }
    int32_t code = 0;
    // With three bytes even the code is incomplete. The copy then stays at 0 and doesn't take a
    // value made from part of it.
    const tStatus2 none = roundTrip<std::endian::big>(original, 3, code);
    EXPECT_EQ(none.code(), 0);
    EXPECT_EQ(code, nQBVOS::kStatusEndOfData);
}

} // namespace
} // namespace nQBHASK100
