// The terminal-operation settings: their exact external form, data written without the URI tail or cut short, counts
// that the data cannot hold, the setters' one length for all four lists, copies, and allocation failures.

#include "source/runtimeTerminalOperation/tTerminalOperationPrimitiveSettings.h"

#include "tests/routeExperts/settingsBytes.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBTEV100::kNoPrimitiveID;
using nTest::HasCode;
using nTest::IsOk;
using nTest::readForm;
using nTest::tBytes;
using nTest::tDataEnd;
using nTest::writtenForm;
using testing::ElementsAreArray;

constexpr tPlainGUID kDeviceA{0xA0A0A0A0, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr tPlainGUID kDeviceB{0xB0B0B0B0, 0x3333, 0x4444, {9, 10, 11, 12, 13, 14, 15, 16}};
constexpr tPlainGUID kNull{};

/// Two terminals, the second on a coordinator-only device, and where the URI tail of their form begins.
void fillOperation(tTerminalOperationPrimitiveSettings& settings)
{
    tStatus2 status;
    settings.setRuntimePrimitiveID(9, status);
    settings.setWhatToDo(static_cast<tTerminalOperationFlavor>(1), status);
    settings.setTerminalLists({kDeviceA, kDeviceB}, {"PFI0", "PFI1"}, status);
    settings.setTerminalURIs({"", "/Remote/PFI1"}, {0, 1}, status);
    settings.setErrorOnReservationFailure(0, status);
    settings.setDescriptive(-3, u"Op", status);
    ASSERT_THAT(status, IsOk());
}

struct tOperationForm
{
    tBytes bytes;
    size_t tail = 0;
};

tOperationForm operationForm()
{
    tOperationForm form;
    form.bytes.u32(9).i32(1).u32(2).guid(kDeviceA).guid(kDeviceB).string("PFI0").string("PFI1");
    form.bytes.u32(0).i32(-3).wstring(u"Op").emptyDeviceTopographies();
    form.tail = form.bytes.size();
    form.bytes.string("").i32(0).string("/Remote/PFI1").i32(1);
    return form;
}

TEST(TerminalOperationPrimitiveSettings, freshSettingsHaveTheFormThatPeersExpect)
{
    const tTerminalOperationPrimitiveSettings settings;
    tBytes expected;
    expected.u32(kNoPrimitiveID).i32(-1).u32(0).u32(1).i32(0).wstring(u"").emptyDeviceTopographies();
    EXPECT_THAT(writtenForm(settings), ElementsAreArray(expected.bytes));
    EXPECT_EQ(settings.whatToDo(), kNoTerminalOperationFlavor);
}

TEST(TerminalOperationPrimitiveSettings, aCoordinatorTerminalTravelsByItsURI)
{
    tTerminalOperationPrimitiveSettings settings;
    tStatus2 status;
    settings.setSingleTerminal(kNull, "", status, 0);
    settings.setSingleTerminalURI("/Remote/PFI3", 1, status);
    ASSERT_THAT(status, IsOk());

    tBytes expected;
    expected.u32(kNoPrimitiveID).i32(-1).u32(1).guid(kNull).string("").u32(1).i32(0).wstring(u"");
    expected.emptyDeviceTopographies().string("/Remote/PFI3").i32(1);
    EXPECT_THAT(writtenForm(settings), ElementsAreArray(expected.bytes));
}

TEST(TerminalOperationPrimitiveSettings, writesEveryFieldAndReadsItBack)
{
    tTerminalOperationPrimitiveSettings settings;
    fillOperation(settings);
    const auto bytes = writtenForm(settings);
    ASSERT_THAT(bytes, ElementsAreArray(operationForm().bytes.bytes));

    tTerminalOperationPrimitiveSettings read;
    ASSERT_EQ(readForm(read, bytes), 0);
    EXPECT_EQ(writtenForm(read), bytes);
    ASSERT_EQ(read.terminalCount(), 2u);
    EXPECT_EQ(read.device(1), tGUID(kDeviceB));
    EXPECT_EQ(read.terminalName(0), "PFI0");
    EXPECT_EQ(read.terminalURI(1), "/Remote/PFI1");
    EXPECT_EQ(read.coordinatorFlag(1), 1u);
    EXPECT_EQ(read.whatToDo(), 1);
    EXPECT_EQ(read.errorOnReservationFailure(), 0u);
    EXPECT_EQ(read.descriptiveID(), -3);
}

class TerminalOperationDataEnds : public testing::TestWithParam<tDataEnd>
{};

TEST_P(TerminalOperationDataEnds, beforeOrInsideTheURITailGiveNoURIsAndACleanStatus)
{
    const tOperationForm form = operationForm();
    for (size_t length = form.tail; length < form.bytes.size(); ++length) {
        tTerminalOperationPrimitiveSettings read;
        const std::span<const uint8_t> cut(form.bytes.bytes.data(), length);
        ASSERT_EQ(readForm(read, cut, GetParam()), 0) << "cut after " << length << " bytes";
        ASSERT_EQ(read.terminalCount(), 2u);
        EXPECT_EQ(read.terminalName(1), "PFI1");
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(read.terminalURI(i), "") << length;
            EXPECT_EQ(read.coordinatorFlag(i), 0u) << length;
        }
    }
}

TEST_P(TerminalOperationDataEnds, anywhereElseFailAndLeaveTheSettingsAsTheyWere)
{
    const tOperationForm form = operationForm();
    tTerminalOperationPrimitiveSettings before;
    fillOperation(before);
    const auto unchanged = writtenForm(before);
    for (size_t length = 0; length < form.tail; ++length) {
        tTerminalOperationPrimitiveSettings read;
        fillOperation(read);
        const std::span<const uint8_t> cut(form.bytes.bytes.data(), length);
        EXPECT_EQ(readForm(read, cut, GetParam()), kStatusEndOfData) << "cut after " << length << " bytes";
        EXPECT_EQ(writtenForm(read), unchanged) << "cut after " << length << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(TerminalOperationPrimitiveSettings, TerminalOperationDataEnds,
                         testing::Values(tDataEnd::warning, tDataEnd::error));

TEST(TerminalOperationPrimitiveSettings, aCountInTheDataSizesNothingBeforeItsElementsAreRead)
{
    tBytes huge;
    huge.u32(1).i32(0).u32(0xFFFFFFFF).guid(kDeviceA).u32(3);
    tTerminalOperationPrimitiveSettings read;
    int32_t code = 0;
    const size_t allocations = nTest::countAllocations([&] { code = readForm(read, huge.bytes); });
    EXPECT_EQ(code, kStatusEndOfData);
    EXPECT_LT(allocations, 16u);
    EXPECT_EQ(read.terminalCount(), 0u);
}

TEST(TerminalOperationPrimitiveSettings, keepsItsFourListsOfOneLength)
{
    tTerminalOperationPrimitiveSettings settings;
    fillOperation(settings);
    const auto before = writtenForm(settings);
    tStatus2 status;
    settings.setTerminalLists({kDeviceA}, {"PFI0", "PFI1"}, status);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));
    status.clear();
    settings.setTerminalURIs({"/A/B"}, {1}, status);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));
    EXPECT_EQ(writtenForm(settings), before);

    // A single terminal replaces the URIs of the list before it; so do new lists.
    status.clear();
    settings.setSingleTerminal(kDeviceB, "PFI7", status, 0);
    ASSERT_THAT(status, IsOk());
    ASSERT_EQ(settings.terminalCount(), 1u);
    EXPECT_EQ(settings.terminalURI(0), "");
    EXPECT_EQ(settings.coordinatorFlag(0), 0u);
    settings.setTerminalLists({kDeviceA, kDeviceB, kDeviceA}, {"a", "b", "c"}, status);
    ASSERT_EQ(settings.terminalCount(), 3u);
    EXPECT_EQ(settings.terminalURI(2), "");
    int32_t code = 0;
    writtenForm(settings, code);
    EXPECT_EQ(code, 0);

    // With no terminal there is nothing for a URI to belong to.
    settings.setTerminalLists({}, {}, status);
    settings.setSingleTerminalURI("/A/B", 1, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(settings.terminalCount(), 0u);
}

TEST(TerminalOperationPrimitiveSettings, assignCloneAndAllocationFailures)
{
    tTerminalOperationPrimitiveSettings settings;
    fillOperation(settings);
    const auto bytes = writtenForm(settings);
    tTerminalOperationPrimitiveSettings copy;
    tStatus2 status;
    copy.assign(settings, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(writtenForm(copy), bytes);
    int32_t code = 0;
    const tOwned<tTerminalOperationPrimitiveSettings> clone = cloneOf(settings, code);
    ASSERT_TRUE(clone);
    EXPECT_EQ(writtenForm(*clone), bytes);

    nTest::failEachAllocation([&] {
        int32_t made = 0;
        deleteOwnedObject(settings.clone(made));
        return made;
    });
    const auto block = nTest::blockOf(bytes);
    nTest::failEachAllocation([&] {
        int32_t made = 0;
        const auto read =
            adoptAs<tTerminalOperationPrimitiveSettings>(tTerminalOperationPrimitiveSettings::create(made), made);
        if (read) {
            block->rewind();
            read->readExternal(*block, made);
        }
        return made;
    });
}

} // namespace
} // namespace nQBSKW230
