/*
 * Checks which properties a device writes into a property bag, given what the simulated kernel and
 * the device tree know about it. A test describes a node in a `tDeviceTreeNodeFacts`, `install`
 * registers the device and the node, `fill` has a `tDevice` fill a new bag, and `propertiesOf`
 * reads that bag back into a map that can be compared as a whole. The kernel service and the tree
 * outlive a single test, so the fixture clears them around each one. The last tests cover refused
 * values, exhausted memory and removal of the node during reading.
 */
#include "platform/sysapi/sysApiTags.h"
#include "simulator/kernel/kernelService.h"
#include "source/SystemApi/dynamicPropertyBag.h"
#include "source/SystemApi/tExpert.h"
#include "tests/SystemApi/comResults.h"
#include "tests/support/allocation.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <variant>

namespace nQBSKW230::nSystemApi {
namespace {

using namespace nQBSYSAPI;
using namespace nQBVOS;
using nQBSIM::kernelService;
using testing::ElementsAreArray;

// The kernel device and the `tDevice` under test both carry this identifier, which is what ties
// them together.
constexpr tPlainGUID kDevice{0x00C0FFEE, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xCD, 0x01}};
constexpr uint32_t kNode = 0x4E0DE;

using tValue = std::variant<bool, int32_t, uint32_t, tPlainGUID, std::u16string>;
using tProperties = std::map<uint32_t, tValue>;

/// Every property of the bag, read through its interface.
tProperties propertiesOf(IybSysPropertyBag& bag)
{
    // Stays empty when `enumerateTags` gives anything but `kResultOk`, which includes the answer
    // for a bag without properties.
    tProperties properties;
    IybSysEnumPropertyTag* tags = nullptr;
    if (bag.enumerateTags(&tags) != kResultOk)
        return properties;
    const tReference<IybSysEnumPropertyTag> held(tags);
    uint32_t tag = 0;
    // Next answers `kResultFalse` once no tag is left, and that ends the loop.
    while (tags->Next(1, &tag, nullptr) == kResultOk) {
        uint32_t kind = 0;
        bag.getKind(tag, &kind);
        switch (kind) {
        case kKindBool: {
            int32_t value = 0;
            bag.getBool(tag, &value);
            properties[tag] = value != 0;
            break;
        }
        case kKindLong: {
            int32_t value = 0;
            bag.getLong(tag, &value);
            properties[tag] = value;
            break;
        }
        case kKindULong: {
            uint32_t value = 0;
            bag.getULong(tag, &value);
            properties[tag] = value;
            break;
        }
        case kKindGuid: {
            tPlainGUID value;
            bag.getGuid(tag, &value);
            properties[tag] = value;
            break;
        }
        // Any kind without a case of its own is read as text, and a null string is stored as an
        // empty one.
        default: {
            CqbBStr value;
            bag.getString(tag, &value);
            properties[tag] = std::u16string(value.get() ? value.get() : u"");
        }
        }
    }
    return properties;
}

// Starts from a reset kernel service and takes the node out of the tree at the end, because the
// node would otherwise still be there for the next test.
class DeviceProperties : public testing::Test
{
protected:
    DeviceProperties() { kernelService().reset(); }
    ~DeviceProperties() override { removeDeviceTreeNode(kNode); }

    /// The device with a node of these facts; no node when `facts` is null.
    static void install(const tDeviceTreeNodeFacts* facts, uint32_t node = kNode)
    {
        nQBSIM::tKernelDevice device;
        device.id = kDevice;
        device.deviceTreeNode = node;
        ASSERT_EQ(kernelService().addDevice(device), 0);
        if (facts) {
            // The facts are stored under `kNode` whatever `node` says, so the device reaches them
            // only if `node` keeps its default. Passing null facts with `kNode` gives a device
            // that names a node the tree lacks.
            ASSERT_EQ(addDeviceTreeNode(kNode, *facts), 0);
        }
    }

    static tDevice device() { return tDevice(u"{ITEM}", u"Dev1", kDevice, u"guid text"); }

    static tProperties fill()
    {
        tReference<CybDynamicPropertyBag::tBag> bag(newBag());
        device().fillPropertyBag(*bag.get());
        return propertiesOf(*bag.get());
    }

    static CybDynamicPropertyBag::tBag* newBag()
    {
        CybDynamicPropertyBag::tBag* bag = nullptr;
        EXPECT_EQ(CybDynamicPropertyBag::create(&bag), kResultOk);
        return bag;
    }
};

// The 12 properties a device has without any help from its node; other tests add to this map or
// count from its size. The explicit types matter: two variants holding different alternatives
// compare unequal, so int32_t(0) would not match uint32_t(0).
const tProperties kIdentity = {
    {kTagItemGuid, kDevice},
    {kTagItemClass, int32_t(1)},
    {kTagItemName, u"{ITEM}"},
    {kTagItemCategory, int32_t(-9900)},
    {kTagUserName, u"Dev1"},
    {kTagIdentifierText, u"guid text"},
    {kTagServingLibrary, u"qbskw2u.dll"},
    {kTagPresent, true},
    {kTagParentSlot, int32_t(-1)},
    {kTagParentName, u""},
    {kTagComment, u""},
    {kTagFlags, uint32_t(0)},
};

TEST_F(DeviceProperties, ADeviceWithoutANodeHasItsIdentityOnly)
{
    // No node at all, and a node that the tree does not hold.
    for (uint32_t node : {0u, kNode}) {
        kernelService().reset();
        install(nullptr, node);
        EXPECT_EQ(fill(), kIdentity) << "node " << node;
    }
}

TEST_F(DeviceProperties, ANodeThatCannotBeHadLeavesTheIdentityUnlessMemoryRanOut)
{
    tDeviceTreeNodeFacts facts;
    facts.busAttributes = {{kBusKind, kBusPci}};
    install(&facts);
    kernelService().calls().start();
    // A lookup that times out counts as having no node: the filling goes on and yields the
    // identity alone.
    kernelService().calls().fail("getDeviceTreeNode", kStatusTimeout);
    EXPECT_EQ(fill(), kIdentity);

    kernelService().calls().fail("getDeviceTreeNode", kStatusMemoryFull);
    tReference<CybDynamicPropertyBag::tBag> bag(newBag());
    // The lambda returns success whatever happens inside, so the failure can reach `comEntry` only
    // as an exception, which it turns into the result.
    EXPECT_EQ(comEntry([&] {
                  device().fillPropertyBag(*bag.get());
                  return kResultOk;
              }),
              kResultOutOfMemory);
}

TEST_F(DeviceProperties, APciDeviceHasItsBusNumbersAndLinks)
{
    tDeviceTreeNodeFacts facts;
    // Link rates come out as steps, 2500 as 0 and 5000 as 1, while a width is passed on as it is,
    // so 4 stays 4. The unknown maximum width becomes -1.
    facts.busAttributes = {{kBusKind, kBusPci},
                           {kBusLinkRate, 5000},
                           {kBusMaximumLinkRate, 2500},
                           {kBusLinkWidth, 4},
                           {kBusMaximumLinkWidth, kUnknownFourCC}};
    // Both vendor identifiers are given and the subsystem's, 0x2222, is the one reported. The two
    // halves of the serial number are written as eight hexadecimal digits each, high half first:
    // 0x12AB and 0x34 give "000012AB00000034".
    facts.deviceAttributes = {{kDeviceVendorId, 0x1111},
                              {kDeviceSubsystemVendorId, 0x2222},
                              {kDeviceProductId, 0x33},
                              {kDeviceBusNumber, 5},
                              {kDeviceNumber, 6},
                              {kDeviceFunction, 7},
                              {kDeviceSlot, 8},
                              {kDeviceSerialNumber, 0x34},
                              {kDeviceSerialNumberHigh, 0x12AB}};
    // The single byte E9 must become the one character U+00E9. On its own it would not be valid
    // UTF-8, so the node's texts are converted byte by byte.
    facts.texts = {{kTextVendor, "Other Company"}, {kTextModel, "Model \xE9"}};
    install(&facts);

    // The whole map is compared below, so a property too many fails the test just as a missing one
    // does.
    tProperties expected = kIdentity;
    expected.insert({
        {kTagVendorName, u"Other Company"},
        {kTagModelName, u"Model \u00E9"},
        {kTagMakersProduct, false},
        {kTagSerialNumber, u"000012AB00000034"},
        {kTagVendorId, uint32_t(0x2222)},
        {kTagProductId, uint32_t(0x33)},
        {kTagBusCategory, uint32_t(kBusCategoryPci)},
        {kTagPciBus, uint32_t(5)},
        {kTagPciDevice, uint32_t(6)},
        {kTagPciFunction, uint32_t(7)},
        {kTagSlot, int32_t(8)},
        {kTagLinkRate, int32_t(1)},
        {kTagMaximumLinkRate, int32_t(0)},
        {kTagMaximumLinkWidth, int32_t(-1)},
        {kTagLinkWidth, int32_t(4)},
    });
    EXPECT_EQ(fill(), expected);
}

// One row of the table below: what the node says, then the serial number, maker's flag and vendor
// identifier expected from it. The last two members have defaults, so only the rows about the
// location text need to spell them out.
struct tCase
{
    const char* name;
    uint32_t busKind;
    const char* vendor;
    std::map<uint32_t, uint32_t> deviceAttributes;
    const char16_t* serialNumber;
    bool makers;
    uint32_t vendorId;
    std::map<uint32_t, std::string> texts = {};
    uint32_t subKind = kUnknownFourCC;
};

TEST_F(DeviceProperties, SerialNumbersVendorsAndTheMakersFlagFollowTheBus)
{
    // On PCI a serial number without a high half has only eight digits, so 0xBEEF gives
    // "0000BEEF". On USB the numeric attribute is ignored and the number comes from the location
    // text, but only for the mass storage sub-kind: the prefix "USB:" is dropped and at most 16
    // characters are kept, so A to R ends at P. The serial port row counts as the maker's product
    // although its vendor is another, and has vendor identifier 0.
    const tCase cases[] = {
        {"unknown vendor on PCI",
         kBusPci,
         "????",
         {{kDeviceSerialNumber, 0xBEEF}},
         u"0000BEEF",
         true,
         QB_MAKER_PCI_VENDOR_ID},
        {"maker's initials on USB", kBusUsb, "xQBx", {{kDeviceSerialNumber, 1}}, u"", true, QB_MAKER_USB_VENDOR_ID},
        {"other vendor on USB", kBusUsb, "Elsewhere", {{kDeviceAlternateVendorId, 9}}, u"", false, 9},
        {"serial port", kBusSerial232, "Elsewhere", {{kDeviceSerialNumber, 0xFFFFFFFF}}, u"", true, 0},
        {"serial number in the location",
         kBusUsb,
         "Quillbeck",
         {},
         u"ABCDEFGHIJKLMNOP",
         true,
         QB_MAKER_USB_VENDOR_ID,
         {{kTextLocation, "USB:ABCDEFGHIJKLMNOPQR"}},
         kBusSubKindMassStorage},
        {"location of the prefix alone",
         kBusUsb,
         "Quillbeck",
         {},
         u"",
         true,
         QB_MAKER_USB_VENDOR_ID,
         {{kTextLocation, "USB:"}},
         kBusSubKindMassStorage},
        {"location of another sub-kind",
         kBusUsb,
         "Quillbeck",
         {},
         u"",
         true,
         QB_MAKER_USB_VENDOR_ID,
         {{kTextLocation, "USB:1234"}}},
    };
    for (const tCase& test : cases) {
        kernelService().reset();
        // Resetting the kernel service is not relied on to empty the tree, so the previous row's
        // node is removed here before its number is used again.
        removeDeviceTreeNode(kNode);
        tDeviceTreeNodeFacts facts;
        facts.busAttributes = {{kBusKind, test.busKind}, {kBusSubKind, test.subKind}};
        facts.deviceAttributes = test.deviceAttributes;
        facts.texts = test.texts;
        // Set after the row's other texts, so the vendor column always decides the vendor name.
        facts.texts[kTextVendor] = test.vendor;
        install(&facts);
        tProperties properties = fill();
        EXPECT_EQ(properties[kTagSerialNumber], tValue(std::u16string(test.serialNumber))) << test.name;
        EXPECT_EQ(properties[kTagMakersProduct], tValue(test.makers)) << test.name;
        EXPECT_EQ(properties[kTagVendorId], tValue(test.vendorId)) << test.name;
        // The question marks stand for a vendor that is not known; the property is still written,
        // but with an empty text.
        if (std::string_view(test.vendor) == "????") {
            EXPECT_EQ(properties[kTagVendorName], tValue(std::u16string())) << test.name;
        }
    }
}

TEST_F(DeviceProperties, EachBusKindHasItsCategoryAndItsOwnProperties)
{
    // `category` is empty for a bus kind that gets no category property at all, and `own` lists
    // the tags that this kind has beyond the common ones.
    struct tBus
    {
        uint32_t kind;
        std::optional<uint32_t> category;
        std::vector<uint32_t> own;
    };
    const tBus buses[] = {
        {kBusUsb, kBusCategoryUsb, {kTagUsbAddress}},
        {kBusGpib4882, kBusCategoryGpib, {}},
        {kBusSerial485, kBusCategorySerial, {}},
        {kBusNetwork, kBusCategoryNetwork, {kTagNetworkAddress, kTagNetworkDevice, kTagHostName}},
        {kBusConditioningChassis, kBusCategoryConditioningChassis, {kTagSlot}},
        {kBusCompactChassis, kBusCategoryCompactChassis, {kTagSlot}},
        {kBusPersonality, kBusCategoryPersonality, {kTagSlot}},
        {kBusSimulated, kBusCategoryOther, {}},
        {kBusPcCard, kBusCategoryOther, {}},
        {fourCC("zzzz"), std::nullopt, {}},
    };
    // Vendor, model, maker, serial number, vendor and product identifier.
    const size_t common = kIdentity.size() + 6;
    for (const tBus& bus : buses) {
        kernelService().reset();
        removeDeviceTreeNode(kNode);
        tDeviceTreeNodeFacts facts;
        facts.busAttributes = {{kBusKind, bus.kind}};
        // Each bus kind gets the address, not just the network one, so a host name written for the
        // wrong kind would upset the count below.
        facts.texts = {{kTextNetworkAddress, "10.0.0.7"}};
        install(&facts);
        const tProperties properties = fill();
        // For the network bus that is 12 + 6 + 1 + 3 = 22 properties, for the unknown kind 12 + 6
        // = 18. Together with the lookup of each own tag this also rules out extra ones.
        EXPECT_EQ(properties.size(), common + (bus.category ? 1 : 0) + bus.own.size()) << bus.kind;
        if (bus.category) {
            EXPECT_EQ(properties.at(kTagBusCategory), tValue(*bus.category)) << bus.kind;
        }
        for (uint32_t tag : bus.own) {
            EXPECT_TRUE(properties.contains(tag)) << bus.kind << " " << tag;
        }
        if (bus.kind == kBusNetwork) {
            EXPECT_EQ(properties.at(kTagHostName), tValue(std::u16string(u"10.0.0.7")));
        }
    }
}

TEST_F(DeviceProperties, ABagThatRefusesAValueEndsTheFilling)
{
    tDeviceTreeNodeFacts facts;
    facts.busAttributes = {{kBusKind, kBusPci}};
    install(&facts);
    tReference<CybDynamicPropertyBag::tBag> bag(newBag());
    // A string is also what the filling writes under this tag, so the bag accepts the new value
    // and the filling goes on.
    bag->setString(kTagSerialNumber, u"earlier");
    // The filling writes the vendor identifier as an unsigned number, but the tag already holds a
    // signed one. The bag refuses to change the kind, and this is where the filling stops.
    bag->setLong(kTagVendorId, 1);
    EXPECT_EQ(comEntry([&] {
                  device().fillPropertyBag(*bag.get());
                  return kResultOk;
              }),
              kResultTypeMismatch);
    EXPECT_EQ(bag->hasProperty(kTagSerialNumber), kResultOk) << "what came before stays";
    // The product identifier is written after the vendor identifier, so this check depends on the
    // order in which the device fills the bag.
    EXPECT_EQ(bag->hasProperty(kTagProductId), kResultFalse) << "nothing after the refusal";
}

TEST_F(DeviceProperties, RunningOutOfMemoryGivesOutOfMemoryAndLeaksNothing)
{
    tDeviceTreeNodeFacts facts;
    facts.busAttributes = {{kBusKind, kBusNetwork}};
    // Long texts make it likely that the strings need storage of their own, which gives the
    // harness more allocations to fail.
    facts.texts = {{kTextVendor, "A vendor with a long name"}, {kTextNetworkAddress, "192.168.100.200"}};
    install(&facts);
    // The device and the bag are made before the harness starts, so only allocations made while
    // emptying and filling are failed.
    const tDevice item = device();
    tReference<CybDynamicPropertyBag::tBag> bag(newBag());
    nTest::failEachAllocation([&] {
        // The bag is shared by all runs; what a failed run left in it is removed before the next.
        bag->removeAll();
        return nTest::asStatus(comEntry([&] {
            item.fillPropertyBag(*bag.get());
            return kResultOk;
        }));
    });
}

TEST_F(DeviceProperties, ARemovalWaitsWhileTheTreeIsBeingRead)
{
    ASSERT_EQ(addDeviceTreeNode(kNode, {}), 0);
    std::atomic<bool> removed = false;
    std::thread remover;
    {
        // Holds the tree for reading until the end of the block.
        const tVosDeviceTreeLockHelper reading;
        ASSERT_EQ(reading.registrationStatus(), 0);
        remover = std::thread([&] {
            EXPECT_EQ(removeDeviceTreeNode(kNode), 0);
            removed = true;
        });
        // Gives the other thread time to reach the removal and run into the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(removed) << "the removal waits for the reader";
    }
    // Joining has to wait until the block has ended: the remover can finish only after `reading`
    // is destroyed, so a join inside the block would never return.
    remover.join();
    EXPECT_TRUE(removed);
}

TEST_F(DeviceProperties, ReadingWhileTheNodeIsRemovedReadsNoFreedNode)
{
    tDeviceTreeNodeFacts facts;
    facts.busAttributes = {{kBusKind, kBusPci}};
    facts.texts = {{kTextVendor, "Quillbeck"}, {kTextModel, "Model"}};
    install(&facts);
    std::atomic<bool> done = false;
    // Takes the node away and puts it back without pause, so the readings below meet it in both
    // states and in between. The results are not checked here, as only the reader's view matters.
    std::thread remover([&] {
        while (!done) {
            removeDeviceTreeNode(kNode);
            addDeviceTreeNode(kNode, facts);
        }
    });
    const tDevice item = device();
    for (int round = 0; round < 300; ++round) {
        tReference<CybDynamicPropertyBag::tBag> bag(newBag());
        item.fillPropertyBag(*bag.get());
        // The link width comes from the node. A bag larger than the identity but without it would
        // show that a reading was cut off partway.
        const tProperties properties = propertiesOf(*bag.get());
        // Either the node was there for the whole reading, or it was not there at all.
        EXPECT_TRUE(properties.size() == kIdentity.size() || properties.contains(kTagLinkWidth));
    }
    // The remover loops until it sees this flag, so it must be set before the join. The thread
    // leaves the node in the tree, and the fixture's destructor removes it.
    done = true;
    remover.join();
}

} // namespace
} // namespace nQBSKW230::nSystemApi
