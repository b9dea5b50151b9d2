// The wrapper's lookups over a decompressed record: terminal names and their alias ordinals, groups, the names of a
// vertex, the terminal-set mask, and the fields of later format versions.

#include "source/topography/tTopographyInformationWrapper.h"

#include "qbskw/decompressor.h"
#include "simulator/machine/topographyWriter.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <optional>

namespace nQBSKW230 {
namespace {

using nQBSIM::tTopographyBuilder;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::ElementsAre;
using testing::IsEmpty;

const char* const kNoSets[] = {nullptr};

/// A decompressed record that lives as long as the object.
class tRecord
{
public:
    // Compresses the builder's topography in the given format version and decompresses it again,
    // so the tests read a record as the decompressor lays it out. The compressed form is a local
    // and is gone when the constructor returns; the record stays until the destructor hands it
    // back.
    tRecord(const tTopographyBuilder& builder, uint32_t version)
    {
        const nQBSIM::tCompressedTopography topography = builder.compress(version);
        int32_t status = 0;
        record_ = tDecompressor::decompressTopography(
            tRZVersion(version), topography.decompressedSize, topography.blob.data(),
            static_cast<uint32_t>(topography.blob.size()), topography.ids.data(),
            static_cast<uint32_t>(topography.ids.size()), kNoSets, handle_, status);
        EXPECT_EQ(status, 0);
    }
    // A copy would hold the same handle, and the two destructors would clean up one decompression
    // twice.
    tRecord(const tRecord&) = delete;
    ~tRecord()
    {
        // Needed by the signature only; a destructor has no caller to report the code to.
        int32_t status = 0;
        tDecompressor::cleanupTopographyDecompression(record_, handle_, status);
    }

    const tTopographyInformation* get() const { return record_; }

private:
    const tTopographyInformation* record_ = nullptr;
    void* handle_ = nullptr;
};

/// Vertex 5 bears "PFI5" and the aliases "Beta" and "Zeta"; in name order "Beta" is its first name and "PFI5" its
/// second. Vertex 6 exists only on device variants of terminal set 0x2; the name of vertex 7 sorts first.
tTopographyBuilder device()
{
    tTopographyBuilder builder;
    // Vertices are numbered from 1 in the order they are added: Line1 to Line4 take 1 to 4, PFI5
    // takes 5, Masked 6 and _internal 7. The tests below use these numbers, so a vertex inserted
    // earlier would shift them.
    for (int vertex = 1; vertex <= 4; ++vertex)
        builder.addVertex({"Line" + std::to_string(vertex)});
    const uint32_t pfi = builder.addVertex({"PFI5"});
    // Added in reverse name order, so that an ordinal taken from the order of adding would differ
    // from one taken from the sorted names.
    builder.addAlias(pfi, "Zeta");
    builder.addAlias(pfi, "Beta");
    builder.addVertex({"Masked", 0, 0, 0, 0, 0, 0x2});
    // In ASCII the underscore lies after the capitals and before the small letters, so this name
    // sorts first only when names are compared in lower case.
    builder.addVertex({"_internal"});
    // Two groups whose names differ only in case, at indexes 0 and 1; Clocks follows at index 2.
    builder.addGroup("Triggers", {{1, 0}});
    builder.addGroup("TRIGGERS", {{2, 0}});
    builder.addGroup("Clocks", {{pfi, 0}});
    builder.addExtraPair(8, 9);
    // Zero differs from the 1 that the wrapper answers when it has not read the flag, which lets
    // the version tests tell the two apart.
    builder.setTrailer(0);
    return builder;
}

TEST(TopographyInformationWrapper, findsANameInAnyCaseWithItsAliasOrdinal)
{
    const tRecord record(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    const tTopographyInformationWrapper wrapper(record.get(), 0, status);
    ASSERT_THAT(status, IsOk());

    // The ordinal counts one vertex's names from 0 in name order: Beta 0, PFI5 1, Zeta 2. The
    // primary name gets no special ordinal.
    EXPECT_EQ(wrapper.findTerminal("Beta", status), (tTerminalIdentifier{5, 0}));
    EXPECT_EQ(wrapper.findTerminal("pfi5", status), (tTerminalIdentifier{5, 1}));
    EXPECT_EQ(wrapper.findTerminal("ZETA", status), (tTerminalIdentifier{5, 2}));
    EXPECT_EQ(wrapper.findTerminal("Line1", status), (tTerminalIdentifier{1, 0}));
    EXPECT_EQ(wrapper.findTerminal("_INTERNAL", status), (tTerminalIdentifier{7, 0}));
    // Near misses: a prefix of a name, a name with a digit or a space added, and zz, which sorts
    // after Zeta and so past the end of the table.
    for (const char* absent : {"", "Line", "Line10", "Aardvark", "zz", "PFI5 "})
        EXPECT_EQ(wrapper.findTerminal(absent, status), kNoTerminal) << absent;
    EXPECT_THAT(status, IsOk()) << "an absent name is no error";

    // An error on entry stops the lookup: a name that was found above now gives no terminal.
    tStatus2 failed(-1);
    EXPECT_EQ(wrapper.findTerminal("Beta", failed), kNoTerminal);
}

TEST(TopographyInformationWrapper, allocatesNothingForATerminalLookup)
{
    const tRecord record(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    const tTopographyInformationWrapper wrapper(record.get(), 0, status);
    tTerminalIdentifier found;
    // The record and the wrapper are built outside the counted call, so the count covers the
    // lookup alone. The result goes to an outer variable, to show that the lookup really found the
    // name.
    EXPECT_EQ(nTest::countAllocations([&] { found = wrapper.findUnmaskedTerminal("PFI5", status); }), 0u);
    EXPECT_EQ(found, (tTerminalIdentifier{5, 1}));
}

TEST(TopographyInformationWrapper, appliesTheTerminalSetMaskOnlyWhenAsked)
{
    const tRecord record(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    // Vertex 6 has mask 0x2, and 0x1 & 0x2 is 0, so the wrapper treats it as masked. findTerminal
    // still returns it, since it does not look at the mask.
    tTopographyInformationWrapper wrapper(record.get(), 0x1, status);
    EXPECT_EQ(wrapper.findTerminal("Masked", status), (tTerminalIdentifier{6, 0}));
    EXPECT_EQ(wrapper.findUnmaskedTerminal("Masked", status), kNoTerminal);
    EXPECT_EQ(wrapper.findUnmaskedTerminal("Line1", status), (tTerminalIdentifier{1, 0}));
    EXPECT_FALSE(wrapper.isUnmasked(6));
    EXPECT_FALSE(wrapper.isUnmasked(99)) << "a vertex the record does not have";

    // The same record with a wider mask: 0x3 & 0x2 is not 0, so the terminal now counts as
    // present.
    wrapper.setTopographyInformation(record.get(), 0x3, status);
    EXPECT_EQ(wrapper.findUnmaskedTerminal("Masked", status), (tTerminalIdentifier{6, 0}));
    wrapper.setTopographyInformation(record.get(), 0, status);
    EXPECT_TRUE(wrapper.isUnmasked(1)) << "a vertex of every terminal set, even with mask 0";
    EXPECT_THAT(status, IsOk());
}

TEST(TopographyInformationWrapper, findsTheFirstGroupOfAName)
{
    const tRecord record(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    const tTopographyInformationWrapper wrapper(record.get(), 0, status);
    // Both Triggers and TRIGGERS match, and the lower index wins. The second group still takes up
    // index 1, which is why Clocks is at 2.
    EXPECT_EQ(wrapper.findTerminalGroup("triggers", status), 0);
    EXPECT_EQ(wrapper.findTerminalGroup("CLOCKS", status), 2);
    EXPECT_EQ(wrapper.findTerminalGroup("Clock", status), -1);
    tStatus2 failed(-1);
    EXPECT_EQ(wrapper.findTerminalGroup("Clocks", failed), -1);
}

TEST(TopographyInformationWrapper, answersForAnEmptyRecordOrNone)
{
    const tRecord record(tTopographyBuilder(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    const tTopographyInformationWrapper empty(record.get(), 0, status);
    // This wrapper has no record at all, while the one above has a record without entries. Lookups
    // answer the same for both and set no error.
    const tTopographyInformationWrapper none;
    for (const tTopographyInformationWrapper* wrapper : {&empty, &none}) {
        EXPECT_EQ(wrapper->findTerminal("Line1", status), kNoTerminal);
        EXPECT_EQ(wrapper->findTerminalGroup("Triggers", status), -1);
        std::vector<std::string> names;
        wrapper->getTerminalNames(1, names, status);
        EXPECT_THAT(names, IsEmpty());
        EXPECT_EQ(wrapper->primaryName(1), "");
    }
    EXPECT_THAT(status, IsOk());
}

TEST(TopographyInformationWrapper, refusesANullRecord)
{
    const tRecord record(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    tTopographyInformationWrapper wrapper(record.get(), 0x1, status);
    wrapper.setTopographyInformation(static_cast<const tTopographyInformation*>(nullptr), 0x2, status);
    EXPECT_THAT(status, HasCode(kStatusNullPointer));
    // A refusal changes nothing: the old record stays, and so does its mask 0x1, though the call
    // also brought a valid new mask.
    EXPECT_EQ(wrapper.information(), record.get());
    EXPECT_EQ(wrapper.mask(), 0x1u);

    // A fresh status, because the first one already holds the null pointer error and could not
    // show a second refusal.
    tStatus2 again;
    const tTopographyInformationWrapper refused(nullptr, 0, again);
    EXPECT_THAT(again, HasCode(kStatusNullPointer));
    EXPECT_EQ(refused.information(), nullptr);
}

TEST(TopographyInformationWrapper, listsTheNamesOfAVertexInTableOrder)
{
    const tRecord record(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    const tTopographyInformationWrapper wrapper(record.get(), 0, status);
    // Starts with an entry to show that names are appended and that what the caller already had is
    // kept.
    std::vector<std::string> names{"kept"};
    wrapper.getTerminalNames(5, names, status);
    EXPECT_THAT(names, ElementsAre("kept", "Beta", "PFI5", "Zeta"));
    names.clear();
    // Vertex 0 has no names and vertex 42 is not in the record; neither adds a name or raises an
    // error.
    wrapper.getTerminalNames(0, names, status);
    wrapper.getTerminalNames(42, names, status);
    EXPECT_THAT(names, IsEmpty());
    EXPECT_THAT(status, IsOk());
}

TEST(TopographyInformationWrapper, keepsTheNamesListedBeforeMemoryRanOut)
{
    const tRecord record(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    const tTopographyInformationWrapper wrapper(record.get(), 0, status);
    nTest::failEachAllocation([&] {
        // List and status are made anew in each run. A run that fails may keep 0, 1 or 2 of the
        // vertex's three names, and one that succeeds must have all 3.
        std::vector<std::string> names;
        tStatus2 local;
        wrapper.getTerminalNames(5, names, local);
        if (local.isError()) {
            EXPECT_THAT(local, IsRaisedIn(kStatusMemoryFull, "tTopographyInformationWrapper"));
            EXPECT_LT(names.size(), 3u);
        } else {
            EXPECT_EQ(names.size(), 3u);
        }
        return local.code();
    });
}

TEST(TopographyInformationWrapper, namesTheTerminalOfAnIdentifier)
{
    const tRecord record(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    const tTopographyInformationWrapper wrapper(record.get(), 0, status);
    // The ordinal picks among the vertex's sorted names, so 2 gives Zeta, the same pairing that
    // findTerminal returns.
    EXPECT_STREQ(wrapper.getTerminalName({5, 2}, status), "Zeta");
    EXPECT_STREQ(wrapper.getTerminalName({1, 0}, status), "Line1");
    // The primary name is the one the vertex was added with, not ordinal 0, which would be Beta.
    EXPECT_EQ(wrapper.primaryName(5), "PFI5");
    EXPECT_THAT(status, IsOk());

    // Vertex 1 has one name, so ordinal 1 is past its end; the other two identify no named vertex.
    // Unlike getTerminalNames, this method reports an absent name as an error.
    for (const tTerminalIdentifier& absent : {tTerminalIdentifier{1, 1}, kNoTerminal, tTerminalIdentifier{0, 0}}) {
        tStatus2 failed;
        EXPECT_EQ(wrapper.getTerminalName(absent, failed), nullptr);
        EXPECT_THAT(failed, IsRaisedIn(kStatusTerminalNotFound, "tTopographyInformationWrapper"));
    }
}

TEST(TopographyInformationWrapper, neverReadsTheMissingNameOfVertex0)
{
    // A damaged but acceptable stream: a name entry that points at vertex 0, whose record has no name.
    std::vector<uint32_t> ids;
    // Taken as a stream, not through tRecord, because the entry has to be changed before the bytes
    // are encoded and compressed. The call also fills ids, which the decompression needs.
    nQBSIM::tTopographyStream stream = device().stream(ids);
    stream.names[0].vertex = 0;
    const std::vector<uint8_t> bytes = stream.encode(nQBSKW210::kVersionWithExtraPairs);
    const std::vector<uint8_t> blob = nQBSIM::compressBytes(bytes);
    void* handle = nullptr;
    int32_t code = 0;
    const tTopographyInformation* record = tDecompressor::decompressTopography(
        tRZVersion(nQBSKW210::kVersionWithExtraPairs), static_cast<uint32_t>(bytes.size()), blob.data(),
        static_cast<uint32_t>(blob.size()), ids.data(), static_cast<uint32_t>(ids.size()), kNoSets, handle, code);
    // ASSERT, because the record is dereferenced below.
    ASSERT_EQ(code, 0);

    tStatus2 status;
    const tTopographyInformationWrapper wrapper(record, 0, status);
    // The lookup goes by the entry's text and so succeeds with vertex 0. A caller can thus reach a
    // vertex without a name after a successful lookup, and primaryName must then answer an empty
    // string, as building a std::string from a null pointer is undefined.
    const tTerminalIdentifier found = wrapper.findTerminal(record->names[0].name, status);
    EXPECT_EQ(found.vertex, 0u);
    EXPECT_EQ(wrapper.primaryName(found.vertex), "");
    const char* name = wrapper.vertex(0)->name;
    EXPECT_EQ(name, nullptr);
    std::vector<std::string> names;
    // The text comes from the name table, not from the vertex, so vertex 0 does list a name here.
    wrapper.getTerminalNames(0, names, status);
    EXPECT_THAT(names, ElementsAre(record->names[0].name)) << "the entry's own text";
    EXPECT_THAT(status, IsOk());
    // The wrapper was given a plain pointer and does not own the record, so the cleanup is done by
    // hand, after the last use of either.
    tDecompressor::cleanupTopographyDecompression(record, handle, code);
}

TEST(TopographyInformationWrapper, takesTheFieldsOfLaterVersionsOnlyFromThoseVersions)
{
    struct tCase
    {
        uint32_t version;
        uint32_t trailerFlag;
    };
    // One version below the flag's introduction the wrapper answers its default 1; from that
    // version on it gives the 0 that device() stored.
    for (const tCase& test :
         {tCase{nQBSKW210::kVersionWithTrailerFlag - 1, 1}, tCase{nQBSKW210::kVersionWithTrailerFlag, 0},
          tCase{nQBSKW210::kVersionWithExtraPairs, 0}}) {
        SCOPED_TRACE(test.version);
        const tRecord record(device(), test.version);
        tStatus2 status;
        const tTopographyInformationWrapper wrapper(record.get(), 0, status);
        EXPECT_EQ(wrapper.trailerFlag(), test.trailerFlag);
    }

    // Built under an error, a wrapper keeps the record and the mask, not the fields of later versions.
    const tRecord newest(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 failed(kStatusTimeout);
    const tTopographyInformationWrapper underError(newest.get(), 0x2, failed);
    EXPECT_THAT(failed, HasCode(kStatusTimeout));
    EXPECT_EQ(underError.information(), newest.get());
    EXPECT_EQ(underError.mask(), 0x2u);
    // The record holds 0, so the 1 shows that the field was not read.
    EXPECT_EQ(underError.trailerFlag(), 1u);

    // A record from elsewhere may have no version block at all.
    tTopographyInformation bare{};
    // Value-initialised, so its pointers are null. The wrapper has to allow for that before it
    // reads a version, and falls back to the default flag.
    tStatus2 status;
    const tTopographyInformationWrapper wrapper(&bare, 0, status);
    EXPECT_EQ(wrapper.trailerFlag(), 1u);
}

TEST(TopographyInformationWrapper, recomputesTheVersionFieldsForAnotherRecordOnly)
{
    const tRecord older(device(), nQBSKW210::kVersionWithTrailerFlag - 1);
    const tRecord newer(device(), nQBSKW210::kVersionWithExtraPairs);
    tStatus2 status;
    tTopographyInformationWrapper wrapper(newer.get(), 0x1, status);
    // The same record again with another mask: the mask changes, and the flag already read from
    // the record stays 0.
    wrapper.setTopographyInformation(newer.get(), 0x4, status);
    EXPECT_EQ(wrapper.mask(), 0x4u);
    EXPECT_EQ(wrapper.trailerFlag(), 0u);

    // Another record with an unchanged mask: the flag must go back to 1, as a 0 left over from the
    // newer record would be wrong for this one.
    wrapper.setTopographyInformation(older.get(), 0x4, status);
    EXPECT_EQ(wrapper.information(), older.get());
    EXPECT_EQ(wrapper.trailerFlag(), 1u);
}

TEST(TopographyInformationWrapper, keepsTheOwnerOfASharedRecordAliveInEveryCopy)
{
    auto owner = std::make_shared<tRecord>(device(), nQBSKW210::kVersionWithExtraPairs);
    // Watches the owner without keeping it alive.
    const std::weak_ptr<tRecord> watch = owner;
    tStatus2 status;
    std::optional<tTopographyInformationWrapper> wrapper;
    // The shared pointer points at the record but shares the count of the tRecord, so the record
    // is not cleaned up while a wrapper holds it. The optional allows the first wrapper to be
    // destroyed in mid-test.
    wrapper.emplace(tTopographyRecord(owner, owner->get()), 0, status);
    owner.reset();
    const tTopographyInformationWrapper copy = *wrapper;
    // Now the copy alone keeps the owner alive, and the lookup below reads the record through it.
    wrapper.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(copy.findTerminal("PFI5", status), (tTerminalIdentifier{5, 1}));
}

TEST(TopographyInformationWrapper, givenItsOwnRecordByPointerChangesOnlyTheMaskAndKeepsTheOwner)
{
    auto owner = std::make_shared<tRecord>(device(), nQBSKW210::kVersionWithExtraPairs);
    const std::weak_ptr<tRecord> watch = owner;
    // Read before the owner is moved from, since a moved-from shared_ptr is null.
    const tTopographyInformation* information = owner->get();
    tStatus2 status;
    tTopographyInformationWrapper wrapper(tTopographyRecord(std::move(owner), information), 0x1, status);
    // The wrapper is now the sole holder of the owner. If it swapped its shared record for this
    // plain pointer, the last reference would go, tRecord's destructor would free the record, and
    // the pointer would dangle.
    wrapper.setTopographyInformation(information, 0x2, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(wrapper.mask(), 0x2u);
    EXPECT_FALSE(watch.expired()) << "the record's owner went with the wrapper's hold on it";
    EXPECT_EQ(wrapper.findUnmaskedTerminal("Masked", status), (tTerminalIdentifier{6, 0}));
}

} // namespace
} // namespace nQBSKW230
