// Taking the record of a topography object made by class name: the object is prepared once when it counts references,
// it stays alive for as long as its record is held, and a failure or a missing record stops the taking.

#include "source/topography/topographyRecord.h"

#include "qbskw/decompressor.h"
#include "simulator/machine/topographyWriter.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsOk;

/// A device's decompressed record, freed when the last object that shares it goes.
class tSharedRecord
{
public:
    explicit tSharedRecord(int32_t& status)
    {
        nQBSIM::tTopographyBuilder builder;
        builder.addVertex({"PFI0"});
        const nQBSIM::tCompressedTopography topography = builder.compress(nQBSKW210::kVersionWithExtraPairs);
        record = tDecompressor::decompressTopography(
            tRZVersion(topography.version), topography.decompressedSize, topography.blob.data(),
            static_cast<uint32_t>(topography.blob.size()), topography.ids.data(),
            static_cast<uint32_t>(topography.ids.size()), kSets, handle_, status);
    }
    // The destructor frees the record through `handle_`, so a copy would free the same record
    // twice. Deleting the copy constructor also suppresses the implicit move, which is why objects
    // share this type through a `shared_ptr`.
    tSharedRecord(const tSharedRecord&) = delete;
    ~tSharedRecord()
    {
        // An error that the constructor reports in its status does not stop the object from being
        // made, so this also runs after a failed decompression. A destructor has nobody to tell,
        // so its own status starts clean and is dropped.
        int32_t status = 0;
        tDecompressor::cleanupTopographyDecompression(record, handle_, status);
    }

    const tTopographyInformation* record = nullptr;

private:
    static constexpr const char* kSets[] = {nullptr};
    void* handle_ = nullptr;
};

/// A topography class as a driver library writes one: `prepare` decompresses, and clones share the record.
class tSampleTopography : public tDerives<tSampleTopography, iReferenceCountingTopography>
{
public:
    static constexpr tClassID ___classID{"nTest::tSampleTopography"};
    // Goes up in both constructors and down in the destructor. Assignment leaves it alone, because
    // no object comes or goes.
    static inline int alive = 0;
    static inline int prepared = 0;
    static inline int32_t failure = 0; ///< what `getTopographyInformation` sets, when not 0

    tSampleTopography() { ++alive; }
    // Written out because a copy has to be counted too. Copying `shared_` adds a holder of the
    // same record and decompresses nothing.
    tSampleTopography(const tSampleTopography& other) : tDerives(other), shared_(other.shared_) { ++alive; }
    tSampleTopography& operator=(const tSampleTopography&) = default;
    ~tSampleTopography() override { --alive; }

    void prepare(int32_t& status) override
    {
        // Counted before the status is looked at, so even a call made with an error already set
        // would show. The last test relies on this to tell "not called" from "called and did
        // nothing".
        ++prepared;
        if (!isError(status))
            shared_ = std::make_shared<tSharedRecord>(status);
    }
    void reserved() override {}
    const tTopographyInformation* getTopographyInformation(int32_t& status) override
    {
        setError(status, failure);
        // Two cases give null: an error in the status, or an object that was never prepared. The
        // second leaves the status as it is, so the caller has to turn that null into an error
        // itself.
        return isError(status) || !shared_ ? nullptr : shared_->record;
    }
    tObject* clone(int32_t& status) const override { return cloneByAssignment(*this, status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}

private:
    std::shared_ptr<const tSharedRecord> shared_;
};

/// A topography of the older generation, which has no `prepare`.
class tPlainTopography : public tDerives<tPlainTopography, nQBSKW210::iTopography>
{
public:
    static constexpr tClassID ___classID{"nTest::tPlainTopography"};

    const tTopographyInformation* getTopographyInformation(int32_t&) override { return &record_; }
    tObject* clone(int32_t& status) const override { return cloneByAssignment(*this, status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}

private:
    // Static, so the pointer handed out stays valid whichever object gave it.
    static inline const tTopographyInformation record_{};
};

// Namespace-scope objects, so both names are registered before a test asks for an object by name.
const tClassRegistration<tSampleTopography> sampleClass;
const tClassRegistration<tPlainTopography> plainClass;

tOwned<nQBSKW210::iTopography> make(std::string_view name)
{
    // The status stays local, so the object is made even where a test already holds an error of
    // its own.
    int32_t status = 0;
    return newInstanceOf<nQBSKW210::iTopography>(name, status);
}

class TopographyRecord : public testing::Test
{
protected:
    void SetUp() override
    {
        // The counters and the failure code are static and outlast a test, so each test has to
        // start from zero.
        tSampleTopography::alive = 0;
        tSampleTopography::prepared = 0;
        tSampleTopography::failure = 0;
    }
};

TEST_F(TopographyRecord, preparesOnceAndKeepsTheObjectAliveWithTheRecord)
{
    tStatus2 status;
    tTopographyRecord record = prepareAndShareRecord(make("nTest::tSampleTopography"), status);
    ASSERT_THAT(status, IsOk());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(tSampleTopography::prepared, 1);
    EXPECT_STREQ(record->names[0].name, "PFI0");

    // The wrapper must be built before `record` is reset. It then holds the last share, and the
    // count of 1 below shows that the object survived the reset.
    const tTopographyInformationWrapper wrapper(record, 0, status);
    record.reset();
    EXPECT_EQ(tSampleTopography::alive, 1) << "the wrapper holds the record, so the object too";
    // The vertex was added as "PFI0", so the lookup ignores case.
    EXPECT_EQ(wrapper.findTerminal("pfi0", status), (tTerminalIdentifier{1, 0}));
}

TEST_F(TopographyRecord, sharesTheRecordOfACloneWithoutPreparingIt)
{
    tStatus2 status;
    tOwned<nQBSKW210::iTopography> original = make("nTest::tSampleTopography");
    // Prepared by hand, because `shareRecord` does not do it. It has to come before the clone,
    // which takes over whatever `shared_` holds at that moment.
    classCast<iReferenceCountingTopography>(original.get())->prepare(status.code());
    tOwned<nQBSKW210::iTopography> copy = cloneOf(*original, status.code());
    const tTopographyInformation* expected = original->getTopographyInformation(status.code());
    original.reset();

    const tTopographyRecord record = shareRecord(std::move(copy), status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(record.get(), expected) << "the record outlives the object that first handed it out";
    EXPECT_EQ(tSampleTopography::prepared, 1);
}

TEST_F(TopographyRecord, usesAnOlderTopographyWithoutPrepare)
{
    tStatus2 status;
    EXPECT_NE(prepareAndShareRecord(make("nTest::tPlainTopography"), status), nullptr);
    EXPECT_THAT(status, IsOk());
}

TEST_F(TopographyRecord, stopsAtTheFirstFailureAndDestroysTheObject)
{
    tStatus2 status;
    EXPECT_EQ(shareRecord(nullptr, status), nullptr);
    EXPECT_THAT(status, HasCode(kStatusNullPointer));

    // An error still held would stop the next call before it reached the case under test.
    status.clear();
    EXPECT_EQ(shareRecord(make("nTest::tSampleTopography"), status), nullptr) << "never prepared, so no record";
    EXPECT_THAT(status, HasCode(kStatusNullPointer));

    status.clear();
    // Here `prepare` succeeds and asking for the record fails, so this call accounts for the one
    // preparation counted at the end.
    tSampleTopography::failure = -5;
    EXPECT_EQ(prepareAndShareRecord(make("nTest::tSampleTopography"), status), nullptr);
    EXPECT_THAT(status, HasCode(-5));

    tStatus2 failed(-9);
    EXPECT_EQ(prepareAndShareRecord(make("nTest::tSampleTopography"), failed), nullptr);
    EXPECT_THAT(failed, HasCode(-9));
    EXPECT_EQ(tSampleTopography::prepared, 1) << "nothing is prepared with an error in the status";
    EXPECT_EQ(tSampleTopography::alive, 0);
}

} // namespace
} // namespace nQBSKW230
