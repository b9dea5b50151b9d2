// The chassis-internal connections as the kernel-side service reports them, and the owner texts of compact chassis.

#include "source/SystemApi/chassisConnections.h"

#include "simulator/kernel/kernelService.h"
#include "source/SystemApi/statusToHResult.h"
#include "source/common/guid/plainGuid.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSIM::kernelService;
using testing::ElementsAre;

// In memory the first GUID's bytes start 00 01 and the second's 01 00, so the first sorts lower although its leading
// field is the larger number.
constexpr tPlainGUID kModuleA{0x00000100, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xAA}};
constexpr tPlainGUID kModuleB{0x00000001, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xBB}};
constexpr tPlainGUID kQuery{0x6e6d140b, 0xac04, 0x434f, {0x9c, 0x9f, 0x3d, 0xb8, 0xb9, 0x90, 0x55, 0xb9}};
constexpr tPlainGUID kOtherKind{0x11111111, 0x1111, 0x1111, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}};

constexpr std::u16string_view kNameA = u"{00000100-0000-4000-8000-0000000000AA}";
constexpr std::u16string_view kNameB = u"{00000001-0000-4000-8000-0000000000BB}";

class ChassisConnections : public testing::Test
{
protected:
    ChassisConnections() { kernelService().reset(); }
    ~ChassisConnections() override { kernelService().reset(); }

    static void report(const tPlainGUID& a, const std::string& endA, const tPlainGUID& b, const std::string& endB,
                       const tPlainGUID& kind = kQuery)
    {
        kernelService().addChassisConnection(kind, {a, b, endA, endB, "", ""});
    }

    static std::vector<std::u16string> names()
    {
        std::vector<tChassisConnection> connections;
        getChassisConnections(connections);
        std::vector<std::u16string> result;
        for (const tChassisConnection& connection : connections)
            result.emplace_back(connection.name().view());
        return result;
    }
};

std::u16string nameOf(std::u16string_view first, int firstPort, std::u16string_view second, int secondPort)
{
    const auto port = [](int value) { return std::u16string(1, char16_t(u'0' + value)); };
    return std::u16string(first) + u"-Port" + port(firstPort) + u"-" + std::u16string(second) + u"-Port" +
           port(secondPort);
}

TEST_F(ChassisConnections, keepsAConnectionReportedFromBothEndsOnceUnderOneName)
{
    report(kModuleA, "port1line2", kModuleB, "port0line5");
    report(kModuleB, "port0line0", kModuleA, "port1line7");
    std::vector<tChassisConnection> connections;
    getChassisConnections(connections);
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].name().view(), nameOf(kNameA, 1, kNameB, 0));
    EXPECT_EQ(connections[0].narrowName().view(), "{00000100-0000-4000-8000-0000000000AA}-Port1-"
                                                  "{00000001-0000-4000-8000-0000000000BB}-Port0");
    EXPECT_EQ(connections[0].deviceA(), tGUID(kModuleA));
    EXPECT_EQ(connections[0].portA(), 1u);
    EXPECT_EQ(connections[0].portB(), 0u);

    // The same name from the reversed spelling, and again after a copy.
    const tChassisConnection reversed(kModuleB, kModuleA, 0, 1);
    EXPECT_EQ(reversed.name().view(), connections[0].name().view());
    const tChassisConnection copy = reversed;
    EXPECT_EQ(copy.narrowName().view(), connections[0].narrowName().view());
}

TEST_F(ChassisConnections, sortsByNameAndKeepsDifferentPortsOfTheSameDevices)
{
    report(kModuleA, "port2line0", kModuleB, "port1line0");
    report(kModuleA, "port0line0", kModuleB, "port1line0");
    report(kModuleA, "port0line0", kModuleA, "port2line0");
    report(kModuleB, "port1line0", kModuleA, "port0line3", kOtherKind);
    EXPECT_THAT(names(),
                ElementsAre(nameOf(kNameA, 0, kNameB, 1), nameOf(kNameA, 0, kNameA, 2), nameOf(kNameA, 2, kNameB, 1)));
}

TEST_F(ChassisConnections, skipsEndsThatNameNoPortAndLine)
{
    for (const char* end :
         {"lineX", "port1", "port1lineX", "Port1line2", "port99999999999line0", "port1line99999999999"})
        report(kModuleA, end, kModuleB, "port0line0");
    report(kModuleA, "port 1line+2 and more", kModuleB, "port0line0");
    EXPECT_THAT(names(), ElementsAre(nameOf(kNameA, 1, kNameB, 0)));
}

TEST_F(ChassisConnections, givesConnectionsWithoutAValidNameEmptyNamesThatSortFirst)
{
    report(kModuleA, "port1line0", kModuleB, "port0line0");
    report(kModuleA, "port-1line0", kModuleB, "port0line0");
    report(kUnsetDeviceGuid, "port1line0", kModuleB, "port2line0");
    std::vector<tChassisConnection> connections;
    getChassisConnections(connections);
    ASSERT_EQ(connections.size(), 3u);
    EXPECT_TRUE(connections[0].name().empty());
    EXPECT_EQ(connections[0].portA(), kNoChassisPort);
    EXPECT_TRUE(connections[1].narrowName().empty());
    EXPECT_EQ(connections[2].name().view(), nameOf(kNameA, 1, kNameB, 0));
    EXPECT_TRUE(tChassisConnection(kModuleA, kModuleA, 3, 3).name().empty()) << "a port joined to itself";
}

TEST_F(ChassisConnections, leavesTheListAsItIsWhenTheServiceKnowsNone)
{
    std::vector<tChassisConnection> connections{tChassisConnection(kModuleA, kModuleB, 1, 2)};
    report(kModuleA, "port1line0", kModuleB, "port0line0", kOtherKind);
    EXPECT_NO_THROW(getChassisConnections(connections));
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].portB(), 2u);
}

TEST_F(ChassisConnections, throwsTheResultOfAFailureOfTheService)
{
    report(kModuleA, "port1line0", kModuleB, "port0line0");
    std::vector<tChassisConnection> connections;
    for (const auto& [code, result] :
         {std::pair{kStatusInvalidArgument, kResultInvalidArgument}, std::pair{kStatusMemoryFull, kResultOutOfMemory},
          std::pair{kStatusTerminalNotFound, tHResult(kStatusTerminalNotFound)}}) {
        kernelService().calls().fail("getConnections", code);
        try {
            getChassisConnections(connections);
            ADD_FAILURE() << "nothing thrown for " << code;
        } catch (tHResult thrown) {
            EXPECT_EQ(thrown, result) << code;
        }
    }
    EXPECT_TRUE(connections.empty());
}

TEST(ChassisOwner, namesAChassisOnlyInItsExactForm)
{
    const std::string guid = "00000100-0000-4000-8000-0000000000AA";
    tStatus2 status;
    EXPECT_EQ(parseChassisGUID("cVEL chassis=" + guid, status), tGUID(kModuleA));
    for (const std::string& owner : {"cVEL chassis=" + guid + "0", "cVEL chassis=" + guid.substr(1),
                                     "cvel chassis=" + guid, "cVEL chassis:" + guid, guid, std::string()})
        EXPECT_TRUE(parseChassisGUID(owner, status).isNull()) << owner;
    EXPECT_EQ(status.code(), 0);

    EXPECT_TRUE(parseChassisGUID("cVEL chassis=" + std::string(36, 'x'), status).isNull());
    EXPECT_EQ(status.code(), kStatusInvalidArgument);
    EXPECT_TRUE(parseChassisGUID("cVEL chassis=" + guid, status).isNull()) << "an error status gives none";
}

TEST(ChassisPortAndLine, readsBothNumbersWithoutOverflow)
{
    struct tCase
    {
        const char* text;
        bool parses;
        int32_t port;
        int32_t line;
    };
    for (const tCase& test : std::initializer_list<tCase>{
             {"port0line2", true, 0, 2},
             {"port12line345xyz", true, 12, 345},
             {"port-1line+3", true, -1, 3},
             {"port 2line 7", true, 2, 7},
             {"port2147483647line-2147483648", true, INT32_MAX, INT32_MIN},
             {"port2147483648line0", false, 0, 0},
             {"port0line-2147483649", false, 0, 0},
             {"port1", false, 0, 0},
             {"port1line", false, 0, 0},
             {"portline1", false, 0, 0},
             {"xport1line1", false, 0, 0},
         }) {
        int32_t port = 99;
        int32_t line = 99;
        EXPECT_EQ(parsePortAndLine(test.text, port, line), test.parses) << test.text;
        EXPECT_EQ(port, test.parses ? test.port : 99) << test.text;
        EXPECT_EQ(line, test.parses ? test.line : 99) << test.text;
    }
}

} // namespace
} // namespace nQBSKW230
