// The control messages' serialised forms and their registrations by class name.

#include "source/zuna-interop/routing-adaptor/controlMessages.h"

#include <algorithm>

namespace nQBSKW230::nZUNACONTROL {

namespace {

// Writes and reads the messages between a plug-in session and its supervisor, and registers their
// classes. Each readExternal takes the fields in exactly the order and widths in which
// writeExternal puts them, so the two must change together, and the peer with them. Lists travel
// as a U32 count followed by their elements, and the caller must attach its vectors before either
// call. Reading goes through readWhole, with a code that the nested reads share.
const tClassRegistration<tCalculateRouteInput> calculateRouteInputClass;
const tClassRegistration<tCalculateRouteOutput> calculateRouteOutputClass;
const tClassRegistration<tTicketContainer> ticketContainerClass;
const tClassRegistration<tGetTerminalList> getTerminalListClass;
const tClassRegistration<tReserveRouteOutput> reserveRouteOutputClass;
const tClassRegistration<tBoolContainer> boolContainerClass;
const tClassRegistration<tCalculateResetInput> calculateResetInputClass;

/// A count comes from the peer, so it reserves no more than this up front; the list grows past it only by elements
/// that the data really holds, since reading stops at its end.
constexpr uint64_t kMostReservedUpFront = 256;

/// False, with kStatusNullPointer, when the message has no list attached.
template <class T>
bool attached(const T* list, int32_t& status)
{
    if (!list)
        setError(status, kStatusNullPointer);
    return list != nullptr;
}

/// Reads a count and then up to that many elements with `readOne(element, code)`, appending each one that was read
/// whole. Stops at the first code, the end of the data included.
template <class T, class tReadOne>
void readList(iObjectReader& reader, tNoThrowVector<T>& list, int32_t& code, tReadOne&& readOne)
{
    const uint32_t count = reader.readU32(code);
    if (code != 0)
        return;
    // Elements already in the list stay and new ones are added behind them. A count of 10 reserves
    // room for 10 more, a count of 4,000,000,000 for only 256 more.
    list.reserve(list.size() + std::min<uint64_t>(count, kMostReservedUpFront), code);
    for (uint32_t i = 0; i < count && code == 0; ++i) {
        T element;
        // With a count of 3 and data that ends inside the third element, the first two are kept,
        // the third is dropped and the code reports the end.
        readOne(element, code);
        // A failed insertion also sets the code, which ends the loop.
        if (code == 0)
            list.insert(list.end(), element, code);
    }
}

void readText(iObjectReader& reader, tNoThrowString& into, int32_t& code)
{
    // The target is assigned only after a successful read, so a failed one leaves its old text.
    const std::string text = reader.readString(code);
    if (code == 0)
        into.assign(text.data(), text.size(), code);
}

/// A list too long for its U32 count cannot be written truthfully.
template <class T>
bool countFits(const tNoThrowVector<T>& list, int32_t& status)
{
    // Without this, a list of 4,294,967,296 elements would be cast to a count of 0 and the reader
    // would take the elements for the next fields.
    if (list.size() > UINT32_MAX)
        setError(status, kStatusInvalidArgument);
    return list.size() <= UINT32_MAX;
}

} // namespace

void tCalculateRouteInput::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    // The order matters: attached must pass before countFits dereferences the list. All the checks
    // come before the first write, so a refused message puts out no bytes.
    if (isError(status) || !attached(seeds, status) || !attached(destinations, status) || !countFits(*seeds, status) ||
        !countFits(*destinations, status))
        return;
    writer.writeU32(static_cast<uint32_t>(seeds->size()), status);
    for (const tRouteSeed& seed : *seeds) {
        writer.writeU32(seed.terminal, status);
        writer.writeU32(seed.cost, status);
        // The inversion flag travels as a U32, while the two flags after the lists are U8; the
        // reader relies on both widths.
        writer.writeU32(seed.inversionNeeded ? 1 : 0, status);
        writer.writeString(seed.passthroughGroup.view(), status);
    }
    writer.writeU32(static_cast<uint32_t>(destinations->size()), status);
    for (uint32_t destination : *destinations)
        writer.writeU32(destination, status);
    writer.writeU8(calculateIgnoresReservations ? 1 : 0, status);
    writer.writeU8(forceUnprogramAtCleanup ? 1 : 0, status);
    runtimeGuid.writeExternal(writer, status);
}

void tCalculateRouteInput::readExternal(iObjectReader& reader, int32_t& status)
{
    // Reading needs the lists too, since it fills the caller's vectors in place.
    if (isError(status) || !attached(seeds, status) || !attached(destinations, status))
        return;
    readWhole(status, [&](int32_t& code) {
        readList(reader, *seeds, code, [&](tRouteSeed& seed, int32_t& item) {
            seed.terminal = reader.readU32(item);
            seed.cost = reader.readU32(item);
            seed.inversionNeeded = reader.readU32(item) != 0;
            readText(reader, seed.passthroughGroup, item);
        });
        // Runs even when the seeds failed: the code is carried over, so readList returns before it
        // adds a destination.
        readList(reader, *destinations, code,
                 [&](uint32_t& destination, int32_t& item) { destination = reader.readU32(item); });
        // Keeps the flags and the GUID at their earlier values when a list could not be read.
        if (code != 0)
            return;
        // From here on fields are assigned as they are read, so when the data ends among them some
        // may already have changed; the caller must check the status before using them.
        calculateIgnoresReservations = reader.readU8(code) != 0;
        forceUnprogramAtCleanup = reader.readU8(code) != 0;
        runtimeGuid.readExternal(reader, code);
    });
}

void tCalculateRouteOutput::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    if (isError(status) || !attached(possibilities, status) || !countFits(*possibilities, status))
        return;
    writer.writeU32(static_cast<uint32_t>(possibilities->size()), status);
    for (const tRoutePossibility& p : *possibilities) {
        writer.writeU32(p.ticket, status);
        writer.writeU32(p.destinationTerminalIndex, status);
        writer.writeU32(p.cost, status);
        // Signed, unlike the other numbers of a possibility, so the reader must use readI32 to
        // keep a negative index.
        writer.writeI32(p.indexOfStartingSeed, status);
        writer.writeU32(p.inversionNeeded ? 1 : 0, status);
        writer.writeString(p.passthroughGroup.view(), status);
    }
    // Comes after the list, so a reader reaches it only by consuming every element that the count
    // announced.
    writer.writeI32(result, status);
}

void tCalculateRouteOutput::readExternal(iObjectReader& reader, int32_t& status)
{
    if (isError(status) || !attached(possibilities, status))
        return;
    readWhole(status, [&](int32_t& code) {
        readList(reader, *possibilities, code, [&](tRoutePossibility& p, int32_t& item) {
            p.ticket = reader.readU32(item);
            p.destinationTerminalIndex = reader.readU32(item);
            p.cost = reader.readU32(item);
            p.indexOfStartingSeed = reader.readI32(item);
            p.inversionNeeded = reader.readU32(item) != 0;
            readText(reader, p.passthroughGroup, item);
        });
        // After a failed list the result keeps the value it had before the read.
        if (code == 0)
            result = reader.readI32(code);
    });
}

void tTicketContainer::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    // With no list to check, the incoming status goes straight to the writer.
    writer.writeU32(ticket, status);
}

void tTicketContainer::readExternal(iObjectReader& reader, int32_t& status)
{
    // The ticket is overwritten even when the read fails, so it means something only under a good
    // status.
    readWhole(status, [&](int32_t& code) { ticket = reader.readU32(code); });
}

void tGetTerminalList::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    if (isError(status) || !attached(terminals, status) || !countFits(*terminals, status))
        return;
    // An empty list is valid and is written as the count 0 alone.
    writer.writeU32(static_cast<uint32_t>(terminals->size()), status);
    for (uint32_t terminal : *terminals)
        writer.writeU32(terminal, status);
}

void tGetTerminalList::readExternal(iObjectReader& reader, int32_t& status)
{
    if (isError(status) || !attached(terminals, status))
        return;
    readWhole(status, [&](int32_t& code) {
        // Reading 3 terminals into a vector that already holds 2 leaves 5; a caller that wants
        // only the reply attaches an empty one.
        readList(reader, *terminals, code, [&](uint32_t& terminal, int32_t& item) { terminal = reader.readU32(item); });
    });
}

void tReserveRouteOutput::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    if (isError(status) || !attached(conflicts, status) || !countFits(*conflicts, status))
        return;
    writer.writeU32(static_cast<uint32_t>(conflicts->size()), status);
    for (const tSessionTicket& conflict : *conflicts) {
        // The U64 session comes before the U32 ticket in each conflict; swapping them would shift
        // every later element for the reader.
        writer.writeU64(conflict.sessionId, status);
        writer.writeU32(conflict.ticket, status);
    }
}

void tReserveRouteOutput::readExternal(iObjectReader& reader, int32_t& status)
{
    if (isError(status) || !attached(conflicts, status))
        return;
    readWhole(status, [&](int32_t& code) {
        readList(reader, *conflicts, code, [&](tSessionTicket& conflict, int32_t& item) {
            conflict.sessionId = reader.readU64(item);
            conflict.ticket = reader.readU32(item);
        });
    });
}

void tBoolContainer::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    writer.writeU8(value ? 1 : 0, status);
}

void tBoolContainer::readExternal(iObjectReader& reader, int32_t& status)
{
    // Every nonzero byte reads as true, so a received 2 would be written again as 1.
    readWhole(status, [&](int32_t& code) { value = reader.readU8(code) != 0; });
}

void tCalculateResetInput::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    writer.writeU32(terminalIndex, status);
    writer.writeU32(typeOfReset, status);
}

void tCalculateResetInput::readExternal(iObjectReader& reader, int32_t& status)
{
    readWhole(status, [&](int32_t& code) {
        // Both reads share one code: if the data ends after the first, terminalIndex has already
        // changed although the message is reported as failed.
        terminalIndex = reader.readU32(code);
        typeOfReset = reader.readU32(code);
    });
}

} // namespace nQBSKW230::nZUNACONTROL
