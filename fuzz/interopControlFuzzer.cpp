// Hands arbitrary control requests to the simulated coordinator-interop supervisor through a runtime, the way a plug-in
// session sends them, and the same bytes to both sides' readers of the control messages. The supervisor reads its
// requests from their bytes alone and this library reads them with its message classes: both must agree on every
// request, read or refused. Each exchange ends in a reply or an error; a reply that did not fit names a larger size,
// with which it then fits; what the supervisor replies, the library's messages read whole; and when the runtime is
// gone, the fabric holds nothing of its routes.
//
// The input is a run of requests: one byte picks the opcode (bit 7: no request block; bit 6: a first reply block of 4
// bytes instead of 4096), one byte gives the request's length (255: the rest of the input), then the request's bytes.

#include "fuzz/require.h"
#include "platform/runtime/controlParameterBlocks.h"
#include "platform/runtime/runtime.h"
#include "simulator/interop/interopMessages.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/zuna-interop/routing-adaptor/controlMessages.h"
#include "source/zuna-interop/routing-adaptor/tZunaInteropPrimitiveSettings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <vector>

using namespace nQBSKW230;
using namespace nQBSKW230::nZUNACONTROL;
using nQBTEV100::tDelegatingControlParameterBlock;
using nQBTEV100::tFixedSizeControlParameterBlock;
using nQBTEV100::tGrowableControlParameterBlock;
using nQBTEV100::tReconstructedControlParameterBlock;
using tBytes = std::vector<uint8_t>;

namespace {

constexpr const char* kSupervisorClass = "nQBSKW230::tZunaInteropPrimitiveSupervisor";
constexpr uint32_t kFirstReplySize = 4096;
constexpr uint32_t kSmallReplySize = 4;

using nFuzz::require;

/// A library message read from the bytes: its code, and with code 0 what it writes again.
template <class tMessage>
int32_t readMessage(tMessage& message, std::span<const uint8_t> bytes)
{
    tStatus2 status;
    tReconstructedControlParameterBlock block(bytes.data(), static_cast<uint32_t>(bytes.size()), status);
    require(!status.isError());
    int32_t code = 0;
    message.readExternal(block, code);
    return code;
}

template <class tMessage>
tBytes written(const tMessage& message)
{
    tStatus2 status;
    tGrowableControlParameterBlock block(16, status);
    int32_t code = 0;
    message.writeExternal(block, code);
    require(code == 0 && !status.isError());
    const uint8_t* data = block.getBufferPtr();
    return data ? tBytes(data, data + block.getBufferSize()) : tBytes();
}

/// The lists that a message's reading fills.
struct tLists
{
    tNoThrowVector<tRouteSeed> seeds;
    tNoThrowVector<uint32_t> indexes;
    tNoThrowVector<tRoutePossibility> possibilities;
    tNoThrowVector<tSessionTicket> conflicts;
};

/// A message that reads whole writes what it read, and reads the same from that again: writing and reading are one
/// form. Anything else ends short or without memory.
template <class tMessage, class tAttach>
void checkReadsAsItWrites(std::span<const uint8_t> bytes, tAttach&& attach)
{
    tLists lists;
    tMessage message;
    attach(message, lists);
    const int32_t code = readMessage(message, bytes);
    require(code == 0 || code == kStatusEndOfData || code == kStatusMemoryFull);
    if (code != 0)
        return;
    const tBytes once = written(message);
    tLists listsAgain;
    tMessage again;
    attach(again, listsAgain);
    require(readMessage(again, once) == 0 && written(again) == once);
}

void checkLibraryReaders(std::span<const uint8_t> bytes)
{
    checkReadsAsItWrites<tCalculateRouteInput>(bytes, [](tCalculateRouteInput& m, tLists& lists) {
        m.seeds = &lists.seeds;
        m.destinations = &lists.indexes;
    });
    checkReadsAsItWrites<tCalculateRouteOutput>(
        bytes, [](tCalculateRouteOutput& m, tLists& lists) { m.possibilities = &lists.possibilities; });
    checkReadsAsItWrites<tGetTerminalList>(bytes,
                                           [](tGetTerminalList& m, tLists& lists) { m.terminals = &lists.indexes; });
    checkReadsAsItWrites<tReserveRouteOutput>(
        bytes, [](tReserveRouteOutput& m, tLists& lists) { m.conflicts = &lists.conflicts; });
    checkReadsAsItWrites<tTicketContainer>(bytes, [](tTicketContainer&, tLists&) {});
    checkReadsAsItWrites<tBoolContainer>(bytes, [](tBoolContainer&, tLists&) {});
    checkReadsAsItWrites<tCalculateResetInput>(bytes, [](tCalculateResetInput&, tLists&) {});
}

/// The supervisor's readers and this library's agree on whether a request is all there, and on what it says.
void checkBothSidesAgree(std::span<const uint8_t> bytes)
{
    tNoThrowVector<tRouteSeed> seeds;
    tNoThrowVector<uint32_t> destinations;
    tCalculateRouteInput ours;
    ours.seeds = &seeds;
    ours.destinations = &destinations;
    const int32_t ourCode = readMessage(ours, bytes);
    nQBSIM::nInterop::tCalculateRouteInput theirs;
    const int32_t theirCode = nQBSIM::nInterop::readCalculateRouteInput(bytes, theirs);
    if (ourCode == kStatusMemoryFull || theirCode == kStatusMemoryFull)
        return;
    require((ourCode == 0) == (theirCode == 0));
    if (ourCode == 0) {
        require(theirs.seeds.size() == seeds.size() && theirs.destinations.size() == destinations.size());
        for (size_t i = 0; i < seeds.size(); ++i) {
            const nQBSIM::nInterop::tSeed& seed = theirs.seeds[i];
            require(seed.terminal == seeds[i].terminal && seed.cost == seeds[i].cost &&
                    seed.inversionNeeded == (seeds[i].inversionNeeded != 0) &&
                    seed.passthroughGroup == seeds[i].passthroughGroup.view());
        }
        for (size_t i = 0; i < destinations.size(); ++i)
            require(theirs.destinations[i] == destinations[i]);
        require(theirs.calculateIgnoresReservations == ours.calculateIgnoresReservations &&
                theirs.forceUnprogramAtCleanup == ours.forceUnprogramAtCleanup &&
                std::memcmp(&theirs.runtimeGuid, &ours.runtimeGuid.value(), sizeof theirs.runtimeGuid) == 0);
    }

    tTicketContainer ticket;
    uint32_t theirTicket = 0;
    const int32_t ticketCode = readMessage(ticket, bytes);
    require((ticketCode == 0) == (nQBSIM::nInterop::readTicket(bytes, theirTicket) == 0));
    require(ticketCode != 0 || ticket.ticket == theirTicket);

    tBoolContainer flag;
    bool theirFlag = false;
    const int32_t flagCode = readMessage(flag, bytes);
    require((flagCode == 0) == (nQBSIM::nInterop::readBool(bytes, theirFlag) == 0));
    require(flagCode != 0 || flag.value == theirFlag);

    tCalculateResetInput reset;
    uint32_t terminal = 0;
    uint32_t type = 0;
    const int32_t resetCode = readMessage(reset, bytes);
    require((resetCode == 0) == (nQBSIM::nInterop::readResetInput(bytes, terminal, type) == 0));
    require(resetCode != 0 || (reset.terminalIndex == terminal && reset.typeOfReset == type));
}

/// One session's runtime with its one interop primitive, reserved and committed, as the plug-in makes it.
class tSessionRuntime
{
public:
    tSessionRuntime()
    {
        tStatus2 status;
        runtime_ = nQBTEV110::tRuntimeFactory::createRuntime(status);
        require(runtime_ != nullptr);
        tZunaInteropPrimitiveSettings settings;
        settings.device = tGUID(nQBSIM::kDigitizerId);
        settings.sessionAddress = 0x1000;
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
        require(!status.isError());
    }
    tSessionRuntime(const tSessionRuntime&) = delete;
    ~tSessionRuntime()
    {
        tStatus2 status;
        runtime_->uncommit(status);
        runtime_->unreserve(status);
        nQBTEV110::tRuntimeFactory::destroyRuntime(runtime_, status);
    }

    /// One control operation with the session's reply-size retry; the reply is left in `reply`.
    int32_t exchange(uint32_t opcode, tDelegatingControlParameterBlock* request, uint32_t firstReplySize)
    {
        uint32_t capacity = firstReplySize;
        for (int attempt = 0;; ++attempt) {
            tStatus2 status;
            reply = std::make_unique<tFixedSizeControlParameterBlock>(capacity, status);
            runtime_->control({primitive_, opcode}, request, reply.get(), status);
            if (status.code() != kStatusEndOfData || attempt > 0)
                return status.code();
            // The block names the size that the reply needs, which must be larger, and is then enough.
            int32_t code = 0;
            const uint32_t needed = reply->readU32(code);
            require(code == 0 && needed > capacity);
            capacity = needed;
        }
    }

    std::unique_ptr<tFixedSizeControlParameterBlock> reply;

private:
    nQBTEV110::iRuntime* runtime_ = nullptr;
    uint32_t primitive_ = 0;
};

/// What the supervisor replied, read by the library's messages as the session reads them.
void checkReply(uint32_t opcode, std::span<const uint8_t> request, tDelegatingControlParameterBlock& reply,
                std::set<uint32_t>& tickets)
{
    const auto readWhole = [&](auto& message) {
        int32_t code = 0;
        reply.rewind();
        message.readExternal(reply, code);
        require(code == 0);
    };
    switch (opcode) {
    case kCalculateRoute: {
        tNoThrowVector<tRouteSeed> seeds;
        tNoThrowVector<uint32_t> destinations;
        tCalculateRouteInput input;
        input.seeds = &seeds;
        input.destinations = &destinations;
        require(readMessage(input, request) == 0);
        tNoThrowVector<tRoutePossibility> possibilities;
        tCalculateRouteOutput output;
        output.possibilities = &possibilities;
        readWhole(output);
        require(possibilities.size() <= destinations.size());
        for (const tRoutePossibility& p : possibilities) {
            require(p.indexOfStartingSeed >= 0 && static_cast<uint64_t>(p.indexOfStartingSeed) < seeds.size());
            require(std::find(destinations.begin(), destinations.end(), p.destinationTerminalIndex) !=
                    destinations.end());
            require(tickets.insert(p.ticket).second);
        }
        break;
    }
    case kRouteTerminalPath: {
        tNoThrowVector<uint32_t> terminals;
        tGetTerminalList list;
        list.terminals = &terminals;
        readWhole(list);
        require(!terminals.empty());
        break;
    }
    case kCalculateResetTerminal: {
        tTicketContainer ticket;
        readWhole(ticket);
        require(tickets.insert(ticket.ticket).second);
        break;
    }
    case kQueryInterconnectDevice: {
        int32_t code = 0;
        reply.rewind();
        reply.readU32(code);
        require(code == 0);
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = qbsim_installSampleMachine() == 0;
    require(installed);
    {
        tSessionRuntime session;
        std::set<uint32_t> tickets;
        size_t at = 0;
        while (at < size) {
            const uint8_t picked = data[at++];
            const uint32_t opcode = kCalculateRoute + (picked & 0x3F) % 12; // one beyond the last is unknown
            const uint8_t length = at < size ? data[at++] : 0;
            const size_t taken = length == 255 ? size - at : std::min<size_t>(length, size - at);
            const std::span<const uint8_t> bytes(data + at, taken);
            at += taken;

            checkLibraryReaders(bytes);
            checkBothSidesAgree(bytes);

            tStatus2 status;
            tReconstructedControlParameterBlock request(bytes.data(), static_cast<uint32_t>(bytes.size()), status);
            require(!status.isError());
            const bool withRequest = (picked & 0x80) == 0;
            const int32_t code = session.exchange(opcode, withRequest ? &request : nullptr,
                                                  (picked & 0x40) ? kSmallReplySize : kFirstReplySize);
            require(code <= 0);
            if (code == 0)
                checkReply(opcode, bytes, *session.reply, tickets);
        }
    }
    // The runtime's supervisor gave back what its routes held.
    require(nQBSIM::kernelService().supervisedRoutes().empty());
    require(nQBSIM::kernelService().closedSwitches().empty());
    return 0;
}
