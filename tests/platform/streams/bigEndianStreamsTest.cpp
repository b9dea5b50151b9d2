// The big-endian streams in which statuses travel.

#include "platform/streams/arrayStreams.h"

#include <gmock/gmock.h>

namespace nQBYBSL100 {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Gives the callback a new writer over an empty vector and returns exactly the bytes it wrote. A
// failed write shows up in the check of the status.
std::vector<unsigned char> bytesOf(const std::function<void(tBigEndianWriter&, int32_t&)>& write)
{
    std::vector<unsigned char> bytes;
    tBigEndianWriter writer(bytes);
    int32_t status = 0;
    write(writer, status);
    EXPECT_EQ(status, 0);
    return bytes;
}

TEST(BigEndianWriter, writesMostSignificantBytesFirst)
{
    // The double 1.0 is 0x3FF0000000000000. Strings begin with a four-byte count, so an empty one
    // is four zeros. For wide strings the count is in UTF-16 units, not bytes: one unit is
    // announced and two bytes follow.
    EXPECT_THAT(bytesOf([](auto& w, int32_t& s) { w.writeI32(1, s); }), ElementsAre(0, 0, 0, 1));
    EXPECT_THAT(bytesOf([](auto& w, int32_t& s) { w.writeF64(1.0, s); }), ElementsAre(0x3F, 0xF0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(bytesOf([](auto& w, int32_t& s) { w.writeString("", s); }), ElementsAre(0, 0, 0, 0));
    EXPECT_THAT(bytesOf([](auto& w, int32_t& s) { w.writeWString(u"\u00e9", s); }), ElementsAre(0, 0, 0, 1, 0, 0xE9));
    EXPECT_THAT(bytesOf([](auto& w, int32_t& s) { w.writeI16(-2, s); }), ElementsAre(0xFF, 0xFE));
}

TEST(BigEndianWriter, doesNothingUnderAnError)
{
    std::vector<unsigned char> bytes;
    tBigEndianWriter writer(bytes);
    // With an error on entry nothing may be written, not even part of the eight bytes.
    int32_t status = -1;
    writer.writeU64(5, status);
    EXPECT_TRUE(bytes.empty());
}

TEST(BigEndianReader, readsWhatIsThereAndWarnsAtTheEnd)
{
    const std::vector<unsigned char> two{0xAA, 0xBB};
    tBigEndianReader reader(two);
    int32_t status = 0;
    // The missing low bytes are read as zeros, so AA BB becomes 0xAABB0000. The cast is there
    // because this value is negative as an int32_t.
    EXPECT_EQ(static_cast<uint32_t>(reader.readI32(status)), 0xAABB0000u);
    EXPECT_EQ(status, nQBVOS::kWarningEndOfData);
}

TEST(BigEndianReader, keepsAWarningAndReadsOn)
{
    const std::vector<unsigned char> data{0x12, 0x34};
    tBigEndianReader reader(data);
    // A warning from an earlier read doesn't stop the next one, which still returns 0x1234. An
    // error such as -7 does, and the read gives 0.
    int32_t status = nQBVOS::kWarningEndOfData;
    EXPECT_EQ(reader.readU16(status), 0x1234);
    EXPECT_EQ(status, nQBVOS::kWarningEndOfData);
    status = -7;
    EXPECT_EQ(reader.readU8(status), 0);
}

TEST(BigEndianReader, padsACutStringToItsAnnouncedLength)
{
    const std::vector<unsigned char> data{0, 0, 0, 5, 'a', 'b'};
    tBigEndianReader reader(data);
    int32_t status = 0;
    // Five characters are announced and two are there, so three zeros are added. The expected
    // string needs its explicit length, or it would end at the first zero.
    EXPECT_EQ(reader.readString(status), std::string("ab\0\0\0", 5));
    EXPECT_EQ(status, nQBVOS::kWarningEndOfData);

    // Here the count itself is cut. Its missing bytes are read as zeros, which makes it 0 and the
    // text empty.
    const std::vector<unsigned char> cutCount{0, 0};
    tBigEndianReader countReader(cutCount);
    status = 0;
    EXPECT_EQ(countReader.readWString(status), u"");
    EXPECT_EQ(status, nQBVOS::kWarningEndOfData);
}

TEST(BigEndianReader, returnsOnlyTheBytesThereWhenFarTooManyAreMissing)
{
    // Four bytes must not make a reader pad gigabytes.
    const std::vector<unsigned char> data{0xFF, 0xFF, 0xFF, 0xFF, 'x'};
    tBigEndianReader reader(data);
    int32_t status = 0;
    EXPECT_EQ(reader.readString(status), "x");
    EXPECT_EQ(status, nQBVOS::kWarningEndOfData);

    // The count 0, 1, 0, 1 is 0x10001, or 65537. With one 'y' present, 65536 bytes are missing,
    // and that many are still padded. The count 0xFFFFFFFF above leaves over four billion missing,
    // so only the "x" comes back.
    std::vector<unsigned char> justPadded{0, 1, 0, 1};
    justPadded.resize(4 + 1, 'y');
    tBigEndianReader padding(justPadded);
    status = 0;
    EXPECT_EQ(padding.readString(status).size(), 0x10001u);
}

TEST(BigEndianStreams, readBackEveryKind)
{
    std::vector<unsigned char> bytes;
    tBigEndianWriter writer(bytes);
    int32_t status = 0;
    writer.writeI8(-3, status);
    writer.writeU16(0xBEEF, status);
    writer.writeI64(-1234567890123, status);
    writer.writeF32(0.5f, status);
    writer.writeString("text", status);
    // The last character lies outside the 16-bit range and takes two units, so the count written
    // is 6.
    writer.writeWString(u"wide\U0001F600", status);

    // The values are asked for in the order in which they were written, with matching types, since
    // each read starts where the last one ended.
    tBigEndianReader reader(bytes);
    EXPECT_EQ(reader.readI8(status), -3);
    EXPECT_EQ(reader.readU16(status), 0xBEEF);
    EXPECT_EQ(reader.readI64(status), -1234567890123);
    EXPECT_EQ(reader.readF32(status), 0.5f);
    EXPECT_EQ(reader.readString(status), "text");
    EXPECT_EQ(reader.readWString(status), u"wide\U0001F600");
    EXPECT_EQ(status, 0);
    // One more read finds nothing and sets the warning, which shows that the reads before it used
    // up exactly the bytes written.
    EXPECT_EQ(reader.readU8(status), 0);
    EXPECT_EQ(status, nQBVOS::kWarningEndOfData);
}

} // namespace
} // namespace nQBYBSL100
