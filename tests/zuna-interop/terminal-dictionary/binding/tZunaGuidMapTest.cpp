// GUIDs derived from the names of the devices that only the coordinator knows.

#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"

#include "source/common/vocabulary.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "tests/support/allocation.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

constexpr tUuidBytes kDev1{0x44, 0xb5, 0xe8, 0xd0, 0x97, 0x24, 0x57, 0x26,
                           0xad, 0x55, 0x6f, 0x24, 0xb2, 0xb0, 0xd8, 0x27};
constexpr tUuidBytes kLowerDev1{0x71, 0xa9, 0x2d, 0x82, 0x63, 0x5d, 0x53, 0x86,
                                0x9c, 0x67, 0x76, 0x64, 0xc7, 0xf1, 0x38, 0x46};

tUuidBytes guidOf(tZunaGuidMap& map, const std::string& name)
{
    tCoordinatorStatus status;
    tUuidBytes guid{};
    map.getGuidForName(name, guid, status);
    EXPECT_EQ(status.code, 0) << name;
    return guid;
}

TEST(ZunaGuidMap, derivesTheSameGuidFromANameInEveryProcessAndKeepsItForOtherCases)
{
    tZunaGuidMap map;
    EXPECT_EQ(guidOf(map, "Dev1"), kDev1);
    EXPECT_EQ(guidOf(map, "DEV1"), kDev1);
    EXPECT_EQ(guidOf(map, "dev1"), kDev1);

    // Another process that hears of the device in lower case first derives from that form.
    tZunaGuidMap fresh;
    EXPECT_EQ(guidOf(fresh, "dev1"), kLowerDev1);
    EXPECT_NE(guidOf(fresh, "Dev2"), kLowerDev1);
}

TEST(ZunaGuidMap, namesOnlyTheGuidsThatItHandedOut)
{
    tZunaGuidMap map;
    guidOf(map, "Dev1");
    tCoordinatorStatus status;
    std::string name;
    map.getNameForGuid(kDev1, name, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(name, "Dev1");

    map.getNameForGuid(kLowerDev1, name, status);
    EXPECT_EQ(status.code, kStatusDriverDeviceGUIDNotFound);
    ASSERT_NE(status.json, nullptr);
    EXPECT_THAT(status.json, testing::HasSubstr("nQBTEV100::kStatusDriverDeviceGUIDNotFound"));
    EXPECT_THAT(status.json, testing::HasSubstr("terminal-dictionary/tZunaGuidMap"));
}

TEST(ZunaGuidMap, doesNothingUnderAnErrorStatus)
{
    tZunaGuidMap map;
    tCoordinatorStatus status;
    status.code = -1;
    tUuidBytes guid{};
    map.getGuidForName("Dev1", guid, status);
    EXPECT_EQ(guid, tUuidBytes{});
    status.code = 0;
    std::string name;
    map.getNameForGuid(kDev1, name, status);
    EXPECT_EQ(status.code, kStatusDriverDeviceGUIDNotFound) << "nothing was remembered";
}

TEST(ZunaGuidMap, leavesNoHalfEntryWhenMemoryRunsOut)
{
    const std::string device = "A device name too long for the string's own room";
    tZunaGuidMap reference;
    const tUuidBytes derived = guidOf(reference, device);
    nTest::failEachAllocation([&] {
        tZunaGuidMap map;
        tCoordinatorStatus status;
        tUuidBytes guid{};
        map.getGuidForName(device, guid, status);
        if (status.code != 0) {
            EXPECT_EQ(guid, tUuidBytes{});
            EXPECT_THAT(status.json, testing::HasSubstr("stlCheckStatus(_"));
            tCoordinatorStatus unknown;
            std::string none;
            map.getNameForGuid(derived, none, unknown);
            EXPECT_EQ(unknown.code, kStatusDriverDeviceGUIDNotFound);
            // Asked again, the name and its GUID are remembered together.
            tCoordinatorStatus again;
            map.getGuidForName(device, guid, again);
            std::string name;
            map.getNameForGuid(guid, name, again);
            EXPECT_EQ(again.code, 0);
            EXPECT_EQ(name, device);
        }
        return status.code;
    });
}

TEST(CompareNamesCaseInsensitive, foldsCaseCodePointByCodePoint)
{
    struct tCase
    {
        std::string_view a;
        std::string_view b;
        int32_t order;
    };
    for (const tCase& names :
         {tCase{"Dev1", "dEV1", 0}, tCase{"abc", "abcd", -1}, tCase{"abcd", "abc", 1}, tCase{"b", "A", 1},
          tCase{"A", "b", -1}, tCase{"", "", 0}, tCase{"Stra\u00dfe", "STRASSE", 0}, tCase{"\u00c4", "\u00e4", 0},
          tCase{"\u00e4", "b", 1}}) {
        EXPECT_EQ(compareNamesCaseInsensitive(names.a, names.b), names.order) << names.a << " " << names.b;
    }
}

} // namespace
} // namespace nQBSKW230
