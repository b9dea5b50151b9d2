// The simulator's own reading and writing of the control messages that a plug-in session exchanges with its
// coordinator-interop supervisor, and of that supervisor's settings. Requests are read from their bytes with every
// count checked against what remains; replies are written item by item into the reply block, whose encoding (numbers
// least significant byte first, a string as its U32 length and its bytes) both sides share.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/runtime/controlParameterBlocks.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nQBSIM::nInterop {

using nQBLYX100::tPlainGUID;

/// The operations of the session, by their control opcodes.
enum tOpcode : uint32_t
{
    kCalculateRoute = 0x100,
    kDestroyRoute = 0x101,
    kReserveRoute = 0x102,
    kProgramRoute = 0x103,
    kUnreserveRoute = 0x104,
    kUnprogramRoute = 0x105,
    kRouteTerminalPath = 0x106,
    kSetVsynBusOwner = 0x107,
    kBeginExceptionalDestruction = 0x108,
    kQueryInterconnectDevice = 0x109,
    kCalculateResetTerminal = 0x10a,
};

/// Reads little-endian items from a request's bytes. The first item that is not all there marks the reader as
/// overrun; from then on every read gives 0 or empty, so that a caller tests once at the end.
class tMessageReader
{
public:
    explicit tMessageReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t readU8();
    uint32_t readU32();
    uint64_t readU64();
    std::string readString();
    tPlainGUID readGuid();

    /// Whether `count` items of at least `itemSize` bytes each can still be there; a false answer overruns.
    bool canHold(uint64_t count, size_t itemSize);

    bool overrun() const { return overrun_; }
    size_t remaining() const { return bytes_.size() - position_; }

private:
    const uint8_t* take(size_t count);

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    bool overrun_ = false;
};

struct tSeed
{
    uint32_t terminal = 0;
    uint32_t cost = 0;
    bool inversionNeeded = false;
    std::string passthroughGroup;
};

struct tCalculateRouteInput
{
    std::vector<tSeed> seeds;
    std::vector<uint32_t> destinations;
    bool calculateIgnoresReservations = false;
    bool forceUnprogramAtCleanup = false;
    tPlainGUID runtimeGuid{};
};

struct tPossibility
{
    uint32_t ticket = 0;
    uint32_t destination = 0;
    uint32_t cost = 0;
    int32_t indexOfStartingSeed = -1;
    bool inversionNeeded = false;
    std::string passthroughGroup;
};

struct tSessionTicket
{
    uint64_t sessionId = 0;
    uint32_t ticket = 0;
};

/// What the supervisor's settings say: the session's primitive, its device and the session object's address.
struct tInteropSettings
{
    uint32_t primitiveID = 0;
    tPlainGUID device{};
    uint64_t sessionAddress = 0;
};

/// Each reads one message and returns a status code: kStatusInvalidArgument for bytes that end before the message
/// does or whose counts cannot be there. After a failure the output is as it was.
int32_t readCalculateRouteInput(std::span<const uint8_t> bytes, tCalculateRouteInput& input);
int32_t readTicket(std::span<const uint8_t> bytes, uint32_t& ticket);
int32_t readBool(std::span<const uint8_t> bytes, bool& value);
int32_t readResetInput(std::span<const uint8_t> bytes, uint32_t& terminal, uint32_t& typeOfReset);
int32_t readInteropSettings(std::span<const uint8_t> bytes, tInteropSettings& settings);

/// Each writes one reply into the block; the block's code says whether it fitted.
void writeCalculateRouteOutput(nQBTEV100::tDelegatingControlParameterBlock& reply,
                               const std::vector<tPossibility>& possibilities, int32_t result, int32_t& code);
void writeTicket(nQBTEV100::tDelegatingControlParameterBlock& reply, uint32_t ticket, int32_t& code);
void writeTerminalList(nQBTEV100::tDelegatingControlParameterBlock& reply, const std::vector<uint32_t>& terminals,
                       int32_t& code);
void writeConflicts(nQBTEV100::tDelegatingControlParameterBlock& reply, const std::vector<tSessionTicket>& conflicts,
                    int32_t& code);

/// The bytes that a request block holds.
std::span<const uint8_t> bytesOf(const nQBTEV100::tDelegatingControlParameterBlock& block);

} // namespace nQBSIM::nInterop
