// Two boards beside the sample machine for the terminal tests, known to the kernel-side service and to the runtime:
// terminals of every visibility and direction, an alias, a terminal that the board's variant lacks, a group, and
// partner wiring from board A to board B. And a board with no terminal at all.

#pragma once

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "simulator/machine/sampleMachine.h"
#include "simulator/machine/simulatedTopography.h"

#include <gtest/gtest.h>

namespace nTest {

inline constexpr nQBLYX100::tPlainGUID kBoardA{0x7E570000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x0A}};
inline constexpr nQBLYX100::tPlainGUID kBoardB{0x7E570000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x0B}};
inline constexpr nQBLYX100::tPlainGUID kEmptyBoard{0x7E570000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x0E}};

/// The boards' variant: terminal set 0 of the two.
inline constexpr uint32_t kBoardMask = 0x1;

/// Vertex by vertex, from 1.
enum tBoardVertex : uint32_t
{
    kPFI0 = 1,      ///< public source and destination, alias "Trigger0"
    kPFI1,          ///< public source and destination
    kAdvanced0,     ///< advanced source and destination
    kPrivate0,      ///< private source and destination
    kProduced0,     ///< public source with the producer's flag
    kSinkOnly,      ///< public destination
    kHidden,        ///< in terminal set 1 only, which the variant lacks
    kVariant,       ///< in terminal set 0
    kBoardVertices, ///< the vertex count
};

struct tTestBoard
{
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tTestBoardTopography"};

    static nQBSIM::tDeviceModel describe()
    {
        using namespace nQBSIM;
        tDeviceModel model;
        model.className = std::string(___classID.name);
        const uint32_t routable = kFlagSource | kFlagDestination;
        model.terminals = {
            {.name = "PFI0", .flags = routable | kFlagPublic, .aliases = {"Trigger0"}},
            {.name = "PFI1", .flags = routable | kFlagPublic},
            {.name = "Advanced0", .flags = routable | kFlagAdvanced},
            {.name = "Private0", .flags = routable},
            {.name = "Produced0", .flags = kFlagSource | kFlagPublic | nQBSKW210::kVertexFlagProducer},
            {.name = "SinkOnly", .flags = kFlagDestination | kFlagPublic},
            {.name = "Hidden", .flags = routable | kFlagPublic, .terminalSetMask = 0x2},
            {.name = "Variant", .flags = routable | kFlagPublic, .terminalSetMask = 0x1},
        };
        model.routes = {{"PFI0", "PFI1"}};
        model.groups = {{"Inputs", {"PFI0", "PFI1"}}};
        model.terminalSets = {"SetA", "SetB"};
        return model;
    }
};

struct tEmptyTestBoard
{
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tEmptyBoardTopography"};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        return model;
    }
};

inline nQBSIM::tKernelDevice kernelBoard(const nQBSIM::tTopographySource& source, const nQBLYX100::tPlainGUID& id)
{
    nQBSIM::tKernelDevice device = nQBSIM::kernelDevice(source.model(), source.compressed(), id);
    device.deviceMask = kBoardMask;
    return device;
}

/// The sample machine, then the boards. In board A's partner list the first value of a pair is board B's vertex and
/// the second board A's own: PFI0 is wired to B's PFI1, Advanced0 to B's Private0; the last pair, which would wire
/// Advanced0 to B's PFI0, comes after Advanced0's own pair and so counts for nothing.
inline void installTestBoards()
{
    static const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tTestBoard>> boardClass;
    static const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tEmptyTestBoard>> emptyClass;
    ASSERT_EQ(qbsim_installSampleMachine(), 0);

    const nQBSIM::tTopographySource& board = nQBSIM::topographySourceOf<tTestBoard>();
    nQBSIM::tKernelDevice boardA = kernelBoard(board, kBoardA);
    boardA.partner = kBoardB;
    boardA.partnerTerminals = {{kPFI1, kPFI0}, {kPrivate0, kAdvanced0}, {kPFI0, kAdvanced0}};
    ASSERT_EQ(nQBSIM::kernelService().addDevice(boardA), 0);
    ASSERT_EQ(nQBSIM::kernelService().addDevice(kernelBoard(board, kBoardB)), 0);
    ASSERT_EQ(
        nQBSIM::kernelService().addDevice(kernelBoard(nQBSIM::topographySourceOf<tEmptyTestBoard>(), kEmptyBoard)), 0);

    for (const auto& [name, id] :
         {std::pair{"BoardA", kBoardA}, std::pair{"BoardB", kBoardB}, std::pair{"EmptyBoard", kEmptyBoard}}) {
        nQBHASK100::tStatus2 status;
        nQBTEV120::registerSimulatedDevice(name, id, status);
        ASSERT_EQ(status.code(), 0) << name;
    }
}

} // namespace nTest
