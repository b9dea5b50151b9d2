// The coordinator-interop supervisor, driven through a runtime as a plug-in session drives it. The settings and the
// messages are written here by hand, byte for byte, from the wire form alone.

#include "simulator/interop/interopSupervisor.h"

#include "platform/runtime/runtime.h"
#include "qbskw/statusCodes.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <functional>

namespace nQBSIM {
namespace {

using namespace nInterop;
using nQBHASK100::tStatus2;
using nQBLYX100::tClassID;
using nQBTEV100::tDelegatingControlParameterBlock;
using nQBTEV100::tFixedSizeControlParameterBlock;
using nQBTEV100::tGrowableControlParameterBlock;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;

// The change list names the supervisor to create by this text, so the test needs no type of the
// supervisor's own.
constexpr const char* kSupervisorClass = "nQBSKW230::tZunaInteropPrimitiveSupervisor";

/// Settings of the interop supervisor's form: the primitive ID, the device and the session's address.
class tTestInteropSettings : public nQBLYX100::tDerives<tTestInteropSettings, nQBTEV100::tPrimitiveSettings>
{
public:
    // The supervisor's routes report this name as their settings class, which a test below checks.
    static constexpr tClassID ___classID{"nTest::tTestInteropSettings"};

    nQBLYX100::tGUID device;
    uint64_t sessionAddress = 0;

    nQBLYX100::tObject* clone(int32_t& status) const override { return nQBLYX100::cloneByAssignment(*this, status); }
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override
    {
        // The base class's part comes first, then the device, then the address. readExternal()
        // must read in the same order, as the bytes carry nothing here to tell the fields apart.
        tPrimitiveSettings::writeExternal(writer, status);
        device.writeExternal(writer, status);
        writer.writeU64(sessionAddress, status);
    }
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override
    {
        tPrimitiveSettings::readExternal(reader, status);
        device.readExternal(reader, status);
        sessionAddress = reader.readU64(status);
    }
};

const nQBLYX100::tClassRegistration<tTestInteropSettings> settingsClass;

/// One session's runtime with its one interop primitive, reserved and committed.
class tSession
{
public:
    // Builds the runtime in the order the steps depend on: the primitive needs its ID before it
    // joins the change list, and the list must be applied before the runtime is reserved and
    // committed. One status passes through all the steps and is checked at the end.
    tSession(const tPlainGUID& device, uint64_t address)
    {
        tStatus2 status;
        runtime_ = nQBTEV110::tRuntimeFactory::createRuntime(status);
        tTestInteropSettings settings;
        settings.device = device;
        settings.sessionAddress = address;
        // Kept because run() addresses its operations to this ID.
        primitive_ = runtime_->allocatePrimitiveID(status);
        settings.setRuntimePrimitiveID(primitive_, status);
        nQBTEV100::iRuntimeSpecificationChangeList* changes =
            nQBTEV100::tRuntimeSpecificationChangeListFactory::createChangeList(status);
        nQBTEV100::tEnvironmentID environment;
        environment.first = 2;
        environment.kind = nQBTEV100::kEnvironmentLocal;
        changes->addPrimitive(settings, kSupervisorClass, environment, status);
        runtime_->applyChangeList(*changes, status);
        nQBTEV100::tRuntimeSpecificationChangeListFactory::destroyChangeList(changes, status);
        runtime_->reserve(status);
        runtime_->commit(status);
        EXPECT_THAT(status, IsOk()) << status.toString();
    }
    // A copy would destroy the same runtime a second time.
    tSession(const tSession&) = delete;
    ~tSession()
    {
        tStatus2 status;
        // The tests never give back a runtime themselves; ending a tSession does it, and with it
        // goes whatever the supervisor still holds.
        nQBTEV110::tRuntimeFactory::destroyRuntime(runtime_, status);
    }

    /// Runs one operation; the reply, when there is one, is left in `reply`.
    tStatus2 run(uint32_t opcode, const std::function<void(tDelegatingControlParameterBlock&, int32_t&)>& write,
                 uint32_t replySize = 4096)
    {
        tStatus2 status;
        // Starts at 16 bytes and grows as the request is written, so long requests need no size
        // worked out beforehand.
        tGrowableControlParameterBlock request(16, status);
        // Errors in writing the request are kept apart from the status, so that a mistake of the
        // test is not taken for the supervisor's answer.
        int32_t written = 0;
        if (write)
            write(request, written);
        EXPECT_EQ(written, 0);
        // Each run replaces the last reply, so a test must read what it needs before the next run.
        // The block cannot grow, which lets a test choose a reply that is too small.
        reply = std::make_unique<tFixedSizeControlParameterBlock>(replySize, status);
        // An empty `write` sends no request at all, which differs from a request with no bytes in
        // it.
        runtime_->control({primitive_, opcode}, write ? &request : nullptr, reply.get(), status);
        return status;
    }

    std::unique_ptr<tFixedSizeControlParameterBlock> reply;

private:
    nQBTEV110::iRuntime* runtime_ = nullptr;
    uint32_t primitive_ = 0;
};

// A terminal that a route may start from, given by its vertex number, with the cost of having
// reached it. The flag and the group are handed on to the possibilities that start here.
struct tTestSeed
{
    uint32_t terminal;
    uint32_t cost = 0;
    std::string group = "";
    bool inverted = false;
};

// Returns a writer of a calculation request: the number of seeds, the seeds, the number of
// destinations, the destinations, two single bytes and a GUID. The writer copies its arguments,
// because it runs after this function has returned.
auto calculation(std::vector<tTestSeed> seeds, std::vector<uint32_t> destinations, bool ignoreReservations = false)
{
    return [=](tDelegatingControlParameterBlock& block, int32_t& code) {
        block.writeU32(static_cast<uint32_t>(seeds.size()), code);
        for (const tTestSeed& seed : seeds) {
            block.writeU32(seed.terminal, code);
            block.writeU32(seed.cost, code);
            // On the wire the flag is a whole 32-bit word and stands before the group, unlike the
            // order of the struct's members.
            block.writeU32(seed.inverted ? 1 : 0, code);
            block.writeString(seed.group, code);
        }
        block.writeU32(static_cast<uint32_t>(destinations.size()), code);
        for (const uint32_t destination : destinations)
            block.writeU32(destination, code);
        block.writeU8(ignoreReservations ? 1 : 0, code);
        block.writeU8(0, code);
        nQBLYX100::tGUID().writeExternal(block, code);
    };
}

// The request of the operations that act on one ticket: a single 32-bit word.
auto ticket(uint32_t value)
{
    return [=](tDelegatingControlParameterBlock& block, int32_t& code) { block.writeU32(value, code); };
}

// One possibility as the reply carries it. `seed` is the index into the request's seeds, not a
// vertex number.
struct tReadPossibility
{
    uint32_t ticket, destination, cost;
    int32_t seed;
    bool inverted;
    std::string group;

    // Compares all the members, so an expected possibility must match in its flag and group as
    // well.
    friend bool operator==(const tReadPossibility&, const tReadPossibility&) = default;
};

// Reads a count, that many possibilities and then the calculation's result. The result comes after
// the list, so the list must be read through even when a test wants the result alone.
std::vector<tReadPossibility> possibilitiesIn(tDelegatingControlParameterBlock& reply, int32_t& result)
{
    int32_t code = 0;
    std::vector<tReadPossibility> read(reply.readU32(code));
    for (tReadPossibility& possibility : read) {
        possibility.ticket = reply.readU32(code);
        possibility.destination = reply.readU32(code);
        possibility.cost = reply.readU32(code);
        possibility.seed = reply.readI32(code);
        possibility.inverted = reply.readU32(code) != 0;
        possibility.group = reply.readString(code);
    }
    result = reply.readI32(code);
    // One code serves all the reads, so a reply that ends too early fails here.
    EXPECT_EQ(code, 0);
    return read;
}

uint32_t vertex(std::string_view terminal)
{
    // Looks the name up in a sample board built on the spot, so it works without an installed
    // machine.
    return sampleBoard("").vertexOf(terminal);
}

class InteropSupervisor : public testing::Test
{
protected:
    InteropSupervisor()
    {
        // Installed anew for each test, before any session is created on its devices.
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        interopSupervisorCalls().start();
    }

    // Member initialisers run before the constructor's body, so these must not depend on the
    // machine installed there.
    const uint32_t line0 = vertex("Line0");
    const uint32_t line1 = vertex("Line1");
    const uint32_t start = vertex("StartTrigger");
    const uint32_t trig2 = vertex("PXI_Trig2");
};

// A possibility costs its seed's cost plus one for each step. From line1 at cost 0 the start
// trigger costs 1, PXI_Trig2 costs 2 by way of the start trigger, and line1 itself 0; line0 would
// begin at 5. All three therefore name seed 1 and carry its group.
TEST_F(InteropSupervisor, calculatesOnePossibilityPerDestinationFromTheCheapestSeed)
{
    tSession session(kDigitizerId, 0x1000);
    ASSERT_THAT(session.run(kCalculateRoute,
                            calculation({{line0, 5, "groupA", true}, {line1, 0, "groupB"}}, {start, trig2, line1})),
                IsOk());
    int32_t result = 0;
    EXPECT_THAT(possibilitiesIn(*session.reply, result),
                ElementsAre(tReadPossibility{1, start, 1, 1, false, "groupB"},
                            tReadPossibility{2, trig2, 2, 1, false, "groupB"},
                            tReadPossibility{3, line1, 0, 1, false, "groupB"}));
    // The result is 1 when routes were found; a later test sees 0 when there are none.
    EXPECT_EQ(result, 1);

    // Of two seeds at one cost the first counts, and its flags and group come with it.
    ASSERT_THAT(session.run(kCalculateRoute, calculation({{line0, 0, "groupA", true}, {line1, 0}}, {start})), IsOk());
    // The ticket is 4 because the numbers go on from the three of the calculation before.
    EXPECT_THAT(possibilitiesIn(*session.reply, result), ElementsAre(tReadPossibility{4, start, 1, 0, true, "groupA"}));
    EXPECT_THAT(kernelService().supervisedRoutes(), IsEmpty()) << "calculating reserves nothing";
}

// Takes ticket 1 through its whole life. The route runs from line0 over the start trigger to
// PXI_Trig2: three terminals on the path, and so two switches between them.
TEST_F(InteropSupervisor, reservesProgramsAndReleasesAPossibilityOnTheFabric)
{
    tSession session(kDigitizerId, 0x1000);
    ASSERT_THAT(session.run(kCalculateRoute, calculation({{line0}}, {trig2})), IsOk());
    ASSERT_THAT(session.run(kReserveRoute, ticket(1)), IsOk());
    std::vector<tSupervisedRoute> held = kernelService().supervisedRoutes();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].path.size(), 3u);
    // Reserving holds the path but closes nothing yet; that is left to programming.
    EXPECT_FALSE(held[0].programmed);
    EXPECT_EQ(held[0].settingsClass, tTestInteropSettings::___classID.name);

    ASSERT_THAT(session.run(kProgramRoute, ticket(1)), IsOk());
    EXPECT_TRUE(kernelService().supervisedRoutes()[0].programmed);
    EXPECT_EQ(kernelService().closedSwitches().size(), 2u);

    ASSERT_THAT(session.run(kRouteTerminalPath, ticket(1)), IsOk());
    int32_t code = 0;
    // The reply starts with the number of terminals, which sizes the vector before the loop fills
    // it.
    std::vector<uint32_t> path(session.reply->readU32(code));
    for (uint32_t& terminal : path)
        terminal = session.reply->readU32(code);
    EXPECT_THAT(path, ElementsAre(line0, start, trig2));

    ASSERT_THAT(session.run(kUnprogramRoute, ticket(1)), IsOk());
    EXPECT_TRUE(kernelService().closedSwitches().empty());
    ASSERT_THAT(session.run(kUnreserveRoute, ticket(1)), IsOk());
    EXPECT_TRUE(kernelService().supervisedRoutes().empty());
    // After the release the ticket is still known but no longer reserved, so this is a wrong
    // state. Once it is destroyed, the same ticket is an invalid argument.
    ASSERT_THAT(session.run(kProgramRoute, ticket(1)), HasCode(nQBVOS::kStatusRuntimeWrongState));

    ASSERT_THAT(session.run(kBeginExceptionalDestruction, ticket(1)), IsOk());
    ASSERT_THAT(session.run(kDestroyRoute, ticket(1)), IsOk());
    EXPECT_THAT(session.run(kReserveRoute, ticket(1)), HasCode(nQBVOS::kStatusInvalidArgument)) << "destroyed";
}

TEST_F(InteropSupervisor, namesAStrictlyLargerSizeForAReplyThatDoesNotFitAndKeepsNoTicketOfIt)
{
    tSession session(kDigitizerId, 0x1000);
    const auto request = calculation({{line0, 0, "a rather long passthrough group"}}, {start, trig2});
    // The count and the five 32-bit numbers of one possibility already take 4 + 5 * 4 = 24 bytes,
    // so its group cannot fit.
    ASSERT_THAT(session.run(kCalculateRoute, request, 24), HasCode(nQBVOS::kStatusEndOfData));
    int32_t code = 0;
    // When the reply is too small, its first word is the size needed instead of a count.
    const uint32_t needed = session.reply->readU32(code);
    EXPECT_GT(needed, 24u);
    // The failed calculation must leave no ticket behind, because the caller never learned its
    // number.
    EXPECT_THAT(session.run(kReserveRoute, ticket(1)), HasCode(nQBVOS::kStatusInvalidArgument));

    ASSERT_THAT(session.run(kCalculateRoute, request, needed), IsOk());
    EXPECT_EQ(session.reply->getBufferSize(), needed) << "the size named is the size taken";
    int32_t result = 0;
    // The number is 1 again, so the failed attempt used none up.
    EXPECT_EQ(possibilitiesIn(*session.reply, result).front().ticket, 1u) << "the first ticket handed out";
}

TEST_F(InteropSupervisor, writesTheConflictingReservationsOfOtherSessionsWhenAReservationFails)
{
    // Both sessions are on one device and compete for its terminals. Their addresses differ so
    // that the conflict can be traced to its holder.
    tSession first(kDigitizerId, 0xA0);
    tSession second(kDigitizerId, 0xB0);
    ASSERT_THAT(first.run(kCalculateRoute, calculation({{line0}}, {trig2, line1})), IsOk());
    // Ticket 2 is the one to line1, the second destination, which the other session wants as well.
    ASSERT_THAT(first.run(kReserveRoute, ticket(2)), IsOk());
    // Without reservations in mind the calculation still finds a route to the busy terminal.
    ASSERT_THAT(second.run(kCalculateRoute, calculation({{vertex("Line5")}}, {line1}, true)), IsOk());
    // Tickets are counted per session: this 1 is the second session's own, unrelated to the first
    // session's 1.
    ASSERT_THAT(second.run(kReserveRoute, ticket(1)), HasCode(nQBSKW230::kStatusRouteResourcesInUse));
    int32_t code = 0;
    // A refused reservation still fills the reply: the number of conflicts, then the holder's
    // session address and its ticket. Here that is one conflict, address 0xA0 and ticket 2.
    ASSERT_EQ(second.reply->readU32(code), 1u);
    EXPECT_EQ(second.reply->readU64(code), 0xA0u);
    EXPECT_EQ(second.reply->readU32(code), 2u);

    // With reservations in mind it finds none, and says so in its result.
    ASSERT_THAT(second.run(kCalculateRoute, calculation({{vertex("Line5")}}, {line1})), IsOk());
    // Starts at a value other than the 0 expected, so the check shows that the reply was read.
    int32_t result = -1;
    EXPECT_THAT(possibilitiesIn(*second.reply, result), IsEmpty());
    EXPECT_EQ(result, 0);
}

TEST_F(InteropSupervisor, resetsATerminalThroughAHold)
{
    tSession session(kDigitizerId, 0x1000);
    ASSERT_THAT(session.run(kCalculateResetTerminal,
                            [&](tDelegatingControlParameterBlock& block, int32_t& code) {
                                block.writeU32(vertex("Line3"), code);
                                block.writeU32(2, code);
                            }),
                IsOk());
    int32_t code = 0;
    // The reset is answered with a ticket, which then goes through the same reserve and program
    // operations as a route.
    const uint32_t reset = session.reply->readU32(code);
    ASSERT_THAT(session.run(kReserveRoute, ticket(reset)), IsOk());
    ASSERT_THAT(session.run(kProgramRoute, ticket(reset)), IsOk());
    EXPECT_THAT(kernelService().resets(), ElementsAre(tTerminalReset{{kDigitizerId, vertex("Line3")}, true}));
}

TEST_F(InteropSupervisor, answersTheSessionOptions)
{
    // Set before the session exists and found through it afterwards, since the value belongs to
    // the device.
    setInteropDeviceValue(kGeneratorId, 7);
    tSession session(kGeneratorId, 0x1000);
    // Sends no request and allows 4 bytes, exactly the one word of the answer.
    ASSERT_THAT(session.run(kQueryInterconnectDevice, nullptr, 4), IsOk());
    int32_t code = 0;
    EXPECT_EQ(session.reply->readU32(code), 7u);
    // Checked before the operation as well, so that the later check proves the change.
    EXPECT_FALSE(interopVsynBusOwner(kGeneratorId));
    ASSERT_THAT(session.run(kSetVsynBusOwner, [](tDelegatingControlParameterBlock& block,
                                                 int32_t& written) { block.writeU8(1, written); }),
                IsOk());
    EXPECT_TRUE(interopVsynBusOwner(kGeneratorId));
}

TEST_F(InteropSupervisor, refusesRequestsThatDoNotHold)
{
    tSession session(kDigitizerId, 0x1000);
    // Writes bare words, so that a request can break off or contradict itself where calculation()
    // would always write a whole one.
    const auto raw = [](std::vector<uint32_t> words) {
        return [=](tDelegatingControlParameterBlock& block, int32_t& code) {
            for (const uint32_t word : words)
                block.writeU32(word, code);
        };
    };
    struct tCase
    {
        const char* what;
        uint32_t opcode;
        std::function<void(tDelegatingControlParameterBlock&, int32_t&)> request;
        int32_t code;
    };
    // In the first case one seed is announced but the request ends after its terminal. In the
    // second, 0xFFFFFFF0 seeds are announced with only one word to follow, so the count must be
    // held against the bytes present.
    const std::vector<tCase> cases{
        {"a request that ends early", kCalculateRoute, raw({1, line0}), nQBVOS::kStatusInvalidArgument},
        {"a count beyond the bytes", kCalculateRoute, raw({0xFFFFFFF0, 0}), nQBVOS::kStatusInvalidArgument},
        {"a destination the device lacks", kCalculateRoute, calculation({{line0}}, {5000}),
         nQBVOS::kStatusInvalidArgument},
        {"a seed at vertex 0", kCalculateRoute, calculation({{0}}, {start}), nQBVOS::kStatusInvalidArgument},
        {"no request", kCalculateRoute, nullptr, nQBVOS::kStatusNullPointer},
        {"a ticket never handed out", kProgramRoute, ticket(99), nQBVOS::kStatusInvalidArgument},
        {"an empty ticket container", kDestroyRoute, raw({}), nQBVOS::kStatusInvalidArgument},
        {"an opcode of nobody's", 0x1ff, ticket(1), nQBVOS::kStatusNotSupported},
    };
    // One session takes all the cases in turn, so each also shows that the refusals before it left
    // the session answering.
    for (const tCase& test : cases)
        EXPECT_THAT(session.run(test.opcode, test.request), HasCode(test.code)) << test.what;

    // The request that follows is valid, so the error can come only from the failure set here, and
    // it must arrive unchanged.
    interopSupervisorCalls().fail("control 0x100", -1234);
    EXPECT_THAT(session.run(kCalculateRoute, calculation({{line0}}, {start})), HasCode(-1234));
    // Five of the cases above are calculations and the forced failure is the sixth, so refused
    // calls are counted too, even the one without a request.
    EXPECT_EQ(interopSupervisorCalls().count("control 0x100"), 6u);
}

TEST_F(InteropSupervisor, releasesTheRoutesOfADeviceThatWentAway)
{
    tSession session(kDigitizerId, 0x1000);
    ASSERT_THAT(session.run(kCalculateRoute, calculation({{line0}}, {start})), IsOk());
    ASSERT_THAT(session.run(kReserveRoute, ticket(1)), IsOk());
    ASSERT_THAT(session.run(kProgramRoute, ticket(1)), IsOk());
    // The device goes while its route is programmed. The session must still be able to clear up:
    // unreserving and destroying succeed, and only a new calculation is refused.
    ASSERT_EQ(kernelService().removeDevice(kDigitizerId), 0);
    EXPECT_THAT(session.run(kUnreserveRoute, ticket(1)), IsOk());
    EXPECT_THAT(session.run(kDestroyRoute, ticket(1)), IsOk());
    EXPECT_THAT(session.run(kCalculateRoute, calculation({{line0}}, {start})),
                HasCode(nQBVOS::kStatusDriverDeviceGUIDNotFound));
}

TEST_F(InteropSupervisor, givesItsReservationsBackWhenItsRuntimeGoes)
{
    {
        tSession session(kDigitizerId, 0x1000);
        ASSERT_THAT(session.run(kCalculateRoute, calculation({{line0}}, {start})), IsOk());
        ASSERT_THAT(session.run(kReserveRoute, ticket(1)), IsOk());
        ASSERT_THAT(session.run(kProgramRoute, ticket(1)), IsOk());
        // Shows that there is something to give back; without it the checks after the block could
        // pass for nothing.
        EXPECT_EQ(kernelService().supervisedRoutes().size(), 1u);
    }
    // The block's end destroyed the runtime with the route still programmed, so both the
    // reservation and the closed switch had to be undone without a request.
    EXPECT_TRUE(kernelService().supervisedRoutes().empty());
    EXPECT_TRUE(kernelService().closedSwitches().empty());
}

} // namespace
} // namespace nQBSIM
