// The decompressor: the record it builds from a stream that the simulator's writer made, the stream's optional and
// empty parts, every bound it enforces, and its handling of statuses and memory.

#include "platform/vos/faults.h"
#include "qbskw/decompressor.h"
#include "qbskw/statusCodes.h"
#include "simulator/machine/topographyWriter.h"
#include "tests/support/allocation.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator can tell every allocation and free, which gives a peak.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
// The free hook receives nothing but the block's address, so this call supplies the size that has
// to be subtracted from the running total.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* block);
#endif

namespace nQBSKW230 {
namespace {

using namespace nQBSKW210;
using namespace nQBVOS;
using nQBSIM::fourCC;
using nQBSIM::tCompressedTopography;
using nQBSIM::tTopographyBuilder;
using nQBSIM::tTopographyStream;
using testing::ElementsAre;

// The first version whose streams carry the extra pairs. Tests pass kVersion - 1 to get a stream
// without that section.
constexpr uint32_t kVersion = kVersionWithExtraPairs;

/// A field of a packed record, copied out: the assertion macros bind references, and a pointer field may stand on a
/// 4-byte boundary.
template <class T>
T field(T value)
{
    return value;
}
// The record keeps this very pointer as terminalSetNames instead of a copy, so the array needs
// static lifetime: it has to outlive every record made with it.
const char* const kSetNames[] = {"SetA", "SetB", nullptr};

/// One decompression, cleaned up at the end of the test.
struct tDecompressed
{
    tDecompressed() = default;
    // A copy would hold the same handle, and both destructors would then clean it up.
    tDecompressed(const tDecompressed&) = delete;
    ~tDecompressed()
    {
        // Cleanup frees nothing when the status it gets is an error. A fresh 0 is passed instead
        // of the member, which may hold the error a test provoked. This also runs after failures,
        // with a null record and handle.
        int32_t ignored = 0;
        tDecompressor::cleanupTopographyDecompression(record, handle, ignored);
    }

    const tTopographyInformation* record = nullptr;
    // Owned by this struct. When the destructor runs it must be null or a handle from the
    // decompressor, so a test that plants another value here has to reset it first.
    void* handle = nullptr;
    // Goes in as well as out: the decompressor looks at the value it finds here before it starts,
    // so a test can set an earlier error or warning first.
    int32_t status = 0;
};

void decompress(tDecompressed& out, const tCompressedTopography& topography)
{
    // Callers often pass a temporary topography and read the record after it is gone, so these
    // tests also rely on the record not pointing into the blob or the ids. The decompressed size
    // is passed on as the topography claims it, which lets a test make it disagree with the blob.
    out.record = tDecompressor::decompressTopography(
        tRZVersion(topography.version), topography.decompressedSize, topography.blob.data(),
        static_cast<uint32_t>(topography.blob.size()), topography.ids.data(),
        static_cast<uint32_t>(topography.ids.size()), kSetNames, out.handle, out.status);
}

tCompressedTopography compressStream(const tTopographyStream& stream, std::vector<uint32_t> ids,
                                     uint32_t version = kVersion)
{
    // The same version drives the encoding and is stored in the result, so the layout of the bytes
    // and the version told to the decompressor agree.
    const std::vector<uint8_t> bytes = stream.encode(version);
    return {nQBSIM::compressBytes(bytes), static_cast<uint32_t>(bytes.size()), std::move(ids), version};
}

/// A small device with something in every section.
tTopographyBuilder sampleDevice()
{
    tTopographyBuilder device;
    // Vertex 0 is the reserved empty one, so the three vertices added here get the numbers 1, 2
    // and 3, and the record has four.
    const uint32_t pfi = device.addVertex({"PFI0", 0x37, 100, fourCC("trig"), fourCC("pxi "), 3});
    const uint32_t line = device.addVertex({"line1", 0x04, 101, fourCC("trig")});
    // The last value is the terminal set mask. PFI0 leaves it out and comes back with all bits
    // set, so the test sees both the default and an explicit mask.
    const uint32_t inner = device.addVertex({"Internal", 0x00, 102, fourCC("ukwn"), 0, 0, 0x2});
    device.addAlias(pfi, "Alpha");
    // One edge becomes three 16-bit items in the list of its source: the target and the two
    // values, here 2, 4, 9.
    device.addEdge(pfi, line, 4, 9);
    device.addEdge(line, inner, 1);
    device.addSecondaryItem(line, 77);
    // Settings added after this call belong to the new component. Component 0 gets settings 0 and
    // 1, component 1 gets setting 2, hence the bases 0 and 2.
    device.beginComponent();
    device.addSetting(line, {{1, 1}, {2, 0}}, 5);
    // No options, selector 0 and a link to setting 0. Link 0 is a real target, which is why the
    // record needs hasLink to tell it from no link.
    device.addSetting(inner, {}, 0, 0);
    device.beginComponent();
    // The flag byte 3 is deliberate: only 1 counts as set, so this option must come back as not
    // set.
    device.addSetting(pfi, {{7, 3}});
    device.addGroup("Triggers", {{pfi, 0}, {line, 5}});
    // Has no members but still needs its own record, with a member count of 0.
    device.addGroup("Empty", {});
    device.addExtraPair(4, 5);
    return device;
}

std::vector<std::string> namesOf(const tTopographyInformation& record)
{
    std::vector<std::string> names;
    // Joins text and vertex number, as in "PFI0@1", so one comparison checks the order of the
    // table, the texts and the vertices together.
    for (uint32_t entry = 0; entry < record.nameCount; ++entry)
        names.push_back(std::string(record.names[entry].name) + "@" + std::to_string(record.names[entry].vertex));
    return names;
}

TEST(Decompressor, buildsTheRecordOfEverySection)
{
    tDecompressed result;
    decompress(result, sampleDevice().compress(kVersion));
    // These two checks must be ASSERTs: they end the test before a missing record is dereferenced
    // below.
    ASSERT_EQ(result.status, 0);
    ASSERT_NE(result.record, nullptr);
    const tTopographyInformation& record = *result.record;

    // The table is ordered by text without regard to case, not by vertex: "line1" stands before
    // "PFI0". Vertex 1 appears twice, once for its alias and once for its own name.
    EXPECT_THAT(namesOf(record), ElementsAre("Alpha@1", "Internal@3", "line1@2", "PFI0@1"));
    ASSERT_EQ(record.vertexCount, 4u);
    const tVertexRecord& pfi = record.vertices[1];
    EXPECT_EQ(pfi.flags, 0x37u);
    EXPECT_EQ(pfi.id, 100u);
    EXPECT_STREQ(pfi.name, "PFI0");
    EXPECT_EQ(field(pfi.name), field(record.names[3].name)) << "the vertex points at its name entry's text";
    EXPECT_EQ(pfi.kind, fourCC("trig"));
    EXPECT_EQ(pfi.bus, fourCC("pxi "));
    EXPECT_EQ(pfi.busLine, 3u);
    EXPECT_EQ(pfi.terminalSetMask, 0xFFFFFFFFu);
    EXPECT_EQ(record.vertices[3].terminalSetMask, 0x2u);
    const tVertexRecord& zero = record.vertices[0];
    // The OR of all the fields is 0 only if each one is 0. That includes the mask, which does not
    // get the all-ones default here.
    EXPECT_EQ(zero.flags | zero.id | zero.kind | zero.bus | zero.busLine | zero.terminalSetMask, 0u);
    EXPECT_EQ(field(zero.name), nullptr);

    const tU16List& edges = record.adjacency[1];
    // The count is in edges, not in 16-bit items, so a count of 1 allows three items to be read.
    ASSERT_EQ(edges.count, 1);
    EXPECT_THAT(std::vector<uint16_t>(edges.items, edges.items + 3), ElementsAre(2, 4, 9));
    EXPECT_EQ(record.adjacency[3].count, 0);
    // An empty list has a null pointer, so a reader must go by the count before touching the
    // items.
    EXPECT_EQ(field(record.adjacency[3].items), nullptr);
    ASSERT_EQ(record.secondaryLists[2].count, 1);
    EXPECT_EQ(record.secondaryLists[2].items[0], 77);

    ASSERT_EQ(record.settingCount, 3u);
    // Each base is the index of the component's first setting in the one shared settings table.
    EXPECT_THAT(std::vector<uint32_t>(record.componentBases, record.componentBases + 2), ElementsAre(0, 2));
    const tSettingRecord& first = record.settings[0];
    EXPECT_EQ(first.selector, 5u);
    EXPECT_EQ(first.vertex, 2u);
    EXPECT_EQ(first.hasLink, 0u);
    EXPECT_EQ(field(first.link), nullptr);
    ASSERT_EQ(first.optionCount, 2u);
    EXPECT_EQ(first.options[1].value, 2u);
    EXPECT_EQ(first.options[0].isSet, 1u);
    EXPECT_EQ(first.options[1].isSet, 0u);
    EXPECT_EQ(record.settings[1].hasLink, 1u);
    // The stream holds a link as an index; the record turns it into a pointer into its own
    // settings table.
    EXPECT_EQ(field(record.settings[1].link), &record.settings[0]);
    EXPECT_EQ(field(record.settings[1].options), nullptr);
    EXPECT_EQ(record.settings[2].component, 1u);
    EXPECT_EQ(record.settings[2].options[0].isSet, 0u) << "a flag byte other than 1 is not set";
    EXPECT_EQ(field(record.settings[2].reserved), nullptr);

    ASSERT_EQ(record.groupCount, 2u);
    EXPECT_STREQ(record.groups[0].name, "Triggers");
    ASSERT_EQ(record.groups[0].memberCount, 2u);
    EXPECT_EQ(record.groups[0].members[1].first, 2u);
    EXPECT_EQ(record.groups[0].members[1].second, 5u);
    EXPECT_EQ(record.groups[1].memberCount, 0u);

    ASSERT_NE(field(record.versionBlock), nullptr);
    EXPECT_EQ(record.versionBlock->version, kVersion);
    EXPECT_EQ(*record.versionBlock->trailerFlag, 1u);
    ASSERT_EQ(record.versionBlock->extraPairs->count, 1u);
    EXPECT_EQ(record.versionBlock->extraPairs->pairs[0].second, 5u);
    // Compares addresses, not texts: the caller's array is handed through uncopied and must stay
    // alive as long as the record.
    EXPECT_EQ(field(record.terminalSetNames), kSetNames);
}

TEST(Decompressor, cleanupFreesTheHolderAndClearsBothArguments)
{
    tDecompressed result;
    decompress(result, sampleDevice().compress(kVersion));
    ASSERT_NE(result.handle, nullptr);

    // Any error would do. The first call has to leave the handle usable, because the second call,
    // with status 0, does the real freeing.
    int32_t status = -1;
    tDecompressor::cleanupTopographyDecompression(result.record, result.handle, status);
    EXPECT_NE(result.handle, nullptr) << "an error in the status frees nothing";
    status = 0;
    tDecompressor::cleanupTopographyDecompression(result.record, result.handle, status);
    // Both must be null afterwards, since the destructor of result calls cleanup once more with
    // the same two variables.
    EXPECT_EQ(result.handle, nullptr);
    EXPECT_EQ(result.record, nullptr);
    EXPECT_EQ(status, 0);
}

TEST(Decompressor, readsTheEmptyAndOptionalPartsOfAStream)
{
    struct tCase
    {
        const char* what;
        std::function<void(tTopographyStream&)> change;
        uint32_t version;
        // Returns nothing because gtest's ASSERT macros need a void function. A failed ASSERT
        // inside a check leaves just that check, not the whole test.
        std::function<void(const tTopographyInformation&)> check;
    };
    const tCase cases[] = {
        {"no vertex table", [](tTopographyStream& s) { s = {}; }, kVersion,
         [](const tTopographyInformation& r) {
             EXPECT_EQ(r.vertexCount, 0u);
             EXPECT_EQ(field(r.vertices), nullptr);
             EXPECT_EQ(field(r.names), nullptr);
         }},
        {"vertex 0 alone",
         [](tTopographyStream& s) {
             s = {};
             s.vertices.resize(1);
             // One adjacency list to go with the one vertex.
             s.adjacency.lists.resize(1);
         },
         kVersion,
         [](const tTopographyInformation& r) {
             ASSERT_EQ(r.vertexCount, 1u);
             // The name table is empty here and the stream is still accepted, so vertex 0 must not
             // have its name index looked up.
             EXPECT_EQ(field(r.vertices[0].name), nullptr);
             EXPECT_EQ(field(r.adjacency[0].items), nullptr);
         }},
        {"no pairs, so no group count", [](tTopographyStream& s) { s.pairs.clear(); }, kVersion,
         [](const tTopographyInformation& r) {
             EXPECT_EQ(r.groupCount, 0u);
             EXPECT_EQ(field(r.groups), nullptr);
             // With no pairs the stream has no group count at all. A parser that expected one
             // would take the 1 that counts the extra pairs for the number of groups.
             EXPECT_EQ(r.versionBlock->extraPairs->count, 1u) << "the word after the pairs counts the extra pairs";
         }},
        {"no pairs and no extra section", [](tTopographyStream& s) { s.pairs.clear(); }, kVersion - 1,
         [](const tTopographyInformation& r) {
             EXPECT_EQ(r.groupCount, 0u);
             // In this version the trailer directly follows the zero pair count, so reading it
             // correctly shows that nothing was skipped or read twice in between.
             EXPECT_EQ(*r.versionBlock->trailerFlag, 1u);
         }},
        {"a version without extra pairs", [](tTopographyStream&) {}, kVersion - 1,
         [](const tTopographyInformation& r) {
             EXPECT_EQ(r.versionBlock->version, kVersion - 1);
             // The extraPairs block is there in older versions too, empty, so a reader need not
             // check the version before following the pointer.
             EXPECT_EQ(r.versionBlock->extraPairs->count, 0u);
             EXPECT_EQ(field(r.versionBlock->extraPairs->pairs), nullptr);
         }},
        {"trailer byte 2", [](tTopographyStream& s) { s.trailer = 2; }, kVersion,
         [](const tTopographyInformation& r) { EXPECT_EQ(*r.versionBlock->trailerFlag, 0u); }},
        {"fewer second lists than vertices", [](tTopographyStream& s) { s.secondary = {}; }, kVersion,
         [](const tTopographyInformation& r) {
             ASSERT_NE(field(r.secondaryLists), nullptr);
             // The stream has no second lists at all, yet the table is as long as the vertex
             // table. The last entry, index 3 of 4, is the one a shorter table would lack.
             EXPECT_EQ(r.secondaryLists[r.vertexCount - 1].count, 0) << "every vertex has its record";
         }},
        {"a name entry of vertex 0", [](tTopographyStream& s) { s.names[0].vertex = 0; }, kVersion,
         [](const tTopographyInformation& r) { EXPECT_EQ(r.names[0].vertex, 0u); }},
    };
    std::vector<uint32_t> ids;
    // Also fills ids, which every case then shares. The cases change a copy of the stream, so none
    // sees the changes of another.
    const tTopographyStream sample = sampleDevice().stream(ids);
    for (const tCase& test : cases) {
        SCOPED_TRACE(test.what);
        tTopographyStream stream = sample;
        test.change(stream);
        tDecompressed result;
        decompress(result, compressStream(stream, ids, test.version));
        ASSERT_EQ(result.status, 0);
        test.check(*result.record);
    }
}

TEST(Decompressor, parsesTheZerosAfterAShortBlobAsZeroCounts)
{
    // Everything is empty and the trailer is 0: a blob of nothing but the first count inflates to too few bytes.
    tTopographyStream stream;
    stream.trailer = 0;
    tCompressedTopography topography = compressStream(stream, {});
    // Replaces the blob alone. decompressedSize still names the length of the full empty stream,
    // so everything past these four bytes has to read as zero.
    topography.blob = nQBSIM::compressBytes({0, 0, 0, 0});
    tDecompressed result;
    decompress(result, topography);
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(*result.record->versionBlock->trailerFlag, 0u);
}

TEST(Decompressor, refusesEveryIndexOrCountThatBreaksABound)
{
    using tChange = std::function<void(tTopographyStream&, std::vector<uint32_t>&)>;
    // Most cases use the first value that is out of range: vertex 4 of 4, component 2 of 2, link 3
    // of 3. For runs, start plus length counts: a group of 3 over 2 pairs fails, and so does an
    // empty group starting at 3. In the wrapping cases, 0xFFFFFFFE plus the three items of an edge
    // is 0x100000001, which is 1 in 32 bits and would pass.
    const std::pair<const char*, tChange> cases[] = {
        {"id index", [](auto& s, auto& ids) { s.vertices[1].idIndex = static_cast<uint32_t>(ids.size()); }},
        {"kind index", [](auto& s, auto& ids) { s.vertices[2].kindIndex = static_cast<uint32_t>(ids.size()); }},
        {"bus index", [](auto& s, auto& ids) { s.vertices[3].busIndex = static_cast<uint32_t>(ids.size()); }},
        {"no id table", [](auto&, auto& ids) { ids.clear(); }},
        {"name index", [](auto& s, auto&) { s.vertices[1].nameIndex = static_cast<uint32_t>(s.names.size()); }},
        {"more lists than vertices", [](auto& s, auto&) { s.adjacency.lists.push_back({}); }},
        {"more second lists than vertices", [](auto& s, auto&) { s.secondary.lists.push_back({}); }},
        {"name's vertex", [](auto& s, auto&) { s.names[2].vertex = 4; }},
        {"setting's vertex", [](auto& s, auto&) { s.settings[0].vertex = 4; }},
        {"edge target", [](auto& s, auto&) { s.adjacency.pool[0] = 4; }},
        {"setting's component", [](auto& s, auto&) { s.settings[2].component = 2; }},
        {"list past its pool", [](auto& s, auto&) { s.adjacency.lists[2].offset = 4; }},
        {"second list past its pool", [](auto& s, auto&) { s.secondary.lists[2].offset = 1; }},
        {"negative link", [](auto& s, auto&) { s.settings[0].link = -1; }},
        {"link past the table", [](auto& s, auto&) { s.settings[0].link = 3; }},
        {"option run past the pool", [](auto& s, auto&) { s.settings[2].firstOption = 3; }},
        {"group past the pairs", [](auto& s, auto&) { s.groups[0].memberCount = 3; }},
        {"group start past the pairs", [](auto& s, auto&) { s.groups[1].firstPair = 3; }},
        // A start near 2^32 plus its run wraps to a small number in 32 bits: the bound must see the whole sum.
        {"list start that wraps", [](auto& s, auto&) { s.adjacency.lists[2].offset = 0xFFFFFFFE; }},
        {"second list start that wraps", [](auto& s, auto&) { s.secondary.lists[2].offset = 0xFFFFFFFF; }},
        {"option start that wraps", [](auto& s, auto&) { s.settings[2].firstOption = 0xFFFFFFFF; }},
        {"group start that wraps", [](auto& s, auto&) { s.groups[0].firstPair = 0xFFFFFFFF; }},
    };
    std::vector<uint32_t> sampleIds;
    const tTopographyStream sample = sampleDevice().stream(sampleIds);
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        tTopographyStream stream = sample;
        std::vector<uint32_t> ids = sampleIds;
        change(stream, ids);
        tDecompressed result;
        // A marker that no decompression would produce, so that any write to the handle shows up
        // in the check below.
        result.handle = &result;
        decompress(result, compressStream(stream, ids));
        EXPECT_EQ(result.status, kStatusMalformedData);
        EXPECT_EQ(result.record, nullptr);
        EXPECT_EQ(result.handle, &result) << "a failure leaves the handle alone";
        // The destructor would otherwise hand the marker, the address of a local variable, to
        // cleanup. For the same reason the checks above are EXPECTs: an ASSERT would return before
        // this line.
        result.handle = nullptr;
    }
}

TEST(Decompressor, refusesAStreamCutAnywhere)
{
    std::vector<uint32_t> ids;
    const std::vector<uint8_t> bytes = sampleDevice().stream(ids).encode(kVersion);
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
        tDecompressed result;
        // The declared size shrinks along with the data, so inflating succeeds and the parser
        // itself has to notice the end. With the full size declared, the missing bytes would read
        // as zeros instead.
        decompress(result, {nQBSIM::compressBytes(cut), static_cast<uint32_t>(size), ids, kVersion});
        EXPECT_EQ(result.status, kStatusMalformedData) << "cut to " << size << " bytes";
    }
}

TEST(Decompressor, refusesABlobThatInflatesToMoreOrIsDamaged)
{
    const tCompressedTopography sample = sampleDevice().compress(kVersion);
    struct tCase
    {
        const char* what;
        std::function<void(tCompressedTopography&)> change;
    };
    // The first case leaves the blob whole but declares one byte less than it yields. The checksum
    // case changes the last byte, which in a zlib stream belongs to the checksum, so the data
    // inflates correctly and only the final comparison fails.
    const tCase cases[] = {
        {"one byte too many", [](auto& t) { --t.decompressedSize; }},
        {"cut short", [](auto& t) { t.blob.resize(t.blob.size() / 2); }},
        {"damaged", [](auto& t) { t.blob[0] ^= 0xFF; }},
        {"checksum", [](auto& t) { t.blob.back() ^= 0x01; }},
        {"empty", [](auto& t) { t.blob.clear(); }},
    };
    for (const tCase& test : cases) {
        SCOPED_TRACE(test.what);
        tCompressedTopography topography = sample;
        test.change(topography);
        tDecompressed result;
        decompress(result, topography);
        EXPECT_EQ(result.status, kStatusMalformedData);
    }
}

/// Spells out a stream by hand, for streams that the writer would not make.
class tBytes
{
public:
    tBytes& u16(uint16_t value)
    {
        // Low byte first, as the stream stores its numbers: 0x1234 becomes 34 12.
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    // The low half goes first, so 0x00012345 becomes 45 23 01 00.
    tBytes& u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    tBytes& u32s(std::initializer_list<uint32_t> values)
    {
        for (uint32_t value : values)
            u32(value);
        return *this;
    }

    std::vector<uint8_t> bytes;
};

/// The sections up to the vertices of a stream with vertex 0 alone, then its adjacency with one empty list.
tBytes upToTheSecondLists()
{
    // In order: no component bases, no names, one vertex, an adjacency pool of 0, one list, and
    // the 16-bit count 0 of that list. Vertex 0 takes no bytes of its own, so the pool size
    // directly follows the vertex count.
    return tBytes().u32s({0, 0, 1, 0, 1}).u16(0);
}

/// Counts that claim far more than the stream holds must be refused before anything is sized from them.
TEST(Decompressor, refusesCountsThatClaimMoreThanTheStreamHolds)
{
    constexpr uint32_t kHuge = 0xFFFFFFFF;
    // Each stream is valid up to its last word, the count under test. The extra pairs case has a
    // pair count of 0 and therefore no group count before the huge word.
    const std::pair<const char*, tBytes> cases[] = {
        {"component bases", tBytes().u32(kHuge)},
        {"names", tBytes().u32s({0, kHuge})},
        {"a name's length", tBytes().u32s({0, 1, kHuge})},
        {"vertices", tBytes().u32s({0, 0, kHuge})},
        {"adjacency pool", tBytes().u32s({0, 0, 1, kHuge})},
        {"adjacency lists", tBytes().u32s({0, 0, 1, 0, kHuge})},
        {"second pool", upToTheSecondLists().u32(kHuge)},
        {"second lists", upToTheSecondLists().u32s({0, kHuge})},
        {"settings", upToTheSecondLists().u32s({0, 0, kHuge})},
        {"options of a setting", upToTheSecondLists().u32s({0, 0, 1, kHuge})},
        {"pairs", upToTheSecondLists().u32s({0, 0, 0, kHuge})},
        {"groups", upToTheSecondLists().u32s({0, 0, 0, 1, 0, 0, kHuge})},
        {"a group's length", upToTheSecondLists().u32s({0, 0, 0, 1, 0, 0, 1, kHuge})},
        {"extra pairs", upToTheSecondLists().u32s({0, 0, 0, 0, kHuge})},
    };
    for (const auto& [what, stream] : cases) {
        SCOPED_TRACE(what);
        std::vector<uint8_t> padded = stream.bytes;
        // The zeros keep the stream from ending right after the count. The refusal then has to
        // come from comparing the count with the bytes left, not from failing to read the next
        // word.
        padded.resize(padded.size() + 64);
        tDecompressed result;
        decompress(result, {nQBSIM::compressBytes(padded), static_cast<uint32_t>(padded.size()), {}, kVersion});
        EXPECT_EQ(result.status, kStatusMalformedData);
    }
}

#if defined(__SANITIZE_ADDRESS__)

/// The most memory that the calling thread held at once while `call` ran, beyond what it held before.
class tPeakMemory
{
public:
    static size_t of(const std::function<void()>& call)
    {
        // A static local, so the hooks are installed once however often this runs. They stay
        // installed afterwards, which is why watching_ decides whether they count.
        static const int installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
        (void)installed;
        // Starts each measurement from zero, so memory held before the call is not part of its
        // peak.
        held_ = peak_ = 0;
        watching_ = true;
        call();
        watching_ = false;
        return peak_;
    }

private:
    static void onMalloc(const volatile void*, size_t size)
    {
        // Adds first, then compares. Allocating 100 and 50, freeing 100 and allocating 30 leaves
        // 80 held and a peak of 150.
        if (watching_)
            peak_ = std::max(peak_, held_ += size);
    }
    static void onFree(const volatile void* block)
    {
        // The call may free blocks that were allocated before watching began. Capping at held_
        // keeps the unsigned total from wrapping: with 10 held, freeing a block of 40 gives 0.
        if (watching_ && block)
            held_ -= std::min(held_, __sanitizer_get_allocated_size(block));
    }

    // Per thread, so allocations of other threads do not disturb the figure.
    static thread_local inline bool watching_ = false;
    static thread_local inline size_t held_ = 0;
    static thread_local inline size_t peak_ = 0;
};

/// Streams that pack as many table entries into their bytes as the format allows, whole and with the trailer cut off
/// (which fails only once every table is built): the decompressor's peak must stay below 16 times the inflated size
/// and a constant for zlib's own state.
TEST(Decompressor, needsAtMostSixteenTimesTheInflatedSize)
{
    constexpr uint32_t kCount = 20000;
    const auto withVertex0 = [] {
        tTopographyStream s;
        s.vertices.resize(1);
        s.adjacency.lists.resize(1);
        return s;
    };
    std::vector<std::pair<const char*, tTopographyStream>> cases;
    {
        tTopographyStream s = withVertex0();
        s.names.assign(kCount, {"", 0});
        cases.emplace_back("empty names", s);
    }
    {
        tTopographyStream s;
        // One empty name is enough: all the vertices below share it, so the stream consists almost
        // entirely of vertices and lists.
        s.names = {{"", 0}};
        s.vertices.resize(kCount);
        s.adjacency.lists.resize(kCount);
        s.secondary.lists.resize(kCount);
        cases.emplace_back("vertices without edges", s);
    }
    {
        tTopographyStream s = withVertex0();
        s.componentBases.assign(kCount, 0);
        s.settings.resize(kCount);
        cases.emplace_back("settings without options", s);
    }
    {
        tTopographyStream s = withVertex0();
        // A setting's component must exist, so the single setting needs one base.
        s.componentBases = {0};
        s.settings.resize(1);
        s.settings[0].options.resize(kCount * 4);
        cases.emplace_back("options", s);
    }
    {
        tTopographyStream s = withVertex0();
        // Without pairs the stream would have no group count, so the groups need them to be there
        // at all.
        s.pairs.resize(kCount);
        s.groups.assign(kCount, {"", 0, 1});
        s.extraPairs.resize(kCount);
        cases.emplace_back("pairs and groups", s);
    }
    for (const auto& [what, stream] : cases) {
        std::vector<uint8_t> bytes = stream.encode(kVersion);
        // The whole stream has to come first, because the second round removes the trailer byte
        // from the same vector.
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(std::string(what) + (whole ? "" : ", cut"));
            if (!whole)
                bytes.pop_back();
            // Built before the measurement, so the memory used for compressing does not count. The
            // single id serves every vertex.
            const tCompressedTopography topography{
                nQBSIM::compressBytes(bytes), static_cast<uint32_t>(bytes.size()), {0}, kVersion};
            tDecompressed result;
            const size_t peak = tPeakMemory::of([&] { decompress(result, topography); });
            EXPECT_EQ(result.status, whole ? 0 : kStatusMalformedData);
            // For 100000 inflated bytes the limit is 1600000 + 65536 = 1665536. The finished
            // record is part of the peak, as result still holds it when the measurement ends.
            EXPECT_LT(peak, 16 * bytes.size() + 64 * 1024) << "peak " << peak << " for " << bytes.size() << " bytes";
        }
    }
}

#endif

TEST(Decompressor, anErrorInTheStatusDoesNothingAndAWarningStays)
{
    const tCompressedTopography topography = sampleDevice().compress(kVersion);
    tDecompressed failed;
    failed.status = -7;
    // With an error already in the status the call must return before it allocates anything at
    // all.
    EXPECT_EQ(nTest::countAllocations([&] { decompress(failed, topography); }), 0u);
    EXPECT_EQ(failed.record, nullptr);
    EXPECT_EQ(failed.handle, nullptr);
    EXPECT_EQ(failed.status, -7);

    tDecompressed warned;
    // Positive values are warnings: the work goes on, and success does not reset the 7 to 0.
    warned.status = 7;
    decompress(warned, topography);
    EXPECT_NE(warned.record, nullptr);
    EXPECT_EQ(warned.status, 7);

    tDecompressed replaced;
    replaced.status = 7;
    // A stream of a single byte cannot hold even the first count. The error it causes takes the
    // place of the warning.
    decompress(replaced, {nQBSIM::compressBytes({1}), 1, {}, kVersion});
    EXPECT_EQ(replaced.status, kStatusMalformedData);
}

TEST(Decompressor, refusesNullArguments)
{
    const tCompressedTopography topography = sampleDevice().compress(kVersion);
    void* handle = nullptr;
    const auto run = [&](const uint8_t* blob, const uint32_t* ids, const char* const* sets) {
        int32_t status = 0;
        // The sizes stay those of the real data, so the null pointer is the only thing wrong. This
        // matters for the ids: elsewhere an empty id table, whose data() may be null, is accepted
        // with a count of 0.
        EXPECT_EQ(tDecompressor::decompressTopography(tRZVersion(kVersion), topography.decompressedSize, blob,
                                                      static_cast<uint32_t>(topography.blob.size()), ids,
                                                      static_cast<uint32_t>(topography.ids.size()), sets, handle,
                                                      status),
                  nullptr);
        return status;
    };
    EXPECT_EQ(run(nullptr, topography.ids.data(), kSetNames), kStatusNullPointer);
    EXPECT_EQ(run(topography.blob.data(), nullptr, kSetNames), kStatusNullPointer);
    EXPECT_EQ(run(topography.blob.data(), topography.ids.data(), nullptr), kStatusNullPointer);
    // The three calls share this handle, so one check at the end covers them all.
    EXPECT_EQ(handle, nullptr);
}

TEST(Decompressor, reportsMemoryFullAtEachAllocationAndLeaksNothing)
{
    const tCompressedTopography topography = sampleDevice().compress(kVersion);
    tDecompressed reference;
    // Made before any allocation is forced to fail, so the runs below have a complete record to
    // compare with.
    decompress(reference, topography);
    ASSERT_NE(reference.record, nullptr);
    const std::vector<std::string> names = namesOf(*reference.record);
    nTest::failEachAllocation([&] {
        // Lives inside the callback, so a successful run gives its memory back before the callback
        // returns.
        tDecompressed result;
        decompress(result, topography);
        if (result.status != 0) {
            // A failed decompression hands out nothing that its caller would have to give back.
            EXPECT_EQ(result.record, nullptr);
            EXPECT_EQ(result.handle, nullptr);
        } else if (result.record) {
            const nQBVOS::tPeerScope unwatched; // the test's own copy of the names
            EXPECT_EQ(field(result.record->vertexCount), field(reference.record->vertexCount));
            EXPECT_EQ(namesOf(*result.record), names);
        } else {
            // Catches a failed allocation that was swallowed: status 0 but nothing built.
            ADD_FAILURE() << "success without a record";
        }
        return result.status;
    });
}

} // namespace
} // namespace nQBSKW230
