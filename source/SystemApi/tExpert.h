// The configuration expert: what the system-configuration tool creates from this library to list the routing devices
// that the kernel-side service knows, one item per device, each with a bag of its properties. The expert keeps no
// state between calls; every call that needs devices asks the service afresh.

#pragma once

#include "platform/devicetree/deviceTree.h"
#include "platform/sysapi/sysApiInterfaces.h"
#include "qb/vrl/stringBase.h"
#include "source/SystemApi/comObjects.h"
#include "source/common/threads/criticalSection.h"
#include "source/common/vocabulary.h"

#include <map>
#include <memory>
#include <vector>

namespace nQBSKW230::nSystemApi {

/// {3ED252C4-DA4D-48C8-ADE3-EE2AC7CBB24E}, by which the tool knows this expert.
inline constexpr tPlainGUID kExpertIdentifier{
    0x3ED252C4, 0xDA4D, 0x48C8, {0xAD, 0xE3, 0xEE, 0x2A, 0xC7, 0xCB, 0xB2, 0x4E}};

/// One item of the expert.
class iItem
{
public:
    virtual ~iItem() = default;
    virtual void copyName(qb::vrl::WString& out) const = 0;
    /// Throws the first failing result of the bag.
    virtual void fillPropertyBag(nQBSYSAPI::IybSysPropertyBag& bag) const = 0;
};

/// A listed device.
class tDevice final : public iItem
{
public:
    tDevice(qb::vrl::WString itemName, qb::vrl::WString deviceName, const tGUID& device, qb::vrl::WString guidText);
    tDevice(const tDevice&) = delete;
    tDevice& operator=(const tDevice&) = delete;

    void copyName(qb::vrl::WString& out) const override { out = itemName_; }
    void fillPropertyBag(nQBSYSAPI::IybSysPropertyBag& bag) const override;

private:
    void fillFromDeviceTree(nQBSYSAPI::IybSysPropertyBag& bag) const;

    /// The device GUID as braced upper-case text.
    qb::vrl::WString itemName_;
    /// The driver framework's name; empty when it does not know the device.
    qb::vrl::WString deviceName_;
    tGUID device_;
    /// The object library's text of the GUID.
    qb::vrl::WString guidText_;
};

/// Orders item names as the tool compares them, without regard to case.
struct tLessNoCase
{
    bool operator()(const qb::vrl::WString& a, const qb::vrl::WString& b) const;
};

/// The devices of one call, by item name.
class tDeviceMap
{
public:
    /// Asks the kernel-side service for its devices and lists those that the tool should see. Throws on failure.
    tDeviceMap();

    /// Appends the item names in map order.
    void itemNames(std::vector<qb::vrl::WString>& names) const;

    /// Null when no item has that name.
    const iItem* find(const qb::vrl::WString& name) const;

    bool empty() const { return items_.empty(); }

private:
    void addDevice(const tGUID& device);

    std::map<qb::vrl::WString, std::unique_ptr<iItem>, tLessNoCase> items_;
    bool simulatedListed_ = false;
};

/// Registers with the platform's device tree as an observer of removals and holds a critical section while it lives,
/// so that a removal, which tells observers before the tree frees the node, waits until the reader is done.
class tVosDeviceTreeLockHelper final : public nQBVOS::iDevObserverDeviceRemoved
{
public:
    tVosDeviceTreeLockHelper();
    tVosDeviceTreeLockHelper(const tVosDeviceTreeLockHelper&) = delete;
    tVosDeviceTreeLockHelper& operator=(const tVosDeviceTreeLockHelper&) = delete;
    ~tVosDeviceTreeLockHelper();

    /// Waits until the reader is done.
    void deviceRemoved(uint32_t node) override;

    /// Why the tree refused the registration; 0 when it took it. Without it a removal would not wait, so no node may
    /// be read then.
    int32_t registrationStatus() const { return registrationStatus_; }

private:
    tCriticalSectionPair section_;
    nQBVOS::tDevObserverRegistration registration_;
    int32_t registrationStatus_ = 0;
    bool registered_ = false;
};

class tExpert : public nQBSYSAPI::IybSysExpert, public CQBComObjectRootEx<CQBComMultiThreadModelNoCS>
{
public:
    static const tInterfaceMapEntry* interfaceMap(tExpert* self);

    tComResult getIdentifier(tPlainGUID* out) override;
    tComResult getDisplayName(nQBOS::tBStr* out) override;
    tComResult getVersionText(nQBOS::tBStr* out) override;
    tComResult getLibraryName(nQBOS::tBStr* out) override;
    tComResult attachTool() override;
    tComResult detachTool() override;
    tComResult fillAllItems(nQBSYSAPI::IybSysItemReceiver* receiver) override;
    tComResult getItemNames(nQBSYSAPI::IybSysEnumStringList** out) override;
    tComResult getItem(const char16_t* name, nQBSYSAPI::IybSysPropertyBag** out) override;
    tComResult changeItem(const char16_t* name, nQBSYSAPI::IybSysPropertyBag* bag) override;

protected:
    tExpert() = default;
    ~tExpert() = default;
};

} // namespace nQBSKW230::nSystemApi
