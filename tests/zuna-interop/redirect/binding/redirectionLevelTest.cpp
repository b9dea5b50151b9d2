// The redirection levels as the registry sets them, and their caching.

#include "source/zuna-interop/redirect/binding/redirectionLevel.h"

#include "source/common/tProcessWide.h"
#include "tests/support/allocation.h"
#include "tests/zuna-interop/redirect/registryKeys.h"

#include <gmock/gmock.h>

#include <optional>

namespace nQBSKW230 {
namespace {

using namespace nQBOS;
using namespace nTest;

struct tInstallation
{
    const char* name;
    bool product;
    bool coordinator;
    std::optional<uint32_t> supported;
    std::optional<uint32_t> requested;
    int32_t level;
    /// With no key for it.
    int32_t simulatedLevel;
};

TEST(RedirectionLevel, isTheSmallerOfTheSupportedAndTheRequestedLevelOfTheInstallations)
{
    constexpr uint32_t kNegative = 0xFFFFFFFE;
    for (const tInstallation& installation : {
             tInstallation{"both at 2 and 3", true, true, 3, 2, 2, 0},
             tInstallation{"no library", false, true, 3, 3, -1, 1},
             tInstallation{"nothing installed", false, false, 3, 3, -1, 0},
             tInstallation{"no coordinator", true, false, 3, 3, 0, 0},
             tInstallation{"forbidden", true, true, kRedirectionForbidden, 3, -1, 0},
             tInstallation{"requested negative", true, true, 3, 0xFFFFFFFF, -1, 0},
             tInstallation{"nothing supported", true, true, std::nullopt, 3, 0, 0},
             tInstallation{"nothing supported, requested negative", true, true, std::nullopt, kNegative, -2, 0},
         }) {
        SCOPED_TRACE(installation.name);
        clearRedirectionKeys();
        if (installation.product)
            createKey(kProductVersionKey);
        if (installation.coordinator)
            createKey(kCoordinatorVersionKey);
        if (installation.supported)
            setDword(kSupportedLevelKey, u"Supported", *installation.supported);
        if (installation.requested)
            setDword(kRequestedLevelKey, u"Requested", *installation.requested);
        EXPECT_EQ(computeRedirectionLevel(), installation.level);
        EXPECT_EQ(computeSimulatedDAQRedirectionLevelSupported(), installation.simulatedLevel);
    }
}

TEST(RedirectionLevel, installationsCountInEitherView)
{
    clearRedirectionKeys();
    createKey(kProductVersionKey, kKeyView32);
    EXPECT_TRUE(isProductVersionKeyPresent());
    EXPECT_FALSE(isCoordinatorVersionKeyPresent());
    createKey(kCoordinatorVersionKey, kKeyView64);
    EXPECT_TRUE(isCoordinatorVersionKeyPresent());
}

TEST(RedirectionLevel, takesTheLargestDwordOfTheKeyWhateverItsValuesAreCalled)
{
    clearRedirectionKeys();
    EXPECT_EQ(queryMaxRegistryDword(kSupportedLevelKey), 0u) << "no key";
    createKey(kSupportedLevelKey);
    EXPECT_EQ(queryMaxRegistryDword(kSupportedLevelKey), 0u) << "no value";
    setDword(kSupportedLevelKey, u"A", 2);
    setText(kSupportedLevelKey, u"B", u"7");
    setDword(kSupportedLevelKey, u"C", 1);
    EXPECT_EQ(queryMaxRegistryDword(kSupportedLevelKey), 2u);
    // Text too long for the DWORD's room is skipped like any other text, and a name of 256 characters fits no more.
    setText(kSupportedLevelKey, u"D", u"a text much longer than four bytes");
    setDword(kSupportedLevelKey, std::u16string(300, u'x').c_str(), 9);
    setDword(kSupportedLevelKey, u"E", 0x80000000);
    EXPECT_EQ(queryMaxRegistryDword(kSupportedLevelKey), 0x80000000u) << "compared unsigned";
}

TEST(RedirectionLevel, stopsWalkingAKeyThatWasDeletedMeanwhile)
{
    clearRedirectionKeys();
    setDword(kSupportedLevelKey, u"A", 2);
    tOwnedRegistryKey key;
    ASSERT_EQ(registryOpenKey(registryLocalMachine(), kSupportedLevelKey, kKeyRead, key), 0u);
    clearRedirectionKeys();
    EXPECT_EQ(largestDwordValue(key.get()), 0u);
}

TEST(RedirectionLevel, isReadOncePerProcess)
{
    installRedirection(3, 2);
    setDword(kSimulatedDeviceLevelKey, u"Simulated", 1);
    EXPECT_EQ(getZunaRedirectionLevel(), 2);
    EXPECT_EQ(getSimulatedDAQRedirectionLevelSupported(), 1);

    installRedirection(0, 0);
    EXPECT_EQ(computeRedirectionLevel(), 0);
    EXPECT_EQ(getZunaRedirectionLevel(), 2);
    EXPECT_EQ(getSimulatedDAQRedirectionLevelSupported(), 1);
}

TEST(RedirectionLevel, aLevelReadWithoutMemoryIsNotKept)
{
    installRedirection(3, 2);
    setDword(kSimulatedDeviceLevelKey, u"Simulated", 1);
    tRedirectionLevels& levels = processWide<tRedirectionLevels>();
    nTest::failEachAllocation(
        [&] {
            levels.levelKnown = false;
            levels.simulatedLevelKnown = false;
            getZunaRedirectionLevel();
            getSimulatedDAQRedirectionLevelSupported();
            return 0;
        },
        [&](int32_t) {
            // Whatever a refused read answered, the levels kept are the registry's.
            EXPECT_EQ(getZunaRedirectionLevel(), 2);
            EXPECT_EQ(getSimulatedDAQRedirectionLevelSupported(), 1);
        });
}

TEST(RedirectionLevel, simulatedDevicesFollowTheLargestValueOfTheirOwnKey)
{
    installRedirection(3, 3);
    setDword(kSimulatedDeviceLevelKey, u"A", 2);
    setDword(kSimulatedDeviceLevelKey, u"B", 4);
    EXPECT_EQ(computeSimulatedDAQRedirectionLevelSupported(), 4);
}

} // namespace
} // namespace nQBSKW230
