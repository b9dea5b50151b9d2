// The control messages' serialised forms, byte for byte, and their readers on short and lying replies.

#include "source/zuna-interop/routing-adaptor/controlMessages.h"

#include "platform/runtime/controlParameterBlocks.h"
#include "source/zuna-interop/routing-adaptor/tZunaInteropPrimitiveSettings.h"

#include <gmock/gmock.h>

#include <initializer_list>
#include <string_view>

namespace nQBSKW230::nZUNACONTROL {
namespace {

using nQBTEV100::tGrowableControlParameterBlock;
using nQBTEV100::tReconstructedControlParameterBlock;
using tBytes = std::vector<uint8_t>;

/// Little-endian bytes, the way the blocks lay values out.
struct tForm
{
    // Filled by chained calls, each of which appends and returns the form itself, so that an
    // expected message reads as one expression ending in this member.
    tBytes bytes;

    tForm& u8(uint8_t v) { return bytes.push_back(v), *this; }
    tForm& u32(uint32_t v)
    {
        // Lowest byte first: 0x01020304 becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The low half goes first, so 0x100000001 is written as two 32-bit ones.
    tForm& u64(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
    // A 32-bit length and then the characters, with no terminator; an empty text is four zero
    // bytes.
    tForm& text(std::string_view s)
    {
        u32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    /// The all-zero GUID, or one whose first number is `first`.
    tForm& guid(uint32_t first = 0)
    {
        // The second number covers the two 16-bit fields of the GUID, which stay zero here; with
        // the eight bytes below that makes 16.
        u32(first).u32(0);
        for (int i = 0; i < 8; ++i)
            u8(0);
        return *this;
    }
};

// Serialises a message into a fresh block and copies the bytes out before the block goes. The code
// works both ways: an error put in shows whether the writer holds back, and what the writer
// reports comes out.
template <class tMessage>
tBytes written(const tMessage& message, int32_t& code)
{
    tStatus2 status;
    tGrowableControlParameterBlock block(4, status);
    message.writeExternal(block, code);
    return tBytes(block.getBufferPtr(), block.getBufferPtr() + block.getBufferSize());
}

// For messages that must succeed: starts from a clear code and expects it to stay clear.
template <class tMessage>
tBytes written(const tMessage& message)
{
    int32_t code = 0;
    tBytes bytes = written(message, code);
    EXPECT_EQ(code, 0);
    return bytes;
}

// Parses the bytes into the message and returns the resulting code. The last argument is the code
// the reader finds on entry, which lets a test start from a warning or an error.
template <class tMessage>
int32_t readFrom(tMessage& message, const tBytes& bytes, int32_t code = 0)
{
    tStatus2 status;
    tReconstructedControlParameterBlock block(bytes.data(), static_cast<uint32_t>(bytes.size()), status);
    message.readExternal(block, code);
    return code;
}

void addSeed(tNoThrowVector<tRouteSeed>& seeds, uint32_t terminal, uint32_t cost, bool inversion,
             std::string_view group, std::string_view token)
{
    int32_t code = 0;
    // The vector reports failure through the code instead of throwing, and returns the place of
    // the new element. The pointer is used only until the next insert, which may move the
    // elements.
    tRouteSeed* s = seeds.insert(seeds.end(), tRouteSeed(), code);
    s->terminal = terminal;
    s->cost = cost;
    s->inversionNeeded = inversion;
    s->passthroughGroup.assign(group.data(), group.size(), code);
    s->srcDeviceToken.assign(token.data(), token.size(), code);
    // One check covers the insert and both assignments, since they share the code.
    ASSERT_EQ(code, 0);
}

TEST(ControlMessages, CalculateRouteInputCarriesSeedsDestinationsOptionsAndGuid)
{
    tNoThrowVector<tRouteSeed> seeds;
    tNoThrowVector<uint32_t> destinations;
    int32_t code = 0;
    // The two seeds differ in each field, so that a field written in the wrong place or taken from
    // the wrong seed shows in the bytes.
    addSeed(seeds, 3, 7, true, "grp", "token");
    addSeed(seeds, 4, 0xFFFFFFFF, false, "", "");
    destinations.insert(destinations.end(), 9, code);
    tCalculateRouteInput input;
    input.seeds = &seeds;
    input.destinations = &destinations;
    // The second of the two flag bytes; the first keeps its default and is expected as 0.
    input.forceUnprogramAtCleanup = true;
    input.runtimeGuid = tGUID(tPlainGUID{0x01020304, 0, 0, {}});
    // The device token stays with the plug-in: it is not in the form.
    const tBytes expected = tForm()
                                .u32(2)
                                .u32(3)
                                .u32(7)
                                .u32(1)
                                .text("grp")
                                .u32(4)
                                .u32(0xFFFFFFFF)
                                .u32(0)
                                .text("")
                                .u32(1)
                                .u32(9)
                                .u8(0)
                                .u8(1)
                                .guid(0x01020304)
                                .bytes;
    // The form is 65 bytes long: 4 for the seed count, 19 and 16 for the seeds, 8 for the
    // destination count and its one entry, 2 for the flags and 16 for the GUID. A seed's inversion
    // takes four bytes, while each flag takes one.
    EXPECT_EQ(written(input), expected);
}

TEST(ControlMessages, CalculateRouteInputWithoutSeeds)
{
    tNoThrowVector<tRouteSeed> seeds;
    tNoThrowVector<uint32_t> destinations;
    int32_t code = 0;
    destinations.insert(destinations.end(), 7, code);
    tCalculateRouteInput input;
    input.seeds = &seeds;
    input.destinations = &destinations;
    // An empty list still writes its count, so the reader finds the destinations at a known place.
    EXPECT_EQ(written(input), tForm().u32(0).u32(1).u32(7).u8(0).u8(0).guid().bytes);
}

TEST(ControlMessages, SmallMessagesAndTheirDefaults)
{
    EXPECT_EQ(written(tTicketContainer(0x11223344)), tForm().u32(0x11223344).bytes);
    // A lone boolean is one byte, unlike the four-byte inversion field of a seed or a possibility.
    EXPECT_EQ(written(tBoolContainer(true)), tForm().u8(1).bytes);
    EXPECT_EQ(written(tCalculateResetInput()), tForm().u32(0).u32(kResetDefault).bytes);
}

TEST(ControlMessages, CalculateRouteOutputIsReadWhole)
{
    tNoThrowVector<tRoutePossibility> possibilities;
    tCalculateRouteOutput output;
    output.possibilities = &possibilities;
    const tBytes reply = tForm()
                             .u32(2)
                             .u32(5)
                             .u32(9)
                             .u32(12)
                             .u32(0xFFFFFFFF)
                             .u32(1)
                             .text("grp")
                             .u32(6)
                             .u32(10)
                             .u32(0)
                             .u32(1)
                             .u32(0)
                             .text("")
                             .u32(0xFFFFFFFE)
                             .bytes;
    // Success of the read says nothing about the result carried in the message, which is negative
    // here and is checked on its own at the end.
    ASSERT_EQ(readFrom(output, reply), 0);
    ASSERT_EQ(possibilities.size(), 2u);
    EXPECT_EQ(possibilities[0].ticket, 5u);
    EXPECT_EQ(possibilities[0].destinationTerminalIndex, 9u);
    EXPECT_EQ(possibilities[0].cost, 12u);
    // The index is signed: 0xFFFFFFFF reads back as -1, which points at no seed.
    EXPECT_EQ(possibilities[0].indexOfStartingSeed, -1);
    EXPECT_TRUE(possibilities[0].inversionNeeded);
    EXPECT_EQ(possibilities[0].passthroughGroup.view(), "grp");
    EXPECT_EQ(possibilities[1].indexOfStartingSeed, 1);
    EXPECT_FALSE(possibilities[1].inversionNeeded);
    // The last four bytes, 0xFFFFFFFE, as a signed number.
    EXPECT_EQ(output.result, -2);
}

TEST(ControlMessages, AShortReplyIsAnErrorAndKeepsOnlyWholeElements)
{
    tNoThrowVector<tSessionTicket> conflicts;
    tReserveRouteOutput output;
    output.conflicts = &conflicts;
    // The count promises two conflicts of 12 bytes each, but the data ends after the second one's
    // 8-byte session id. That half-read element must not stay in the list.
    EXPECT_EQ(readFrom(output, tForm().u32(2).u64(0x100000001).u32(4).u64(7).bytes), kStatusEndOfData);
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].sessionId, 0x100000001u);
    EXPECT_EQ(conflicts[0].ticket, 4u);
}

TEST(ControlMessages, ACallersWarningDoesNotHideAShortReply)
{
    tTicketContainer ticket;
    EXPECT_EQ(readFrom(ticket, {}), kStatusEndOfData);
    // The warning held on entry must give way to the error; a reader that kept the first code that
    // was not zero would return the warning.
    EXPECT_EQ(readFrom(ticket, {}, kWarningEndOfData), kStatusEndOfData);
    tNoThrowVector<uint32_t> terminals;
    tGetTerminalList list;
    list.terminals = &terminals;
    // Announces three terminals and carries one, so the same rule is tried in the middle of a
    // list.
    EXPECT_EQ(readFrom(list, tForm().u32(3).u32(1).bytes, kWarningEndOfData), kStatusEndOfData);
    EXPECT_EQ(terminals.size(), 1u);
}

TEST(ControlMessages, ACountBeyondTheDataSizesNothing)
{
    tNoThrowVector<uint32_t> terminals;
    tGetTerminalList list;
    list.terminals = &terminals;
    // The count claims 4294967295 terminals and one follows. Sizing the list from the count would
    // ask for about 16 GiB.
    EXPECT_EQ(readFrom(list, tForm().u32(0xFFFFFFFF).u32(8).bytes), kStatusEndOfData);
    EXPECT_EQ(terminals.size(), 1u);
    // Bounds the memory as well as the size: a large reservation followed by one insert would pass
    // the check above.
    EXPECT_LE(terminals.capacity(), 256u);
}

TEST(ControlMessages, AMessageWithoutItsListIsRefused)
{
    tGetTerminalList list;
    // The list pointer is null until the caller sets it. Even a count of zero, which would store
    // nothing, is refused.
    EXPECT_EQ(readFrom(list, tForm().u32(0).bytes), kStatusNullPointer);
    int32_t code = 0;
    EXPECT_TRUE(written(list, code).empty());
    EXPECT_EQ(code, kStatusNullPointer);
    tCalculateRouteInput input;
    code = 0;
    // The bytes are of no interest here, only the code for a message whose two lists are both
    // unset.
    written(input, code);
    EXPECT_EQ(code, kStatusNullPointer);
}

TEST(ControlMessages, AnErrorAlreadyHeldWritesAndReadsNothing)
{
    int32_t code = kStatusInvalidArgument;
    EXPECT_TRUE(written(tTicketContainer(1), code).empty());
    tTicketContainer ticket;
    EXPECT_EQ(readFrom(ticket, tForm().u32(5).bytes, kStatusInvalidArgument), kStatusInvalidArgument);
    // Still the default, although the data held a 5: the reader returned before touching the
    // message.
    EXPECT_EQ(ticket.ticket, 0u);
}

TEST(ControlMessages, EachIsRegisteredByItsClassName)
{
    for (const char* name :
         {"nQBSKW230::nZUNACONTROL::tCalculateRouteInput", "nQBSKW230::nZUNACONTROL::tCalculateRouteOutput",
          "nQBSKW230::nZUNACONTROL::tTicketContainer", "nQBSKW230::nZUNACONTROL::tGetTerminalList",
          "nQBSKW230::nZUNACONTROL::tReserveRouteOutput", "nQBSKW230::nZUNACONTROL::tBoolContainer",
          "nQBSKW230::nZUNACONTROL::tCalculateResetInput", "nQBSKW230::tZunaInteropPrimitiveSettings"}) {
        int32_t code = 0;
        // Creation goes by the name as text, so renaming a class or its namespace without its
        // registered name breaks this lookup and not the build.
        tOwned<iExternalizable> made = newInstanceOf<iExternalizable>(name, code);
        EXPECT_EQ(code, 0) << name;
        EXPECT_NE(made, nullptr) << name;
    }
}

TEST(InteropSettings, FormIsBasePartGuidAndSessionAddress)
{
    tZunaInteropPrimitiveSettings settings;
    tStatus2 status;
    settings.setRuntimePrimitiveID(6, status);
    settings.device = tGUID(tPlainGUID{0xAABBCCDD, 0, 0, {}});
    settings.sessionAddress = 0x1122334455667788;
    // The base part comes first: 4 bytes for the primitive id, then 16 for the GUID and 8 for the
    // address, 28 in total.
    const tBytes form = written(settings);
    EXPECT_EQ(form, tForm().u32(6).guid(0xAABBCCDD).u64(0x1122334455667788).bytes);

    tZunaInteropPrimitiveSettings read;
    ASSERT_EQ(readFrom(read, form), 0);
    // The id belongs to the base part, so reading it back shows that the derived reader ran the
    // base reader first.
    EXPECT_EQ(read.getRuntimePrimitiveID(status), 6u);
    EXPECT_EQ(read.device, settings.device);
    EXPECT_EQ(read.sessionAddress, settings.sessionAddress);

    int32_t code = 0;
    tOwned<tZunaInteropPrimitiveSettings> copy = cloneOf(settings, code);
    // Asserted rather than expected, because the lines below dereference the copy.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRuntimePrimitiveID(status), 6u);
    EXPECT_EQ(copy->device, settings.device);
    EXPECT_EQ(copy->sessionAddress, settings.sessionAddress);

    // Set by hand to stand for an earlier failure: the writer must then add no bytes, not even the
    // base part, and must leave the code as it found it.
    code = kStatusInvalidArgument;
    EXPECT_TRUE(written(settings, code).empty());
    EXPECT_EQ(code, kStatusInvalidArgument);
}

} // namespace
} // namespace nQBSKW230::nZUNACONTROL
