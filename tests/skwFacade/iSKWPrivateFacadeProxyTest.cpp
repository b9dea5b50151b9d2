// The private-facade proxy against the simulated kernel-side service: the messages it sends, the replies it reads,
// and what reaches the caller's status.

#include "source/skwFacade/iSKWPrivateFacadeProxy.h"

#include "platform/object/objectStreams.h"
#include "simulator/kernel/kernelService.h"
#include "source/skwFacade/tDataStreams.h"
#include "source/skwFacade/tPrivateFacadeTransport.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nQBSIM::kernelService;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using tProxy = iSKWPrivateFacadeProxy;

constexpr const char* kProxyFile = "source/skwFacade/iSKWPrivateFacadeProxyGenerated.cpp";

tPlainGUID guidOf(uint8_t n)
{
    return {0x5D1A0000u + n, 0x1234, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, n}};
}

const tGUID kDigitizer = guidOf(1);
const tGUID kGenerator = guidOf(2);

/// A settings object as the immediate connection carries it.
class tChangeList : public tDerives<tChangeList, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nTest::tChangeList"};

    void writeExternal(iObjectWriter& writer, int32_t& status) const override
    {
        writer.writeU32(static_cast<uint32_t>(primitives.size()), status);
        writer.writeString(primitives, status);
    }
    void readExternal(iObjectReader& reader, int32_t& status) override
    {
        reader.readU32(status);
        primitives = reader.readString(status);
    }

    std::string primitives;
};
const tClassRegistration<tChangeList> changeListClass;

/// Bytes in the private facade's form, for replies that the service is to send as they are.
class tWire
{
public:
    tWire& u32(uint32_t value)
    {
        writer_.writeU32(value, status_);
        return *this;
    }
    tWire& guid(const tGUID& guid)
    {
        tProxy::writeGuid(message_.buffer(), guid, status_);
        return *this;
    }
    tWire& raw(std::initializer_list<uint8_t> bytes)
    {
        writer_.writeBytes(std::vector<uint8_t>(bytes), status_);
        return *this;
    }
    tWire& status(const tStatus2& status)
    {
        tObjectWriter objects(writer_);
        status.writeExternal(objects, status_);
        return *this;
    }
    tWire& status(int32_t code) { return status(tStatus2(code)); }

    std::vector<uint8_t> bytes() const
    {
        const tProxyBuffer& buffer = message_.buffer();
        return {buffer.data + buffer.offset, buffer.cursor};
    }

    /// A reply: the size word, here the whole length unless given, and the bytes.
    std::vector<uint8_t> reply(std::optional<uint32_t> size = std::nullopt) const
    {
        std::vector<uint8_t> body = bytes();
        tWire whole;
        whole.u32(size.value_or(static_cast<uint32_t>(body.size() + 4)));
        std::vector<uint8_t> result = whole.bytes();
        result.insert(result.end(), body.begin(), body.end());
        return result;
    }

private:
    mutable tProxyMessage message_{tProxyMessage::kRequest};
    tDataWriter writer_{message_.buffer()};
    int32_t status_ = 0;
};

std::vector<uint8_t> guidBytes(const tGUID& guid)
{
    return tWire().guid(guid).bytes();
}

class PrivateFacadeProxy : public testing::Test
{
protected:
    PrivateFacadeProxy()
    {
        kernelService().reset();
        addDevice(kDigitizer, 9, {{1, 2}, {2, 3}});
        addDevice(kGenerator, 9, {{4, 5}});
    }

    static void addDevice(const tGUID& id, uint32_t vertices, std::vector<nQBSIM::tKernelSwitch> switches)
    {
        nQBSIM::tKernelDevice device;
        device.id = id.value();
        device.topographyClass = "nTest::tTopography";
        device.vertexCount = vertices;
        device.switches = std::move(switches);
        device.triggerBusMask = 0x41;
        ASSERT_EQ(kernelService().addDevice(device), 0);
    }

    /// The bytes of every request sent since the test began, and their method numbers.
    static std::vector<std::vector<uint8_t>> sent()
    {
        std::vector<std::vector<uint8_t>> requests;
        for (const nQBSIM::tKernelRequest& request : kernelService().requests())
            requests.push_back(request.bytes);
        return requests;
    }

    static std::vector<uint8_t> cleanStatus() { return tWire().status(0).bytes(); }
};

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(PrivateFacadeProxy, framesTheArgumentsAndTheCallersStatusInTableOrder)
{
    tStatus2 status;
    EXPECT_EQ(tProxy::getDeviceChangeCounter(1, status), 2u) << "two devices were added";
    tProxy::disconnectImmediate(kDigitizer, 3, kGenerator, 4, status);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument)) << "nothing was connected";
    status.clear();
    std::vector<tDeviceIdRecord> path;
    uint32_t value = 0;
    tProxy::queryTerminalPath1(kDigitizer, 1, kDigitizer, 3, 7, path, value, status);
    tProxy::acknowledgeDeviceRemoval({kGenerator, 9, 5}, status);

    const std::vector<nQBSIM::tKernelRequest> requests = kernelService().requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, 7u);
    EXPECT_THAT(requests[0].bytes, ElementsAre(0, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(requests[0].replyCapacity, 1024u);
    EXPECT_EQ(requests[1].method, 4u);
    EXPECT_THAT(requests[1].bytes,
                ElementsAreArray(joined(
                    {{0}, guidBytes(kDigitizer), {3, 0, 0, 0}, guidBytes(kGenerator), {4, 0, 0, 0}, cleanStatus()})));
    EXPECT_THAT(requests[2].bytes, ElementsAreArray(joined({{0},
                                                            guidBytes(kDigitizer),
                                                            {1, 0, 0, 0},
                                                            guidBytes(kDigitizer),
                                                            {3, 0, 0, 0},
                                                            {7, 0, 0, 0},
                                                            {4, 0, 0, 0, 0, 0, 0, 0},
                                                            cleanStatus()})));
    EXPECT_THAT(requests[3].bytes, ElementsAreArray(joined({{0}, guidBytes(kGenerator), {9, 0, 0, 0}, cleanStatus()})))
        << "the record's second word does not travel";
    const std::vector<uint8_t> digitizer{0x01, 0x00, 0x1A, 0x5D, 0x34, 0x12, 0x00, 0x40, 0x80, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_THAT(guidBytes(kDigitizer), ElementsAreArray(digitizer));
}

TEST_F(PrivateFacadeProxy, sendsTheChangeListAsAWholeObject)
{
    tChangeList changeList;
    changeList.primitives = "route";
    tStatus2 status;
    tProxy::connectImmediate(kDigitizer, 1, kDigitizer, 3, 2, changeList, status);
    ASSERT_THAT(status, IsOk());

    const std::vector<uint8_t> name = tWire().raw({18, 0, 0, 0}).bytes();
    const std::vector<uint8_t> object =
        joined({name,
                {'n', 'T', 'e', 's', 't', ':', ':', 't', 'C', 'h', 'a', 'n', 'g', 'e', 'L', 'i', 's', 't', 0},
                {5, 0, 0, 0, 5, 0, 0, 0, 'r', 'o', 'u', 't', 'e', 0}});
    EXPECT_THAT(sent().at(0), ElementsAreArray(joined({{0},
                                                       guidBytes(kDigitizer),
                                                       {1, 0, 0, 0},
                                                       guidBytes(kDigitizer),
                                                       {3, 0, 0, 0},
                                                       {2, 0, 0, 0},
                                                       object,
                                                       cleanStatus()})));
    const std::vector<nQBSIM::tImmediateConnection> made = kernelService().connections();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].settingsClass, "nTest::tChangeList");
    EXPECT_EQ(made[0].option, 2u);
}

TEST_F(PrivateFacadeProxy, readsEachKindOfResult)
{
    nQBSIM::tKernelDevice described;
    ASSERT_TRUE(kernelService().findDevice(kGenerator.value(), described));
    kernelService().reset();
    described.topographyClass = "nSample::tGeneratorTopography";
    described.deviceMask = 0x0C;
    described.attributes = {1, 2, 3, 4, 5, 6};
    described.topographyVersion = 0x0100400C;
    described.partner = kDigitizer.value();
    described.partnerTerminals = {{4, 7}, {5, 8}};
    described.associatedDevices = {kDigitizer.value(), guidOf(3)};
    described.terminalRemap = {{4, 6}};
    described.deviceTreeNode = 77;
    described.compactChassis = true;
    ASSERT_EQ(kernelService().addDevice(described), 0);
    ASSERT_EQ(kernelService().addDevice({kDigitizer.value(), "nTest::tTopography", {}, 4}), 0);

    tStatus2 status;
    tTopographyDescription description;
    tProxy::getTopographyDescription(kGenerator, description, status);
    EXPECT_EQ(description.className, "nSample::tGeneratorTopography");
    EXPECT_EQ(description.deviceMask, 0x0Cu);
    EXPECT_THAT(description.attributes, ElementsAre(1u, 2u, 3u, 4u, 5u, 6u));
    EXPECT_EQ(description.topographyVersion, 0x0100400Cu);
    EXPECT_EQ(description.partnerDevice, kDigitizer);
    EXPECT_THAT(description.partnerTerminals, ElementsAre(tPartnerTerminalPair{4, 7}, tPartnerTerminalPair{5, 8}));
    EXPECT_THAT(description.associatedDevices, ElementsAre(kDigitizer, tGUID(guidOf(3))));

    std::vector<tGUID> devices;
    tProxy::getAllDevices(devices, status);
    EXPECT_THAT(devices, ElementsAre(kGenerator, kDigitizer));
    std::vector<tTerminalRemapPair> remap;
    tProxy::getTerminalRemap(kGenerator, remap, status);
    EXPECT_THAT(remap, ElementsAre(tTerminalRemapPair{4, 6}));
    uint32_t compact = 0;
    tProxy::isCompactChassisDevice(kGenerator, compact, status);
    EXPECT_EQ(compact, 1u);
    // The service names the node; the platform's device tree holds it.
    EXPECT_EQ(tProxy::getDeviceTreeNode(kGenerator, status), nullptr);
    EXPECT_THAT(status, HasCode(kStatusTemplateNotFound));
    status.clear();
    ASSERT_EQ(nQBVOS::addDeviceTreeNode(77, {}), 0);
    int32_t found = 0;
    EXPECT_EQ(tProxy::getDeviceTreeNode(kGenerator, status), nQBVOS::iDeviceTree::getDeviceTree().findNode(77, found));
    EXPECT_EQ(nQBVOS::removeDeviceTreeNode(77), 0);
    EXPECT_EQ(tProxy::isSimulatedDevice(kGenerator, status), 0u);
    EXPECT_EQ(tProxy::shouldRedirectDevicePair(kGenerator, kDigitizer, status), 1u) << "no line joins them";
    EXPECT_EQ(tProxy::registerDemotionDevice(kGenerator, status), 1u);
    EXPECT_EQ(tProxy::registerDemotionDevice(guidOf(9), status), 0u);
    EXPECT_THAT(status, IsOk());
}

TEST_F(PrivateFacadeProxy, readsConnectionRecordsThroughTheObjectReader)
{
    const tGUID kind = guidOf(0x40);
    kernelService().addChassisConnection(kind.value(),
                                         {kDigitizer.value(), kGenerator.value(), "port0line3", "port1line3", "c", ""});
    tStatus2 status;
    std::vector<tGUID> devices;
    std::vector<tDeviceConnectionRecord> records;
    tProxy::getConnections(kind, devices, records, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(devices, ElementsAre(kDigitizer, kGenerator));
    EXPECT_THAT(records,
                ElementsAre(tDeviceConnectionRecord{kDigitizer, kGenerator, "port0line3", "port1line3", "c", ""}));

    // None of another kind: both lists come back empty, with the service's code.
    tProxy::getConnections(guidOf(0x41), devices, records, status);
    EXPECT_THAT(status, HasCode(kStatusDeviceNotAvailable));
    EXPECT_STREQ(status.component(), "qbskw2k");
    EXPECT_THAT(devices, IsEmpty());
    EXPECT_THAT(records, IsEmpty());
}

TEST_F(PrivateFacadeProxy, takesTheClassNameUpToItsFirstZeroAndReadsOnAfterAllItsBytes)
{
    tWire reply;
    reply.u32(12).raw({'n', 'S', ':', ':', 't', 'D', 'e', 'v', 'i', 'c', 'e', 0}).u32(0xFEED);
    for (int word = 0; word < 7; ++word)
        reply.u32(0);
    reply.guid(tGUID()).u32(0).u32(0).status(0);
    kernelService().queueReply(reply.reply());
    tStatus2 status;
    tTopographyDescription description;
    tProxy::getTopographyDescription(kDigitizer, description, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(description.className, "nS::tDevice");
    EXPECT_EQ(description.deviceMask, 0xFEEDu);
}

TEST_F(PrivateFacadeProxy, growsTheReplyToWhatTheServiceNeedsAndSendsTheSameRequestAgain)
{
    tWire big;
    big.u32(1200);
    for (uint32_t value = 0; value < 1200; ++value)
        big.u32(static_cast<uint32_t>(-static_cast<int32_t>(value)));
    big.status(0);
    const std::vector<uint8_t> whole = big.reply();
    ASSERT_EQ(whole.size(), 4813u);
    kernelService().queueReply(tWire().u32(0).reply(5000)); // only the size word matters
    kernelService().queueReply(whole);

    tStatus2 status;
    std::vector<int32_t> values;
    tProxy::getReservationSnapshot(kDigitizer, values, status);
    EXPECT_THAT(status, IsOk());
    ASSERT_EQ(values.size(), 1200u);
    EXPECT_EQ(values[1199], -1199) << "the values are signed";

    const std::vector<nQBSIM::tKernelRequest> requests = kernelService().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].replyCapacity, 5000u) << "the larger of the need and twice the capacity";
    EXPECT_EQ(requests[0].bytes[0], kFirstSending);
    EXPECT_EQ(requests[1].bytes[0], kResending);
    EXPECT_TRUE(std::equal(requests[0].bytes.begin() + 1, requests[0].bytes.end(), requests[1].bytes.begin() + 1,
                           requests[1].bytes.end()));
}

TEST_F(PrivateFacadeProxy, acceptsASizeWordUpToTheCapacityWithoutAskingAgain)
{
    for (const uint32_t size : {1024u, 0u}) {
        kernelService().reset();
        tWire reply;
        reply.u32(0x41).status(0);
        kernelService().queueReply(reply.reply(size));
        tStatus2 status;
        EXPECT_EQ(tProxy::getTriggerBusMask(kDigitizer, status), 0x41u);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(kernelService().requests().size(), 1u) << size;
    }
}

TEST_F(PrivateFacadeProxy, aReplyThatEndsEarlyIsAnErrorOfTheCall)
{
    // Each ends before what it announces: a cut number, a count beyond the bytes, no status, no size word.
    const std::vector<std::vector<uint8_t>> replies{
        {6, 0, 0, 0, 0x41, 0x00},
        tWire().u32(0x40000000).u32(1).status(0).reply(),
        tWire().u32(0).reply(),
        {1, 0},
    };
    for (const std::vector<uint8_t>& reply : replies) {
        kernelService().queueReply(reply);
        tStatus2 status(kWarningEndOfData);
        std::vector<int32_t> values{7};
        tProxy::getReservationSnapshot(kDigitizer, values, status);
        EXPECT_THAT(status, IsRaisedIn(kStatusEndOfData, kProxyFile));
        EXPECT_THAT(values, ElementsAre(7)) << "a failed call leaves its out-parameters alone";
    }

    // A count of 2^30 is checked against the bytes before anything is sized from it: were the vector sized first,
    // that would be the refused allocation.
    kernelService().queueReply(replies[1]);
    tStatus2 status;
    std::vector<int32_t> values;
    {
        const tAllocationWatch refuseFirst(0);
        tProxy::getReservationSnapshot(kDigitizer, values, status);
    }
    EXPECT_THAT(status, HasCode(kStatusEndOfData));
}

TEST_F(PrivateFacadeProxy, theCallersStatusBecomesTheServicesButKeepsAnError)
{
    // The service sends a caller's warning back, and its own error replaces it.
    tStatus2 status(55);
    EXPECT_EQ(tProxy::getTriggerBusMask(kDigitizer, status), 0x41u);
    EXPECT_THAT(status, HasCode(55));
    EXPECT_EQ(tProxy::getTriggerBusMask(guidOf(9), status), 0u);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));

    // A service that answers 0 to a warning: the status is the one it returned.
    kernelService().queueReply(tWire().u32(3).status(0).reply());
    status = tStatus2(55);
    EXPECT_EQ(tProxy::getTriggerBusMask(kDigitizer, status), 3u);
    EXPECT_THAT(status, IsOk());

    // Entered with an error, a call sends nothing, returns 0 and changes nothing.
    kernelService().reset();
    status = tStatus2(-7);
    std::vector<tGUID> devices{kDigitizer};
    uint32_t compact = 9;
    tProxy::getAllDevices(devices, status);
    tProxy::isCompactChassisDevice(kDigitizer, compact, status);
    EXPECT_EQ(tProxy::getDeviceTreeNode(kDigitizer, status), nullptr);
    EXPECT_THAT(status, HasCode(-7));
    EXPECT_THAT(devices, ElementsAre(kDigitizer));
    EXPECT_EQ(compact, 9u);
    EXPECT_THAT(kernelService().requests(), IsEmpty());
}

TEST_F(PrivateFacadeProxy, aFailedExchangeReadsNothing)
{
    kernelService().failTransport(kStatusTimeout);
    tStatus2 status(55);
    EXPECT_EQ(tProxy::getTriggerBusMask(kDigitizer, status), 0u);
    EXPECT_THAT(status, IsRaisedIn(kStatusTimeout, kProxyFile));

    ASSERT_EQ(privateFacadeTransportEntry(kTransportClose), 0);
    status.clear();
    EXPECT_EQ(tProxy::getTriggerBusMask(kDigitizer, status), 0u);
    EXPECT_THAT(status, IsRaisedIn(kStatusResourceNotInitialized, kProxyFile));
    ASSERT_EQ(privateFacadeTransportEntry(kTransportOpen), 0);
}

TEST_F(PrivateFacadeProxy, aCallThatFitsItsInlineStorageAllocatesNothing)
{
    tStatus2 status;
    uint32_t compact = 0;
    EXPECT_EQ(nTest::countAllocations([&] {
                  tProxy::getTriggerBusMask(kDigitizer, status);
                  tProxy::isCompactChassisDevice(kGenerator, compact, status);
                  tProxy::resetTerminalDefault(kDigitizer, 2, status);
                  tProxy::getDeviceChangeCounter(0, status);
                  tProxy::registerDemotionDevice(kGenerator, status);
                  tProxy::beginRemovalWatch(status);
              }),
              0u);
    EXPECT_THAT(status, IsOk());

    // A request past the inline storage takes the heap once, and only as much as it needs.
    tChangeList large;
    large.primitives.assign(1800, 'p');
    status.clear();
    const size_t allocations =
        nTest::countAllocations([&] { tProxy::connectImmediate(kDigitizer, 1, kDigitizer, 3, 0, large, status); });
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(allocations, 1u);
}

TEST_F(PrivateFacadeProxy, runsOutOfMemoryCleanly)
{
    kernelService().reset();
    nQBSIM::tKernelDevice device{kDigitizer.value(), std::string(3000, 'c'), {}, 4};
    device.associatedDevices.assign(100, kGenerator.value());
    ASSERT_EQ(kernelService().addDevice(device), 0);
    // The reply needs more than the inline storage: growing it, the name and the vector can each fail.
    tTopographyDescription description;
    nTest::failEachAllocation(
        [&] {
            tStatus2 status;
            description = tTopographyDescription();
            tProxy::getTopographyDescription(kDigitizer, description, status);
            return status.code();
        },
        [&](int32_t code) {
            EXPECT_EQ(description.className.size(), code == 0 ? 3000u : 0u);
            EXPECT_EQ(description.associatedDevices.size(), code == 0 ? 100u : 0u);
        });
}

} // namespace
} // namespace nQBSKW230
