// Control parameter blocks: their bytes, their ends, and blocks filled from outside.

#include "platform/runtime/controlParameterBlocks.h"

#include "platform/object/tGUID.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBTEV100 {
namespace {

using namespace nQBVOS;
using nQBHASK100::tStatus2;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Takes the bytes up to getBufferSize(), not up to the capacity, so comparing them checks the size
// as well and leaves out space that was never written.
std::vector<uint8_t> bytesOf(const tDelegatingControlParameterBlock& block)
{
    return {block.getBufferPtr(), block.getBufferPtr() + block.getBufferSize()};
}

TEST(ControlParameterBlock, writesLittleEndianItemsWithoutTagsOrTerminators)
{
    tStatus2 status;
    // Four bytes are far fewer than the 49 written below, so the block has to grow several items
    // in.
    tGrowableControlParameterBlock block(4, status);
    int32_t& code = status.code();
    nQBLYX100::tGUID guid;
    guid.fromString("00112233-4455-6677-8899-AABBCCDDEEFF", code);

    block.writeU8(0xAB, code);
    block.writeI32(-2, code);
    block.writeU32(0x01020304, code);
    block.writeU64(0x0807060504030201, code);
    block.writeString("hi", code);
    // The count before a wide string is in 16-bit units, not bytes: this one character gives a
    // count of 1 and then the two bytes E9 00.
    block.writeWString(u"\u00e9", code);
    block.writeString("", code);
    guid.writeExternal(block, code);

    ASSERT_THAT(status, nTest::IsOk());
    // The GUID's first three groups are written as little-endian integers, so 00112233 becomes 33
    // 22 11 00, while its last eight bytes keep the order of the text.
    EXPECT_THAT(bytesOf(block), ElementsAreArray<uint8_t>({
                                    0xAB,                                           // U8
                                    0xFE, 0xFF, 0xFF, 0xFF,                         // I32 -2
                                    0x04, 0x03, 0x02, 0x01,                         // U32
                                    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // U64
                                    0x02, 0x00, 0x00, 0x00, 'h',  'i',              // String
                                    0x01, 0x00, 0x00, 0x00, 0xE9, 0x00,             // WString
                                    0x00, 0x00, 0x00, 0x00,                         // empty String
                                    0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, // GUID, 16 bytes
                                    0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF,
                                }));
    EXPECT_GE(block.getBufferCapacity(), block.getBufferSize());

    // Reads have a position of their own, which still stands at the first byte after all those
    // writes. With no tags in the data, items must be read in the order and with the types they
    // were written.
    nQBLYX100::tGUID read;
    EXPECT_EQ(block.readU8(code), 0xAB);
    EXPECT_EQ(block.readI32(code), -2);
    EXPECT_EQ(block.readU32(code), 0x01020304u);
    EXPECT_EQ(block.readU64(code), 0x0807060504030201u);
    EXPECT_EQ(block.readString(code), "hi");
    EXPECT_EQ(block.readWString(code), u"\u00e9");
    EXPECT_EQ(block.readString(code), "");
    read.readExternal(block, code);
    EXPECT_EQ(read, guid);
    EXPECT_THAT(status, nTest::IsOk());
}

TEST(ControlParameterBlock, readingPastTheDataWarns)
{
    tStatus2 status;
    tGrowableControlParameterBlock block(0, status);
    int32_t code = 0;
    block.writeU16(7, code);
    // Only two bytes are there for a four-byte read: the result is 0 instead of 7 or a part of it,
    // and the two bytes count as consumed.
    EXPECT_EQ(block.readU32(code), 0u);
    EXPECT_EQ(code, kWarningEndOfData);
    // The warning does not stop reads, and what was there is not read twice.
    EXPECT_EQ(block.readU8(code), 0u);
    EXPECT_EQ(code, kWarningEndOfData);

    // A count that the data cannot hold sizes nothing.
    block.clear();
    // The code still holds the warning here, and the write goes through all the same: a warning
    // stops neither reads nor writes.
    block.writeU32(0xFFFFFFF0, code);
    block.writeU8('x', code);
    code = 0;
    EXPECT_EQ(block.readString(code), "");
    EXPECT_EQ(code, kWarningEndOfData);

    // Rewinding moves only the read position and keeps the data, so the count that failed as a
    // string's length can be read again as a plain number.
    block.rewind();
    code = 0;
    EXPECT_EQ(block.readU32(code), 0xFFFFFFF0u);
    EXPECT_EQ(code, 0);

    // An error, unlike the warning, stops reads: the result is 0 although four good bytes are
    // there, and the code keeps the first error.
    code = kStatusMemoryFull;
    block.rewind();
    EXPECT_EQ(block.readU32(code), 0u);
    EXPECT_EQ(code, kStatusMemoryFull);
}

TEST(ControlParameterBlock, aFixedBlockRefusesWhatDoesNotFitAndCountsWhatWasMeant)
{
    tStatus2 status;
    tFixedSizeControlParameterBlock block(6, status);
    ASSERT_EQ(block.getBufferCapacity(), 6u);
    int32_t code = 0;
    block.writeU32(1, code);
    block.writeString("abc", code); // 7 bytes: none of them is written
    EXPECT_EQ(code, kStatusEndOfData);
    // One byte would fit into the two that are left, but the code already holds an error, so it is
    // only added to the size needed.
    block.writeU8(2, code);
    block.writeU64(3, code);

    EXPECT_EQ(block.getBufferSize(), 4u);
    EXPECT_TRUE(block.hasOverflowed());
    // Refused writes count in full, the string as 4 bytes of length and 3 of text, which makes 20.
    // A caller can use this to make a block that is large enough.
    EXPECT_EQ(block.getSizeNeeded(), 4u + 7u + 1u + 8u);
    EXPECT_THAT(bytesOf(block), ElementsAre(1, 0, 0, 0));

    // Once the block went past its end, a write on a clean status still writes nothing.
    code = 0;
    // A later small item must not slip in behind a missing one, or a reader would take it for the
    // item that was left out.
    block.writeU8(4, code);
    EXPECT_EQ(code, kStatusEndOfData);
    EXPECT_EQ(block.getBufferSize(), 4u);

    // Clearing also forgets the overflow and the size needed, which starts again at the 2 bytes of
    // the next write.
    block.clear();
    code = 0;
    block.writeU16(5, code);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(block.hasOverflowed());
    EXPECT_EQ(block.getSizeNeeded(), 2u);
}

TEST(ControlParameterBlock, aBlockOverTheCallersBufferIsToldWhatItHolds)
{
    uint8_t buffer[8] = {0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0};
    tStatus2 status;
    tFixedSizeControlParameterBlock block(buffer, sizeof buffer, status);
    int32_t code = 0;
    EXPECT_EQ(block.getBufferSize(), 0u);
    // The bytes already in the buffer are not data until setBufferSize says so, hence the end of
    // data at once.
    EXPECT_EQ(block.readU32(code), 0u);
    EXPECT_EQ(code, kWarningEndOfData);

    code = 0;
    block.setBufferSize(9, code);
    EXPECT_EQ(code, kStatusInvalidArgument);
    code = 0;
    // The size may go up to the capacity of 8 but not to 9. The failed read above moved nothing,
    // so reading starts at the first byte.
    block.setBufferSize(8, code);
    EXPECT_EQ(block.readU32(code), 0xFFFFFFFFu);
    EXPECT_EQ(block.readU32(code), 9u);
    EXPECT_EQ(code, 0);

    // Writes go into the caller's buffer.
    block.clear();
    block.writeU32(0x0A0B0C0D, code);
    EXPECT_THAT(buffer, ElementsAre(0x0D, 0x0C, 0x0B, 0x0A, 9, 0, 0, 0));
}

TEST(ControlParameterBlock, aGrowableBlockGrowsAndAReconstructedOneReadsItsCopy)
{
    tStatus2 status;
    tGrowableControlParameterBlock request(2, status);
    const std::string text(300, 'q');
    request.writeString(text, status.code());
    request.writeU32(77, status.code());
    ASSERT_THAT(status, nTest::IsOk());
    EXPECT_EQ(request.getBufferSize(), 4u + 300u + 4u);

    std::vector<uint8_t> arrived = bytesOf(request);
    tReconstructedControlParameterBlock block(arrived.data(), static_cast<uint32_t>(arrived.size()), status);
    // If the block still read the caller's bytes, it would now find a count of 0 and give an empty
    // string.
    arrived.assign(arrived.size(), 0);
    EXPECT_EQ(block.getBufferSize(), 308u);
    EXPECT_EQ(block.readString(status.code()), text);
    EXPECT_EQ(block.readU32(status.code()), 77u);
    EXPECT_THAT(status, nTest::IsOk());

    // It is full: a reply cannot be added to it.
    block.writeU8(1, status.code());
    // Its capacity is the 308 bytes that arrived, so even one more byte is refused.
    EXPECT_THAT(status, nTest::HasCode(kStatusEndOfData));
}

} // namespace
} // namespace nQBTEV100
