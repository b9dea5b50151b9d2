// The route settings: their exact external form, how a reader takes data that older writers wrote or that ends early,
// the packed word's refusal of modifiers that would corrupt it, copies and clones, the device-topography set, and
// allocation failures.

#include "source/routeExperts/tRoutePrimitiveSettings.h"

#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "tests/routeExperts/settingsBytes.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW220 {
namespace {

using namespace nQBSKW230;
using nQBTEV100::kNoPrimitiveID;
using nTest::HasCode;
using nTest::IsOk;
using nTest::readForm;
using nTest::tBytes;
using nTest::tDataEnd;
using nTest::writtenForm;
using testing::ElementsAreArray;
using testing::IsEmpty;

// The two devices differ in every field, so one written in the other's place shows up in the byte
// comparison.
constexpr tPlainGUID kDeviceA{0xA0A0A0A0, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr tPlainGUID kDeviceB{0xB0B0B0B0, 0x3333, 0x4444, {9, 10, 11, 12, 13, 14, 15, 16}};
constexpr tPlainGUID kNull{};

/// A route that uses every field: two destinations, one of them on a coordinator-only device.
void fillRoute(tRoutePrimitiveSettings& settings)
{
    tStatus2 status;
    settings.setRuntimePrimitiveID(7, status);
    settings.setSource(kDeviceA, {3, 1}, "", 0, status, 0);
    // The four lists run in parallel. Index 0 has a device and terminal but no URI, while index 1
    // has a null device, a URI and the coordinator flag.
    settings.setDestinations({kDeviceB, kNull}, {{5, 0}, {0, 0}}, {"", "/Remote/PFI0"}, {0, 1}, status, 0);
    settings.setSignalModifiers(2, status);
    // This mode puts both IDs into the external form. A mode that leaves one out would leave that
    // field untested.
    settings.setAttributes(kAttributeModeDestinationAndPolarity, 11, 12, status);
    settings.setPreferredTriggerGroupName("PXI_Trig", status);
    settings.setBounceOffPreferredTriggerGroup(1, status);
    settings.setPassthroughTerminalGroupName("Group1", status);
    settings.setDescriptive(42, u"Desc", status);
    ASSERT_THAT(status, IsOk());
}

/// The bytes of `fillRoute`'s settings, and where its optional groups begin.
struct tRouteForm
{
    // The offsets are taken while the bytes are built, so they follow any change to the form. At
    // present group A begins at byte 112, B at 128 and C at 138, and the whole form is 174 bytes
    // long.
    tBytes bytes;
    size_t groupA = 0; // descriptive ID and name
    size_t groupB = 0; // passthrough group
    size_t groupC = 0; // URIs and coordinator flags
};

tRouteForm routeForm()
{
    tRouteForm form;
    tBytes& b = form.bytes;
    // The packed word 0x05000502 holds the signal modifiers 2 in its low byte and the attribute
    // mode 5 in bits 8 to 15. The top byte 05 is two flags, 0x01000000 and 0x04000000, which stand
    // for the preferred trigger group and the bounce-off setting. Both IDs and the group name
    // follow because the word announces them.
    b.u32(7).u32(0x05000502).i32(11).i32(12).string("PXI_Trig");
    // After the source device and terminal comes the count 2, then both destination devices, and
    // only then both terminals. Devices and terminals are not interleaved.
    b.guid(kDeviceA).u32(3).u32(1).u32(2).guid(kDeviceB).guid(kNull).u32(5).u32(0).u32(0).u32(0);
    b.emptyDeviceTopographies();
    form.groupA = b.size();
    b.i32(42).wstring(u"Desc");
    form.groupB = b.size();
    b.string("Group1");
    form.groupC = b.size();
    // Each URI is followed by its coordinator flag. The source's pair comes first, then one pair
    // for each destination.
    b.string("").i32(0).string("").i32(0).string("/Remote/PFI0").i32(1);
    return form;
}

// Creates settings through the class's own factory and takes ownership. The result may be empty
// when an allocation fails, so callers test it before use.
tOwned<tRoutePrimitiveSettings> made(int32_t& code)
{
    return adoptAs<tRoutePrimitiveSettings>(tRoutePrimitiveSettings::create(code), code);
}

TEST(RoutePrimitiveSettings, freshSettingsHaveTheFormThatPeersExpect)
{
    const tRoutePrimitiveSettings settings;
    int32_t code = 0;
    const auto bytes = writtenForm(settings, code);

    EXPECT_EQ(code, 0);
    tBytes expected;
    // The word 0x00000100 is the mode for no attribute, 1, in bits 8 to 15. Without further flags
    // neither an ID nor a group name follows, and the null source device comes next.
    expected.u32(kNoPrimitiveID).u32(0x00000100).guid(kNull).u32(0).u32(0).u32(0).emptyDeviceTopographies();
    expected.i32(0).wstring(u"").string("").string("").i32(0);
    EXPECT_THAT(bytes, ElementsAreArray(expected.bytes));
    // The default group name is held by the settings although the form does not carry it.
    EXPECT_EQ(settings.preferredTriggerGroupName(), "Triggerx");
    EXPECT_EQ(settings.attributeMode(), kAttributeModeNone);
}

TEST(RoutePrimitiveSettings, writesEveryFieldInItsPlaceAndReadsItBack)
{
    tRoutePrimitiveSettings settings;
    fillRoute(settings);

    const auto bytes = writtenForm(settings);
    // The spelt-out bytes are checked first, so a writer and reader that share a mistake cannot
    // pass by agreeing with each other.
    ASSERT_THAT(bytes, ElementsAreArray(routeForm().bytes.bytes));

    tRoutePrimitiveSettings read;
    ASSERT_EQ(readForm(read, bytes), 0);
    // Writing again covers every field in the form. The getters below then show that each value
    // also landed under the right name.
    EXPECT_THAT(writtenForm(read), ElementsAreArray(bytes));
    tStatus2 status;
    EXPECT_EQ(read.getRuntimePrimitiveID(status), 7u);
    EXPECT_EQ(read.sourceTerminal(), (tTerminalIdentifier{3, 1}));
    ASSERT_EQ(read.destinationCount(), 2u);
    EXPECT_EQ(read.destinationDevice(0), tGUID(kDeviceB));
    EXPECT_EQ(read.destinationURI(1), "/Remote/PFI0");
    EXPECT_EQ(read.destinationCoordinatorFlag(1), 1u);
    EXPECT_EQ(read.signalModifiers(), 2u);
    EXPECT_EQ(read.polarityAttributeID(), 12);
    EXPECT_EQ(read.hasPreferredTriggerGroup(), 1u);
    EXPECT_EQ(read.bounceOffPreferredTriggerGroup(), 1u);
    EXPECT_EQ(read.descriptiveName(), u"Desc");
    // The destinations are on device B and on no device, the source is on device A, so the short
    // form does not apply.
    EXPECT_EQ(read.destinationsOnSourceDevice(), 0u);
}

TEST(RoutePrimitiveSettings, destinationsOnTheSourceDeviceTravelWithoutTheirDevices)
{
    tRoutePrimitiveSettings settings;
    tStatus2 status;
    settings.setSource(kDeviceA, {3, 0}, "", 0, status, 0);
    settings.setDestinations({kDeviceA, kDeviceA}, {{4, 0}, {5, 2}}, {"", ""}, {0, 0}, status, 0);

    const auto bytes = writtenForm(settings);
    tBytes expected;
    // The flag 0x02000000 says that every destination is on the source's device. The terminals 4,0
    // and 5,2 then follow the count 2 directly, which leaves out two GUIDs, or 32 bytes.
    expected.u32(kNoPrimitiveID).u32(0x02000100).guid(kDeviceA).u32(3).u32(0).u32(2).u32(4).u32(0).u32(5).u32(2);
    expected.emptyDeviceTopographies().i32(0).wstring(u"").string("").string("").i32(0);
    expected.string("").i32(0).string("").i32(0);
    ASSERT_THAT(bytes, ElementsAreArray(expected.bytes));
    EXPECT_EQ(settings.destinationsOnSourceDevice(), 1u);

    tRoutePrimitiveSettings read;
    ASSERT_EQ(readForm(read, bytes), 0);
    ASSERT_EQ(read.destinationCount(), 2u);
    // The devices are not in the data, so the reader must fill them in from the source. Otherwise
    // the destination lists would differ in length.
    EXPECT_EQ(read.destinationDevice(0), tGUID(kDeviceA));
    EXPECT_EQ(read.destinationDevice(1), tGUID(kDeviceA));
    EXPECT_EQ(read.destinationTerminal(1), (tTerminalIdentifier{5, 2}));
}

// One attribute mode and the IDs that its external form must carry.
struct tModeCase
{
    uint32_t mode;
    bool writesAttribute;
    bool writesPolarity;
};

class RouteAttributeModes : public testing::TestWithParam<tModeCase>
{};

TEST_P(RouteAttributeModes, carryOnlyTheirIDsAndReadingKeepsTheOthers)
{
    const tModeCase& mode = GetParam();
    tRoutePrimitiveSettings settings;
    tStatus2 status;
    settings.setAttributes(mode.mode, 21, 22, status);

    const auto bytes = writtenForm(settings);
    tBytes expected;
    // The mode sits in bits 8 to 15 of the word, so mode 8 gives 0x00000800.
    expected.u32(kNoPrimitiveID).u32(mode.mode << 8);
    if (mode.writesAttribute)
        expected.i32(21);
    if (mode.writesPolarity)
        expected.i32(22);
    // The source device comes right after the IDs. An ID written without need would take its place
    // and break the match.
    expected.guid(kNull);
    // The prefix copied below must lie within the bytes, so a shorter form stops the test here.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_THAT(std::vector<uint8_t>(bytes.begin(), bytes.begin() + expected.size()), ElementsAreArray(expected.bytes));

    tRoutePrimitiveSettings read;
    // The reader starts with 91 and 92 to tell an ID that is absent from one read as 0. For mode 4
    // the attribute ID becomes 21, while the polarity ID stays 92.
    read.setAttributes(kAttributeModeNone, 91, 92, status);
    ASSERT_EQ(readForm(read, bytes), 0);
    EXPECT_EQ(read.attributeMode(), mode.mode);
    EXPECT_EQ(read.attributeID(), mode.writesAttribute ? 21 : 91);
    EXPECT_EQ(read.polarityAttributeID(), mode.writesPolarity ? 22 : 92);
}

// Modes 1 and 2 carry no ID, 4 and 6 only the attribute ID, 8 only the polarity ID, and 5 and 7
// both.
INSTANTIATE_TEST_SUITE_P(RoutePrimitiveSettings, RouteAttributeModes,
                         testing::Values(tModeCase{1, false, false}, tModeCase{2, false, false},
                                         tModeCase{4, true, false}, tModeCase{5, true, true}, tModeCase{6, true, false},
                                         tModeCase{7, true, true}, tModeCase{8, false, true}));

TEST(RoutePrimitiveSettings, anyTriggerGroupIsNotWrittenAndComesBackOnReading)
{
    tRoutePrimitiveSettings settings;
    tStatus2 status;
    // A real group is set first, so the test shows that the default name clears the group again
    // and does not merely leave it unset.
    settings.setPreferredTriggerGroupName("PXI_Star", status);
    settings.setPreferredTriggerGroupName("Triggerx", status);
    EXPECT_EQ(settings.hasPreferredTriggerGroup(), 0u);
    const auto bytes = writtenForm(settings);
    EXPECT_EQ(bytes, writtenForm(tRoutePrimitiveSettings()));

    tRoutePrimitiveSettings read;
    // The target starts with another group. The data names none, so reading must put the default
    // back and not keep the old name.
    read.setPreferredTriggerGroupName("PXI_Star", status);
    ASSERT_EQ(readForm(read, bytes), 0);
    EXPECT_EQ(read.preferredTriggerGroupName(), "Triggerx");
    EXPECT_EQ(read.hasPreferredTriggerGroup(), 0u);
}

TEST(RoutePrimitiveSettings, refusesSignalModifiersThatWouldCorruptThePackedWord)
{
    // The first three values fall into the mode byte, bits 8 to 15. The last three are the flag
    // bits for the trigger group, the shared device and the bounce-off setting.
    for (const uint32_t modifiers : {0x00000100u, 0x00008000u, 0x0000FF00u, 0x01000000u, 0x02000000u, 0x04000000u}) {
        tRoutePrimitiveSettings settings;
        tStatus2 status;
        settings.setSignalModifiers(modifiers, status);
        int32_t code = 0;
        // The refusal comes before the first byte, so no half-written form is left in the block.
        EXPECT_THAT(writtenForm(settings, code), IsEmpty()) << std::hex << modifiers;
        EXPECT_EQ(code, kStatusInvalidArgument) << std::hex << modifiers;
    }
    // Together these values cover 0xF8FF00FF, which is every bit outside the mode byte and the
    // three flags.
    for (const uint32_t modifiers : {0x00000002u, 0x000000FFu, 0x00FF0000u, 0xF8000000u}) {
        tRoutePrimitiveSettings settings;
        tStatus2 status;
        settings.setSignalModifiers(modifiers, status);
        // The group sets a flag of its own in the same word, so reading has to separate it from
        // the modifiers.
        settings.setPreferredTriggerGroupName("PXI_Trig", status);
        int32_t code = 0;
        const auto bytes = writtenForm(settings, code);
        ASSERT_EQ(code, 0) << std::hex << modifiers;
        tRoutePrimitiveSettings read;
        ASSERT_EQ(readForm(read, bytes), 0);
        EXPECT_EQ(read.signalModifiers(), modifiers);
        EXPECT_EQ(read.attributeMode(), kAttributeModeNone);
        EXPECT_EQ(read.hasPreferredTriggerGroup(), 1u);
        EXPECT_EQ(read.bounceOffPreferredTriggerGroup(), 0u);
    }
}

TEST(RoutePrimitiveSettings, refusesAnAttributeModeThatDoesNotFitItsByte)
{
    tRoutePrimitiveSettings settings;
    tStatus2 status;
    // Shifted into place, 0x104 would give 0x00010400: a reader would see mode 4 and a stray
    // modifier in bit 16.
    settings.setAttributes(0x104, 1, 2, status);
    int32_t code = 0;
    EXPECT_THAT(writtenForm(settings, code), IsEmpty());
    EXPECT_EQ(code, kStatusInvalidArgument);
}

class RouteDataEnds : public testing::TestWithParam<tDataEnd>
{};

TEST_P(RouteDataEnds, insideTheRequiredPartFailAndLeaveTheSettingsAsTheyWere)
{
    const tRouteForm form = routeForm();
    tRoutePrimitiveSettings before;
    tStatus2 status;
    before.setSource(kDeviceB, {9, 0}, "", 0, status, 0);
    // These bytes are the reference for every cut below. Each target gets the same source, so any
    // field changed by a failed read shows up.
    const auto unchanged = writtenForm(before);

    // Cuts at every length from 0 to 111, including those inside a number, a string or a GUID. The
    // reader must therefore hold what it has read apart until the required part is complete.
    for (size_t length = 0; length < form.groupA; ++length) {
        tRoutePrimitiveSettings read;
        read.setSource(kDeviceB, {9, 0}, "", 0, status, 0);
        const std::span<const uint8_t> cut(form.bytes.bytes.data(), length);
        // Missing required data is an error for both kinds of reader, even where the stream itself
        // only warns.
        EXPECT_EQ(readForm(read, cut, GetParam()), kStatusEndOfData) << "cut after " << length << " bytes";
        EXPECT_EQ(writtenForm(read), unchanged) << "cut after " << length << " bytes";
    }
}

TEST_P(RouteDataEnds, insideTheOptionalGroupsGiveTheirDefaultsAndACleanStatus)
{
    const tRouteForm form = routeForm();
    // A cut at exactly 112 bytes is a complete form without any optional group. The longer ones,
    // up to 173, end inside or between the groups.
    for (size_t length = form.groupA; length < form.bytes.size(); ++length) {
        tRoutePrimitiveSettings read;
        const std::span<const uint8_t> cut(form.bytes.bytes.data(), length);
        ASSERT_EQ(readForm(read, cut, GetParam()), 0) << "cut after " << length << " bytes";

        // A group counts only when it is whole. At 120 bytes the descriptive ID is present but its
        // name is cut, so both take their defaults.
        const bool hasA = length >= form.groupB;
        const bool hasB = length >= form.groupC;
        EXPECT_EQ(read.descriptiveID(), hasA ? 42 : 0) << length;
        EXPECT_EQ(read.descriptiveName(), hasA ? u"Desc" : u"") << length;
        EXPECT_EQ(read.passthroughTerminalGroupName(), hasB ? "Group1" : "") << length;
        ASSERT_EQ(read.destinationCount(), 2u);
        // Group C is complete only at 174 bytes, which this loop never reaches. Even at 173 the
        // URI is in the data, but the flag after it is cut, so neither is taken.
        EXPECT_EQ(read.destinationURI(1), "") << length;
        EXPECT_EQ(read.destinationCoordinatorFlag(1), 0u) << length;
        EXPECT_EQ(read.destinationTerminal(0), (tTerminalIdentifier{5, 0}));
        EXPECT_EQ(read.polarityAttributeID(), 12);
    }
}

// Every cut is read twice, because data can end with a warning or with an error and the outcome
// must be the same.
INSTANTIATE_TEST_SUITE_P(RoutePrimitiveSettings, RouteDataEnds, testing::Values(tDataEnd::warning, tDataEnd::error));

TEST(RoutePrimitiveSettings, aCallersWarningHidesNoEndOfTheData)
{
    const tRouteForm form = routeForm();
    tRoutePrimitiveSettings read;
    const std::span<const uint8_t> required(form.bytes.bytes.data(), form.groupA - 1);
    // The code passed in equals the one that the stream gives at its end. The reader must still
    // notice the byte missing from the required part and raise the error.
    EXPECT_EQ(readForm(read, required, tDataEnd::warning, kWarningEndOfData), kStatusEndOfData);

    const std::span<const uint8_t> older(form.bytes.bytes.data(), form.groupA);
    // The absent optional groups add nothing to the status, and the caller's own warning comes
    // back unchanged.
    EXPECT_EQ(readForm(read, older, tDataEnd::warning, kWarningEndOfData), kWarningEndOfData);
    EXPECT_EQ(read.destinationCount(), 2u) << "a warning does not stop the read";
    // The data is complete here, so the code returned can only be the error that the caller passed
    // in.
    EXPECT_EQ(readForm(read, form.bytes.bytes, tDataEnd::warning, kStatusMemoryFull), kStatusMemoryFull);
}

TEST(RoutePrimitiveSettings, aCountInTheDataSizesNothingBeforeItsElementsAreRead)
{
    // The second word has the shared-device flag, so the count is followed by terminals instead of
    // devices. Both ways of reading the list are covered.
    for (const uint32_t word : {0x00000100u, 0x02000100u}) {
        tBytes huge;
        // The count claims 0xFFFFFFFF destinations, but only 12 bytes follow. That is less than
        // one GUID in the first form, and one and a half terminals in the second.
        huge.u32(1).u32(word).guid(kDeviceA).u32(1).u32(0).u32(0xFFFFFFFF).u32(5).u32(0).u32(6);
        tRoutePrimitiveSettings read;
        int32_t code = 0;
        const size_t allocations = nTest::countAllocations([&] { code = readForm(read, huge.bytes); });
        EXPECT_EQ(code, kStatusEndOfData);
        // Storage may grow only with the elements actually read. Reserving by the count would let
        // a few bytes of data ask for a huge block.
        EXPECT_LT(allocations, 16u);
        EXPECT_EQ(read.destinationCount(), 0u);
    }
}

TEST(RoutePrimitiveSettings, setDestinationsRefusesListsOfDifferentLengths)
{
    tRoutePrimitiveSettings settings;
    fillRoute(settings);
    const auto before = writtenForm(settings);
    tStatus2 status;
    // Two devices meet a single terminal. The lists are indexed together, so the call must be
    // refused before any of them is replaced.
    settings.setDestinations({kDeviceA, kDeviceB}, {{1, 0}}, {"", ""}, {0, 0}, status, 0);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));
    EXPECT_EQ(writtenForm(settings), before);

    // The error of the refused call is cleared, so the next setter starts from a clean status.
    status.clear();
    settings.setDestination(kDeviceA, {8, 0}, "", 0, status, 0);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(settings.destinationCount(), 1u);
    EXPECT_EQ(settings.destinationURI(0), "");
    // The list now has one entry, so index 1, valid a moment ago, is out of range.
    settings.setDestinationURI(1, "/X/Y", status);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));
}

TEST(RoutePrimitiveSettings, assignAndCloneCopyEveryField)
{
    tRoutePrimitiveSettings settings;
    fillRoute(settings);

    tRoutePrimitiveSettings copy;
    tStatus2 status;
    copy.assign(settings, status);
    EXPECT_THAT(status, IsOk());
    // The filled settings have non-default values throughout, so a field that the copy missed
    // would change the bytes.
    EXPECT_EQ(writtenForm(copy), writtenForm(settings));

    int32_t code = 0;
    const tOwned<tRoutePrimitiveSettings> clone = cloneOf(settings, code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(clone);
    EXPECT_EQ(writtenForm(*clone), writtenForm(settings));
}

TEST(RoutePrimitiveSettings, isMadeAndReadBackByItsClassName)
{
    tRoutePrimitiveSettings settings;
    fillRoute(settings);
    tStatus2 status;
    nQBTEV100::tGrowableControlParameterBlock block(16, status);
    // The same status passes through writing and reading, so the one check below covers both.
    block.writeObject(settings, status.code());

    const tOwned<tRoutePrimitiveSettings> read = block.readObject<tRoutePrimitiveSettings>(status.code());
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(writtenForm(*read), writtenForm(settings));
}

TEST(RoutePrimitiveSettings, cloneRefusesAClassOfTheSameNameThatMakesSomethingElse)
{
    tRoutePrimitiveSettings settings;
    {
        // Registers another implementation under the same class name, whose factory makes a tGUID.
        // The clone must check what it was given before treating it as settings.
        const tClassImplementation impostor(
            tRoutePrimitiveSettings::___classID.name,
            [](int32_t& code) -> tObject* { return guarded(code, [] { return static_cast<tObject*>(new tGUID); }); },
            destroyRegisteredObject, [](const tClassID*) { return false; });
        int32_t code = 0;
        EXPECT_EQ(settings.clone(code), nullptr);
        EXPECT_EQ(code, kStatusWrongClass);
    }
    // The impostor's registration ended with the inner scope, so the name leads to the real class
    // again and cloning works.
    int32_t code = 0;
    EXPECT_TRUE(cloneOf(settings, code));
}

TEST(RoutePrimitiveSettings, copesWithEveryAllocationFailure)
{
    tRoutePrimitiveSettings full;
    fillRoute(full);
    // The settings and their bytes are prepared outside the callbacks, so the failures hit only
    // the operation under test.
    const auto bytes = writtenForm(full);

    nTest::failEachAllocation([&] {
        int32_t code = 0;
        const tOwned<tRoutePrimitiveSettings> copy = made(code);
        // The status starts from the creation's code, so a failure to create the object is
        // reported even though the assignment is skipped.
        tStatus2 status(code);
        if (copy)
            copy->assign(full, status);
        return status.code();
    });
    const auto block = nTest::blockOf(bytes);
    nTest::failEachAllocation([&] {
        int32_t code = 0;
        const tOwned<tRoutePrimitiveSettings> read = made(code);
        if (read) {
            // The block is shared by all runs and each read moves its position, so it has to go
            // back to the start first.
            block->rewind();
            read->readExternal(*block, code);
        }
        return code;
    });
    nTest::failEachAllocation([&] {
        int32_t code = 0;
        // The clone comes back as a raw pointer that the caller owns, so each run must destroy it.
        deleteOwnedObject(full.clone(code));
        return code;
    });
}

class RouteDeviceTopographies : public testing::Test
{
protected:
    // GoogleTest's fatal assertions cannot be used in a constructor. A failed installation is
    // therefore recorded, but the test body still runs.
    RouteDeviceTopographies() { EXPECT_EQ(qbsim_installSampleMachine(), 0); }
};

TEST_F(RouteDeviceTopographies, takeInLocalDevicesOfTheOlderFormatAndAreWrittenEmpty)
{
    const tGUID legacy = nQBSIM::kLegacyBoardId;
    tRoutePrimitiveSettings settings;
    tStatus2 status;
    settings.setSource(legacy, {1, 0}, "", 0, status, 0);
    // The source is refused because its request is not remote, as its last argument is 0. The
    // destination's request is remote, but its coordinator flag is 1, so it adds nothing either.
    settings.setDestination(legacy, {2, 0}, "/Legacy/Line0", 1, status, 1);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(settings.deviceTopographies().size(), 0u) << "neither a remote request nor a coordinator terminal";

    // The same source now counts, since its request is remote and its coordinator flag is 0.
    settings.setSource(legacy, {1, 0}, "", 0, status, 1);
    settings.setDestinations({tGUID(nQBSIM::kDigitizerId)}, {{2, 0}}, {""}, {0}, status, 1);
    ASSERT_THAT(status, IsOk());
    EXPECT_TRUE(settings.deviceTopographies().contains(legacy));
    EXPECT_FALSE(settings.deviceTopographies().contains(nQBSIM::kDigitizerId)) << "its format is current";

    tRoutePrimitiveSettings copy;
    copy.assign(settings, status);
    // The set is checked directly because it is written empty, so the equal bytes below would not
    // reveal a copy that lost it.
    EXPECT_TRUE(copy.deviceTopographies().contains(legacy));
    EXPECT_EQ(writtenForm(copy), writtenForm(settings));
    tRoutePrimitiveSettings read;
    ASSERT_EQ(readForm(read, writtenForm(settings)), 0);
    // The set does not travel, so settings read from the form start without one.
    EXPECT_EQ(read.deviceTopographies().size(), 0u);
}

} // namespace
} // namespace nQBSKW220
