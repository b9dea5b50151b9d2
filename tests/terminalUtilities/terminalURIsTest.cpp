// The terminal URIs that the coordinator is sent, built through terminal utilities of this host.

#include "source/terminalUtilities/terminalURIs.h"

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/terminalUtilities.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleMachine.h"
#include "simulator/machine/simulatedTopography.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::IsOk;
using nTest::IsRaisedIn;

/// A compact chassis whose "HF" terminals the coordinator knows by their base names, beside the sample machine.
struct tCompactChassis
{
    static constexpr tClassID ___classID{"nTest::tCompactChassisTopography"};
    static constexpr tPlainGUID kId{0x7E570000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xCC}};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        // The names cover the suffix cases: PFI0HF is a base name plus HF, PFI0 is that base name
        // alone, HF has nothing before the suffix, and Trig0hf has it in small letters.
        for (const char* name : {"PFI0", "PFI0HF", "HF", "Trig0hf"})
            model.terminals.push_back({.name = name, .flags = nQBSIM::kRoutableTerminal});
        return model;
    }
};

class TerminalURIs : public testing::Test
{
protected:
    TerminalURIs()
    {
        // A function-local static, so the class is registered once, when the first fixture is
        // built, although gtest constructs a new fixture for each test.
        static const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tCompactChassis>> chassisClass;
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        nQBSIM::tKernelDevice chassis =
            nQBSIM::kernelDevice(tCompactChassis::describe(),
                                 nQBSIM::topographySourceOf<tCompactChassis>().compressed(), tCompactChassis::kId);
        // Set before addDevice, so that the service is handed a device already marked as a compact
        // chassis.
        chassis.compactChassis = true;
        EXPECT_EQ(nQBSIM::kernelService().addDevice(chassis), 0);
        tStatus2 registered;
        // The kernel-side service knows the chassis by its GUID; this gives the same GUID the name
        // that the expected URIs start with, as in /Chassis1/PFI0.
        nQBTEV120::registerSimulatedDevice("Chassis1", tCompactChassis::kId, registered);
        EXPECT_THAT(registered, IsOk());
    }

    // Resolves a terminal name to the identifier that the functions under test take. A failed
    // lookup is reported with the terminal's name, and the test goes on with whatever identifier
    // came back.
    static tTerminalIdentifier idOf(const tGUID& device, const std::string& terminal)
    {
        tStatus2 status;
        std::unique_ptr<nQBSKW220::iTerminalUtilities> utilities(
            nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(status));
        const tTerminalIdentifier id = utilities->terminalId(device, terminal, status);
        EXPECT_THAT(status, IsOk()) << terminal;
        return id;
    }

    static constexpr tPlainGUID kDigitizer{0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
};

TEST_F(TerminalURIs, nameTheTerminalsOfADeviceInFull)
{
    tStatus2 status;
    // Starts non-empty to show that the call replaces the string and does not append to it.
    std::string uri = "old";
    getTerminalURI(kDigitizer, "Line0", uri, status);
    EXPECT_EQ(uri, "/Digitizer/Line0");
    std::string fullName;
    buildFullTerminalName(kDigitizer, idOf(kDigitizer, "SampleClock"), fullName, status);
    EXPECT_EQ(fullName, "/Digitizer/SampleClock");
    EXPECT_THAT(status, IsOk());

    // With an error already in the status on entry, the call must leave the output string empty.
    tStatus2 failed(-1);
    std::string untouched;
    getTerminalURI(kDigitizer, "Line0", untouched, failed);
    EXPECT_EQ(untouched, "");
}

TEST_F(TerminalURIs, nameACompactChassissHFTerminalsByTheirBaseNames)
{
    struct tCase
    {
        tGUID device;
        const char* terminal;
        const char* uri;
        bool oversampled;
    };
    // Only PFI0HF is renamed: it loses its last two characters and sets the flag. PFI0 yields the
    // same URI with the flag false, so the flag is what tells the two terminals apart.
    for (const tCase& terminal : {tCase{tCompactChassis::kId, "PFI0HF", "/Chassis1/PFI0", true},
                                  tCase{tCompactChassis::kId, "Trig0hf", "/Chassis1/Trig0hf", false},
                                  tCase{tCompactChassis::kId, "HF", "/Chassis1/HF", false},
                                  tCase{tCompactChassis::kId, "PFI0", "/Chassis1/PFI0", false},
                                  tCase{kDigitizer, "Line0", "/Digitizer/Line0", false}}) {
        tStatus2 status;
        std::string uri;
        // Declared inside the loop, so the true of the first case cannot carry over into the next.
        bool oversampled = false;
        getDeviceTerminalURI(terminal.device, idOf(terminal.device, terminal.terminal), uri, oversampled, status);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(uri, terminal.uri);
        EXPECT_EQ(oversampled, terminal.oversampled) << terminal.terminal;
    }
}

TEST_F(TerminalURIs, takeWiredOrMembersOfKindZeroAndTwoOnly)
{
    for (const auto& [kind, two] : std::vector<std::pair<int32_t, bool>>{{0, false}, {2, true}}) {
        tStatus2 status;
        std::string uri;
        // Starts as the opposite of the expected value, so a call that never wrote the flag would
        // fail: for kind 0 it starts true and must become false.
        bool kindIsTwo = !two;
        getWiredOrMemberURI(kDigitizer, "Line1", kind, uri, kindIsTwo, status);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(uri, "/Digitizer/Line1");
        EXPECT_EQ(kindIsTwo, two);
    }
    // One value between the two accepted kinds, one above them and one negative.
    for (const int32_t kind : {1, 3, -1}) {
        tStatus2 status;
        std::string uri;
        // Starts true, so the last check shows that a refused kind leaves the flag as it was.
        bool kindIsTwo = true;
        getWiredOrMemberURI(kDigitizer, "Line1", kind, uri, kindIsTwo, status);
        EXPECT_THAT(status, IsRaisedIn(kStatusInvalidArgument, "zuna-interop/redirect/helpers"));
        EXPECT_EQ(uri, "");
        EXPECT_TRUE(kindIsTwo);
    }
}

} // namespace
} // namespace nQBSKW230
