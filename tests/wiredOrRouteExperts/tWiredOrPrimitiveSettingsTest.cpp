// The wired-OR settings: their exact external form, the attribute modes that carry IDs, data written before the
// descriptive fields and the group name existed or cut short, member counts that the data cannot hold, copies, and
// allocation failures.

#include "source/wiredOrRouteExperts/tWiredOrPrimitiveSettings.h"

#include "tests/routeExperts/settingsBytes.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW220 {
namespace {

using namespace nQBSKW230;
using nQBTEV100::kNoPrimitiveID;
using nTest::IsOk;
using nTest::readForm;
using nTest::tBytes;
using nTest::tDataEnd;
using nTest::writtenForm;
using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr tPlainGUID kDeviceA{0xA0A0A0A0, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr tPlainGUID kDeviceB{0xB0B0B0B0, 0x3333, 0x4444, {9, 10, 11, 12, 13, 14, 15, 16}};

// The members differ in device, name and last number, so a swapped or skipped part shows up in the
// written bytes.
const tWiredOrMember kSource1{kDeviceA, "PFI0", 0};
const tWiredOrMember kSource2{kDeviceB, "PFI1", 2};
const tWiredOrMember kDestination{kDeviceA, "RTSI3", 0};

// One status runs through all the calls, so the check at the end catches a failure in any of them.
// The assertion leaves this helper but not the test that called it.
void fillWiredOr(tWiredOrPrimitiveSettings& settings)
{
    tStatus2 status;
    settings.setRuntimePrimitiveID(4, status);
    settings.addSource(kSource1, status);
    settings.addSource(kSource2, status);
    settings.addDestination(kDestination, status);
    settings.setWiredOrMode(static_cast<nQBSKW210::tWiredOrMode>(3), status);
    settings.setAttributes(kAttributeModeSourceAndPolarity, 31, 32, status);
    settings.setDescriptive(8, u"OR", status);
    ASSERT_THAT(status, IsOk());
}

// The expected bytes with the two offsets at which older data may end: `descriptive` is where the
// optional fields begin, and `group` is where the group name begins.
struct tWiredOrForm
{
    tBytes bytes;
    size_t descriptive = 0;
    size_t group = 0;
};

tWiredOrForm wiredOrForm()
{
    tWiredOrForm form;
    tBytes& b = form.bytes;
    // Primitive ID 4, attribute mode 7, wired-OR mode 3, then the IDs 31 and 32. Both IDs are
    // present because mode 7 carries both.
    b.u32(4).u32(7).u32(3).i32(31).i32(32).emptyDeviceTopographies();
    // A member list is a count followed by a GUID, a name and a number per member, sources before
    // destinations.
    b.u32(2).guid(kDeviceA).string("PFI0").u32(0).guid(kDeviceB).string("PFI1").u32(2);
    b.u32(1).guid(kDeviceA).string("RTSI3").u32(0);
    // Everything before this offset is required. The cut-data tests below split their lengths
    // here.
    form.descriptive = b.size();
    b.i32(8).wstring(u"OR");
    form.group = b.size();
    b.string("SKWWiredOrRoutes");
    return form;
}

TEST(WiredOrPrimitiveSettings, freshSettingsHaveTheFormThatPeersExpect)
{
    const tWiredOrPrimitiveSettings settings;
    tBytes expected;
    // Attribute mode 0 carries no IDs, so the device topographies follow the two modes directly.
    // The next two zeros are the counts of the empty source and destination lists, and the last is
    // the descriptive ID.
    expected.u32(kNoPrimitiveID).u32(0).u32(0).emptyDeviceTopographies().u32(0).u32(0).i32(0).wstring(u"");
    expected.string("SKWWiredOrRoutes");
    EXPECT_THAT(writtenForm(settings), ElementsAreArray(expected.bytes));
}

TEST(WiredOrPrimitiveSettings, writesEveryFieldAndReadsItBack)
{
    tWiredOrPrimitiveSettings settings;
    fillWiredOr(settings);
    const auto bytes = writtenForm(settings);
    // Checked against bytes built by hand before anything is read back, since a writer and a
    // reader that share a mistake would still agree with each other.
    ASSERT_THAT(bytes, ElementsAreArray(wiredOrForm().bytes.bytes));

    tWiredOrPrimitiveSettings read;
    ASSERT_EQ(readForm(read, bytes), 0);
    EXPECT_EQ(writtenForm(read), bytes);
    EXPECT_THAT(read.sources(), ElementsAre(kSource1, kSource2));
    EXPECT_THAT(read.destinations(), ElementsAre(kDestination));
    EXPECT_EQ(read.wiredOrMode(), 3u);
    EXPECT_EQ(read.polarityAttributeID(), 32);
    EXPECT_EQ(read.descriptiveName(), u"OR");
}

TEST(WiredOrPrimitiveSettings, onlyModesFourToSevenCarryAttributeIDs)
{
    struct tCase
    {
        uint32_t mode;
        bool attribute;
        bool polarity;
    };
    // Modes 4 to 7 carry the attribute ID, and of these the odd ones also carry the polarity ID.
    // Modes 0, 1 and 8 check both sides of that range.
    for (const tCase& mode :
         {tCase{0, false, false}, tCase{1, false, false}, tCase{4, true, false}, tCase{5, true, true},
          tCase{6, true, false}, tCase{7, true, true}, tCase{8, false, false}}) {
        tWiredOrPrimitiveSettings settings;
        tStatus2 status;
        settings.setAttributes(mode.mode, 41, 42, status);
        const auto bytes = writtenForm(settings);
        tBytes expected;
        expected.u32(kNoPrimitiveID).u32(mode.mode).u32(0);
        // An ID that the mode does not carry takes no space, and what follows moves up. Mode 5
        // gives 41 and 42 after the three leading numbers, mode 6 gives 41 alone, and mode 8 gives
        // neither.
        if (mode.attribute)
            expected.i32(41);
        if (mode.polarity)
            expected.i32(42);
        expected.emptyDeviceTopographies();
        // The slice below takes `expected.size()` bytes from the start, so a shorter form has to
        // stop the test first.
        ASSERT_GE(bytes.size(), expected.size());
        EXPECT_THAT(std::vector<uint8_t>(bytes.begin(), bytes.begin() + expected.size()),
                    ElementsAreArray(expected.bytes))
            << "mode " << mode.mode;

        tWiredOrPrimitiveSettings read;
        // 91 and 92 are not in the data, so they show which fields the read leaves alone. With
        // mode 4 the attribute ID becomes 41 and the polarity ID stays 92; with mode 0 both stay.
        read.setAttributes(0, 91, 92, status);
        ASSERT_EQ(readForm(read, bytes), 0);
        EXPECT_EQ(read.attributeMode(), mode.mode);
        EXPECT_EQ(read.attributeID(), mode.attribute ? 41 : 91) << "mode " << mode.mode;
        EXPECT_EQ(read.polarityAttributeID(), mode.polarity ? 42 : 92) << "mode " << mode.mode;
    }
}

// The parameter says whether the reader meets the end of the data as a warning or as an error.
// Both have to lead to the same result.
class WiredOrDataEnds : public testing::TestWithParam<tDataEnd>
{};

TEST_P(WiredOrDataEnds, inTheOptionalFieldsGiveTheirDefaultsAndACleanStatus)
{
    const tWiredOrForm form = wiredOrForm();
    // The longest cut still lacks the last byte, so the group name is never complete in this loop.
    for (size_t length = form.descriptive; length < form.bytes.size(); ++length) {
        tWiredOrPrimitiveSettings read;
        // A value that is neither the default name nor the one in the data, so a reset would show
        // as clearly as a read.
        read.fields().groupName = "Earlier";
        const std::span<const uint8_t> cut(form.bytes.bytes.data(), length);
        ASSERT_EQ(readForm(read, cut, GetParam()), 0) << "cut after " << length << " bytes";
        // The descriptive ID and name count only as a pair. A cut just after the ID has the 8 in
        // the data, yet both fields are expected to be at their defaults.
        const bool hasDescriptive = length >= form.group;
        EXPECT_EQ(read.descriptiveID(), hasDescriptive ? 8 : 0) << length;
        EXPECT_EQ(read.descriptiveName(), hasDescriptive ? u"OR" : u"") << length;
        EXPECT_EQ(read.groupName(), "Earlier") << "a group name that the data lacks stays; " << length;
        EXPECT_EQ(read.sources().size(), 2u);
    }
}

TEST_P(WiredOrDataEnds, anywhereElseFailAndLeaveTheSettingsAsTheyWere)
{
    const tWiredOrForm form = wiredOrForm();
    for (size_t length = 0; length < form.descriptive; ++length) {
        tWiredOrPrimitiveSettings read;
        const std::span<const uint8_t> cut(form.bytes.bytes.data(), length);
        EXPECT_EQ(readForm(read, cut, GetParam()), kStatusEndOfData) << "cut after " << length << " bytes";
        // Compared with the form of fresh settings, so a field stored before the data ran out
        // would show.
        EXPECT_EQ(writtenForm(read), writtenForm(tWiredOrPrimitiveSettings())) << "cut after " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(WiredOrPrimitiveSettings, WiredOrDataEnds,
                         testing::Values(tDataEnd::warning, tDataEnd::error));

TEST(WiredOrPrimitiveSettings, aCountInTheDataSizesNothingBeforeItsMembersAreRead)
{
    tBytes huge;
    // The source count claims over four billion members, but one follows. The read has to fail on
    // the missing data, not on memory for the claimed count.
    huge.u32(1).u32(0).u32(0).emptyDeviceTopographies().u32(0xFFFFFFFF).guid(kDeviceA).string("PFI0").u32(0);
    tWiredOrPrimitiveSettings read;
    int32_t code = 0;
    const size_t allocations = nTest::countAllocations([&] { code = readForm(read, huge.bytes); });
    EXPECT_EQ(code, kStatusEndOfData);
    EXPECT_LT(allocations, 16u);
    // The one complete member was read before the failure and still must not be kept.
    EXPECT_TRUE(read.sources().empty());
}

TEST(WiredOrPrimitiveSettings, assignCloneClearAndAllocationFailures)
{
    tWiredOrPrimitiveSettings settings;
    fillWiredOr(settings);
    const auto bytes = writtenForm(settings);
    tWiredOrPrimitiveSettings copy;
    tStatus2 status;
    copy.assign(settings, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(writtenForm(copy), bytes);
    int32_t code = 0;
    const tOwned<tWiredOrPrimitiveSettings> clone = cloneOf(settings, code);
    ASSERT_TRUE(clone);
    EXPECT_EQ(writtenForm(*clone), bytes);

    copy.clearSources(status);
    copy.clearDestinations(status);
    EXPECT_TRUE(copy.sources().empty());
    EXPECT_TRUE(copy.destinations().empty());

    // The clone goes straight to its deletion, so a run that succeeds leaves nothing allocated.
    // The returned code tells the helper how the run ended.
    nTest::failEachAllocation([&] {
        int32_t made = 0;
        deleteOwnedObject(settings.clone(made));
        return made;
    });
    // Built outside the lambda, so that its own allocations are not among those made to fail.
    // Every run shares it and has to rewind it first.
    const auto block = nTest::blockOf(bytes);
    nTest::failEachAllocation([&] {
        int32_t made = 0;
        const auto read = adoptAs<tWiredOrPrimitiveSettings>(tWiredOrPrimitiveSettings::create(made), made);
        // When `create` fails there is nothing to read into, and `made` already holds the error to
        // return.
        if (read) {
            block->rewind();
            read->readExternal(*block, made);
        }
        return made;
    });
}

} // namespace
} // namespace nQBSKW220
