// The control messages of the coordinator-interop supervisor, read and written from their wire form alone.

#include "simulator/interop/interopMessages.h"

#include "platform/vos/status.h"

#include <cstring>
#include <tuple>

namespace nQBSIM::nInterop {
namespace {

using nQBVOS::kStatusInvalidArgument;

// The least that one element of each list takes: its fixed fields and an empty string's length.
constexpr size_t kSeedSize = 4 + 4 + 4 + 4;
constexpr size_t kIndexSize = 4;

/// Runs `read` on a reader over the bytes, and commits its result only when every item was there. Bytes after the
/// message are not looked at.
template <class tResult, class tRead>
int32_t readWhole(std::span<const uint8_t> bytes, tResult& out, tRead&& read)
{
    return nQBVOS::catchMemoryFull(
        [&] {
            tMessageReader reader(bytes);
            tResult result = read(reader);
            // One test is enough, because an overrun stays set. Until it has passed, `out` is
            // untouched, also when memory runs out inside `read`.
            if (reader.overrun())
                return kStatusInvalidArgument;
            out = std::move(result);
            return 0;
        },
        [] { return nQBVOS::kStatusMemoryFull; });
}

} // namespace

// The only place that moves the position. A failed take leaves it alone but blocks all later ones:
// with 3 bytes left, a failed readU32 is not followed by a readU8 that gets the first of them.
// Comparing with what remains avoids a sum that could overflow.
const uint8_t* tMessageReader::take(size_t count)
{
    if (overrun_ || remaining() < count) {
        overrun_ = true;
        return nullptr;
    }
    const uint8_t* taken = bytes_.data() + position_;
    position_ += count;
    return taken;
}

uint8_t tMessageReader::readU8()
{
    const uint8_t* byte = take(1);
    return byte ? *byte : 0;
}

uint32_t tMessageReader::readU32()
{
    const uint8_t* bytes = take(4);
    if (!bytes)
        return 0;
    // Put together by value, so the host's byte order and the alignment do not matter: 01 02 00 00
    // gives 513. The casts come before the shifts, as a byte would otherwise be shifted as a
    // signed int.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint64_t tMessageReader::readU64()
{
    // The low half needs a statement of its own, since the two reads in one expression could run
    // in either order.
    const uint64_t low = readU32();
    return low | uint64_t(readU32()) << 32;
}

std::string tMessageReader::readString()
{
    const uint32_t length = readU32();
    // The length is checked before a string is made, so a length of 4 billion with 10 bytes left
    // costs no allocation.
    const uint8_t* text = canHold(length, 1) ? take(length) : nullptr;
    return text ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
}

tPlainGUID tMessageReader::readGuid()
{
    tPlainGUID guid;
    guid.data1 = readU32();
    // One read per statement: the operands of one expression may be read in either order.
    const auto readU16 = [this] {
        const uint32_t low = readU8();
        return static_cast<uint16_t>(low | uint32_t(readU8()) << 8);
    };
    guid.data2 = readU16();
    guid.data3 = readU16();
    if (const uint8_t* rest = take(guid.data4.size()))
        std::memcpy(guid.data4.data(), rest, guid.data4.size());
    // A GUID that was cut short comes back empty rather than half filled.
    return overrun_ ? tPlainGUID() : guid;
}

bool tMessageReader::canHold(uint64_t count, size_t itemSize)
{
    // Divides rather than multiplies, so a huge count cannot overflow; itemSize must not be 0.
    // With 40 bytes left and items of 16, a count of 2 passes and 3 fails. Passing is no promise
    // that the items are complete, as their strings may be longer.
    if (!overrun_ && count <= remaining() / itemSize)
        return true;
    overrun_ = true;
    return false;
}

int32_t readCalculateRouteInput(std::span<const uint8_t> bytes, tCalculateRouteInput& input)
{
    return readWhole(bytes, input, [](tMessageReader& reader) {
        tCalculateRouteInput read;
        const uint32_t seeds = reader.readU32();
        // Must come before the resize, which would otherwise allocate whatever the count says.
        // After a refusal the reads below give 0 and readWhole drops the result. The reads follow
        // the wire order and cannot be rearranged.
        if (reader.canHold(seeds, kSeedSize)) {
            read.seeds.resize(seeds);
            for (tSeed& seed : read.seeds) {
                seed.terminal = reader.readU32();
                seed.cost = reader.readU32();
                seed.inversionNeeded = reader.readU32() != 0;
                seed.passthroughGroup = reader.readString();
            }
        }
        const uint32_t destinations = reader.readU32();
        if (reader.canHold(destinations, kIndexSize)) {
            read.destinations.resize(destinations);
            for (uint32_t& destination : read.destinations)
                destination = reader.readU32();
        }
        read.calculateIgnoresReservations = reader.readU8() != 0;
        read.forceUnprogramAtCleanup = reader.readU8() != 0;
        read.runtimeGuid = reader.readGuid();
        return read;
    });
}

int32_t readTicket(std::span<const uint8_t> bytes, uint32_t& ticket)
{
    return readWhole(bytes, ticket, [](tMessageReader& reader) { return reader.readU32(); });
}

int32_t readBool(std::span<const uint8_t> bytes, bool& value)
{
    return readWhole(bytes, value, [](tMessageReader& reader) { return reader.readU8() != 0; });
}

int32_t readResetInput(std::span<const uint8_t> bytes, uint32_t& terminal, uint32_t& typeOfReset)
{
    // Both values go through one local pair, so that a message with only the first leaves both
    // outputs unchanged.
    std::pair<uint32_t, uint32_t> read;
    const int32_t code = readWhole(bytes, read, [](tMessageReader& reader) {
        const uint32_t index = reader.readU32();
        return std::pair{index, reader.readU32()};
    });
    if (code == 0)
        std::tie(terminal, typeOfReset) = read;
    return code;
}

int32_t readInteropSettings(std::span<const uint8_t> bytes, tInteropSettings& settings)
{
    return readWhole(bytes, settings, [](tMessageReader& reader) {
        tInteropSettings read;
        read.primitiveID = reader.readU32();
        read.device = reader.readGuid();
        read.sessionAddress = reader.readU64();
        return read;
    });
}

void writeCalculateRouteOutput(nQBTEV100::tDelegatingControlParameterBlock& reply,
                               const std::vector<tPossibility>& possibilities, int32_t result, int32_t& code)
{
    // The count goes first, so a reader can size its list. `result` follows the last possibility,
    // so an empty list is written as 0 and then the result.
    reply.writeU32(static_cast<uint32_t>(possibilities.size()), code);
    for (const tPossibility& possibility : possibilities) {
        reply.writeU32(possibility.ticket, code);
        reply.writeU32(possibility.destination, code);
        reply.writeU32(possibility.cost, code);
        reply.writeI32(possibility.indexOfStartingSeed, code);
        // Four bytes wide, like the same flag of a seed in the request.
        reply.writeU32(possibility.inversionNeeded ? 1 : 0, code);
        reply.writeString(possibility.passthroughGroup, code);
    }
    reply.writeI32(result, code);
}

void writeTicket(nQBTEV100::tDelegatingControlParameterBlock& reply, uint32_t ticket, int32_t& code)
{
    reply.writeU32(ticket, code);
}

void writeTerminalList(nQBTEV100::tDelegatingControlParameterBlock& reply, const std::vector<uint32_t>& terminals,
                       int32_t& code)
{
    reply.writeU32(static_cast<uint32_t>(terminals.size()), code);
    for (const uint32_t terminal : terminals)
        reply.writeU32(terminal, code);
}

void writeConflicts(nQBTEV100::tDelegatingControlParameterBlock& reply, const std::vector<tSessionTicket>& conflicts,
                    int32_t& code)
{
    reply.writeU32(static_cast<uint32_t>(conflicts.size()), code);
    for (const tSessionTicket& conflict : conflicts) {
        // The session's id comes before the ticket, 12 bytes for each conflict.
        reply.writeU64(conflict.sessionId, code);
        reply.writeU32(conflict.ticket, code);
    }
}

std::span<const uint8_t> bytesOf(const nQBTEV100::tDelegatingControlParameterBlock& block)
{
    const uint8_t* data = block.getBufferPtr();
    // The span is a view, valid only while the block keeps its buffer. Without a buffer it is
    // empty, which the readers answer with kStatusInvalidArgument.
    return data ? std::span<const uint8_t>(data, block.getBufferSize()) : std::span<const uint8_t>();
}

} // namespace nQBSIM::nInterop
