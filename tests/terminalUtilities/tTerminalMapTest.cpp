// A device's terminal table on the sample machine.

#include "source/terminalUtilities/tTerminalMap.h"

#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::reportItems;
using testing::ElementsAre;
using testing::Pair;

class TerminalMap : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(qbsim_installSampleMachine(), 0); }

    TerminalMap()
    {
        tStatus2 status;
        map.loadForDevice(nQBSIM::kDigitizerId, 0, "", status);
        EXPECT_EQ(status.code(), 0);
    }

    tTerminalIdentifier idOf(const std::string& name)
    {
        tTerminalIdentifier id;
        tStatus2 status;
        map.getTerminalIdentifier(name, id, status);
        EXPECT_EQ(status.code(), 0);
        return id;
    }

    tTerminalMap map;
};

TEST_F(TerminalMap, translatesNamesToIdentifiersAndBack)
{
    const tTerminalIdentifier line = idOf("line3");
    ASSERT_NE(line, kNoTerminal);
    std::string name;
    tStatus2 status;
    map.getTerminalName(line, name, status);
    EXPECT_EQ(name, "Line3");
    EXPECT_EQ(idOf("NoSuchTerminal"), kNoTerminal);
    EXPECT_EQ(map.getTerminalNameCount(), 18u) << "eight lines, eight trigger lines, a trigger and a clock";
    EXPECT_EQ(map.device(), tGUID(nQBSIM::kDigitizerId));
}

TEST_F(TerminalMap, reportsIdentifiersThatNameNothing)
{
    const tTerminalIdentifier line = idOf("Line3");
    for (const tTerminalIdentifier& id : {tTerminalIdentifier{line.vertex, 1}, kNoTerminal}) {
        std::string name = "stale";
        tStatus2 status;
        map.getTerminalName(id, name, status);
        EXPECT_EQ(status.code(), kStatusTerminalNotFound);
        EXPECT_EQ(name, "");
    }
}

TEST_F(TerminalMap, answersTheFlagsOfARoutableTerminal)
{
    const uint32_t vertex = idOf("StartTrigger").vertex;
    tStatus2 status;
    EXPECT_TRUE(map.isSource(vertex, status));
    EXPECT_TRUE(map.isDestination(vertex, status));
    EXPECT_TRUE(map.isPublic(vertex, status));
    EXPECT_FALSE(map.isAdvanced(vertex, status));
    EXPECT_FALSE(map.isAlwaysFalse(vertex, status));
    EXPECT_TRUE(map.isTerminalUnmasked(vertex, status));
    EXPECT_FALSE(map.isSource(100000, status)) << "a vertex the device lacks";
    EXPECT_FALSE(map.isTerminalInGroup(vertex, "NoSuchGroup", status));
    EXPECT_EQ(status.code(), 0);

    tStatus2 failed(-1);
    EXPECT_FALSE(map.isSource(vertex, failed));
}

TEST_F(TerminalMap, givesCanonicalNamesAndDescribesUnknownOnes)
{
    std::u16string out;
    tStatus2 status;
    EXPECT_EQ(map.getCanonicalName("sampleclock", out, status), u"SampleClock");
    EXPECT_EQ(map.getCanonicalNameWide(u"LINE0", out, status), u"Line0");
    EXPECT_EQ(status.code(), 0);

    map.getCanonicalName("Line9", out, status);
    EXPECT_THAT(status, nTest::IsRaisedIn(kStatusTerminalNotFound, "tTerminalMap"));
    EXPECT_THAT(reportItems(status), ElementsAre(Pair(kUsageTypeTerminalString, "Line9")));
    EXPECT_EQ(out, u"Line0");
}

TEST_F(TerminalMap, keepsWhatItHadWhenALoadFails)
{
    tStatus2 status;
    map.loadForDevice(tGUID(nQBLYX100::tPlainGUID{0xBAD, 0, 0, {}}), 0, "", status);
    EXPECT_TRUE(status.isError());
    EXPECT_NE(idOf("Line0"), kNoTerminal);
    EXPECT_EQ(map.device(), tGUID(nQBSIM::kDigitizerId));
}

TEST_F(TerminalMap, movesItsReferenceToTheNextDevice)
{
    tStatus2 status;
    map.loadForDevice(nQBSIM::kGeneratorId, 0, "", status);
    ASSERT_EQ(status.code(), 0);
    EXPECT_EQ(map.device(), tGUID(nQBSIM::kGeneratorId));
    EXPECT_NE(idOf("PXI_Trig7"), kNoTerminal);
}

TEST(TerminalMapUnloaded, answersAsAnEmptyDevice)
{
    const tTerminalMap map;
    tTerminalIdentifier id;
    tStatus2 status;
    map.getTerminalIdentifier("Line0", id, status);
    EXPECT_EQ(id, kNoTerminal);
    EXPECT_EQ(map.getTerminalNameCount(), 0u);
    EXPECT_FALSE(map.isPublic(1, status));
    EXPECT_EQ(status.code(), 0);
}

} // namespace
} // namespace nQBSKW230
