// The properties of a listed device: its identity, the library that serves it, and what the platform's device tree
// knows of its bus. The tree's node is read only while a removal of the device would wait for the reading to end.

#include "platform/sysapi/sysApiTags.h"
#include "qbskw/skwFacade.h"
#include "source/SystemApi/tExpert.h"
#include "source/common/text/wideText.h"

#include <cstdio>
#include <string_view>

#ifndef QB_MAKER_PCI_VENDOR_ID
#error "The build gives the PCI vendor identifier of the maker."
#endif
#ifndef QB_MAKER_USB_VENDOR_ID
#error "The build gives the USB vendor identifier of the maker."
#endif

namespace nQBSKW230::nSystemApi {

using namespace nQBSYSAPI;
using namespace nQBVOS;

namespace {

constexpr uint32_t kMakersPciVendorId = QB_MAKER_PCI_VENDOR_ID;
constexpr uint32_t kMakersUsbVendorId = QB_MAKER_USB_VENDOR_ID;

constexpr char16_t kServingLibrary[] = u"qbskw2u.dll";
/// What the tool shows as this kind of item.
constexpr int32_t kItemClassDevice = 1;
constexpr int32_t kItemCategoryRouting = -9900;
constexpr int32_t kNoParentSlot = -1;

/// The text by which the tree says that it does not know a vendor or a model.
constexpr std::string_view kUnknownText = "????";
/// Any of these in the vendor's name marks the maker's own device.
constexpr std::string_view kMakersNames[] = {"Quillbeck", "QB"};

constexpr std::string_view kUsbLocationPrefix = "USB:";
constexpr size_t kLongestSerialNumber = 16;

/// A node's attributes, read while the node is held: nothing in them is reported.
struct tNodeReader
{
    const iDeviceTreeNode& node;

    uint32_t bus(uint32_t index) const { return node.busAttribute(index, nullptr); }
    uint32_t device(uint32_t index) const { return node.deviceAttribute(index, nullptr); }
    std::string text(uint32_t index) const
    {
        std::string out;
        node.textAttribute(index, out, nullptr);
        return out;
    }
};

class tBagFiller
{
public:
    explicit tBagFiller(IybSysPropertyBag& bag) : bag_(bag) {}

    void setBool(uint32_t tag, bool value) const { throwIfFailed(bag_.setBool(tag, value ? 1 : 0)); }
    void setLong(uint32_t tag, int32_t value) const { throwIfFailed(bag_.setLong(tag, value)); }
    void setULong(uint32_t tag, uint32_t value) const { throwIfFailed(bag_.setULong(tag, value)); }
    void setGuid(uint32_t tag, const tPlainGUID& value) const { throwIfFailed(bag_.setGuid(tag, value)); }
    void setString(uint32_t tag, const char16_t* value) const { throwIfFailed(bag_.setString(tag, value)); }
    void setString(uint32_t tag, const qb::vrl::WString& value) const { setString(tag, value.c_str()); }

    /// Each byte widened to the character of the same value.
    void setWidened(uint32_t tag, const std::string& value) const
    {
        int32_t status = 0;
        std::u16string wide;
        widenString(value, wide, status);
        if (isError(status))
            throwResult(statusToHResult(status));
        setString(tag, wide.c_str());
    }

    /// Widened through the system's ANSI code page.
    void setAnsi(uint32_t tag, const std::string& value) const { setString(tag, qb::vrl::WString(value.c_str())); }

private:
    IybSysPropertyBag& bag_;
};

bool isMakersVendor(const std::string& vendor)
{
    if (vendor == kUnknownText)
        return true;
    for (std::string_view name : kMakersNames) {
        if (vendor.find(name) != std::string::npos)
            return true;
    }
    return false;
}

/// 0 for 2.5 GT/s, 1 for 5 GT/s, -1 for any other rate.
int32_t rateCode(uint32_t rate)
{
    constexpr uint32_t kRate2500 = 2500;
    constexpr uint32_t kRate5000 = 5000;
    return rate == kRate2500 ? 0 : rate == kRate5000 ? 1 : -1;
}

int32_t unlessUnknown(uint32_t value)
{
    return value == kUnknownFourCC ? -1 : static_cast<int32_t>(value);
}

std::string serialNumber(const tNodeReader& node, uint32_t busKind)
{
    constexpr uint32_t kNoSerialNumber = 0xFFFFFFFF;
    const uint32_t low = node.device(kDeviceSerialNumber);
    const uint32_t high = node.device(kDeviceSerialNumberHigh);
    char text[2 * 8 + 1] = {};
    if (high != 0) {
        std::snprintf(text, sizeof text, "%.08X%.08X", static_cast<unsigned>(high), static_cast<unsigned>(low));
        return text;
    }
    if (low != 0 && low != 1 && low != kNoSerialNumber) {
        std::snprintf(text, sizeof text, "%.08X", static_cast<unsigned>(low));
        return text;
    }
    if (low == 0 && busKind == kBusUsb && node.bus(kBusSubKind) == kBusSubKindMassStorage) {
        const std::string location = node.text(kTextLocation);
        if (location.starts_with(kUsbLocationPrefix) && location.size() > kUsbLocationPrefix.size())
            return location.substr(kUsbLocationPrefix.size(), kLongestSerialNumber);
    }
    return {};
}

uint32_t firstNonZero(std::initializer_list<uint32_t> values)
{
    for (uint32_t value : values) {
        if (value != 0)
            return value;
    }
    return 0;
}

void fillBusProperties(const tBagFiller& bag, const tNodeReader& node, uint32_t busKind)
{
    switch (busKind) {
    case kBusPci:
        bag.setULong(kTagBusCategory, kBusCategoryPci);
        bag.setULong(kTagPciBus, node.device(kDeviceBusNumber));
        bag.setULong(kTagPciDevice, node.device(kDeviceNumber));
        bag.setULong(kTagPciFunction, node.device(kDeviceFunction));
        bag.setLong(kTagSlot, static_cast<int32_t>(node.device(kDeviceSlot)));
        bag.setLong(kTagLinkRate, rateCode(node.bus(kBusLinkRate)));
        bag.setLong(kTagMaximumLinkRate, rateCode(node.bus(kBusMaximumLinkRate)));
        bag.setLong(kTagMaximumLinkWidth, unlessUnknown(node.bus(kBusMaximumLinkWidth)));
        bag.setLong(kTagLinkWidth, unlessUnknown(node.bus(kBusLinkWidth)));
        return;
    case kBusUsb:
        bag.setULong(kTagBusCategory, kBusCategoryUsb);
        bag.setULong(kTagUsbAddress, node.device(kDeviceUsbAddress));
        return;
    case kBusGpib4881:
    case kBusGpib4882:
        return bag.setULong(kTagBusCategory, kBusCategoryGpib);
    case kBusSerial232:
    case kBusSerial422:
    case kBusSerial423:
    case kBusSerial485:
        return bag.setULong(kTagBusCategory, kBusCategorySerial);
    case kBusNetwork: {
        const std::string address = node.text(kTextNetworkAddress);
        bag.setULong(kTagBusCategory, kBusCategoryNetwork);
        bag.setAnsi(kTagNetworkAddress, address);
        bag.setLong(kTagNetworkDevice, 1);
        bag.setAnsi(kTagHostName, address);
        return;
    }
    case kBusConditioningChassis:
    case kBusCompactChassis:
    case kBusPersonality: {
        const uint32_t category = busKind == kBusConditioningChassis ? kBusCategoryConditioningChassis
                                  : busKind == kBusCompactChassis    ? kBusCategoryCompactChassis
                                                                     : kBusCategoryPersonality;
        bag.setULong(kTagBusCategory, category);
        bag.setLong(kTagSlot, static_cast<int32_t>(node.device(kDeviceSlot)));
        return;
    }
    case kBusParallel1284:
    case kBusIeee802:
    case kBusIsa:
    case kBusSimulated:
    case kBusInternalIsa:
    case kBusCard:
    case kBusPcCard:
        return bag.setULong(kTagBusCategory, kBusCategoryOther);
    default:
        return;
    }
}

void fillNodeProperties(const tBagFiller& bag, const tNodeReader& node)
{
    const std::string model = node.text(kTextModel);
    const std::string vendor = node.text(kTextVendor);
    bag.setWidened(kTagVendorName, vendor == kUnknownText ? std::string() : vendor);
    bag.setWidened(kTagModelName, model == kUnknownText ? std::string() : model);

    const uint32_t busKind = node.bus(kBusKind);
    const bool vendorTells = busKind == kBusPci || busKind == kBusUsb;
    bag.setBool(kTagMakersProduct, !vendorTells || isMakersVendor(vendor));
    bag.setAnsi(kTagSerialNumber, serialNumber(node, busKind));

    uint32_t vendorId = firstNonZero(
        {node.device(kDeviceSubsystemVendorId), node.device(kDeviceAlternateVendorId), node.device(kDeviceVendorId)});
    if (vendorId == 0)
        vendorId = busKind == kBusPci ? kMakersPciVendorId : busKind == kBusUsb ? kMakersUsbVendorId : 0;
    bag.setULong(kTagVendorId, vendorId);
    bag.setULong(kTagProductId, firstNonZero({node.device(kDeviceSubsystemProductId),
                                              node.device(kDeviceAlternateProductId), node.device(kDeviceProductId)}));
    fillBusProperties(bag, node, busKind);
}

} // namespace

void tDevice::fillPropertyBag(IybSysPropertyBag& target) const
{
    const tBagFiller bag(target);
    bag.setGuid(kTagItemGuid, device_.value());
    bag.setLong(kTagItemClass, kItemClassDevice);
    bag.setString(kTagItemName, itemName_);
    bag.setLong(kTagItemCategory, kItemCategoryRouting);
    bag.setString(kTagUserName, deviceName_);
    bag.setString(kTagIdentifierText, guidText_);
    bag.setString(kTagServingLibrary, kServingLibrary);
    bag.setBool(kTagPresent, true);
    bag.setLong(kTagParentSlot, kNoParentSlot);
    bag.setString(kTagParentName, u"");
    bag.setString(kTagComment, u"");
    bag.setULong(kTagFlags, 0);
    fillFromDeviceTree(target);
}

void tDevice::fillFromDeviceTree(IybSysPropertyBag& target) const
{
    // Registered before the node is fetched, so that a removal that begins after this point waits for the reading.
    const tVosDeviceTreeLockHelper removalsWait;
    if (isError(removalsWait.registrationStatus()))
        throwResult(statusToHResult(removalsWait.registrationStatus()));
    tStatus2 status;
    const uint64_t handle = nQBSKW220::iSKWFacade::getSingleton().getDeviceTreeNode(device_, status);
    const auto* node = reinterpret_cast<const iDeviceTreeNode*>(static_cast<uintptr_t>(handle));
    // Memory that ran out fails the call, as it does for the other questions about a device: a bag without its bus
    // facts would pass for a complete one. A device without a node, or whose node cannot be had for another reason,
    // has the properties above only.
    if (status.code() == kStatusMemoryFull)
        throwResult(kResultOutOfMemory);
    if (status.isError() || !node)
        return;
    fillNodeProperties(tBagFiller(target), tNodeReader{*node});
}

} // namespace nQBSKW230::nSystemApi
