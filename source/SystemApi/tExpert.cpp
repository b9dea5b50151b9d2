// The expert's operations and its map of devices.

#include "source/SystemApi/tExpert.h"

#include "platform/interconnect/deviceInterconnect.h"
#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qb/vrl/compareNoCase.h"
#include "qbskw/sysApiExpert.h"
#include "source/SystemApi/chassisConnections.h"
#include "source/SystemApi/comEnumerators.h"
#include "source/SystemApi/dynamicPropertyBag.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"

namespace nQBSKW230::nSystemApi {

using namespace nQBSYSAPI;

namespace {

constexpr char16_t kDisplayName[] = u"DI ZI Darazid Ezorada";
constexpr char16_t kVersionText[] = u"" QB_PRODUCT_VERSION;
constexpr char16_t kLibraryName[] = u"qbskw";

tHResult copyText(const char16_t* text, nQBOS::tBStr* out)
{
    if (!out)
        return kResultPointer;
    *out = nQBOS::sysAllocString(text);
    return *out ? kResultOk : kResultOutOfMemory;
}

/// Throws the status's result when it holds an error.
void throwIfError(int32_t status)
{
    if (isError(status))
        throwResult(statusToHResult(status));
}

/// Memory that ran out is a failure of the call even where other errors of a question are dropped.
void throwIfMemoryFull(const tStatus2& status)
{
    if (status.code() == kStatusMemoryFull)
        throwResult(kResultOutOfMemory);
}

/// The driver framework's name of the device; empty when it does not know it.
qb::vrl::WString deviceNameOf(const tGUID& device)
{
    using nQBTEV120::tDeviceIdentifierManager;
    /// Closes the session however the look-up ends.
    struct tSession
    {
        ~tSession()
        {
            tStatus2 closing;
            tDeviceIdentifierManager::closeRemoteSession(opened, closing);
        }
        tDeviceIdentifierManager::tRemoteSession* opened;
    };

    tStatus2 status;
    const tSession session{tDeviceIdentifierManager::openRemoteSession("", status)};
    nQBTEV120::tDeviceIdentifier identifier(device, status);
    tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(session.opened, identifier, status);
    const std::u16string name = identifier.getDeviceName(status);
    throwIfMemoryFull(status);
    if (status.isError())
        return qb::vrl::WString();
    return qb::vrl::WString(name.c_str());
}

/// Whether the tool should not see the device. Each device is asked with a status of its own, so that one failed
/// question cannot change the answers for the devices after it; a failed question counts as "no", unless memory ran
/// out.
bool isHidden(const tGUID& device, bool simulatedListed)
{
    tStatus2 status;
    uint32_t compactChassis = 0;
    iSKWPrivateFacadeProxy::isCompactChassisDevice(device, compactChassis, status);
    throwIfMemoryFull(status);
    if (status.isError())
        return false;
    if (compactChassis != 0)
        return true;
    if (simulatedListed || device.isNull())
        return false;
    const uint32_t simulated = iSKWPrivateFacadeProxy::isSimulatedDevice(device, status);
    throwIfMemoryFull(status);
    return !status.isError() && simulated != 0;
}

} // namespace

bool tLessNoCase::operator()(const qb::vrl::WString& a, const qb::vrl::WString& b) const
{
    return qb::vrl::lessNoCase(a, b);
}

tDevice::tDevice(qb::vrl::WString itemName, qb::vrl::WString deviceName, const tGUID& device, qb::vrl::WString guidText)
    : itemName_(std::move(itemName)),
      deviceName_(std::move(deviceName)),
      device_(device),
      guidText_(std::move(guidText))
{}

tDeviceMap::tDeviceMap()
{
    int32_t status = 0;
    nQBFEN_1_4::iDeviceInterconnectManager::getInstance(status);
    throwIfError(status);
    simulatedListed_ = getSimulatedDAQRedirectionLevelSupported() == kSimulatedDAQRedirectionAllowed;

    tStatus2 listing;
    std::vector<tGUID> devices;
    iSKWPrivateFacadeProxy::getAllDevices(devices, listing);
    throwIfError(listing.code());
    for (const tGUID& device : devices)
        addDevice(device);
}

void tDeviceMap::addDevice(const tGUID& device)
{
    qb::vrl::WString key = makeGuidString(device);
    if (items_.contains(key) || isHidden(device, simulatedListed_))
        return;
    qb::vrl::WString guidText(device.toString().c_str());
    auto item = std::make_unique<tDevice>(key, deviceNameOf(device), device, std::move(guidText));
    items_.emplace(std::move(key), std::move(item));
}

void tDeviceMap::itemNames(std::vector<qb::vrl::WString>& names) const
{
    for (const auto& [name, item] : items_)
        names.push_back(name);
}

const iItem* tDeviceMap::find(const qb::vrl::WString& name) const
{
    const auto found = items_.find(name);
    return found == items_.end() ? nullptr : found->second.get();
}

tVosDeviceTreeLockHelper::tVosDeviceTreeLockHelper()
{
    section_.initialise();
    registration_.observer = this;
    nQBVOS::iDeviceTree::getDeviceTree().registerObserver(registration_, registrationStatus_);
    registered_ = !isError(registrationStatus_);
    section_.enter();
}

tVosDeviceTreeLockHelper::~tVosDeviceTreeLockHelper()
{
    section_.leave();
    if (registered_) {
        int32_t ignored = 0;
        nQBVOS::iDeviceTree::getDeviceTree().unregisterObserver(registration_, ignored);
    }
    deleteCriticalSectionIfInitialised(&section_);
}

void tVosDeviceTreeLockHelper::deviceRemoved(uint32_t)
{
    const tCriticalSectionLock waited(section_);
}

const tInterfaceMapEntry* tExpert::interfaceMap(tExpert* self)
{
    static const tInterfaceMapEntry map[] = {
        tInterfaceMapEntry::simple(kIIDSysExpertInfo, interfaceOffset<IybSysExpertInfo>(self)),
        tInterfaceMapEntry::simple(kIIDSysExpert, interfaceOffset<IybSysExpert>(self)),
        tInterfaceMapEntry::end(),
    };
    return map;
}

tComResult tExpert::getIdentifier(tPlainGUID* out)
{
    if (!out)
        return kResultPointer;
    *out = kExpertIdentifier;
    return kResultOk;
}

tComResult tExpert::getDisplayName(nQBOS::tBStr* out)
{
    return copyText(kDisplayName, out);
}

tComResult tExpert::getVersionText(nQBOS::tBStr* out)
{
    return copyText(kVersionText, out);
}

tComResult tExpert::getLibraryName(nQBOS::tBStr* out)
{
    return copyText(kLibraryName, out);
}

tComResult tExpert::attachTool()
{
    return kResultOk;
}

tComResult tExpert::detachTool()
{
    return kResultOk;
}

tComResult tExpert::fillAllItems(IybSysItemReceiver* receiver)
{
    if (!receiver)
        return kResultPointer;
    return comEntry([&] {
        const tDeviceMap devices;
        std::vector<qb::vrl::WString> names;
        devices.itemNames(names);
        for (const qb::vrl::WString& name : names) {
            CybDynamicPropertyBag::tBag* created = nullptr;
            throwIfFailed(CybDynamicPropertyBag::create(&created));
            const tReference<CybDynamicPropertyBag::tBag> bag(created);
            const iItem* item = devices.find(name);
            if (!item)
                throwResult(kResultItemNotFound);
            item->fillPropertyBag(*bag.get());
            throwIfFailed(receiver->receiveItem(bag.get()));
        }
        return names.empty() ? kResultFalse : kResultOk;
    });
}

tComResult tExpert::getItemNames(IybSysEnumStringList** out)
{
    if (!out)
        return kResultPointer;
    return comEntry([&] {
        const tDeviceMap devices;
        auto names = std::make_unique<tItemNames>();
        devices.itemNames(*names);
        if (names->empty())
            return kResultFalse;
        CQBComObject<CybSysEnumItemNamesSTL>* created = nullptr;
        throwIfFailed(CQBComObject<CybSysEnumItemNamesSTL>::createInstance(&created));
        const tReference<CQBComObject<CybSysEnumItemNamesSTL>> enumerator(addReference(created));
        enumerator->initOwning(nullptr, names.release());
        *out = static_cast<IybSysEnumStringList*>(addReference(enumerator.get()));
        return kResultOk;
    });
}

tComResult tExpert::getItem(const char16_t* name, IybSysPropertyBag** out)
{
    if (!out)
        return kResultPointer;
    *out = nullptr;
    if (!name)
        return kResultPointer;
    return comEntry([&] {
        CybDynamicPropertyBag::tBag* created = nullptr;
        throwIfFailed(CybDynamicPropertyBag::create(&created));
        tReference<CybDynamicPropertyBag::tBag> bag(created);
        const tDeviceMap devices;
        const iItem* item = devices.find(qb::vrl::WString(name));
        if (!item)
            throwResult(kResultItemNotFound);
        item->fillPropertyBag(*bag.get());
        *out = bag.detach();
        return kResultOk;
    });
}

tComResult tExpert::changeItem(const char16_t*, IybSysPropertyBag*)
{
    return kResultNotImplemented;
}

} // namespace nQBSKW230::nSystemApi

using namespace nQBSKW230;
using namespace nQBSKW230::nSystemApi;

extern "C" QBSKW_API nQBOS::tComResult nQBSKW_createSysApiExpert(nQBSYSAPI::IybSysExpert** out)
{
    if (!out)
        return kResultPointer;
    CQBComObject<tExpert>* expert = nullptr;
    const tHResult created = CQBComObject<tExpert>::createInstance(&expert);
    *out = addReference(expert);
    return created;
}
