/*
 * Drives the expert through its COM interface against a simulated kernel service. The fixture
 * resets that service and creates the expert; a test then adds devices and reads them back as a
 * list of names, through a receiver that collects bags, or as a single bag. Failures are injected
 * by naming a call of the service or of the interconnect manager, or by making allocations fail,
 * and must come out as results. The order matters: devices and failures belong after the fixture's
 * constructor, which resets the service, and before the call on the expert that should meet them.
 */
#include "source/SystemApi/tExpert.h"

#include "platform/interconnect/interconnectTesting.h"
#include "platform/object/objectStreams.h"
#include "platform/runtime/tDeviceIdentifierManager.h"
#include "platform/sysapi/sysApiTags.h"
#include "platform/vos/faults.h"
#include "qbskw/sysApiExpert.h"
#include "simulator/kernel/kernelService.h"
#include "source/SystemApi/chassisConnections.h"
#include "source/SystemApi/dynamicPropertyBag.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/tDataStreams.h"
#include "tests/SystemApi/comResults.h"
#include "tests/support/allocation.h"
#include "tests/zuna-interop/redirect/registryKeys.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace nQBSKW230::nSystemApi {
namespace {

using namespace nQBSYSAPI;
using nQBSIM::kernelService;
using testing::ElementsAre;
using testing::IsEmpty;

// Only the last two bytes vary, so with the default `first` the order of the names follows `last`:
// guidOf(1) sorts before guidOf(4) as text too. The letters in 0x00C0FFEE and 0xAB make the upper
// and lower case forms of a name differ.
constexpr tPlainGUID guidOf(uint8_t last, uint8_t first = 0xAB)
{
    return {0x00C0FFEE, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, first, last}};
}

constexpr tPlainGUID kBoard = guidOf(1);
constexpr tPlainGUID kChassis = guidOf(2);
constexpr tPlainGUID kSimulated = guidOf(3);
constexpr tPlainGUID kOtherBoard = guidOf(4);

/// The item name of a device: its GUID, braced and in upper case.
std::u16string nameOf(const tPlainGUID& device)
{
    const qb::vrl::WString text = makeGuidString(device);
    return std::u16string(text.view());
}

// Changes A to Z alone, which is enough for hexadecimal digits; braces and hyphens stay. The text
// is taken by value, so the caller's string is not altered.
std::u16string lowerCase(std::u16string text)
{
    for (char16_t& c : text)
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return text;
}

// ASSERT_EQ returns from this function only, so a failed addition marks the test as failed while
// the calling test goes on.
void addDevice(const tPlainGUID& id, bool compactChassis = false, bool simulated = false)
{
    nQBSIM::tKernelDevice device;
    device.id = id;
    device.compactChassis = compactChassis;
    device.simulated = simulated;
    ASSERT_EQ(kernelService().addDevice(device), 0);
}

/// Collects the item names of the bags it receives.
class tReceiver final : public IybSysItemReceiver
{
public:
    // The receiver lives on the test's stack, so the reference counts are constants and Release
    // frees nothing; the object has to outlive the call it is passed to.
    tComResult QueryInterface(const nQBOS::tComIID&, void**) override { return kResultNoInterface; }
    tComCount AddRef() override { return 2; }
    tComCount Release() override { return 1; }
    // beginItems and endItems fail on purpose: a filling still has to reach each item and return
    // kResultOk, so the expert must not depend on their results.
    tComResult beginItems() override { return kResultFail; }
    tComResult endItems() override { return kResultFail; }
    tComResult receiveItem(IybSysPropertyBag* bag) override
    {
        CqbBStr name;
        const tComResult read = bag->getString(kTagItemName, &name);
        // The name is recorded before the result is checked, so an unreadable bag still leaves an
        // entry and the size of `names` counts the calls. An unset string gives null, from which
        // no std::u16string may be built.
        names.emplace_back(name.get() ? name.get() : u"");
        // A receiver that cannot read the bag says so, as the framework's own would.
        if (failed(read))
            return read;
        return names.size() == failAt ? kResultFail : kResultOk;
    }

    std::vector<std::u16string> names;
    // The position, counted from one, of the item to refuse: 1 refuses the first. 0 matches
    // nothing, because the size has reached at least one when it is compared.
    size_t failAt = 0;
};

class Expert : public testing::Test
{
protected:
    // The service is shared between tests, so it is reset before the expert is created. ASSERT_EQ
    // cannot be used in a constructor; a failed creation is therefore reported without ending the
    // test.
    Expert()
    {
        kernelService().reset();
        kernelService().calls().start();
        EXPECT_EQ(nQBSKW_createSysApiExpert(&expert), kResultOk);
    }
    // Gives back the one reference that creation handed out. A test that obtains more, as through
    // QueryInterface, must release those itself.
    ~Expert() override { expert->Release(); }

    // Reads the list as a caller would: Next gives one name at a time until its result is no
    // longer kResultOk, each name is freed after it has been copied, and the enumerator is
    // released last. A failed listing and an empty one both give an empty vector, so tests that
    // care about the result call getItemNames themselves.
    std::vector<std::u16string> itemNames()
    {
        IybSysEnumStringList* names = nullptr;
        const tHResult result = expert->getItemNames(&names);
        std::vector<std::u16string> read;
        // There is nothing to release here: without items the expert returns kResultFalse and
        // leaves the pointer as it was.
        if (result != kResultOk)
            return read;
        nQBOS::tBStr name = nullptr;
        while (names->Next(1, &name, nullptr) == kResultOk) {
            read.emplace_back(name);
            nQBOS::sysFreeString(name);
        }
        names->Release();
        return read;
    }

    IybSysExpert* expert = nullptr;
};

TEST_F(Expert, TellsWhoItIs)
{
    EXPECT_EQ(nQBSKW_createSysApiExpert(nullptr), kResultPointer);
    tPlainGUID identifier;
    EXPECT_EQ(expert->getIdentifier(&identifier), kResultOk);
    EXPECT_EQ(identifier, kExpertIdentifier);
    EXPECT_EQ(expert->getIdentifier(nullptr), kResultPointer);
    // Pointers to members let one loop put the same checks to each getter: the result, the text,
    // and kResultPointer for a null argument.
    const std::pair<tComResult (IybSysExpertInfo::*)(nQBOS::tBStr*), std::u16string> texts[] = {
        {&IybSysExpertInfo::getDisplayName, u"DI ZI Darazid Ezorada"},
        {&IybSysExpertInfo::getVersionText, u"26.3.0"},
        {&IybSysExpertInfo::getLibraryName, u"qbskw"},
    };
    for (const auto& [operation, expected] : texts) {
        CqbBStr text;
        EXPECT_EQ((expert->*operation)(&text), kResultOk);
        EXPECT_EQ(std::u16string(text.get()), expected);
        EXPECT_EQ((expert->*operation)(nullptr), kResultPointer);
    }
    EXPECT_EQ(expert->attachTool(), kResultOk);
    EXPECT_EQ(expert->detachTool(), kResultOk);
    EXPECT_EQ(expert->changeItem(u"x", nullptr), kResultNotImplemented);

    // Each of these interfaces is served by the same pointer, and each successful query adds a
    // reference. Without the Release in the loop, the fixture's destructor would not give up the
    // last one.
    for (const tPlainGUID& iid : {kIIDSysExpertInfo, kIIDSysExpert, kIIDUnknown}) {
        void* out = nullptr;
        EXPECT_EQ(expert->QueryInterface(nQBOS::comIID(iid), &out), kResultOk);
        EXPECT_EQ(out, expert);
        expert->Release();
    }
    // Starts out non-null, holding its own address, so that the null seen afterwards must have
    // been written by the refused query.
    void* out = &out;
    EXPECT_EQ(expert->QueryInterface(nQBOS::comIID(kIIDSysPropertyBag), &out), kResultNoInterface);
    EXPECT_EQ(out, nullptr);
}

TEST_F(Expert, WithoutDevicesHasNothingToGive)
{
    tReceiver receiver;
    EXPECT_EQ(expert->fillAllItems(&receiver), kResultFalse);
    EXPECT_THAT(receiver.names, IsEmpty());
    // A recognisable address that is only compared and never used as a list. An empty listing
    // leaves the caller's pointer alone, whereas getItem sets its output to null when it fails.
    auto* untouched = reinterpret_cast<IybSysEnumStringList*>(&receiver);
    EXPECT_EQ(expert->getItemNames(&untouched), kResultFalse);
    EXPECT_EQ(untouched, reinterpret_cast<IybSysEnumStringList*>(&receiver));
    EXPECT_EQ(expert->fillAllItems(nullptr), kResultPointer);
    EXPECT_EQ(expert->getItemNames(nullptr), kResultPointer);
}

TEST_F(Expert, ListsTheDevicesThatTheToolShouldSee)
{
    // Added out of name order, so that sorting cannot be confused with the order of addition: last
    // bytes 4, 2, 3, 1 must be listed as 1, 4 once the chassis and the simulated device drop out.
    addDevice(kOtherBoard);
    addDevice(kChassis, true);
    addDevice(kSimulated, false, true);
    addDevice(kBoard);
    // Listed in the order of their names, without the compact chassis and, at the default level, the simulated device.
    EXPECT_THAT(itemNames(), ElementsAre(nameOf(kBoard), nameOf(kOtherBoard)));
    tReceiver receiver;
    EXPECT_EQ(expert->fillAllItems(&receiver), kResultOk);
    EXPECT_THAT(receiver.names, ElementsAre(nameOf(kBoard), nameOf(kOtherBoard)));

    // `failAt` is compared with the number of names, so the old ones have to go first: with two
    // left over, the next call would make three and never match 1.
    receiver.names.clear();
    receiver.failAt = 1;
    EXPECT_EQ(expert->fillAllItems(&receiver), kResultFail) << "the receiver's failure ends the filling";
    // Two items are available, so a filling that carried on after the refusal would record a
    // second name.
    EXPECT_EQ(receiver.names.size(), 1u);
}

TEST_F(Expert, ListsSimulatedDevicesWhenTheirRedirectionLevelIsOne)
{
    // The level has to be in place before the listing. The test above adds the same simulated
    // device without setting one and does not get it listed.
    nTest::installRedirection(3, 2);
    nTest::setDword(kSimulatedDeviceLevelKey, u"Simulated", 1);
    addDevice(kSimulated, false, true);
    EXPECT_THAT(itemNames(), ElementsAre(nameOf(kSimulated)));
}

TEST_F(Expert, AFailedQuestionAboutOneDeviceLeavesTheOthersAlone)
{
    addDevice(kBoard);
    addDevice(kSimulated, false, true);
    addDevice(kChassis, true);
    // The board is first both by name and in the order of addition, so it is the one that meets
    // the failure. If later questions failed as well, the chassis would be listed too.
    kernelService().calls().fail("isCompactChassisDevice", kStatusTimeout);
    // The board is listed as though it were neither; the devices after it are still asked, and stay hidden.
    EXPECT_THAT(itemNames(), ElementsAre(nameOf(kBoard)));
}

/// A reply of the service to the device list that names one device twice.
std::vector<uint8_t> listingTwice(const tGUID& device)
{
    tProxyMessage message(tProxyMessage::kRequest);
    tDataWriter writer(message.buffer());
    int32_t status = 0;
    // The body of the reply is a count, that many GUIDs and then a status object without an error.
    // The count has to match the two GUIDs written below.
    writer.writeU32(2, status);
    iSKWPrivateFacadeProxy::writeGuid(message.buffer(), device, status);
    iSKWPrivateFacadeProxy::writeGuid(message.buffer(), device, status);
    tObjectWriter objects(writer);
    tStatus2().writeExternal(objects, status);
    EXPECT_EQ(status, 0);
    const tProxyBuffer& buffer = message.buffer();
    // The body runs from `offset` to `cursor`, and the length also counts its own four bytes: a
    // body of 50 bytes gives 54. Only the two low bytes of the length are written, low byte first,
    // so the reply must stay below 65536 bytes.
    const auto length = static_cast<uint32_t>(buffer.cursor - (buffer.data + buffer.offset) + 4);
    std::vector<uint8_t> reply = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0, 0};
    reply.insert(reply.end(), buffer.data + buffer.offset, buffer.cursor);
    return reply;
}

TEST_F(Expert, ListsADeviceOnceWhateverTheServiceRepeats)
{
    addDevice(kBoard);
    // Only the reply is peculiar: the service itself holds the device once, and the queued reply
    // names it twice.
    kernelService().queueReply(listingTwice(kBoard));
    EXPECT_THAT(itemNames(), ElementsAre(nameOf(kBoard)));
}

TEST_F(Expert, FindsAnItemByItsNameInAnyCase)
{
    addDevice(kBoard);
    tStatus2 status;
    // The user name is registered for this GUID, so reading "Board" from the bag shows that it
    // describes the device that was asked for.
    nQBTEV120::registerSimulatedDevice("Board", kBoard, status);
    ASSERT_FALSE(status.isError());

    IybSysPropertyBag* bag = nullptr;
    ASSERT_EQ(expert->getItem(lowerCase(nameOf(kBoard)).c_str(), &bag), kResultOk);
    const tReference<IybSysPropertyBag> held(bag);
    CqbBStr text;
    EXPECT_EQ(bag->getString(kTagUserName, &text), kResultOk);
    EXPECT_EQ(std::u16string(text.get()), u"Board");

    // An address that is no bag is put in before each failing call, so the null found afterwards
    // shows that getItem cleared its output, even when the name it was given is null.
    bag = reinterpret_cast<IybSysPropertyBag*>(&text);
    EXPECT_EQ(expert->getItem(nameOf(kOtherBoard).c_str(), &bag), kResultItemNotFound);
    EXPECT_EQ(bag, nullptr);
    bag = reinterpret_cast<IybSysPropertyBag*>(&text);
    EXPECT_EQ(expert->getItem(nullptr, &bag), kResultPointer);
    EXPECT_EQ(bag, nullptr);
    EXPECT_EQ(expert->getItem(u"x", nullptr), kResultPointer);
}

TEST_F(Expert, ReportsAFailedDeviceListAsAResult)
{
    addDevice(kBoard);
    kernelService().calls().fail("getAllDevices", kStatusMemoryFull);
    // The output argument is the fixture's own `expert` pointer, which the calls below still go
    // through, so this relies on a failed listing writing nothing there. The result is the
    // translated status: kStatusMemoryFull becomes kResultOutOfMemory.
    EXPECT_EQ(expert->getItemNames(reinterpret_cast<IybSysEnumStringList**>(&expert)), kResultOutOfMemory);
    kernelService().calls().fail("getAllDevices", kStatusNotSupported);
    tReceiver receiver;
    EXPECT_EQ(expert->fillAllItems(&receiver), kResultNotImplemented);
    // The expert needs the device interconnect manager.
    nQBFEN::interconnectCalls().start();
    // Both arguments of the getItem call below are valid, so its kResultPointer is the translated
    // status of the manager and not a complaint about a null argument.
    nQBFEN::interconnectCalls().fail("getInstance", kStatusNullPointer);
    IybSysPropertyBag* bag = nullptr;
    EXPECT_EQ(expert->getItem(nameOf(kBoard).c_str(), &bag), kResultPointer);
    EXPECT_EQ(bag, nullptr);
}

// An exception must not cross a COM interface, so comEntry turns whatever its callable throws into
// a result. The cases go through a thrown result, std::bad_alloc, exceptions that carry a status
// or an operating system error, and a type it cannot know.
TEST(ComEntry, LetsNoExceptionOut)
{
    EXPECT_EQ(comEntry([]() -> tHResult { throwResult(kResultItemNotFound); }), kResultItemNotFound);
    EXPECT_EQ(comEntry([]() -> tHResult { throw std::bad_alloc(); }), kResultOutOfMemory);
    EXPECT_EQ(comEntry([]() -> tHResult {
                  qberr::Exception error;
                  error.status.code = kStatusNullPointer;
                  throw error;
              }),
              kResultPointer);
    EXPECT_EQ(comEntry([]() -> tHResult { throw qberr::Exception(); }), kResultUnexpected)
        << "an exception is a failure even without a code";
    EXPECT_EQ(comEntry([]() -> tHResult { throw qb::vrl::osdep::OSException("", nQBOS::kErrorNotEnoughMemory); }),
              kResultOutOfMemory);
    // An operating system error without a result of its own takes the usual HRESULT form,
    // 0x80070000 with the error number in the low 16 bits, so 5 gives 0x80070005. The memory error
    // above is expected as the named result instead.
    EXPECT_EQ(comEntry([]() -> tHResult { throw qb::vrl::osdep::OSException("", 5); }),
              static_cast<tHResult>(0x80070005));
    EXPECT_EQ(comEntry([]() -> tHResult { throw 1.5; }), kResultUnexpected);
}

TEST_F(Expert, RunningOutOfMemoryGivesOutOfMemoryAndLeaksNothing)
{
    addDevice(kBoard);
    addDevice(kOtherBoard);
    // Built ahead of the loop, so that this allocation is not among those made to fail.
    const std::u16string board = nameOf(kBoard);
    nTest::failEachAllocation([&] {
        // The lambda may run many times, so each run starts from a null pointer of its own and
        // releases whatever it obtained.
        IybSysPropertyBag* bag = nullptr;
        const tHResult result = expert->getItem(board.c_str(), &bag);
        // Checks both directions at once: success without a bag is wrong, and so is a bag handed
        // out along with a failure.
        EXPECT_EQ(bag != nullptr, result == kResultOk);
        if (bag) {
            const nQBVOS::tPeerScope unwatched; // the test's own reading
            CqbBStr name;
            EXPECT_EQ(bag->getString(kTagItemName, &name), kResultOk);
            EXPECT_EQ(std::u16string(name.get() ? name.get() : u""), board) << "the bag is filled";
            bag->Release();
        }
        return nTest::asStatus(result);
    });
    // Taken while no allocation is made to fail, as the reference for the two loops below.
    const std::vector<std::u16string> listed = itemNames();
    ASSERT_EQ(listed.size(), 2u);
    // Declared outside the lambdas because the second one reads the list that the first one
    // obtained.
    IybSysEnumStringList* names = nullptr;
    nTest::failEachAllocation(
        [&] {
            names = nullptr;
            const tHResult result = expert->getItemNames(&names);
            EXPECT_EQ(names != nullptr, result == kResultOk);
            return nTest::asStatus(result);
        },
        [&](int32_t code) {
            // A failed run has no list, as the first lambda has just checked, so there is nothing
            // to read or release.
            if (code != 0)
                return;
            std::vector<std::u16string> read;
            nQBOS::tBStr name = nullptr;
            while (names->Next(1, &name, nullptr) == kResultOk) {
                read.emplace_back(name);
                nQBOS::sysFreeString(name);
            }
            names->Release();
            EXPECT_EQ(read, listed);
        });
    // Carries the names out of the first lambda, whose receiver is gone by the time the second one
    // compares them.
    std::vector<std::u16string> received;
    nTest::failEachAllocation(
        [&] {
            tReceiver receiver;
            const tHResult result = expert->fillAllItems(&receiver);
            const nQBVOS::tPeerScope unwatched;
            // Assigned and not appended, so a partial list from a failed run does not leak into
            // the next one.
            received = receiver.names;
            return nTest::asStatus(result);
        },
        [&](int32_t code) {
            // A failure may strike after some items were delivered, so the list is only required
            // to be complete when the filling succeeded.
            if (code == 0) {
                EXPECT_EQ(received, listed) << "every item reached the receiver";
            }
        });
    // Creation itself gets the same treatment: it either gives an expert, which is released at
    // once, or a failure and a null pointer.
    nTest::failEachAllocation([] {
        IybSysExpert* made = nullptr;
        const tHResult result = nQBSKW_createSysApiExpert(&made);
        EXPECT_EQ(made != nullptr, result == kResultOk);
        if (made)
            made->Release();
        return nTest::asStatus(result);
    });
}

} // namespace
} // namespace nQBSKW230::nSystemApi
