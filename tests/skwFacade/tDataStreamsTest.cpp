// The little-endian streams and the buffers of private-facade messages.

#include "source/skwFacade/tDataStreams.h"

#include "platform/vos/faults.h"

#include <gmock/gmock.h>

#include <limits>

namespace nQBSKW230 {
namespace {

using testing::ElementsAreArray;

/// The bytes written after the request's lead.
std::vector<uint8_t> written(tProxyBuffer& buffer)
{
    // The two pointers select the vector's range constructor, so the copy runs from the first byte
    // behind the lead up to the cursor. It is right only while the cursor still stands where the
    // writer left it; after a rewind for reading the result would be empty.
    return {buffer.data + buffer.offset, buffer.cursor};
}

TEST(DataWriter, writesLeastSignificantBytesFirstAfterTheLead)
{
    tProxyMessage message(tProxyMessage::kRequest);
    tDataWriter writer(message.buffer());
    int32_t status = 0;
    writer.writeU32(0x12345678, status);
    writer.writeI16(-2, status);
    writer.writeF64(1.0, status);
    writer.writeString("", status);
    writer.writeWString(u"AB", status);
    EXPECT_EQ(status, 0);
    // The count leaves out the lead, which is one byte in a request. Here 4 + 2 + 8 + 5 + 10 = 29
    // bytes are counted and the cursor stands 30 bytes past the start.
    EXPECT_EQ(message.buffer().cursor, message.buffer().data + 1 + message.buffer().count);
    // A string goes out as a 32-bit count of its units, the units and a zero unit that the count
    // leaves out. So "" takes 4 + 0 + 1 = 5 bytes, and the wide "AB", with two-byte units, takes 4
    // + 4 + 2 = 10.
    const std::vector<uint8_t> expected{0x78, 0x56, 0x34, 0x12,                      // the u32
                                        0xFE, 0xFF,                                  // the i16
                                        0,    0,    0,    0,    0,    0, 0xF0, 0x3F, // the f64
                                        0,    0,    0,    0,    0,                   // "" and its terminator
                                        2,    0,    0,    0,    0x41, 0, 0x42, 0,    0, 0};
    EXPECT_THAT(written(message.buffer()), ElementsAreArray(expected));
}

TEST(DataReader, readsBackWhatTheWriterWrote)
{
    tProxyMessage message(tProxyMessage::kRequest);
    tDataWriter writer(message.buffer());
    int32_t status = 0;
    writer.writeI8(-5, status);
    writer.writeU16(0xBEEF, status);
    writer.writeI32(-89110, status);
    writer.writeU64(0x0123456789ABCDEF, status);
    writer.writeF32(-0.5F, status);
    // The empty string stands before another one on purpose: a reader that skipped its terminator
    // would start the next count one byte too early.
    writer.writeString("", status);
    writer.writeString("text", status);
    writer.writeWString(u"\u00e9t\u00e9", status);

    tProxyBuffer& buffer = message.buffer();
    // Only the cursor goes back. The count still holds the number of bytes written, and the reader
    // uses it as what is left to read.
    buffer.cursor = buffer.data + buffer.offset;
    tDataReader reader(buffer);
    EXPECT_EQ(reader.readI8(status), -5);
    EXPECT_EQ(reader.readU16(status), 0xBEEF);
    EXPECT_EQ(reader.readI32(status), -89110);
    EXPECT_EQ(reader.readU64(status), 0x0123456789ABCDEFu);
    EXPECT_EQ(reader.readF32(status), -0.5F);
    EXPECT_EQ(reader.readString(status), "");
    EXPECT_EQ(reader.readString(status), "text");
    EXPECT_EQ(reader.readWString(status), u"\u00e9t\u00e9");
    EXPECT_EQ(status, 0);
    // Nothing is left only if each read took exactly what its write produced, terminators
    // included.
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(DataReader, readsNothingBeyondTheBytesItHas)
{
    // A count of 1000 units with three bytes behind it, then the reading of a number that is cut short.
    uint8_t bytes[] = {0xE8, 0x03, 0, 0, 'a', 'b', 0, 0x11, 0x22};
    // A view over the local array, with no lead and no ownership. The first four bytes read as
    // 0x000003E8 = 1000, far more than the five bytes behind them.
    tProxyBuffer buffer{bytes, bytes, sizeof bytes, sizeof bytes, 0, 0};
    tDataReader reader(buffer);
    int32_t status = 0;
    EXPECT_EQ(reader.readString(status), "");
    EXPECT_EQ(status, kStatusMalformedData);

    // The reader works on this buffer and keeps no position of its own, so moving the cursor and
    // count here redirects it. Two bytes remain where a u32 needs four.
    buffer.cursor = bytes + 7;
    buffer.count = 2;
    status = 0;
    EXPECT_EQ(reader.readU32(status), 0u);
    EXPECT_EQ(status, kStatusMalformedData);
    EXPECT_EQ(buffer.count, 2u) << "the cut value is not consumed";
    EXPECT_EQ(buffer.cursor, bytes + 7);

    // A warning does not stop a read; an error does.
    status = 1;
    // The bytes 0x11, 0x22 give 0x2211, least significant first. This read also uses up the last
    // two bytes, which leaves the next reader with none.
    EXPECT_EQ(reader.readU16(status), 0x2211);
    EXPECT_EQ(status, 1);

    // The second argument replaces kStatusMalformedData as the error raised when the bytes run
    // out.
    tDataReader replyReader(buffer, kStatusEndOfData);
    status = 0;
    EXPECT_EQ(replyReader.readU8(status), 0);
    EXPECT_EQ(status, kStatusEndOfData);
}

TEST(DataWriter, movesToTheHeapPastItsInlineStorageAndDoublesAfterwards)
{
    tProxyMessage message(tProxyMessage::kRequest);
    tProxyBuffer& buffer = message.buffer();
    tDataWriter writer(buffer);
    int32_t status = 0;
    for (uint32_t i = 0; i < 255; ++i)
        writer.writeU32(i, status);
    // 255 values and the lead make 4 * 255 + 1 = 1021 bytes, which still fit the 1024 bytes of
    // inline storage.
    EXPECT_EQ(buffer.owned, 0u);
    writer.writeU32(255, status); // 1 + 1024 bytes
    EXPECT_EQ(status, 0);
    EXPECT_EQ(buffer.owned, 1u);
    EXPECT_EQ(buffer.capacity, 2048u);
    EXPECT_EQ(buffer.cursor, buffer.data + 1 + 1024);
    for (uint32_t i = 0; i < 256; ++i) {
        int32_t reading = 0;
        // Each view starts at one value, 4 * i bytes behind the lead, and lets four bytes be read.
        // Going through all of them shows that the move to the heap carried the earlier contents
        // along.
        tProxyBuffer view{buffer.data, buffer.data + 1 + 4 * i, 4, 4, 0, 0};
        EXPECT_EQ(tDataReader(view).readU32(reading), i);
    }
    // Another 1024 bytes make 2049 with the lead, one more than 2048, so the capacity doubles once
    // more.
    for (uint32_t i = 0; i < 256; ++i)
        writer.writeU32(i, status);
    EXPECT_EQ(buffer.capacity, 4096u);
}

TEST(DataWriter, keepsTheBufferAsItWasWhenItCannotGrow)
{
    tProxyMessage message(tProxyMessage::kRequest);
    tProxyBuffer& buffer = message.buffer();
    tDataWriter writer(buffer);
    int32_t status = 0;
    // The lead, the count, the text and the terminator make 1 + 4 + 1013 + 1 = 1019 bytes, so the
    // next eight bytes need 1027 and force the buffer to grow.
    writer.writeString(std::string(1013, 'x'), status); // 1019 bytes with the lead
    const tProxyBuffer before = buffer;
    {
        // The refusal has to end with this block, because the expectations below may allocate
        // memory themselves.
        const tAllocationWatch refuseFirst(0);
        writer.writeU64(1, status);
    }
    EXPECT_EQ(status, kStatusMemoryFull);
    EXPECT_EQ(buffer.count, before.count);
    EXPECT_EQ(buffer.cursor, before.cursor);
    EXPECT_EQ(buffer.data, before.data);
    // These four bytes would fit, as 1019 + 4 = 1023, so it is the error in the status alone that
    // keeps them out.
    writer.writeU32(1, status);
    EXPECT_EQ(buffer.count, before.count) << "nothing after the failure";
}

TEST(ProxyBuffer, growthNeverWrapsItsCapacity)
{
    tProxyMessage message(tProxyMessage::kReply);
    tProxyBuffer& buffer = message.buffer();
    int32_t status = 0;
    // The size asked for is 2 to the power of 32, which cut to 32 bits would be 0 and so pass for
    // a request to double. The check must therefore be made on the 64-bit value.
    growRequestBuffer(buffer, status, uint64_t(std::numeric_limits<uint32_t>::max()) + 1);
    EXPECT_EQ(status, kStatusMalformedData);
    EXPECT_EQ(buffer.capacity, 1024u);
    EXPECT_EQ(buffer.owned, 0u);

    status = 0;
    growRequestBuffer(buffer, status, 0);
    EXPECT_EQ(buffer.capacity, 2048u) << "0 asks for twice the capacity";
    // 5000 is more than twice 2048, so doubling would not be enough and the requested size is
    // taken as it is.
    growRequestBuffer(buffer, status, 5000);
    EXPECT_EQ(buffer.capacity, 5000u);
    // The cursor is carried over to the new storage at its old distance from the start, here the
    // four bytes of a reply's lead.
    EXPECT_EQ(buffer.cursor, buffer.data + 4);

    releaseProxyBuffer(buffer);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 0u);
    EXPECT_EQ(buffer.owned, 0u);
    EXPECT_EQ(buffer.offset, 4u);
    // Twice a capacity of 0 would still be 0, so growth after a release needs a starting size of
    // its own.
    growRequestBuffer(buffer, status, 0);
    EXPECT_EQ(buffer.capacity, 128u) << "an empty buffer starts small";
}

} // namespace
} // namespace nQBSKW230
