// The facade's local operations: the topography cache for whatever a device's description holds, the kernel-side
// service for the rest.

#include "source/skwFacade/tSKWFacade.h"

#include "source/common/tProcessWide.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/tTopographyCache.h"

namespace nQBSKW220 {

iSKWFacade& iSKWFacade::getSingleton()
{
    return nQBSKW230::processWide<nQBSKW230::tSKWFacade>();
}

} // namespace nQBSKW220

namespace nQBSKW230 {

namespace {

constexpr std::string_view kRoutePrimitiveSettingsClass = "nQBSKW220::tRoutePrimitiveSettings";

/// What an operation reports while the work it hands over to does not exist in this library yet.
void reportNotSupported(tStatus2& status, const tOrigin& origin = std::source_location::current())
{
    setError(status, kStatusNotSupported, origin);
}

/// One attribute word of the device's cache entry, or `failure`.
template <class tWord>
tWord attributeWord(const tGUID& device, size_t word, tWord failure, tStatus2& status)
{
    if (status.isError())
        return failure;
    tCachedTopography entry(device, status);
    if (!entry)
        return failure;
    const auto value = static_cast<tWord>(entry->attribute(word));
    entry.release(status);
    return value;
}

/// Whether the device's topography can be had; a path query needs both ends' before it is sent. The null GUID names
/// no device and needs none.
bool hasTopography(const tGUID& device, tStatus2& status)
{
    if (status.isError())
        return false;
    if (device.isNull())
        return true;
    const tCachedTopography entry(device, status);
    return bool(entry);
}

using tPathMethod = void(const tGUID&, uint32_t, const tGUID&, uint32_t, uint32_t, std::vector<tDeviceIdRecord>&,
                         uint32_t&, tStatus2&);

void queryPath(tPathMethod* method, const tGUID& sourceDevice, uint32_t sourceTerminal, const tGUID& destinationDevice,
               uint32_t destinationTerminal, std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status,
               uint32_t option)
{
    if (hasTopography(sourceDevice, status) && hasTopography(destinationDevice, status))
        method(sourceDevice, sourceTerminal, destinationDevice, destinationTerminal, option, path, value, status);
}

/// A copy of the entry's object as a topography, or nothing with the reason in `status`.
tOwned<nQBSKW210::iTopography> cloneTopography(const nQBSKW210::iTopography& topography, tStatus2& status)
{
    tObject* copy = topography.clone(status.code());
    tOwned<nQBSKW210::iTopography> typed(status.isError() ? nullptr : classCast<nQBSKW210::iTopography>(copy));
    if (!typed) {
        deleteOwnedObject(copy);
        setError(status, kStatusWrongClass);
    }
    return typed;
}

} // namespace

void tSKWFacade::resetTerminal(const std::u16string&, tStatus2& status)
{
    status.merge(constructionStatus_);
    if (!status.isError())
        reportNotSupported(status);
}

void tSKWFacade::deviceOperation(const tGUID& device, tStatus2& status)
{
    if (!status.isError())
        iSKWPrivateFacadeProxy::deviceOperation(device, status);
}

void tSKWFacade::connectImmediate(const std::u16string&, const std::u16string&, uint32_t, tStatus2& status)
{
    status.merge(constructionStatus_);
    if (!status.isError())
        reportNotSupported(status);
}

void tSKWFacade::disconnectImmediate(const std::u16string&, const std::u16string&, tStatus2& status)
{
    status.merge(constructionStatus_);
    if (!status.isError())
        reportNotSupported(status);
}

nQBSKW210::tRoutingSession* tSKWFacade::createRoutingSession(const tGUID&, uint8_t, tStatus2& status)
{
    if (!status.isError())
        reportNotSupported(status);
    return nullptr;
}

uint64_t tSKWFacade::getDeviceTreeNode(const tGUID& device, tStatus2& status)
{
    return status.isError() ? 0 : iSKWPrivateFacadeProxy::getDeviceTreeNode(device, status);
}

tClass tSKWFacade::getPrimitiveSettingsClass()
{
    int32_t ignored = 0;
    return tClass::forName(kRoutePrimitiveSettingsClass, ignored);
}

uint32_t tSKWFacade::getTopographyTrailerFlag(const tGUID& device, tStatus2& status)
{
    if (status.isError())
        return 0;
    tCachedTopography entry(device, status);
    if (!entry)
        return 0;
    const uint32_t flag = entry->wrapper.trailerFlag();
    entry.release(status);
    return flag;
}

void tSKWFacade::queryTerminalPath1(const tGUID& sourceDevice, uint32_t sourceTerminal, const tGUID& destinationDevice,
                                    uint32_t destinationTerminal, std::vector<tDeviceIdRecord>& path, uint32_t& value,
                                    tStatus2& status, uint32_t option)
{
    queryPath(iSKWPrivateFacadeProxy::queryTerminalPath1, sourceDevice, sourceTerminal, destinationDevice,
              destinationTerminal, path, value, status, option);
}

void tSKWFacade::queryTerminalPath0(const tGUID& sourceDevice, uint32_t sourceTerminal, const tGUID& destinationDevice,
                                    uint32_t destinationTerminal, std::vector<tDeviceIdRecord>& path, uint32_t& value,
                                    tStatus2& status, uint32_t option)
{
    queryPath(iSKWPrivateFacadeProxy::queryTerminalPath0, sourceDevice, sourceTerminal, destinationDevice,
              destinationTerminal, path, value, status, option);
}

void tSKWFacade::connectImmediateOnHost(const std::string&, const std::u16string&, const std::u16string&, uint32_t,
                                        tStatus2& status)
{
    if (!status.isError())
        reportNotSupported(status);
}

void tSKWFacade::disconnectImmediateOnHost(const std::string&, const std::u16string&, const std::u16string&,
                                           tStatus2& status)
{
    if (!status.isError())
        reportNotSupported(status);
}

void tSKWFacade::queryTerminalPathOnHost1(const std::string& host, const tGUID& sourceDevice, uint32_t sourceTerminal,
                                          const tGUID& destinationDevice, uint32_t destinationTerminal,
                                          std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status,
                                          uint32_t option)
{
    const tRemotableFacadeHandle facade = getRemotableFacade(!host.empty(), host, status);
    if (facade && !status.isError())
        facade->queryTerminalPath1(sourceDevice, sourceTerminal, destinationDevice, destinationTerminal, path, value,
                                   status, option);
}

void tSKWFacade::queryTerminalPathOnHost0(const std::string& host, const tGUID& sourceDevice, uint32_t sourceTerminal,
                                          const tGUID& destinationDevice, uint32_t destinationTerminal,
                                          std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status,
                                          uint32_t option)
{
    const tRemotableFacadeHandle facade = getRemotableFacade(!host.empty(), host, status);
    if (facade && !status.isError())
        facade->queryTerminalPath0(sourceDevice, sourceTerminal, destinationDevice, destinationTerminal, path, value,
                                   status, option);
}

uint32_t tSKWFacade::getTriggerBusMask(const tGUID& device, tStatus2& status)
{
    return status.isError() ? 0 : iSKWPrivateFacadeProxy::getTriggerBusMask(device, status);
}

tOwned<nQBSKW210::iTopography>& tSKWFacade::getTopography(tOwned<nQBSKW210::iTopography>& topography,
                                                          const tGUID& device, uint32_t& deviceMask, tStatus2& status)
{
    tOwned<nQBSKW210::iTopography> copy;
    if (!status.isError()) {
        tStatus2 acquiring;
        tCachedTopography entry(device, acquiring);
        status.merge(acquiring);
        if (entry && !status.isError()) {
            copy = cloneTopography(*entry->topography, status);
            deviceMask = entry->description.deviceMask;
        }
        entry.release(status);
    }
    topography = std::move(copy);
    return topography;
}

void tSKWFacade::getTopographyClassName(const tGUID& device, std::string& className, uint32_t& deviceMask,
                                        tStatus2& status)
{
    if (status.isError())
        return;
    tStatus2 acquiring;
    tCachedTopography entry(device, acquiring);
    status.merge(acquiring);
    if (entry && !status.isError()) {
        deviceMask = entry->description.deviceMask;
        guarded(status, [&] { className = entry->description.className; });
    }
    entry.release(status);
}

uint32_t tSKWFacade::getDeviceAttribute1(const tGUID& device, tStatus2& status)
{
    return attributeWord<uint32_t>(device, 1, 0, status);
}

uint32_t tSKWFacade::getDeviceAttribute4(const tGUID& device, tStatus2& status)
{
    return attributeWord<uint32_t>(device, 4, 0, status);
}

int32_t tSKWFacade::getDeviceAttribute2(const tGUID& device, tStatus2& status)
{
    return attributeWord<int32_t>(device, 2, -1, status);
}

int32_t tSKWFacade::getDeviceAttribute3(const tGUID& device, tStatus2& status)
{
    return attributeWord<int32_t>(device, 3, -1, status);
}

uint32_t tSKWFacade::getDeviceAttribute5(const tGUID& device, tStatus2& status)
{
    return attributeWord<uint32_t>(device, 5, 0, status);
}

uint32_t tSKWFacade::getDeviceAttribute6(const tGUID& device, tStatus2& status)
{
    return attributeWord<uint32_t>(device, 6, 0, status);
}

uint32_t tSKWFacade::haveTerminalsChanged(uint32_t&, tStatus2&)
{
    return 0;
}

void tSKWFacade::getPartnerTerminals(const tGUID& device, tGUID& partner, std::vector<tPartnerTerminalPair>& pairs,
                                     tStatus2& status)
{
    if (status.isError())
        return;
    tCachedTopography entry(device, status);
    if (!entry)
        return;
    partner = entry->description.partnerDevice;
    guarded(status, [&] { pairs = entry->description.partnerTerminals; });
    entry.release(status);
}

void tSKWFacade::getAssociatedDevices(const tGUID& device, std::vector<tGUID>& devices, tStatus2& status)
{
    if (status.isError())
        return;
    tCachedTopography entry(device, status);
    if (!entry)
        return;
    guarded(status, [&] { devices = entry->description.associatedDevices; });
    entry.release(status);
}

void tRemotableFacadeRelease::operator()(iSKWRemotableFacade* facade) const
{
    if (facade != static_cast<iSKWRemotableFacade*>(&processWide<tSKWFacade>()))
        delete facade;
}

tRemotableFacadeHandle getRemotableFacade(uint32_t remote, const std::string&, tStatus2& status)
{
    if (status.isError())
        return nullptr;
    if (remote == 0)
        return tRemotableFacadeHandle(&processWide<tSKWFacade>());
    // Other hosts are reached through their network facade, which this library does not have yet.
    reportNotSupported(status);
    return nullptr;
}

} // namespace nQBSKW230
