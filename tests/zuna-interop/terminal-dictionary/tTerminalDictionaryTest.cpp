// The terminal dictionary of a plug-in session, built from boards whose terminals cover the bus vocabulary.

#include "source/zuna-interop/terminal-dictionary/tTerminalDictionary.h"

#include "platform/interconnect/interconnectTesting.h"
#include "simulator/machine/sampleMachine.h"
#include "simulator/machine/simulatedTopography.h"
#include "source/SystemApi/statusToHResult.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSIM::fourCC;
using nQBSIM::kernelService;
using nQBSIM::tModelTerminal;
using nTest::IsRaisedIn;

constexpr tPlainGUID kBoard{0xD1C70000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
constexpr tPlainGUID kModule{0xD1C70000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
constexpr tPlainGUID kBadBusBoard{0xD1C70000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x03}};
constexpr tPlainGUID kBareBoard{0xD1C70000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x04}};
constexpr tPlainGUID kNeighbour{0xD1C70000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x05}};
constexpr tPlainGUID kNoVertexBoard{0xD1C70000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x06}};
constexpr tPlainGUID kConnectionQuery{0x6e6d140b, 0xac04, 0x434f, {0x9c, 0x9f, 0x3d, 0xb8, 0xb9, 0x90, 0x55, 0xb9}};

constexpr const char* kBoardText = "D1C70000-0000-4000-8000-000000000001";
constexpr const char* kModuleText = "D1C70000-0000-4000-8000-000000000002";
constexpr const char* kBadBusText = "D1C70000-0000-4000-8000-000000000003";
constexpr const char* kBareText = "D1C70000-0000-4000-8000-000000000004";

constexpr uint32_t kPublic = nQBSIM::kFlagSource | nQBSIM::kFlagDestination | nQBSIM::kFlagPublic;
constexpr uint32_t kBounce = 0x20;

tModelTerminal trigger(std::string name, const char (&bus)[5], uint32_t line, uint32_t flags = kPublic)
{
    return {.name = std::move(name), .flags = flags, .kind = fourCC("trig"), .bus = fourCC(bus), .busLine = line};
}

tModelTerminal own(std::string name, uint32_t flags = kPublic)
{
    return {.name = std::move(name), .flags = flags};
}

/// Vertex by vertex, from 1, as the board below lists them.
enum tVertex : uint32_t
{
    kPFI0 = 1,
    kTrig3,
    kPort1Line3,
    kPort0Line2,
    kPort7Line1,
    kPortOverflow,
    kDStarB,
    kDStarB4,
    kStar6,
    kStar,
    kVsyn0,
    kVsyn1,
    kChassisLine,
    kPFI0HF,
    kHF,
    kSyncAlone,
    kClock,
    kAdvanced,
    kPrivate,
    kNoVisibility,
    kMasked,
    kBounceOnly,
};

struct tDictionaryBoard
{
    static constexpr tClassID ___classID{"nTest::tDictionaryBoardTopography"};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        model.terminals = {
            {.name = "PFI0", .flags = kPublic, .aliases = {"APFI0"}},
            trigger("PXI_Trig3", "tpxi", 3, kPublic | kBounce),
            own("port1line3"),
            own("port0line2"),
            own("port7line1"),
            own("port99999999999line1"),
            trigger("PXIe_DStarB", "pdsb", 1000000),
            trigger("DStarB4", "pdsb", 4),
            trigger("PXI_Star6", "tpxs", 6),
            trigger("PXI_Star", "tpxs", 1000000),
            trigger("VSYN0", "tvsy", 0),
            trigger("VSYN1", "tvsy", 1),
            trigger("cVEL21", "tcvl", 21),
            trigger("PFI0HF", "tpxi", 4),
            trigger("HF", "tpxi", 5),
            trigger("_Sync", "tpxi", 6),
            {.name = "ZClk", .aliases = {"AClk_Sync"}, .kind = fourCC("trig"), .bus = fourCC("tpxi"), .busLine = 7},
            own("Advanced0", nQBSIM::kFlagAdvanced),
            own("Private0", nQBSIM::kFlagAdvanced | nQBSIM::kFlagPublic),
            own("None0", 0),
            {.name = "Masked", .terminalSetMask = 0x2},
            own("Bounce", kPublic | kBounce),
        };
        return model;
    }
};

/// A module of a compact chassis: one chassis trigger line.
struct tModuleBoard
{
    static constexpr tClassID ___classID{"nTest::tDictionaryModuleTopography"};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        model.terminals = {own("PFI0"), trigger("cVEL21", "tcvl", 21)};
        return model;
    }
};

/// A trigger line on a bus that nobody names, after a good terminal.
struct tBadBusBoard
{
    static constexpr tClassID ___classID{"nTest::tDictionaryBadBusTopography"};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        model.terminals = {own("PFI0"), trigger("Odd0", "xbus", 0)};
        return model;
    }
};

struct tBareBoard
{
    static constexpr tClassID ___classID{"nTest::tDictionaryBareTopography"};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        return model;
    }
};

/// A topography whose record has no vertex at all, not even vertex 0.
class tNoVertexTopography final : public nQBLYX100::tDerives<tNoVertexTopography, nQBSKW210::iTopography>
{
public:
    static constexpr tClassID ___classID{"nTest::tNoVertexTopography"};

    const nQBSKW210::tTopographyInformation* getTopographyInformation(int32_t&) override
    {
        static const nQBSKW210::tTopographyInformation nothing{};
        return &nothing;
    }
    nQBLYX100::tObject* clone(int32_t& status) const override { return nQBLYX100::cloneByAssignment(*this, status); }
    void writeExternal(nQBLYX100::iObjectWriter&, int32_t&) const override {}
    void readExternal(nQBLYX100::iObjectReader&, int32_t&) override {}
};

template <class tModel>
void addBoard(const tPlainGUID& id, std::vector<std::pair<uint32_t, uint32_t>> remap = {})
{
    static const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tModel>> registration;
    const nQBSIM::tTopographySource& source = nQBSIM::topographySourceOf<tModel>();
    nQBSIM::tKernelDevice device = nQBSIM::kernelDevice(source.model(), source.compressed(), id);
    device.deviceMask = 0x1;
    device.terminalRemap = std::move(remap);
    ASSERT_EQ(kernelService().addDevice(device), 0);
}

class TerminalDictionary : public testing::Test
{
protected:
    static void installBoards()
    {
        ASSERT_EQ(qbsim_installSampleMachine(), 0);
        // PFI0 stands for PXI_Trig3, PFI0HF for PFI0, and port1line3 for a terminal index that names no terminal.
        addBoard<tDictionaryBoard>(kBoard, {{kPFI0, kTrig3}, {kPFI0HF, kPFI0}, {kPort1Line3, 999}});
        addBoard<tModuleBoard>(kModule);
        addBoard<tBadBusBoard>(kBadBusBoard);
        addBoard<tBareBoard>(kBareBoard);
        static const nQBLYX100::tClassRegistration<tNoVertexTopography> noVertexClass;
        nQBSIM::tKernelDevice noVertex;
        noVertex.id = kNoVertexBoard;
        noVertex.topographyClass = tNoVertexTopography::___classID.name;
        ASSERT_EQ(kernelService().addDevice(noVertex), 0);
    }

    TerminalDictionary()
    {
        installBoards();
        nQBFEN::resetInterconnects();
        // The board is the chassis of its chassis trigger bus and owns the VSYN bus; the module meets bus line 21 as
        // its own line 10.
        nQBFEN::addBusOwner({nQBFEN::kTriggerBusKind, nQBFEN::kVsynBus, kBoardText});
        nQBFEN::addBusOwner(
            {nQBFEN::kTriggerBusKind, nQBFEN::kChassisTriggerBus, std::string("cVEL chassis=") + kBoardText});
        nQBFEN::addBusOwner({nQBFEN::kTriggerBusKind,
                             nQBFEN::kChassisTriggerBus,
                             "cVEL chassis=D1C70000-0000-4000-8000-0000000000FF",
                             {{kNeighbour, {{3, 21}}}, {kModule, {{2, 20}, {10, 21}}}}});
        // Port 0 of the board is wired to the neighbour; the first connection naming the board decides.
        kernelService().addChassisConnection(kConnectionQuery,
                                             {kBoard, kNeighbour, "port0line1", "port2line1", "", ""});
        kernelService().addChassisConnection(kConnectionQuery,
                                             {kNeighbour, kBoard, "port0line1", "port1line1", "", ""});
    }

    ~TerminalDictionary() override { nQBFEN::resetInterconnects(); }

    static const TerminalData& entry(const tTerminalDictionary& dictionary, std::string_view name)
    {
        const TerminalData* found = dictionary.findByName(name);
        if (!found)
            throw std::runtime_error("no entry " + std::string(name));
        return *found;
    }

    static std::string connectionName()
    {
        return "{D1C70000-0000-4000-8000-000000000001}-Port0-{D1C70000-0000-4000-8000-000000000005}-Port2";
    }
};

TEST_F(TerminalDictionary, listsEveryNameOfEveryVertexInNameTableOrder)
{
    tTerminalDictionary dictionary;
    tStatus2 status;
    buildTerminalDictionary(dictionary, kBoardText, status);
    ASSERT_EQ(status.code(), 0) << status.toString();
    EXPECT_EQ(dictionary.device(), tGUID(kBoard));
    ASSERT_EQ(dictionary.entries().size(), 24u) << "22 vertices, two of them with an alias";

    const TerminalData& alias = *dictionary.entries()[0];
    const TerminalData& primary = *dictionary.entries()[1];
    EXPECT_EQ(alias.name, "APFI0");
    EXPECT_TRUE(alias.isAlias);
    EXPECT_EQ(primary.name, "PFI0");
    EXPECT_FALSE(primary.isAlias);
    EXPECT_EQ(alias.index, kPFI0);
    EXPECT_EQ(alias.canonicalName, "PFI0");
    EXPECT_EQ(dictionary.findPrimaryByIndex(kPFI0), &primary);

    EXPECT_EQ(findTerminalDataByName(dictionary, "PFI0HF", 4), &primary) << "the length counts, not a terminator";
    EXPECT_EQ(findTerminalDataByName(dictionary, "pfi0", 4), nullptr) << "case counts";
    EXPECT_EQ(findTerminalDataByName(dictionary, nullptr, 0), nullptr);
    EXPECT_EQ(dictionary.remap().size(), 3u);
}

TEST_F(TerminalDictionary, namesTheBusOfEachTriggerLine)
{
    tTerminalDictionary dictionary;
    tStatus2 status;
    buildTerminalDictionary(dictionary, kBoardText, status);
    ASSERT_EQ(status.code(), 0) << status.toString();

    struct tExpected
    {
        const char* name;
        const char* busType;
        int32_t busLine;
        bool isOwned;
    };
    for (const tExpected& expected : std::initializer_list<tExpected>{
             {"PFI0", "", -1, true},
             {"PXI_Trig3", "PXI_Trig", 3, false},
             {"PXIe_DStarB", "PXIe_DStar", 1, false},
             {"DStarB4", "PXIe_DStar_Controller", 13, false},
             {"PXI_Star6", "PXI_Star_Controller", 6, false},
             {"PXI_Star", "PXI_Star", 0, false},
             {"VSYN0", "VSYN", 0, true},
             {"VSYN1", "VSYN", 1, true},
             {"cVEL21", "cVEL_Trig", 5, false},
             {"HF", "PXI_Trig", 5, false},
             {"_Sync", "PXI_Trig", 6, false},
             {"ZClk", "PXI_Trig", 7, false},
             {"PFI0HF", "", -1, false},
             {"AClk_Sync", "", -1, false},
         }) {
        const TerminalData& found = entry(dictionary, expected.name);
        EXPECT_EQ(found.bus.busType, expected.busType) << expected.name;
        EXPECT_EQ(found.bus.busLine, expected.busLine) << expected.name;
        EXPECT_EQ(found.isOwned, expected.isOwned) << expected.name;
        EXPECT_EQ(found.isExternal(), *expected.busType != 0) << expected.name;
    }
    EXPECT_EQ(entry(dictionary, "cVEL21").bus.busName, "{D1C70000-0000-4000-8000-000000000001}-Slot3");
    EXPECT_TRUE(entry(dictionary, "PXI_Trig3").bus.busName.empty());
    EXPECT_TRUE(dictionary.vsynOwned());
    EXPECT_EQ(nQBFEN::interconnectCalls().count("getBusOwners"), 2u) << "the VSYN bus asked once, the chassis bus once";
}

TEST_F(TerminalDictionary, givesAModuleLineItsSlotsBusAndLeavesOtherPortsWithoutOne)
{
    tTerminalDictionary dictionary;
    tStatus2 status;
    buildTerminalDictionary(dictionary, kBoardText, status);
    ASSERT_EQ(status.code(), 0) << status.toString();

    const TerminalData& slotLine = entry(dictionary, "port0line2");
    EXPECT_EQ(slotLine.bus.busType, "cBrick_Sync");
    EXPECT_EQ(slotLine.bus.busName, connectionName());
    EXPECT_EQ(slotLine.bus.busLine, 2);
    EXPECT_FALSE(slotLine.isOwned);

    // Port 1 has no slot name (only the first connection naming the board counts), port 7 none at all, and a port
    // that does not fit in a number is no port.
    for (const auto& [name, line] :
         {std::pair{"port1line3", 3}, std::pair{"port7line1", 1}, std::pair{"port99999999999line1", -1}}) {
        const TerminalData& found = entry(dictionary, name);
        EXPECT_EQ(found.bus.busType, "") << name;
        EXPECT_EQ(found.bus.busName, "") << name;
        EXPECT_EQ(found.bus.busLine, line) << name;
        EXPECT_TRUE(found.isOwned) << name;
    }
}

TEST_F(TerminalDictionary, readsVisibilityMaskAndBounceOffFromTheVertex)
{
    tTerminalDictionary dictionary;
    tStatus2 status;
    buildTerminalDictionary(dictionary, kBoardText, status);
    ASSERT_EQ(status.code(), 0) << status.toString();
    EXPECT_EQ(entry(dictionary, "PFI0").visibility, kTerminalPublic);
    EXPECT_EQ(entry(dictionary, "Advanced0").visibility, kTerminalAdvanced);
    EXPECT_EQ(entry(dictionary, "Private0").visibility, kTerminalPrivate) << "both visibility bits";
    EXPECT_EQ(entry(dictionary, "None0").visibility, kTerminalPrivate);
    EXPECT_TRUE(entry(dictionary, "Masked").isMaskedOut);
    EXPECT_FALSE(entry(dictionary, "PFI0").isMaskedOut);
    EXPECT_TRUE(entry(dictionary, "PXI_Trig3").allowBounceOff);
    EXPECT_FALSE(entry(dictionary, "Bounce").allowBounceOff) << "a terminal on no bus";
}

TEST_F(TerminalDictionary, mapsNamesToTheTerminalIndexThatStandsForThem)
{
    tTerminalDictionary dictionary;
    tStatus2 status;
    buildTerminalDictionary(dictionary, kBoardText, status);
    ASSERT_EQ(status.code(), 0) << status.toString();
    EXPECT_EQ(terminalIndexForName(dictionary, entry(dictionary, "PFI0")), kTrig3);
    EXPECT_EQ(terminalIndexForName(dictionary, entry(dictionary, "APFI0")), kTrig3);
    EXPECT_EQ(terminalIndexForName(dictionary, entry(dictionary, "PFI0HF")), kPFI0HF) << "a name ending in HF";
    EXPECT_EQ(terminalIndexForName(dictionary, entry(dictionary, "port1line3")), kPort1Line3) << "no target";
    EXPECT_EQ(terminalIndexForName(dictionary, entry(dictionary, "VSYN0")), kVsyn0);

    for (const auto& [name, suffixed] :
         {std::pair{"PFI0HF", true}, std::pair{"HF", false}, std::pair{"XHf", false}, std::pair{"xHF", true}})
        EXPECT_EQ(hasHFSuffix(name), suffixed) << name;
}

TEST_F(TerminalDictionary, givesAModuleOfAChassisItsOwnLineOnTheChassisBus)
{
    tTerminalDictionary dictionary;
    tStatus2 status;
    buildTerminalDictionary(dictionary, kModuleText, status);
    ASSERT_EQ(status.code(), 0) << status.toString();
    const TerminalData& line = entry(dictionary, "cVEL21");
    EXPECT_EQ(line.bus.busType, "cVEL_Trig");
    EXPECT_EQ(line.bus.busName, "");
    EXPECT_EQ(line.bus.busLine, 2) << "member line 10, within its slot";
    EXPECT_FALSE(dictionary.vsynOwned()) << "not asked without a VSYN terminal";
    EXPECT_EQ(nQBFEN::interconnectCalls().count("releaseInterconnect"), 2u) << "each owner opened";

    // A device that no owner knows keeps the raw line and no bus name.
    std::string busName;
    int32_t busLine = 21;
    resolveCompactChassisTriggerBus(kBareBoard, 21, busName, busLine, status);
    EXPECT_EQ(status.code(), 0);
    EXPECT_EQ(busName, "");
    EXPECT_EQ(busLine, 21);
}

TEST_F(TerminalDictionary, isEmptyForATopographyWithoutTerminals)
{
    for (const char* device : {kBareText, "D1C70000-0000-4000-8000-000000000006"}) {
        tTerminalDictionary dictionary;
        tStatus2 status;
        buildTerminalDictionary(dictionary, device, status);
        EXPECT_EQ(status.code(), 0) << device << ": " << status.toString();
        EXPECT_TRUE(dictionary.entries().empty()) << device;
    }
}

TEST_F(TerminalDictionary, stopsAtABusThatNoTableRowNames)
{
    tTerminalDictionary dictionary;
    tStatus2 status;
    buildTerminalDictionary(dictionary, kBadBusText, status);
    EXPECT_THAT(status, IsRaisedIn(kStatusInvalidArgument, "terminal-dictionary/SkwTerminalData"));
    ASSERT_EQ(dictionary.entries().size(), 1u) << "what was built before stays";
    EXPECT_EQ(dictionary.entries()[0]->name, "PFI0");
}

TEST_F(TerminalDictionary, reportsTheFailuresOfItsSources)
{
    struct tCase
    {
        const char* text;
        std::function<void()> plan;
        int32_t code;
    };
    const std::vector<tCase> cases{
        {"not a GUID", [] {}, kStatusInvalidArgument},
        {"D1C70000-0000-4000-8000-0000000000EE", [] {}, kStatusDriverDeviceGUIDNotFound},
        {kBoardText, [] { kernelService().calls().fail("getConnections", kStatusInvalidArgument); },
         kResultInvalidArgument},
        // The lookup throws a want of memory as a result; the dictionary still calls it memory full.
        {kBoardText, [] { kernelService().calls().fail("getConnections", kStatusMemoryFull); }, kStatusMemoryFull},
        {kBoardText, [] { kernelService().calls().fail("getTerminalRemap", kStatusTerminalNotFound); },
         kStatusTerminalNotFound},
        {kBoardText, [] { nQBFEN::interconnectCalls().fail("getBusOwners", kStatusNotSupported); },
         kStatusNotSupported},
        {kBoardText, [] { nQBFEN::interconnectCalls().fail("getInstance", kStatusNotSupported, 1); },
         kStatusNotSupported},
        {kModuleText, [] { nQBFEN::interconnectCalls().fail("openInterconnect", kStatusMemoryFull); },
         kStatusMemoryFull},
    };
    for (const tCase& test : cases) {
        test.plan();
        tTerminalDictionary dictionary;
        tStatus2 status;
        buildTerminalDictionary(dictionary, test.text, status);
        EXPECT_EQ(status.code(), test.code) << test.text;
    }

    tTerminalDictionary untouched;
    tStatus2 failed(kStatusInvalidArgument);
    buildTerminalDictionary(untouched, kBoardText, failed);
    EXPECT_TRUE(untouched.entries().empty());
    buildTerminalDictionary(untouched, nullptr, failed.clear());
    EXPECT_EQ(failed.code(), kStatusNullPointer);
}

TEST_F(TerminalDictionary, runsOutOfMemoryCleanly)
{
    nTest::failEachAllocation([] {
        tTerminalDictionary dictionary;
        tStatus2 status;
        buildTerminalDictionary(dictionary, kBoardText, status);
        return status.code();
    });
}

TEST_F(TerminalDictionary, givesSlotNamesOnlyToThePortsOfAChassis)
{
    // In name order the first connection that names the module gives it port 10, which has no slot; the one on
    // port 2 is not looked at.
    kernelService().addChassisConnection(kConnectionQuery, {kModule, kNeighbour, "port2line0", "port1line0", "", ""});
    kernelService().addChassisConnection(kConnectionQuery, {kModule, kNeighbour, "port10line0", "port0line0", "", ""});
    std::vector<std::string> slotNames{"stale"};
    tStatus2 status;
    getChassisSlotNames(kModule, slotNames, status);
    EXPECT_EQ(status.code(), 0);
    EXPECT_EQ(slotNames, std::vector<std::string>(3));

    getChassisSlotNames(kBoard, slotNames, status);
    EXPECT_EQ(slotNames, (std::vector<std::string>{connectionName(), "", ""}));
}

TEST_F(TerminalDictionary, putsTheSampleBoardsTriggerLinesOnThePXITriggerBus)
{
    tTerminalDictionary dictionary;
    tStatus2 status;
    buildTerminalDictionary(dictionary, "5d1a0000-0000-4000-8000-000000000001", status);
    ASSERT_EQ(status.code(), 0) << status.toString();
    ASSERT_EQ(dictionary.entries().size(), 18u);
    const TerminalData& trigger = entry(dictionary, "PXI_Trig7");
    EXPECT_EQ(trigger.bus.busType, "PXI_Trig");
    EXPECT_EQ(trigger.bus.busLine, 7);
    EXPECT_FALSE(trigger.isOwned);
    EXPECT_FALSE(entry(dictionary, "StartTrigger").isExternal());
    EXPECT_TRUE(entry(dictionary, "Line0").isOwned);
}

} // namespace
} // namespace nQBSKW230
