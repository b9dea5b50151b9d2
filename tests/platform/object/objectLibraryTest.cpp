// The class registry, class-ID casts, GUIDs and object streams.

#include "platform/object/objectStreams.h"
#include "platform/object/tGUID.h"
#include "platform/streams/arrayStreams.h"
#include "platform/vos/statusCodes.h"

#include <gmock/gmock.h>

namespace nQBLYX100 {
namespace {

using namespace nQBVOS;

class iShape : public tDerives<iShape, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nTest::iShape"};
};

class tSquare : public tDerives<tSquare, iShape>
{
public:
    static constexpr tClassID ___classID{"nTest::tSquare"};

    void writeExternal(iObjectWriter& writer, int32_t& status) const override { writer.writeU32(side, status); }
    void readExternal(iObjectReader& reader, int32_t& status) override { side = reader.readU32(status); }

    uint32_t side = 0;
};

class tOther : public tDerives<tOther, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nTest::tOther"};
    static inline int made = 0;

    tOther() { ++made; }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}
};

const tClassRegistration<tSquare> squareClass;
const tClassRegistration<iShape> shapeClass;
const tClassRegistration<tOther> otherClass;

TEST(ObjectLibrary, makesAndCastsByClassName)
{
    int32_t status = 0;
    tOwned<iShape> shape = newInstanceOf<iShape>("nTest::tSquare", status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(classCast<tSquare>(shape.get()), nullptr);
    EXPECT_NE(classCast<iExternalizable>(shape.get()), nullptr);
    EXPECT_NE(classCast<tObject>(shape.get()), nullptr);
    EXPECT_EQ(classCast<tOther>(shape.get()), nullptr);
    EXPECT_EQ(shape->getTObjectClass().name(), "nTest::tSquare");

    const int madeBefore = tOther::made;
    EXPECT_EQ(newInstanceOf<iShape>("nTest::tOther", status), nullptr);
    EXPECT_EQ(status, kStatusWrongClass);
    EXPECT_EQ(tOther::made, madeBefore) << "nothing is made of a class of another kind";
    status = 0;
    EXPECT_EQ(newInstanceOf<iShape>("nTest::iShape", status), nullptr);
    EXPECT_EQ(status, kStatusAbstractClass);
    status = 0;
    EXPECT_FALSE(tClass::forName("nTest::tCircle", status));
    EXPECT_EQ(status, kStatusClassNotFound);
}

TEST(ObjectLibrary, anErrorStatusMakesNothing)
{
    int32_t status = -1;
    EXPECT_EQ(classOf<tSquare>().newInstance(status), nullptr);
    EXPECT_EQ(status, -1);
}

TEST(GUID, readsTextWithOrWithoutBracesInEitherCase)
{
    tGUID expected;
    int32_t status = 0;
    expected.fromString("5D1A0000-0000-4000-8000-000000000001", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(expected.value().data1, 0x5D1A0000u);
    EXPECT_EQ(expected.value().data4[7], 1);
    for (const char* text : {"{5d1a0000-0000-4000-8000-000000000001}", "5d1a0000-0000-4000-8000-000000000001"}) {
        tGUID guid;
        guid.fromString(text, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(guid, expected) << text;
    }
    EXPECT_EQ(expected.toString(), "5D1A0000-0000-4000-8000-000000000001");

    for (const char* bad : {"", "5d1a0000-0000-4000-8000-00000000000", "{5d1a0000-0000-4000-8000-000000000001",
                            "5d1a0000+0000-4000-8000-000000000001", "5d1a0000-0000-4000-8000-00000000000g"}) {
        tGUID guid = expected;
        status = 0;
        guid.fromString(bad, status);
        EXPECT_EQ(status, kStatusInvalidArgument) << bad;
        EXPECT_EQ(guid, expected);
    }
}

TEST(GUID, writesExactlySixteenBytes)
{
    tGUID guid;
    int32_t status = 0;
    guid.fromString("00112233-4455-6677-8899-AABBCCDDEEFF", status);
    std::vector<unsigned char> bytes;
    nQBYBSL100::tBigEndianWriter data(bytes);
    tObjectWriter writer(data);
    guid.writeExternal(writer, status);
    EXPECT_THAT(bytes, testing::ElementsAre(0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,
                                            0xCC, 0xDD, 0xEE, 0xFF));
}

TEST(GUID, readsNothingWhenTheStatusHoldsAnError)
{
    const tGUID expected(tPlainGUID{0x5D1A0000, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
    const std::vector<unsigned char> bytes(16, 0xEE);
    nQBYBSL100::tBigEndianReader data{std::span<const unsigned char>(bytes)};
    tObjectReader reader(data);
    tGUID guid = expected;
    int32_t status = -1;
    guid.readExternal(reader, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(guid, expected);
    EXPECT_EQ(data.channel().remaining(), 16u);
}

std::vector<unsigned char> written(const iExternalizable& object)
{
    std::vector<unsigned char> bytes;
    nQBYBSL100::tBigEndianWriter data(bytes);
    tObjectWriter writer(data);
    int32_t status = 0;
    writer.writeObject(object, status);
    writer.writeU32(99, status);
    EXPECT_EQ(status, 0);
    return bytes;
}

TEST(ObjectStreams, readBackWhatWasWrittenWithoutReadingAhead)
{
    tSquare square;
    square.side = 12;
    const std::vector<unsigned char> bytes = written(square);
    nQBYBSL100::tBigEndianReader data(bytes);
    tObjectReader reader(data);
    int32_t status = 0;
    tOwned<tSquare> copy = reader.readObject<tSquare>(status);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->side, 12u);
    EXPECT_EQ(reader.readU32(status), 99u);
    EXPECT_EQ(status, 0);
}

TEST(ObjectStreams, insistOnTheClassBeforeMakingAnything)
{
    const std::vector<unsigned char> bytes = written(tOther());
    nQBYBSL100::tBigEndianReader data(bytes);
    tObjectReader reader(data);
    int32_t status = 0;
    const int before = tOther::made;
    EXPECT_EQ(reader.readObject<iShape>(status), nullptr);
    EXPECT_EQ(status, kStatusWrongClass);
    EXPECT_EQ(tOther::made, before);
}

TEST(ObjectStreams, reportTheEndOfDataInsideAnObjectAsAnError)
{
    tSquare square;
    std::vector<unsigned char> bytes = written(square);
    bytes.resize(bytes.size() - 6);
    nQBYBSL100::tBigEndianReader data(bytes);
    tObjectReader reader(data);
    int32_t status = 0;
    EXPECT_EQ(reader.readObject<tSquare>(status), nullptr);
    EXPECT_EQ(status, kStatusEndOfData);
}

TEST(ObjectStreams, passTheStreamsWarningOnUnchanged)
{
    const std::vector<unsigned char> bytes{0, 1};
    nQBYBSL100::tBigEndianReader data(bytes);
    tObjectReader reader(data);
    int32_t status = 0;
    EXPECT_EQ(reader.readU32(status), 0x00010000u);
    EXPECT_EQ(status, kWarningEndOfData);
}

} // namespace
} // namespace nQBLYX100
