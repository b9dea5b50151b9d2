// The terminal-name service on the sample machine, two test boards that are partners, and the simulated coordinator's
// devices.

#include "source/terminalUtilities/tTerminalUtilities.h"

#include "platform/text/unicode.h"
#include "platform/vos/faults.h"
#include "simulator/machine/sampleDevices.h"
#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"
#include "tests/terminalUtilities/testBoards.h"
#include "tests/zuna-interop/redirect/registryKeys.h"

#include <gmock/gmock.h>

#include <memory>

namespace nQBSKW230 {
namespace {

using nQBSIM::coordinatorCalls;
using nQBSKW220::iTerminalUtilities;
using nQBSKW220::tTerminalUtilitiesFactory;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using nTest::reportItems;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr const char* kUtilitiesFile = "source/terminalUtilities/tTerminalUtilities";

const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;
const tGUID kBoardA = nTest::kBoardA;
const tGUID kBoardB = nTest::kBoardB;
const tGUID kUnknown = tPlainGUID{0xDEAD0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};

uint32_t sampleVertexOf(std::string_view terminal)
{
    return nQBSIM::topographySourceOf<nQBSIM::tDigitizerBoard>().model().vertexOf(terminal);
}

/// The GUID that the coordinator's GUID map gives the device.
tGUID coordinatorDevice(const std::string& name)
{
    tCStatus status = emptyCStatus();
    tUuidBytes guid{};
    processWide<tZunaGuidMap>().getGuidForName(name, guid, status);
    EXPECT_EQ(status.code, 0);
    releaseCStatusJson(&status);
    return guidOfUuidBytes(guid);
}

/// Lets the next question read the process's redirection levels from the registry again.
void forgetRedirectionLevels()
{
    processWide<tRedirectionLevels>().levelKnown = false;
    processWide<tRedirectionLevels>().simulatedLevelKnown = false;
}

class TerminalUtilities : public testing::Test
{
protected:
    TerminalUtilities()
    {
        nTest::installTestBoards();
        processWide<tImmediateRoutingSession>().end();
        nTest::installSampleCoordinator();
        nTest::clearRedirectionKeys();
        forgetRedirectionLevels();
        coDev1 = coordinatorDevice("CoDev1");
        tStatus2 built;
        utilities.reset(tTerminalUtilitiesFactory::createTerminalUtilities(built));
        EXPECT_THAT(built, IsOk());
    }

    ~TerminalUtilities() override
    {
        nTest::clearRedirectionKeys();
        forgetRedirectionLevels();
    }

    uint32_t equivalent(const std::u16string& a, const std::u16string& b, const tGUID& defaultDevice = kUnknown)
    {
        tStatus2 status;
        const uint32_t answer = utilities->areTerminalsEquivalent(a, b, defaultDevice, status);
        EXPECT_THAT(status, IsOk()) << nQBPLOV100::toUtf8(a) << " " << nQBPLOV100::toUtf8(b);
        return answer;
    }

    tGUID coDev1;
    std::unique_ptr<iTerminalUtilities> utilities;
};

TEST_F(TerminalUtilities, splitsFullNamesAtTheSlashAfterTheDevice)
{
    struct tCase
    {
        std::u16string name;
        tGUID device;
        std::string terminal;
    };
    for (const tCase& full : {tCase{u"/Digitizer/Line0", kDigitizer, "Line0"}, tCase{u"/digitizer/", kDigitizer, ""},
                              tCase{u"/BoardA/a/b", kBoardA, "a/b"}, tCase{u"/CoDev1/PFI0", coDev1, "PFI0"}}) {
        tGUID device;
        std::string terminal = "stale";
        tStatus2 status;
        utilities->splitTerminalName(full.name, device, terminal, status);
        EXPECT_THAT(status, IsOk()) << full.terminal;
        EXPECT_EQ(device, full.device) << full.terminal;
        EXPECT_EQ(terminal, full.terminal);
    }
}

TEST_F(TerminalUtilities, refusesToSplitANameThatIsNotFull)
{
    struct tCase
    {
        std::u16string name;
        const char* text;
        bool clearsDevice;
    };
    for (const tCase& malformed :
         {tCase{u"/Digitizer", "/Digitizer", false}, tCase{u"/", "/", false}, tCase{u"PFI0", "PFI0", false},
          tCase{u"", "", false}, tCase{u"Dev1/PFI0", "Dev1/PFI0", true}}) {
        tGUID device = kGenerator;
        std::string terminal = "kept";
        tStatus2 status;
        utilities->splitTerminalName(malformed.name, device, terminal, status);
        EXPECT_THAT(status, IsRaisedIn(kStatusTerminalNotFound, kUtilitiesFile)) << malformed.text;
        EXPECT_THAT(reportItems(status), ElementsAre(Pair(kUsageTypeTerminalString, malformed.text)));
        EXPECT_EQ(device, malformed.clearsDevice ? tGUID() : kGenerator) << malformed.text;
        EXPECT_EQ(terminal, "kept");
    }

    // A device that nobody knows: the runtime's account of it, which is asked first.
    tGUID device = kGenerator;
    std::string terminal = "kept";
    tStatus2 status;
    utilities->splitTerminalName(u"/Nowhere/PFI0", device, terminal, status);
    EXPECT_THAT(status, HasCode(kStatusDeviceNameNotFound));
    EXPECT_EQ(device, tGUID());
    EXPECT_EQ(terminal, "PFI0") << "the terminal part is handed out all the same";
}

TEST_F(TerminalUtilities, qualifiesNamesWithTheDevicesName)
{
    tStatus2 status;
    std::u16string out;
    EXPECT_EQ(utilities->fullyQualifiedName(kDigitizer, "", out, status), u"/Digitizer/");
    EXPECT_EQ(utilities->fullyQualifiedName(kDigitizer, "Line0", out, status), u"/Digitizer/Line0");
    EXPECT_EQ(utilities->fullyQualifiedName(coDev1, "PFI0", out, status), u"/CoDev1/PFI0");
    EXPECT_EQ(utilities->fullyQualifiedName(u"", kDigitizer, out, status), u"") << "an empty wide name stays empty";
    EXPECT_EQ(utilities->fullyQualifiedName(u"Line1", kGenerator, out, status), u"/Generator/Line1");
    // A full name is full whatever the device, even one that nobody knows.
    EXPECT_EQ(utilities->fullyQualifiedName(u"/Any/Thing", kUnknown, out, status), u"/Any/Thing");
    EXPECT_EQ(utilities->fullyQualifiedName(kUnknown, "/Any/Thing", out, status), u"/Any/Thing");
    EXPECT_THAT(status, IsOk());

    utilities->fullyQualifiedName(kUnknown, "Line0", out, status);
    EXPECT_THAT(status, HasCode(kStatusDeviceIdentifierNotFound));
    EXPECT_EQ(out, u"//Line0") << "the failed lookup shows in the name too";
    tStatus2 failed(-1);
    EXPECT_EQ(utilities->fullyQualifiedName(kDigitizer, "Line0", out, failed), u"//Line0");
}

TEST_F(TerminalUtilities, resolvesABareNameOnTheDefaultDeviceWithoutAskingAnyone)
{
    coordinatorCalls().start();
    tGUID device;
    std::string terminal;
    tStatus2 status;
    utilities->resolveTerminal(u"PFI0", kUnknown, device, terminal, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(device, kUnknown);
    EXPECT_EQ(terminal, "PFI0");
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());

    utilities->resolveTerminal(u"/Generator/Line2", kDigitizer, device, terminal, status);
    EXPECT_EQ(device, kGenerator);
    EXPECT_EQ(terminal, "Line2");
    EXPECT_THAT(status, IsOk());
}

TEST_F(TerminalUtilities, tellsWhichNamesDenoteOnePhysicalTerminal)
{
    struct tCase
    {
        std::u16string a;
        std::u16string b;
        tGUID defaultDevice;
        uint32_t equivalent;
    };
    const tCase cases[] = {
        // Names equal but for case need no lookup, not even of the default device.
        {u"pfi0", u"PFI0", kUnknown, 1},
        {u"", u"", kUnknown, 1},
        {u"", u"PFI0", kBoardA, 0},
        // On one device: an alias and its terminal, or nothing but the same name.
        {u"Trigger0", u"PFI0", kBoardA, 1},
        {u"/BoardA/PFI0", u"trigger0", kBoardA, 1},
        {u"NoSuch", u"PFI0", kBoardA, 0},
        {u"NoSuch", u"NoSuch2", kBoardA, 0},
        // On two devices only the partner wiring counts, from whichever side it is listed.
        {u"/BoardA/PFI0", u"/BoardB/PFI1", kUnknown, 1},
        {u"/BoardB/PFI1", u"/BoardA/Trigger0", kUnknown, 1},
        {u"/BoardA/Advanced0", u"/BoardB/Private0", kUnknown, 1},
        {u"/BoardA/Advanced0", u"/BoardB/PFI0", kUnknown, 0},
        {u"/BoardA/PFI0", u"/BoardB/PFI0", kUnknown, 0},
        {u"/Digitizer/PXI_Trig0", u"/Generator/PXI_Trig0", kUnknown, 0},
        // A device that only the coordinator knows is never wired to another.
        {u"/CoDev1/PFI0", u"/Digitizer/Line0", kUnknown, 0},
    };
    for (const tCase& pair : cases)
        EXPECT_EQ(equivalent(pair.a, pair.b, pair.defaultDevice), pair.equivalent)
            << nQBPLOV100::toUtf8(pair.a) << " " << nQBPLOV100::toUtf8(pair.b);

    tStatus2 unresolved;
    EXPECT_EQ(utilities->areTerminalsEquivalent(u"/Nowhere/PFI0", u"/Digitizer/Line0", kUnknown, unresolved), 0u);
    EXPECT_THAT(unresolved, HasCode(kStatusDeviceNameNotFound));
}

TEST_F(TerminalUtilities, asksTheCoordinatorAboutItsOwnDevicesOnceRedirectionIsOn)
{
    nTest::installRedirection(3, 3);
    forgetRedirectionLevels();
    EXPECT_EQ(equivalent(u"/CoDev1/Alias0", u"/CoDev1/PFI1"), 1u);
    EXPECT_EQ(equivalent(u"/CoDev1/PFI0", u"/CoDev1/PFI1"), 0u);
    EXPECT_EQ(equivalent(u"alias0", u"/CoDev1/PFI1", coDev1), 1u);
    // A terminal that the coordinator does not know is no error here, merely another terminal.
    EXPECT_EQ(equivalent(u"/CoDev1/NoSuch", u"/CoDev1/PFI1"), 0u);
    EXPECT_GT(coordinatorCalls().count("areTerminalURIsEqual"), 0u);
}

TEST_F(TerminalUtilities, givesCanonicalNamesKeepingTheCallersDevicePart)
{
    struct tCase
    {
        std::u16string name;
        tGUID defaultDevice;
        uint32_t qualify;
        std::u16string canonical;
    };
    const tCase cases[] = {
        {u"/digitizer/line0", kUnknown, 1, u"/digitizer/Line0"},
        {u"/digitizer/line0", kUnknown, 0, u"Line0"},
        {u"trigger0", kBoardA, 0, u"PFI0"},
        {u"trigger0", kBoardA, 1, u"/BoardA/PFI0"},
        {u"/BoardA/Trigger0", kUnknown, 0, u"PFI0"},
        {u"alias0", coDev1, 0, u"PFI1"},
        {u"alias0", coDev1, 1, u"/CoDev1/PFI1"},
        {u"/codev1/Alias0", kUnknown, 1, u"/codev1/PFI1"},
    };
    for (const tCase& name : cases) {
        std::u16string out;
        tStatus2 status;
        EXPECT_EQ(utilities->canonicalName(name.name, name.defaultDevice, out, name.qualify, status), name.canonical);
        EXPECT_THAT(status, IsOk()) << nQBPLOV100::toUtf8(name.name);
    }
    std::u16string out;
    tStatus2 status;
    EXPECT_EQ(utilities->canonicalName(std::string("line0"), kDigitizer, out, 1, status), u"/Digitizer/Line0");
    EXPECT_THAT(status, IsOk());
}

TEST_F(TerminalUtilities, refusesCanonicalNamesOfTerminalsItCannotFind)
{
    for (const char16_t* malformed : {u"/Digitizer", u"/"}) {
        std::u16string out = u"kept";
        tStatus2 status;
        utilities->canonicalName(malformed, kDigitizer, out, 1, status);
        EXPECT_THAT(status, IsRaisedIn(kStatusTerminalNotFound, kUtilitiesFile));
        EXPECT_THAT(reportItems(status), ElementsAre(Pair(kUsageTypeTerminalString, nQBPLOV100::toUtf8(malformed))));
        EXPECT_EQ(out, u"kept");
    }
    std::u16string out = u"kept";
    tStatus2 hidden;
    utilities->canonicalName(u"/BoardA/Hidden", kUnknown, out, 1, hidden);
    EXPECT_THAT(hidden, IsRaisedIn(kStatusTerminalNotFound, "tTerminalMap")) << "the board's variant lacks it";
    tStatus2 unknownDevice;
    utilities->canonicalName(u"/Nowhere/PFI0", kUnknown, out, 1, unknownDevice);
    EXPECT_THAT(unknownDevice, HasCode(kStatusDeviceNameNotFound));
    EXPECT_EQ(out, u"kept");
}

TEST_F(TerminalUtilities, mapsNamesToIdentifiersAndBack)
{
    const tTerminalIdentifier line3{sampleVertexOf("Line3"), 0};
    struct tCase
    {
        tGUID device;
        std::string name;
        tTerminalIdentifier id;
    };
    for (const tCase& terminal :
         {tCase{kDigitizer, "", {0, 0}}, tCase{kDigitizer, "line3", line3}, tCase{kDigitizer, "NoSuch", kNoTerminal},
          tCase{kBoardA, "Trigger0", {nTest::kPFI0, 1}}, tCase{kBoardA, "Hidden", kNoTerminal},
          tCase{kUnknown, "", {0, 0}}}) {
        tStatus2 status;
        EXPECT_EQ(utilities->terminalId(terminal.device, terminal.name, status), terminal.id) << terminal.name;
        EXPECT_THAT(status, IsOk()) << terminal.name;
    }

    std::string name;
    tStatus2 status;
    utilities->terminalName(kDigitizer, line3, name, status);
    EXPECT_EQ(name, "Line3");
    utilities->terminalName(kBoardA, {nTest::kPFI0, 1}, name, status);
    EXPECT_EQ(name, "Trigger0");
    EXPECT_THAT(status, IsOk());

    tStatus2 unknownDevice;
    EXPECT_EQ(utilities->terminalId(kUnknown, "Line0", unknownDevice), (tTerminalIdentifier{0, 0}));
    EXPECT_TRUE(unknownDevice.isError()) << "its topography cannot be had";
}

TEST_F(TerminalUtilities, numbersTheTerminalsOfTheCoordinatorsDevices)
{
    tStatus2 status;
    const tTerminalIdentifier pfi0 = utilities->terminalId(coDev1, "PFI0", status);
    EXPECT_EQ(utilities->terminalId(coDev1, "pfi0", status), pfi0) << "names count without regard to case";
    EXPECT_NE(utilities->terminalId(coDev1, "PFI1", status), pfi0);
    EXPECT_EQ(pfi0.aliasOrdinal, 0u) << "the numbers fit the low half";
    std::string name;
    utilities->terminalName(coDev1, pfi0, name, status);
    EXPECT_EQ(name, "PFI0");
    EXPECT_THAT(status, IsOk());

    tStatus2 unknown;
    utilities->terminalName(coDev1, {0xFFFFFF00, 0}, name, unknown);
    EXPECT_THAT(unknown, IsRaisedIn(kStatusDeviceNameNotFound, "zuna-interop/terminal-dictionary/tZunaTerminalMap"));
}

TEST_F(TerminalUtilities, findsTheFirstNameOfTheSameTerminalOnTheDefaultDevice)
{
    const std::vector<std::string> names = {"Line1", "LINE3", "Line3"};
    tStatus2 status;
    EXPECT_EQ(utilities->findEquivalent(u"line3", kDigitizer, names, status), names.begin() + 1);
    EXPECT_EQ(utilities->findEquivalent(u"/Digitizer/Line1", kDigitizer, names, status), names.begin());
    EXPECT_EQ(utilities->findEquivalent(u"Line7", kDigitizer, names, status), names.end());
    const std::vector<std::string> board = {"PFI1", "PFI0"};
    EXPECT_EQ(utilities->findEquivalent(u"Trigger0", kBoardA, board, status), board.begin() + 1);
    EXPECT_THAT(status, IsOk());

    // A name on another device, or one that cannot be resolved, is looked for nowhere; its failure is not reported.
    EXPECT_EQ(utilities->findEquivalent(u"/Generator/Line3", kDigitizer, names, status), names.end());
    EXPECT_EQ(utilities->findEquivalent(u"/Nowhere/Line3", kDigitizer, names, status), names.end());
    EXPECT_THAT(status, IsOk());
    tStatus2 failed(-1);
    EXPECT_EQ(utilities->findEquivalent(u"Line1", kDigitizer, names, failed), names.end());
}

TEST_F(TerminalUtilities, testsGroupMembership)
{
    tStatus2 status;
    EXPECT_TRUE(utilities->isTerminalInGroup(kBoardA, nTest::kPFI0, "inputs", status));
    EXPECT_FALSE(utilities->isTerminalInGroup(kBoardA, nTest::kAdvanced0, "Inputs", status));
    EXPECT_FALSE(utilities->isTerminalInGroup(kBoardA, nTest::kPFI0, "NoSuchGroup", status));
    EXPECT_THAT(status, IsOk());
}

TEST_F(TerminalUtilities, keepsTheSelectedDeviceUntilAnotherIsNeeded)
{
    tStatus2 built;
    tTerminalUtilities direct(0, "", std::make_unique<DeviceIdentifierManagerTEVAndZuna>(built), built);
    tStatus2 status;
    direct.selectDevice(kDigitizer, status);
    EXPECT_EQ(direct.currentDevice(), kDigitizer);
    EXPECT_THAT(status, IsOk());

    tStatus2 none;
    direct.selectDevice(tGUID(), none);
    EXPECT_THAT(none, IsRaisedIn(kStatusDriverDeviceGUIDNotFound, kUtilitiesFile));
    EXPECT_EQ(direct.currentDevice(), kDigitizer);

    // A failed load leaves no device selected, so the next call loads again.
    tStatus2 failed;
    direct.selectDevice(kUnknown, failed);
    EXPECT_TRUE(failed.isError());
    EXPECT_EQ(direct.currentDevice(), tGUID());
}

TEST_F(TerminalUtilities, theFactoryDoesNothingUnderAnError)
{
    tStatus2 failed(-1);
    EXPECT_EQ(tTerminalUtilitiesFactory::createTerminalUtilities(failed), nullptr);
    EXPECT_EQ(tTerminalUtilitiesFactory::createTerminalUtilities(1, u"elsewhere", failed), nullptr);

    iTerminalUtilities* made = utilities.release();
    tTerminalUtilitiesFactory::destroyTerminalUtilities(made, failed);
    EXPECT_NE(made, nullptr) << "left alive";
    tStatus2 status;
    tTerminalUtilitiesFactory::destroyTerminalUtilities(made, status);
    EXPECT_EQ(made, nullptr);
    tTerminalUtilitiesFactory::destroyTerminalUtilities(made, status);
    EXPECT_THAT(status, IsOk());
}

TEST_F(TerminalUtilities, utilitiesForAnUnreachableHostAreHandedOutAndFail)
{
    tStatus2 built;
    std::unique_ptr<iTerminalUtilities> remote(
        tTerminalUtilitiesFactory::createTerminalUtilities(1, u"127.0.0.1:1", built));
    ASSERT_NE(remote, nullptr) << "the caller owns what was made, whatever the status";
    EXPECT_THAT(built, HasCode(kStatusRPCTransportFailure));

    tStatus2 status;
    EXPECT_EQ(remote->terminalId(kDigitizer, "Line0", status), (tTerminalIdentifier{0, 0}));
    EXPECT_THAT(status, HasCode(kStatusRPCTransportFailure)) << "the other host's topography cannot be had";

    // Without the remote flag the host is ignored.
    tStatus2 local;
    std::unique_ptr<iTerminalUtilities> same(
        tTerminalUtilitiesFactory::createTerminalUtilities(0, u"elsewhere", local));
    EXPECT_EQ(same->terminalId(kDigitizer, "Line3", local), (tTerminalIdentifier{sampleVertexOf("Line3"), 0}));
    EXPECT_THAT(local, IsOk());
}

TEST_F(TerminalUtilities, anEmptyHostIsThisHostWhateverTheRemoteFlag)
{
    tStatus2 built;
    std::unique_ptr<iTerminalUtilities> local(tTerminalUtilitiesFactory::createTerminalUtilities(1, u"", built));
    ASSERT_NE(local, nullptr);
    EXPECT_THAT(built, IsOk());
    tStatus2 status;
    EXPECT_EQ(local->terminalId(kDigitizer, "Line3", status), (tTerminalIdentifier{sampleVertexOf("Line3"), 0}));
    EXPECT_EQ(local->terminalId(coDev1, "PFI0", status), utilities->terminalId(coDev1, "PFI0", status))
        << "the coordinator's devices are this host's";
    EXPECT_THAT(status, IsOk());
}

TEST_F(TerminalUtilities, reportsEveryFailedAllocationAsMemoryRunningOut)
{
    const std::u16string full = u"/Digitizer/Line3";
    nTest::failEachAllocation([&] {
        tStatus2 status;
        std::unique_ptr<iTerminalUtilities> made(tTerminalUtilitiesFactory::createTerminalUtilities(status));
        tGUID device;
        std::string terminal;
        std::u16string canonical;
        if (made) {
            made->splitTerminalName(full, device, terminal, status);
            made->canonicalName(std::string("line0"), kDigitizer, canonical, 1, status);
            made->terminalId(kDigitizer, terminal, status);
        }
        if (!status.isError()) {
            EXPECT_EQ(device, kDigitizer);
            EXPECT_EQ(canonical, u"/Digitizer/Line0");
        }
        return status.code();
    });
}

TEST_F(TerminalUtilities, aFullNamesCanonicalNameSurvivesEveryFailedAllocation)
{
    // Whether the coordinator handles a device depends on its kind, which a failed allocation reads as "unknown", so
    // the failure may come back as the coordinator's not knowing the device. Nothing may leak, and a call that
    // succeeds must be right.
    const std::u16string name = u"/digitizer/line0";
    for (size_t refused = 0;; ++refused) {
        tStatus2 status;
        std::u16string out;
        bool hasRefused = false;
        {
            const nQBVOS::tAllocationWatch watch(refused);
            std::unique_ptr<iTerminalUtilities> made(tTerminalUtilitiesFactory::createTerminalUtilities(status));
            if (made)
                made->canonicalName(name, kUnknown, out, 1, status);
            hasRefused = watch.hasRefused();
        }
        if (!status.isError()) {
            EXPECT_EQ(out, u"/digitizer/Line0") << "allocation " << refused << " refused";
        }
        if (!hasRefused) {
            EXPECT_THAT(status, IsOk());
            break;
        }
        ASSERT_LT(refused, 10000u);
    }
}

} // namespace
} // namespace nQBSKW230
