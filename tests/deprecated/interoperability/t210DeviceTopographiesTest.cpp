// The set of a request's devices of the 2.1 era: which devices it takes in and what it keeps of them, its copies, its
// external form read from whole, cut and lying data, and the facade's path queries that load both ends through it.

#include "platform/runtime/controlParameterBlocks.h"
#include "qbskw/deviceTopographies.h"
#include "qbskw/skwFacade.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/vocabulary.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/tTopographyCache.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <functional>

namespace nQBSKW230 {
namespace {

using nQBSIM::kernelService;
using nTest::HasCode;
using nTest::IsOk;
using testing::IsEmpty;

const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kLegacyBoard = nQBSIM::kLegacyBoardId;
// The fixture adds no device under this id, so its lookup ends in kStatusDriverDeviceGUIDNotFound.
const tGUID kUnknown = tPlainGUID{0xDEAD0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x21}};
const tGUID kAtTheLine = tPlainGUID{0x21D00000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
const tGUID kBelowTheLine = tPlainGUID{0x21D00000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
const tGUID kCounted = tPlainGUID{0x21D00000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};
const tGUID kNoClass = tPlainGUID{0x21D00000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 4}};

// Each successful answer of tCountedTopography points to this one record. It stands at namespace
// scope, so the pointer does not depend on the life of the object that gave it.
const tTopographyInformation kEmptyRecord{};

/// A topography object that counts the objects alive. Its copies can be made to fail from their second answer on.
class tCountedTopography : public tDerives<tCountedTopography, nQBSKW210::iTopography>
{
public:
    static constexpr tClassID ___classID{"nTest::tSetTopography"};
    static inline int alive = 0;
    // Static, because the tests never hold the object that the library makes and must set the
    // answer beforehand. The value 0 lets a copy go on answering.
    static inline int32_t secondAnswerOfACopy = 0;

    tCountedTopography() { ++alive; }
    // With no copy constructor, a copy has to be default-constructed and then assigned, which
    // keeps the count right and passes through the operator that marks it.
    tCountedTopography(const tCountedTopography&) = delete;
    ~tCountedTopography() override { --alive; }

    /// How a copy is made: a new object of the class takes the original's value.
    tCountedTopography& operator=(const tCountedTopography&)
    {
        // The original's own count is not taken over: a copy of a copy starts at zero answers too.
        isCopy_ = true;
        answers_ = 0;
        return *this;
    }

    const tTopographyInformation* getTopographyInformation(int32_t& status) override
    {
        // An original stops at the first operand and never counts. A copy counts 1 on its first
        // answer, which is not above 1, and 2 on its second, where the chosen code goes into the
        // status.
        if (isCopy_ && ++answers_ > 1)
            setError(status, secondAnswerOfACopy);
        return isError(status) ? nullptr : &kEmptyRecord;
    }
    tObject* clone(int32_t& status) const override { return cloneByAssignment(*this, status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}

private:
    bool isCopy_ = false;
    int answers_ = 0;
};
// Registration is what makes the class available by its name. The name given to kNoClass has none
// here, and its device ends in kStatusClassNotFound.
const tClassRegistration<tCountedTopography> countedClass;

// Gives the legacy board's model and compressed topography a new id and version. With the rest
// equal, a different outcome for two such devices comes from the version.
nQBSIM::tKernelDevice legacyBoardAs(const tGUID& id, uint32_t version)
{
    const nQBSIM::tTopographySource& source = nQBSIM::topographySourceOf<nQBSIM::tLegacyBoard>();
    nQBSIM::tKernelDevice device = nQBSIM::kernelDevice(source.model(), source.compressed(), id.value());
    device.topographyVersion = version;
    return device;
}

nQBSIM::tKernelDevice olderDeviceOfClass(const tGUID& id, std::string_view className)
{
    nQBSIM::tKernelDevice device;
    device.id = id.value();
    device.topographyClass = className;
    device.vertexCount = 1;
    device.topographyVersion = nQBSIM::kLegacyTopographyVersion;
    return device;
}

// Installs the sample machine, adds four devices for the cases that the set must tell apart, and
// gives each test an empty set of its own.
class DeviceTopographies : public testing::Test
{
protected:
    DeviceTopographies()
    {
        // gtest's fatal ASSERT macros cannot be used in a constructor, so a failed setup is
        // reported and the test body still runs.
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        // These two mark the border: the current format itself counts as current, and one below it
        // as older.
        EXPECT_EQ(kernelService().addDevice(legacyBoardAs(kAtTheLine, kCurrentTopographyFormat)), 0);
        EXPECT_EQ(kernelService().addDevice(legacyBoardAs(kBelowTheLine, kCurrentTopographyFormat - 1)), 0);
        EXPECT_EQ(kernelService().addDevice(olderDeviceOfClass(kCounted, tCountedTopography::___classID.name)), 0);
        EXPECT_EQ(kernelService().addDevice(olderDeviceOfClass(kNoClass, "nTest::tNoSuchTopography")), 0);
        tCountedTopography::secondAnswerOfACopy = 0;
    }
    // The body runs before the member devices is destroyed, so a test that takes kCounted into
    // that set must empty it again, or this count is still 1.
    ~DeviceTopographies() override { EXPECT_EQ(tCountedTopography::alive, 0); }

    static size_t descriptions() { return kernelService().calls().count("getTopographyDescription"); }

    t210DeviceTopographies devices;
};

TEST_F(DeviceTopographies, takesInOnlyTheDevicesOfTheOlderFormat)
{
    tStatus2 status;
    devices.addDevice(kDigitizer, status);
    devices.addDevice(kAtTheLine, status);
    // The default-constructed id brings no entry, no error and no lookup: three calls lead to a
    // count of 2.
    devices.addDevice(tGUID(), status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(devices.size(), 0u);
    EXPECT_EQ(descriptions(), 2u) << "each current device's format is looked up, and nothing more";

    devices.addDevice(kLegacyBoard, status);
    devices.addDevice(kBelowTheLine, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(devices.size(), 2u);
    EXPECT_TRUE(devices.contains(kLegacyBoard));
    EXPECT_TRUE(devices.contains(kBelowTheLine));

    const size_t before = descriptions();
    devices.addDevice(kLegacyBoard, status);
    EXPECT_EQ(descriptions(), before) << "a device already held makes no second session";
    EXPECT_EQ(devices.size(), 2u);

    // With a good status the set takes kCounted in, as a later test shows, so it is the error on
    // entry that keeps the device out.
    tStatus2 failed(kStatusTimeout);
    devices.addDevice(kCounted, failed);
    EXPECT_FALSE(devices.contains(kCounted));
    EXPECT_EQ(descriptions(), before);
}

TEST_F(DeviceTopographies, aDeviceWhoseTopographyCannotBeHadFailsAndIsNotTakenIn)
{
    const std::pair<tGUID, int32_t> cases[] = {
        {kUnknown, kStatusDriverDeviceGUIDNotFound},
        {kNoClass, kStatusClassNotFound},
    };
    for (const auto& [device, code] : cases) {
        // A fresh status for each case, because addDevice does nothing once the status holds an
        // error.
        tStatus2 status;
        devices.addDevice(device, status);
        EXPECT_THAT(status, HasCode(code)) << device.toString();
        EXPECT_FALSE(devices.contains(device));
    }

    // The first answer of a copy succeeds, so this code can come only from a later question to the
    // object. The warning in the status does not stop the call, and the error replaces it.
    tCountedTopography::secondAnswerOfACopy = kStatusResourceNotInitialized;
    tStatus2 status(kWarningEndOfData);
    devices.addDevice(kCounted, status);
    EXPECT_THAT(status, HasCode(kStatusResourceNotInitialized)) << "the object's own answer counts, after the session";
    EXPECT_FALSE(devices.contains(kCounted));
}

// The cache lets go of the device once the set has it, so only the set's record holds the object.
TEST_F(DeviceTopographies, theSetAndItsCopiesKeepTheTopographyObjectOfEachDeviceAlive)
{
    tStatus2 status;
    devices.addDevice(kCounted, status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(tCountedTopography::alive, 1);

    auto copy = std::make_unique<t210DeviceTopographies>();
    copy->assign(devices, status);
    devices.assign(devices, status);
    ASSERT_THAT(status, IsOk());
    EXPECT_TRUE(copy->contains(kCounted));
    // From here devices is empty, and copy alone keeps the object alive.
    devices.assign(t210DeviceTopographies(), status);
    EXPECT_EQ(devices.size(), 0u);
    EXPECT_EQ(tCountedTopography::alive, 1);

    // An error on entry leaves the target as it was: still empty, although the source holds a
    // device.
    tStatus2 failed(kStatusTimeout);
    devices.assign(*copy, failed);
    EXPECT_EQ(devices.size(), 0u);
    t210DeviceTopographies assigned;
    // Unlike assign, the operator takes no status. Once copy is destroyed, assigned is the last
    // holder, so the count stays 1 until that set is emptied.
    assigned = *copy;
    copy.reset();
    EXPECT_EQ(tCountedTopography::alive, 1);
    assigned = t210DeviceTopographies();
    EXPECT_EQ(tCountedTopography::alive, 0);
}

TEST_F(DeviceTopographies, runningOutOfMemoryLeavesTheSetAsItWas)
{
    nTest::failEachAllocation(
        [&] {
            t210DeviceTopographies set;
            tStatus2 status;
            set.addDevice(kLegacyBoard, status);
            // The device is in the set exactly when the call succeeded; an error that left the
            // entry behind would break this.
            EXPECT_EQ(set.contains(kLegacyBoard), !status.isError());
            return status.code();
        },
        [&](int32_t) { kernelService().calls().start(); });

    tStatus2 status;
    // Filled outside the helper, so that only the copying meets failing allocations. Two devices
    // are needed to see a half-made copy: the size may be 0 or 2, but not 1.
    t210DeviceTopographies held;
    held.addDevice(kLegacyBoard, status);
    held.addDevice(kCounted, status);
    ASSERT_THAT(status, IsOk());
    nTest::failEachAllocation([&] {
        t210DeviceTopographies copy;
        tStatus2 copying;
        copy.assign(held, copying);
        EXPECT_EQ(copy.size(), copying.isError() ? 0u : 2u);
        return copying.code();
    });
}

/// Bytes that are offered as the set's external form, and the code that reading them gives.
struct tExternalForm
{
    const char* what;
    std::function<void(nQBTEV100::tGrowableControlParameterBlock&, int32_t&)> write;
    int32_t code;
};

TEST_F(DeviceTopographies, readsAndDropsItsExternalFormAndStopsAtTheEndOfTheData)
{
    constexpr uint32_t kMarker = 0x5EED;
    // The returned callable is kept in forms and runs later, so it holds its own copy of the
    // values.
    const auto words = [](std::vector<uint32_t> values) {
        return [values](nQBTEV100::tGrowableControlParameterBlock& block, int32_t& status) {
            for (const uint32_t value : values)
                block.writeU32(value, status);
        };
    };
    // An entry is a device id followed by one word; the reader steps over both and keeps neither.
    const auto entry = [](nQBTEV100::tGrowableControlParameterBlock& block, int32_t& status) {
        kDigitizer.writeExternal(block, status);
        block.writeU32(7, status);
    };
    // The first word gives the length of the header after itself: 4 for the count alone. In the
    // longer header it is 6, so two more bytes after the count are skipped before the entries.
    const tExternalForm forms[] = {
        {"empty", words({4, 0, kMarker}), 0},
        {"a longer header",
         [&](auto& block, int32_t& status) {
             words({6, 0})(block, status);
             block.writeU8(1, status);
             block.writeU8(2, status);
             block.writeU32(kMarker, status);
         },
         0},
        {"two entries",
         [&](auto& block, int32_t& status) {
             words({4, 2})(block, status);
             entry(block, status);
             entry(block, status);
             block.writeU32(kMarker, status);
         },
         0},
        {"no count", words({4}), kStatusEndOfData},
        {"nothing", words({}), kStatusEndOfData},
        {"a cut entry",
         [&](auto& block, int32_t& status) {
             words({4, 1})(block, status);
             kDigitizer.writeExternal(block, status);
         },
         kStatusEndOfData},
        {"a count far beyond the data", words({4, 0xFFFFFFFF, 1, 2, 3}), kStatusEndOfData},
        {"a header far beyond the data", words({0xFFFFFFFF, 0, 1, 2}), kStatusEndOfData},
    };
    // Lying numbers end in the same code as cut data: a count of 4294967295 with three words
    // behind it, or a header length of 0xFFFFFFFF, must not pass as a form that was read.
    for (const tExternalForm& form : forms) {
        tStatus2 blockStatus;
        nQBTEV100::tGrowableControlParameterBlock block(64, blockStatus);
        form.write(block, blockStatus.code());
        ASSERT_THAT(blockStatus, IsOk());

        // A warning is not an error, so the form is still read: on success the warning stays, on
        // failure kStatusEndOfData takes its place.
        for (const int32_t entered : {0, kWarningEndOfData}) {
            block.rewind();
            int32_t status = entered;
            devices.readExternal(block, status);
            EXPECT_EQ(status, form.code ? form.code : entered) << form.what;
            EXPECT_EQ(devices.size(), 0u);
            if (form.code == 0) {
                int32_t marker = 0;
                EXPECT_EQ(block.readU32(marker), kMarker) << form.what << ": all of the form is read, and no more";
            }
        }
    }

    tStatus2 status;
    nQBTEV100::tGrowableControlParameterBlock block(64, status);
    words({4, 0})(block, status.code());
    int32_t failed = kStatusTimeout;
    devices.readExternal(block, failed);
    EXPECT_EQ(failed, kStatusTimeout);
    EXPECT_EQ(block.readU32(status.code()), 4u) << "nothing was read";
    EXPECT_THAT(status, IsOk());
}

TEST_F(DeviceTopographies, writesTheEmptyFormWhateverItHolds)
{
    tStatus2 status;
    devices.addDevice(kLegacyBoard, status);
    nQBTEV100::tGrowableControlParameterBlock block(64, status);
    devices.writeExternal(block, status.code());
    ASSERT_THAT(status, IsOk());
    // Two four-byte words: the header length 4 and the count 0. The legacy board in the set does
    // not appear, so reading the form back gives an empty set.
    ASSERT_EQ(block.getBufferSize(), 8u);
    EXPECT_EQ(block.readU32(status.code()), 4u);
    EXPECT_EQ(block.readU32(status.code()), 0u);

    block.rewind();
    t210DeviceTopographies read;
    read.readExternal(block, status.code());
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(read.size(), 0u);
}

// The service routes a device of the 2.1 era on the topography that the library holds for it while the query runs.
TEST_F(DeviceTopographies, aPathQueryLoadsBothEndsAndFailsBeforeItIsSentWhenOneCannotBeLoaded)
{
    nQBSKW220::iSKWFacade& facade = nQBSKW220::iSKWFacade::getSingleton();
    const nQBSIM::tDeviceModel& model = nQBSIM::topographySourceOf<nQBSIM::tLegacyBoard>().model();
    // Looked up by terminal name, so that the test does not depend on vertex numbers.
    const uint32_t start = model.vertexOf("StartTrigger");
    const uint32_t line = model.vertexOf("Line2");
    tStatus2 status;
    std::vector<tDeviceIdRecord> path;
    uint32_t value = 0;
    facade.queryTerminalPath1(kLegacyBoard, start, kLegacyBoard, line, path, value, status, 0);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(path.size(), 2u);
    EXPECT_EQ(kernelService().calls().count("queryTerminalPath1"), 1u);
    EXPECT_EQ(tCountedTopography::alive, 0);

    // Puts the device without a class first at the source, then at the destination, with a
    // loadable board at the other end.
    for (const bool sourceCannot : {true, false}) {
        tStatus2 failed;
        facade.queryTerminalPath0(sourceCannot ? kNoClass : kLegacyBoard, start, sourceCannot ? kLegacyBoard : kNoClass,
                                  line, path, value, failed, 0);
        EXPECT_THAT(failed, HasCode(kStatusClassNotFound));
    }
    // The query above that succeeds is queryTerminalPath1, so it adds nothing here, and 0 means
    // that neither failing query reached the service.
    EXPECT_EQ(kernelService().calls().count("queryTerminalPath0"), 0u);
}

} // namespace
} // namespace nQBSKW230
