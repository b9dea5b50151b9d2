// Process-wide identifiers for the terminals of the devices that only the coordinator knows.

#include "source/zuna-interop/terminal-dictionary/binding/tZunaTerminalMap.h"

#include "source/common/vocabulary.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "tests/support/allocation.h"

#include <gmock/gmock.h>

#include <cctype>
#include <clocale>

namespace nQBSKW230 {
namespace {

uint64_t idOf(tZunaTerminalMap& map, const std::string& device, const std::string& terminal)
{
    tCoordinatorStatus status;
    const uint64_t id = map.getTerminalID(device, terminal, status);
    EXPECT_EQ(status.code, 0) << device << "/" << terminal;
    return id;
}

std::string nameOf(tZunaTerminalMap& map, uint32_t id, int32_t expectedCode = 0)
{
    tCoordinatorStatus status;
    std::string name = "none";
    map.getTerminalName(id, name, status);
    EXPECT_EQ(status.code, expectedCode) << id;
    return name;
}

TEST(ZunaTerminalMap, handsOutIdentifiersFromZeroOnePerTerminalInAnyCase)
{
    tZunaTerminalMap map;
    EXPECT_EQ(idOf(map, "Dev1", "PFI0"), 0u);
    EXPECT_EQ(idOf(map, "DEV1", "pfi0"), 0u);
    EXPECT_EQ(idOf(map, "Dev1", "PFI1"), 1u);
    EXPECT_EQ(idOf(map, "Dev2", "PFI0"), 2u);
    EXPECT_EQ(nameOf(map, 0), "PFI0") << "as first given, without the device";
    EXPECT_EQ(nameOf(map, 1), "PFI1");
    EXPECT_EQ(nameOf(map, 3, kStatusDeviceNameNotFound), "none");
}

TEST(ZunaTerminalMap, doesNothingUnderAnErrorStatus)
{
    tZunaTerminalMap map;
    tCoordinatorStatus status;
    status.code = -1;
    EXPECT_EQ(map.getTerminalID("Dev1", "PFI0", status), tZunaTerminalMap::kInvalidID);
    EXPECT_EQ(nameOf(map, 0, kStatusDeviceNameNotFound), "none") << "nothing was handed out";
    EXPECT_EQ(idOf(map, "Dev1", "PFI0"), 0u);
}

TEST(ZunaTerminalMap, leavesNoHalfEntryWhenMemoryRunsOut)
{
    const std::string device = "Dev1";
    const std::string terminal = "a terminal name too long for the string's own room";
    nTest::failEachAllocation([&] {
        tZunaTerminalMap map;
        tCoordinatorStatus status;
        const uint64_t id = map.getTerminalID(device, terminal, status);
        if (status.code != 0) {
            EXPECT_EQ(id, tZunaTerminalMap::kInvalidID);
            EXPECT_THAT(status.json, testing::HasSubstr("stlCheckStatus("));
            // Asked again, the terminal gets an identifier that names it.
            tCoordinatorStatus again;
            const uint64_t retried = map.getTerminalID(device, terminal, again);
            std::string name;
            map.getTerminalName(static_cast<uint32_t>(retried), name, again);
            EXPECT_EQ(again.code, 0);
            EXPECT_EQ(name, terminal);
        }
        return status.code;
    });
}

TEST(ZunaTerminalMap, lowerCasesKeysAsAsciiWhateverTheLocale)
{
    const char* chosen = nullptr;
    for (const char* locale : {"de_DE.ISO-8859-1", "de_DE.iso88591", "German_Germany.1252", ".1252"}) {
        if (std::setlocale(LC_ALL, locale)) {
            chosen = locale;
            break;
        }
    }
    if (!chosen || std::tolower(0xC4) != 0xE4) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no single-byte locale that lower-cases beyond ASCII is installed";
    }
    tZunaTerminalMap map;
    const uint64_t upper = idOf(map, "Dev1", "\xC4");
    const uint64_t lower = idOf(map, "Dev1", "\xE4");
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(upper, lower) << chosen;
}

} // namespace
} // namespace nQBSKW230
