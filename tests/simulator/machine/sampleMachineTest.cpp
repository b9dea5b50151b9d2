// The sample machine: what the kernel-side service is given, and the boards' topography classes as the routing
// library meets them (made by class name, prepared, cloned, decompressed through the library's decompressor).

#include "simulator/machine/sampleMachine.h"

#include "simulator/machine/sampleDevices.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace nQBSIM {
namespace {

using nQBLYX100::tOwned;
using nQBSKW210::iTopography;
using nQBSKW210::tTopographyInformation;
using nQBSKW230::iReferenceCountingTopography;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

// Collecting into a set drops the record's order and any repeated name, so comparisons test only
// which names are present.
std::set<std::string> namesOf(const tTopographyInformation& record)
{
    std::set<std::string> names;
    for (uint32_t entry = 0; entry < record.nameCount; ++entry)
        names.insert(record.names[entry].name);
    return names;
}

// Gives 18 names: two signals and eight pairs of lines. The two signals must stay in front,
// because a test below cuts off the first two entries to get the lines alone.
std::vector<std::string> boardTerminals()
{
    std::vector<std::string> names = {"StartTrigger", "SampleClock"};
    for (int line = 0; line < 8; ++line) {
        names.push_back("Line" + std::to_string(line));
        names.push_back("PXI_Trig" + std::to_string(line));
    }
    return names;
}

// A failure to create is reported but does not stop the caller, so the result may be empty and
// needs a check before use where that matters.
tOwned<iReferenceCountingTopography> makeBoard(std::string_view className)
{
    int32_t status = 0;
    tOwned<iReferenceCountingTopography> board =
        nQBLYX100::newInstanceOf<iReferenceCountingTopography>(className, status);
    EXPECT_EQ(status, 0);
    return board;
}

TEST(SampleMachine, givesTheServiceTwoBoardsThatShareTheTriggerLines)
{
    ASSERT_EQ(qbsim_installSampleMachine(), 0);
    ASSERT_EQ(qbsim_installSampleMachine(), 0) << "installing again starts from an empty service";

    const std::vector<tMachineDevice> devices = sampleMachineDevices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, "Digitizer");
    EXPECT_EQ(nQBLYX100::tGUID(devices[0].device.id).toString(), "5D1A0000-0000-4000-8000-000000000001");
    EXPECT_EQ(devices[1].name, "Generator");
    EXPECT_EQ(nQBLYX100::tGUID(devices[1].device.id).toString(), "5D1A0000-0000-4000-8000-000000000002");
    EXPECT_EQ(devices[2].name, "LegacyBoard");
    EXPECT_EQ(devices[2].device.topographyVersion, kLegacyTopographyVersion) << "a board of the 2.1 era";

    tKernelDevice digitizer;
    ASSERT_TRUE(kernelService().findDevice(kDigitizerId, digitizer));
    EXPECT_EQ(digitizer.topographyClass, "nQBSIM::tDigitizerTopography");
    // The 18 terminals plus vertex 0, which is not a terminal.
    EXPECT_EQ(digitizer.vertexCount, 19u);
    EXPECT_EQ(digitizer.triggerBusMask, 1u);
    EXPECT_EQ(digitizer.topographyVersion, kTopographyVersionWithExtraPairs);
    // The service holds the same compressed bytes that the board's own topography source yields,
    // so both sides describe one graph.
    EXPECT_EQ(digitizer.topography, topographySourceOf<tDigitizerBoard>().compressed().blob);
    tKernelDevice generator;
    ASSERT_TRUE(kernelService().findDevice(kGeneratorId, generator));
    EXPECT_EQ(generator.topographyClass, "nQBSIM::tGeneratorTopography");

    const std::vector<tSharedLine> lines = sampleMachineLines();
    ASSERT_EQ(lines.size(), 8u);
    // The digitizer's index is used for both ends below, which holds because the two boards number
    // this terminal alike.
    const uint32_t trig3 = devices[0].model->vertexOf("PXI_Trig3");
    EXPECT_EQ(lines[3].name, "PXI_Trig3");
    // The match is exact, so the third device, LegacyBoard, has no end on this line.
    EXPECT_THAT(lines[3].ends, ElementsAre(tFabricPoint{kDigitizerId, trig3}, tFabricPoint{kGeneratorId, trig3}));
}

TEST(SampleMachine, aBoardsClassDecompressesItsTopographyOnceItIsPrepared)
{
    tOwned<iReferenceCountingTopography> board = makeBoard("nQBSIM::tDigitizerTopography");
    ASSERT_TRUE(board);
    int32_t status = 0;
    // Asking too early gives a null record and an error, and leaves the object usable: preparing
    // it afterwards works.
    EXPECT_EQ(board->getTopographyInformation(status), nullptr);
    EXPECT_EQ(status, nQBVOS::kStatusResourceNotInitialized) << "the library promises to prepare first";

    // The error from the early request has to be cleared, or the check after prepare could not
    // tell an old failure from a new one.
    status = 0;
    board->prepare(status);
    const tTopographyInformation* record = board->getTopographyInformation(status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_THAT(namesOf(*record), UnorderedElementsAreArray(boardTerminals()));
    EXPECT_EQ(record->vertexCount, 19u);
    ASSERT_NE(record->versionBlock, nullptr);
    EXPECT_EQ(record->versionBlock->version, kTopographyVersionWithExtraPairs);
    // Starts at 1 because vertex 0 stands for no terminal and is not expected to be routable.
    for (uint32_t vertex = 1; vertex < record->vertexCount; ++vertex)
        EXPECT_EQ(record->vertices[vertex].flags, kRoutableTerminal) << record->vertices[vertex].name;
}

TEST(SampleMachine, theStartTriggerAndTheSampleClockReachEveryLineAndAreReachedFromIt)
{
    tOwned<iReferenceCountingTopography> board = makeBoard("nQBSIM::tGeneratorTopography");
    int32_t status = 0;
    board->prepare(status);
    // The pointer is dereferenced at once, so this relies on prepare having succeeded; before it
    // the record would be null.
    const tTopographyInformation& record = *board->getTopographyInformation(status);
    // Names are turned into vertex numbers through the model, and those numbers index the record
    // directly, so both must come from the same board.
    const tDeviceModel& model = topographySourceOf<tGeneratorBoard>().model();

    const auto targets = [&](std::string_view from) {
        // The adjacency is indexed by source vertex. Each edge takes three items, of which the
        // first is the target, and count is the number of edges, not of items: with a count of 2,
        // the targets are items 0 and 3.
        const nQBSKW210::tU16List& edges = record.adjacency[model.vertexOf(from)];
        std::set<std::string> names;
        for (uint16_t edge = 0; edge < edges.count; ++edge)
            names.insert(record.vertices[edges.items[3 * edge]].name);
        return names;
    };
    std::vector<std::string> lines = boardTerminals();
    // Removes StartTrigger and SampleClock, leaving the 16 lines that each of them should reach.
    lines.erase(lines.begin(), lines.begin() + 2);
    EXPECT_THAT(targets("StartTrigger"), UnorderedElementsAreArray(lines));
    EXPECT_THAT(targets("SampleClock"), UnorderedElementsAreArray(lines));
    // A line leads only to the two signals, so getting from one line to another takes a step
    // through one of them.
    EXPECT_THAT(targets("PXI_Trig5"), UnorderedElementsAreArray({"StartTrigger", "SampleClock"}));

    // Each driven terminal has one setting, whose options are its drivers.
    const uint32_t line2 = model.vertexOf("Line2");
    const auto setting = std::find_if(record.settings, record.settings + record.settingCount,
                                      [&](const nQBSKW210::tSettingRecord& s) { return s.vertex == line2; });
    // The search returns the end pointer when no setting drives the vertex, and reading that would
    // run past the array.
    ASSERT_NE(setting, record.settings + record.settingCount);
    ASSERT_EQ(setting->optionCount, 2u);
    // Option values are vertex numbers, and their order counts: StartTrigger is option 0 and
    // SampleClock option 1.
    EXPECT_EQ(setting->options[0].value, model.vertexOf("StartTrigger"));
    EXPECT_EQ(setting->options[1].value, model.vertexOf("SampleClock"));
}

TEST(SampleMachine, aCloneAnswersWithoutPreparingAndTheRecordOutlivesEveryObject)
{
    tOwned<iReferenceCountingTopography> board = makeBoard("nQBSIM::tDigitizerTopography");
    int32_t status = 0;
    board->prepare(status);
    const tTopographyInformation* record = board->getTopographyInformation(status);
    tOwned<iTopography> clone = nQBLYX100::cloneOf<iTopography>(*board, status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(clone);
    // The same pointer comes back, so the clone shares the prepared record instead of building a
    // second one, and it needs no prepare of its own.
    EXPECT_EQ(clone->getTopographyInformation(status), record);
    EXPECT_EQ(status, 0);

    // Neither object may own the record: with both gone, its names are still read through the old
    // pointer.
    board.reset();
    clone.reset();
    EXPECT_THAT(namesOf(*record), UnorderedElementsAreArray(boardTerminals()));
}

/// A board of the older interface, whose class has no `prepare`, at a format version before the extra pairs.
struct tOlderBoard
{
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tOlderBoardTopography"};
    static tDeviceModel describe()
    {
        // Takes the ordinary sample board under this class's name and changes only the version, so
        // any difference in the record comes from that number.
        tDeviceModel model = sampleBoard(std::string(___classID.name));
        model.version = 0x01004009;
        return model;
    }
};
// A namespace-scope object, set up before the tests run, so the class can be made by name below.
const tTopographyRegistration<tPlainTopography<tOlderBoard>> olderBoardClass;

TEST(SampleMachine, aClassOfTheOlderInterfaceAnswersAtOnce)
{
    int32_t status = 0;
    tOwned<iTopography> board = nQBLYX100::newInstanceOf<iTopography>(tOlderBoard::___classID.name, status);
    ASSERT_TRUE(board);
    // The cast gives null because the class lacks the reference-counting interface. A caller can
    // use this to tell whether there is a prepare to call first.
    EXPECT_EQ(nQBLYX100::classCast<iReferenceCountingTopography>(board.get()), nullptr);
    const tTopographyInformation* record = board->getTopographyInformation(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(record->versionBlock->version, 0x01004009u);
    // The extra pairs can be read at this version too: the pointer leads to a list, and the list
    // is empty.
    EXPECT_EQ(record->versionBlock->extraPairs->count, 0u);
}

} // namespace
} // namespace nQBSIM
