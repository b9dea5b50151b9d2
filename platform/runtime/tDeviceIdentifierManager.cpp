// The runtime's device list and its sessions. A change count stands for the list's state; a cookie holds the count
// its owner last saw, so that comparing the two tells whether the devices changed.

#include "platform/runtime/tDeviceIdentifierManager.h"

#include "platform/os/text.h"
#include "platform/text/unicode.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace nQBTEV120 {

using nQBHASK100::setError;
using nQBHASK100::tStatus2;
using nQBLYX100::tGUID;

class tDeviceIdentifierManager::tRemoteSession
{
    // Only the local host has sessions yet, and they hold nothing of their own.
};

namespace {

struct tDevice
{
    tGUID guid;
    std::u16string name;
};

struct tDeviceList
{
    std::mutex lock;
    std::vector<tDevice> devices;
    /// Never 0, which is the cookie of a caller that has not looked yet.
    uint32_t changeCount = 1;

    void changed() { changeCount = changeCount == UINT32_MAX ? 1 : changeCount + 1; }

    tDevice* byGUID(const tGUID& guid)
    {
        const auto found = std::ranges::find(devices, guid, &tDevice::guid);
        return found == devices.end() ? nullptr : &*found;
    }

    tDevice* byName(std::u16string_view name)
    {
        const auto found = std::ranges::find_if(devices, [&](const tDevice& device) {
            return nQBOS::compareNoCase(device.name.data(), static_cast<int32_t>(device.name.size()), name.data(),
                                        static_cast<int32_t>(name.size())) == 0;
        });
        return found == devices.end() ? nullptr : &*found;
    }
};

tDeviceList& deviceList()
{
    static tDeviceList& list = *new tDeviceList;
    return list;
}

} // namespace

tDeviceIdentifier::tDeviceIdentifier(const tGUID& guid, tStatus2&) : guid_(guid) {}

tDeviceIdentifier::tDeviceIdentifier(std::u16string_view name, tStatus2& status)
{
    nQBHASK100::guarded(status, [&] { name_ = name; });
}

std::u16string tDeviceIdentifier::getDeviceName(tStatus2& status) const
{
    return nQBHASK100::guarded(status, [&] { return name_; });
}

tGUID tDeviceIdentifier::getDeviceGUID(tStatus2& status) const
{
    return status.isError() ? tGUID() : guid_;
}

tDeviceIdentifierManager::tRemoteSession* tDeviceIdentifierManager::openRemoteSession(std::string_view host,
                                                                                      tStatus2& status)
{
    if (status.isError())
        return nullptr;
    if (!host.empty()) {
        setError(status, nQBVOS::kStatusRemoteHostNotSupported);
        return nullptr;
    }
    return nQBHASK100::guarded(status, [] { return new tRemoteSession; });
}

void tDeviceIdentifierManager::closeRemoteSession(tRemoteSession*& session, tStatus2&)
{
    delete session;
    session = nullptr;
}

void tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(tRemoteSession* session, tDeviceIdentifier& identifier,
                                                                 tStatus2& status)
{
    if (status.isError())
        return;
    if (!session) {
        setError(status, nQBVOS::kStatusNullPointer);
        return;
    }
    tDeviceList& list = deviceList();
    const std::lock_guard lock(list.lock);
    const tDevice* device = list.byGUID(identifier.guid_);
    if (!device)
        setError(status, nQBVOS::kStatusDeviceIdentifierNotFound);
    else
        nQBHASK100::guarded(status, [&] { identifier.name_ = device->name; });
}

void tDeviceIdentifierManager::queryDeviceIdentifierByDeviceName(tRemoteSession* session, tDeviceIdentifier& identifier,
                                                                 tStatus2& status)
{
    if (status.isError())
        return;
    if (!session) {
        setError(status, nQBVOS::kStatusNullPointer);
        return;
    }
    tDeviceList& list = deviceList();
    const std::lock_guard lock(list.lock);
    const tDevice* device = list.byName(identifier.name_);
    if (!device) {
        setError(status, nQBVOS::kStatusDeviceNameNotFound);
        return;
    }
    nQBHASK100::guarded(status, [&] {
        identifier.name_ = device->name;
        identifier.guid_ = device->guid;
    });
}

uint32_t tDeviceIdentifierManager::haveDevicesChanged(uint32_t& cookie, tStatus2& status)
{
    if (status.isError())
        return 0;
    tDeviceList& list = deviceList();
    const std::lock_guard lock(list.lock);
    if (cookie == list.changeCount)
        return 0;
    cookie = list.changeCount;
    return 1;
}

void registerSimulatedDevice(std::string_view name, const tGUID& guid, tStatus2& status)
{
    if (!status.isError() && (name.empty() || guid.isNull()))
        setError(status, nQBVOS::kStatusInvalidArgument);
    nQBHASK100::guarded(status, [&] {
        std::u16string wideName = nQBPLOV100::toUtf16(name);
        tDeviceList& list = deviceList();
        const std::lock_guard lock(list.lock);
        const tDevice* named = list.byName(wideName);
        tDevice* device = list.byGUID(guid);
        if (named && named != device) {
            setError(status, nQBVOS::kStatusDeviceNameInUse);
        } else if (!device) {
            list.devices.push_back({guid, std::move(wideName)});
            list.changed();
        } else if (device->name != wideName) {
            device->name = std::move(wideName);
            list.changed();
        }
    });
}

void unregisterSimulatedDevice(const tGUID& guid, tStatus2& status)
{
    if (status.isError())
        return;
    tDeviceList& list = deviceList();
    const std::lock_guard lock(list.lock);
    if (std::erase_if(list.devices, [&](const tDevice& device) { return device.guid == guid; }) == 0)
        setError(status, nQBVOS::kStatusDeviceIdentifierNotFound);
    else
        list.changed();
}

} // namespace nQBTEV120
