// The topography writer: the bytes of each section as the format lays them out, and what the builder works out for
// the sample devices (name order, name and id indexes, list offsets, option runs).

#include "simulator/machine/topographyWriter.h"

#include <gmock/gmock.h>
#include <zlib.h>

namespace nQBSIM {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using tPair = tTopographyStream::tPair;

/// Spells a stream out by hand, the test's own way, for comparison with the writer's.
class tBytes
{
public:
    tBytes& u8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    tBytes& u16(uint16_t value) { return u8(value & 0xFF).u8(value >> 8); }
    tBytes& u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    tBytes& text(std::string_view value)
    {
        u32(static_cast<uint32_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }

    std::vector<uint8_t> bytes;
};

tTopographyStream smallStream()
{
    tTopographyStream stream;
    stream.componentBases = {0};
    stream.names = {{"A", 1}};
    stream.vertices = {{}, {0x16, 0, 0, 1, 2, 3, 0xFFFFFFFF}};
    stream.adjacency = {{1, 5, 0}, {{0, 0}, {1, 0}}};
    stream.secondary = {{}, {{0, 0}, {0, 0}}};
    tTopographyStream::tSetting setting;
    setting.options = {{9, 1}};
    setting.vertex = 1;
    setting.link = 0;
    setting.optionCount = 1;
    stream.settings = {setting};
    stream.pairs = {{1, 2}};
    stream.groups = {{"G", 0, 1}};
    stream.extraPairs = {{3, 4}};
    stream.trailer = 2;
    return stream;
}

TEST(TopographyWriter, writesEachSectionInOrderWithoutPadding)
{
    tBytes expected;
    expected.u32(1).u32(0);                                                       // component bases
    expected.u32(1).text("A").u32(1);                                             // names
    expected.u32(2).u32(0x16).u32(0).u32(0).u32(1).u32(2).u32(3).u32(0xFFFFFFFF); // vertex 1 only
    expected.u32(3).u16(1).u16(5).u16(0).u32(2).u16(0).u16(1).u32(0); // adjacency: an empty list has no offset
    expected.u32(0).u32(2).u16(0).u16(0);                             // second lists
    expected.u32(1).u32(1).u32(9).u8(1);                              // option pool
    expected.u32(0).u32(0).u32(1).u8(1).u32(0).u32(1).u32(0);         // the setting, linked, with its option run
    expected.u32(1).u32(1).u32(2);                                    // pairs
    expected.u32(1).text("G").u32(0).u32(1);                          // groups
    tBytes extra = expected;
    extra.u32(1).u32(3).u32(4).u8(2);
    expected.u8(2);

    EXPECT_THAT(smallStream().encode(kTopographyVersionWithExtraPairs), ElementsAreArray(extra.bytes));
    EXPECT_THAT(smallStream().encode(kTopographyVersionWithExtraPairs - 1), ElementsAreArray(expected.bytes));
}

TEST(TopographyWriter, leavesOutTheGroupCountWhenThereAreNoPairs)
{
    tTopographyStream stream;
    stream.groups = {{"G", 0, 0}};
    tBytes expected;
    for (int word = 0; word < 9; ++word) // component bases to pairs: every count 0
        expected.u32(0);
    expected.u8(1);
    EXPECT_THAT(stream.encode(0), ElementsAreArray(expected.bytes));
}

TEST(TopographyWriter, buildsNamesInCaseInsensitiveOrderAndIndexesThem)
{
    tTopographyBuilder builder;
    const uint32_t pfi = builder.addVertex({"PFI0", 0x12, 40, fourCC("trig"), fourCC("pxi "), 2, 0x1});
    const uint32_t line = builder.addVertex({"line1", 0x04, 41, fourCC("trig")});
    builder.addAlias(pfi, "alpha");
    builder.addAlias(line, "_under");
    builder.addEdge(pfi, line, 7, 9);
    builder.addSecondaryItem(line, 33);

    std::vector<uint32_t> ids;
    const tTopographyStream stream = builder.stream(ids);
    std::vector<std::string> names;
    for (const auto& name : stream.names)
        names.push_back(name.text + "@" + std::to_string(name.vertex));
    // '_' lies between the upper- and lower-case letters, so folding to lower case puts it first.
    EXPECT_THAT(names, ElementsAre("_under@2", "alpha@1", "line1@2", "PFI0@1"));

    ASSERT_EQ(stream.vertices.size(), 3u);
    const tTopographyStream::tVertex& vertex = stream.vertices[pfi];
    EXPECT_EQ(stream.names[vertex.nameIndex].text, "PFI0");
    EXPECT_EQ(ids[vertex.idIndex], 40u);
    EXPECT_EQ(ids[vertex.kindIndex], 0x74726967u);
    EXPECT_EQ(ids[vertex.busIndex], fourCC("pxi "));
    EXPECT_EQ(ids[stream.vertices[line].kindIndex], ids[vertex.kindIndex]) << "one id table entry per value";
    EXPECT_EQ(vertex.terminalSetMask, 0x1u);

    EXPECT_THAT(stream.adjacency.pool, ElementsAre(line, 7, 9));
    ASSERT_EQ(stream.adjacency.lists.size(), 3u);
    EXPECT_EQ(stream.adjacency.lists[pfi].count, 1);
    EXPECT_EQ(stream.adjacency.lists[line].count, 0);
    EXPECT_THAT(stream.secondary.pool, ElementsAre(33));
    EXPECT_EQ(stream.secondary.lists[line].count, 1);
}

TEST(TopographyWriter, givesEachComponentItsFirstSettingAndEachSettingItsOptionRun)
{
    tTopographyBuilder builder;
    const uint32_t a = builder.addVertex({"A"});
    const uint32_t b = builder.addVertex({"B"});
    EXPECT_THROW(builder.addSetting(a, {}), std::logic_error);
    builder.beginComponent();
    builder.addSetting(a, {{1, 1}, {2, 0}});
    builder.addSetting(b, {});
    builder.beginComponent();
    builder.addSetting(b, {{3, 1}}, 6, 0);
    builder.addGroup("G", {{a, 0}, {b, 1}});
    builder.addGroup("H", {{b, 0}});

    std::vector<uint32_t> ids;
    const tTopographyStream stream = builder.stream(ids);
    EXPECT_THAT(stream.componentBases, ElementsAre(0, 2));
    ASSERT_EQ(stream.settings.size(), 3u);
    EXPECT_EQ(stream.settings[1].optionCount, 0u);
    EXPECT_EQ(stream.settings[2].firstOption, 2u);
    EXPECT_EQ(stream.settings[2].component, 1u);
    EXPECT_EQ(stream.settings[2].link, 0);
    ASSERT_EQ(stream.groups.size(), 2u);
    EXPECT_EQ(stream.groups[1].firstPair, 2u);
    EXPECT_EQ(stream.groups[1].memberCount, 1u);
}

TEST(TopographyWriter, compressesToWhatZlibInflatesBack)
{
    tTopographyBuilder builder;
    builder.addVertex({"A"});
    const tCompressedTopography compressed = builder.compress(kTopographyVersionWithExtraPairs);
    std::vector<uint32_t> ids;
    const std::vector<uint8_t> bytes = builder.stream(ids).encode(kTopographyVersionWithExtraPairs);
    ASSERT_EQ(compressed.decompressedSize, bytes.size());
    EXPECT_EQ(compressed.ids, ids);

    std::vector<uint8_t> inflated(bytes.size());
    uLongf size = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &size, compressed.blob.data(), static_cast<uLong>(compressed.blob.size())),
              Z_OK);
    EXPECT_EQ(inflated, bytes);
}

} // namespace
} // namespace nQBSIM
