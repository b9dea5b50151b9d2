// The platform's device tree: a node for each device that the platform found, with the facts that it keeps about the
// device's bus (kind, vendor, model, serial number, bus numbers). Readers look a node up by its identifier and read its
// attributes; observers hear when a device is removed.
//
// A node lives until its device is removed. Removal first takes the node out of the look-up, then tells every
// observer registered at that moment, and frees the node only when each of them has returned; the tree holds none of
// its locks while it tells them. So a reader that registered an observer before it looked the node up, and keeps that
// observer's notice waiting while it reads, never reads a freed node. Unregistering waits for a notice that is being
// delivered to that observer, so an observer may be destroyed once it is unregistered.

#pragma once

#include "platform/export.h"

#include <cstdint>
#include <map>
#include <string>

namespace nQBVOS {

/// The value of a bus attribute or text that the tree does not know: the four characters "????".
inline constexpr uint32_t kUnknownFourCC = 0x3F3F3F3F;

/// A four-character code, its first character in the most significant byte.
constexpr uint32_t fourCC(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

// The bus kinds that a node's bus attribute kBusKind names.
inline constexpr uint32_t kBusPci = fourCC(" pci");
inline constexpr uint32_t kBusUsb = fourCC(" usb");
inline constexpr uint32_t kBusIsa = fourCC(" isa");
inline constexpr uint32_t kBusSimulated = fourCC(" sim");
inline constexpr uint32_t kBusSerial232 = fourCC(" 232");
inline constexpr uint32_t kBusSerial422 = fourCC(" 422");
inline constexpr uint32_t kBusSerial423 = fourCC(" 423");
inline constexpr uint32_t kBusSerial485 = fourCC(" 485");
inline constexpr uint32_t kBusIeee802 = fourCC(" 802");
inline constexpr uint32_t kBusParallel1284 = fourCC("1284");
inline constexpr uint32_t kBusGpib4881 = fourCC("4881");
inline constexpr uint32_t kBusGpib4882 = fourCC("4882");
inline constexpr uint32_t kBusCard = fourCC("card");
inline constexpr uint32_t kBusInternalIsa = fourCC("iisa");
inline constexpr uint32_t kBusNetwork = fourCC("ipv4");
inline constexpr uint32_t kBusPcCard = fourCC("pccd");
inline constexpr uint32_t kBusPersonality = fourCC("pers");
inline constexpr uint32_t kBusCompactChassis = fourCC("cvel");
inline constexpr uint32_t kBusConditioningChassis = fourCC("wbxm");
/// A sub-kind of USB device whose serial number is in its location text.
inline constexpr uint32_t kBusSubKindMassStorage = fourCC("mbdc");

/// The indexes of a node's bus attributes.
enum tBusAttribute : uint32_t
{
    kBusKind = 1,
    kBusSubKind = 2,
    kBusLinkRate = 8,
    kBusMaximumLinkRate = 9,
    kBusLinkWidth = 11,
    kBusMaximumLinkWidth = 12,
};

/// The indexes of a node's device attributes.
enum tDeviceAttribute : uint32_t
{
    kDeviceVendorId = 1,
    kDeviceProductId = 2,
    kDeviceSerialNumber = 3,
    kDeviceBusNumber = 4,
    kDeviceNumber = 6,
    kDeviceFunction = 7,
    kDeviceSlot = 10,
    kDeviceSerialNumberHigh = 12,
    kDeviceSubsystemProductId = 19,
    kDeviceSubsystemVendorId = 20,
    kDeviceUsbAddress = 21,
    kDeviceAlternateVendorId = 23,
    kDeviceAlternateProductId = 24,
};

/// The indexes of a node's texts.
enum tNodeText : uint32_t
{
    kTextNetworkAddress = 3,
    kTextLocation = 5,
    kTextModel = 6,
    kTextVendor = 7,
};

/// One device's node. Its attributes do not change while it lives, so any number of threads may read it at once. The
/// last argument of each reading is where the tree would report a failure; null means that nothing is reported, and a
/// failure then reads as an absent attribute.
class QBPLATFORM_API iDeviceTreeNode
{
public:
    /// Facts of the bus and the link, such as the bus kind's four-character code; kUnknownFourCC when absent.
    virtual uint32_t busAttribute(uint32_t index, int32_t* status) const = 0;
    /// Numbers of the device on its bus, such as vendor and product identifiers; 0 when absent.
    virtual uint32_t deviceAttribute(uint32_t index, int32_t* status) const = 0;
    /// Replaces `out` with a text of the device, such as its vendor's name; empty when absent.
    virtual void textAttribute(uint32_t index, std::string& out, int32_t* status) const = 0;

protected:
    ~iDeviceTreeNode() = default;
};

/// Told on the removing thread, before the node is freed.
class QBPLATFORM_API iDevObserverDeviceRemoved
{
public:
    virtual void deviceRemoved(uint32_t node) = 0;

protected:
    ~iDevObserverDeviceRemoved() = default;
};

/// What an observer hands the tree to register and, the same again, to unregister.
struct tDevObserverRegistration
{
    static constexpr uint32_t kCurrentVersion = 1;
    static constexpr uint32_t kRemovalEvents = 1;
    static constexpr uint32_t kEveryNode = 0xFFFFFFFF;

    uint32_t version = kCurrentVersion;
    uint32_t events = kRemovalEvents;
    uint64_t context = 0;
    /// The node whose removal the observer hears of, or kEveryNode.
    uint32_t node = kEveryNode;
    iDevObserverDeviceRemoved* observer = nullptr;
};

class QBPLATFORM_API iDeviceTree
{
public:
    static iDeviceTree& getDeviceTree();

    /// kStatusNullPointer without an observer, kStatusInvalidArgument for a version or events that the tree does not
    /// serve, kStatusMemoryFull when there is no room for it. Nothing when the status holds an error.
    virtual void registerObserver(const tDevObserverRegistration& registration, int32_t& status) = 0;

    /// Waits while a notice is being delivered to the observer. kStatusTemplateNotFound when it is not registered.
    virtual void unregisterObserver(const tDevObserverRegistration& registration, int32_t& status) = 0;

    /// Null for identifier 0; null and kStatusTemplateNotFound for a node that the tree does not hold. The node stays
    /// valid until its removal has been told to the observers that were registered when the removal began.
    virtual iDeviceTreeNode* findNode(uint32_t identifier, int32_t& status) = 0;

protected:
    ~iDeviceTree() = default;
};

// How the simulated machine and tests give the tree its nodes.

/// The attributes of a node, by index.
struct tDeviceTreeNodeFacts
{
    std::map<uint32_t, uint32_t> busAttributes{};
    std::map<uint32_t, uint32_t> deviceAttributes{};
    std::map<uint32_t, std::string> texts{};
};

/// Adds a node; one of the same identifier is removed first, as `removeDeviceTreeNode` does. kStatusInvalidArgument for
/// identifier 0.
QBPLATFORM_API int32_t addDeviceTreeNode(uint32_t identifier, const tDeviceTreeNodeFacts& facts);

/// Removes a node, telling the observers first, and returns once it is freed. kStatusTemplateNotFound when the tree
/// does not hold it.
QBPLATFORM_API int32_t removeDeviceTreeNode(uint32_t identifier);

} // namespace nQBVOS
