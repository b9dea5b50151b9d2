// The facade's local operations: the topography cache for whatever a device's description holds, the kernel-side
// service for the rest. The reset of a terminal by its vertex and the refusal of a terminal connected to itself live
// here too, so that the failures they report name the facade as their place.

#include "source/skwFacade/tSKWFacade.h"

#include "qbskw/deviceTopographies.h"
#include "qbskw/routingSession.h"
#include "source/common/status/tDescribedError.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/network/tNetworkSKWFacade.h"
#include "source/skwFacade/tTopographyCache.h"
#include "source/skwFacade/terminalOperations.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"

#include <memory>

namespace nQBSKW220 {

iSKWFacade& iSKWFacade::getSingleton()
{
    return nQBSKW230::processWide<nQBSKW230::tSKWFacade>();
}

} // namespace nQBSKW220

namespace nQBSKW230 {

namespace {

constexpr std::string_view kRoutePrimitiveSettingsClass = "nQBSKW220::tRoutePrimitiveSettings";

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

using tPathMethod = void(const tGUID&, uint32_t, const tGUID&, uint32_t, uint32_t, std::vector<tDeviceIdRecord>&,
                         uint32_t&, tStatus2&);

void queryPath(tPathMethod* method, const tGUID& sourceDevice, uint32_t sourceTerminal, const tGUID& destinationDevice,
               uint32_t destinationTerminal, std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status,
               uint32_t option)
{
    if (status.isError())
        return;
    // The service routes an older device on the topography that the library holds for it, so both ends' must be
    // loaded, and the query fails before it is sent when one cannot be had.
    t210DeviceTopographies olderDevices;
    olderDevices.addDevice(sourceDevice, status);
    olderDevices.addDevice(destinationDevice, status);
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

/// The terminal's vertex when its device is one of the runtime's, else kNoTerminal.
uint32_t runtimeVertexOf(DeviceIdentifierManagerInterface& manager, const tDeviceTerminal& terminal, tStatus2& status)
{
    if (manager.getDeviceKind(uuidBytesOf(terminal.device)) != kDeviceKindRuntime)
        return kNoTerminal.vertex;
    return resolveTerminal(terminal, status).vertex;
}

} // namespace

tSKWFacade::tSKWFacade() = default;

tSKWFacade::~tSKWFacade() = default;

// The operations on terminals make terminal utilities of their own for each call (see terminalUtilitiesFor).

void tSKWFacade::resetTerminal(const std::u16string& terminal, tStatus2& status)
{
    if (const tTerminalUtilitiesHandle utilities = terminalUtilitiesFor({}, status))
        resetTerminalRedirected(*utilities, terminal, status);
}

void tSKWFacade::resetTerminalFloating(const std::u16string& terminal, tStatus2& status)
{
    if (const tTerminalUtilitiesHandle utilities = terminalUtilitiesFor({}, status))
        resetTerminalLocally(*utilities, tResetKind::floating, terminal, status);
}

void tSKWFacade::resetTerminalDefault(const std::u16string& terminal, tStatus2& status)
{
    if (const tTerminalUtilitiesHandle utilities = terminalUtilitiesFor({}, status))
        resetTerminalLocally(*utilities, tResetKind::defaultState, terminal, status);
}

void tSKWFacade::resetTerminalThroughCoordinator(const std::string& terminal, tStatus2& status)
{
    nQBSKW230::resetTerminalThroughCoordinator(terminal, status);
}

void tSKWFacade::deviceOperation(const tGUID& device, tStatus2& status)
{
    if (!status.isError())
        iSKWPrivateFacadeProxy::deviceOperation(device, status);
}

void tSKWFacade::connectImmediate(const std::u16string& source, const std::u16string& destination, uint32_t option,
                                  tStatus2& status)
{
    if (const tTerminalUtilitiesHandle utilities = terminalUtilitiesFor({}, status))
        nQBSKW230::connectImmediate(*utilities, {}, source, destination, option, status);
}

void tSKWFacade::disconnectImmediate(const std::u16string& source, const std::u16string& destination, tStatus2& status)
{
    if (const tTerminalUtilitiesHandle utilities = terminalUtilitiesFor({}, status))
        nQBSKW230::disconnectImmediate(*utilities, {}, source, destination, status);
}

nQBSKW210::tRoutingSession* tSKWFacade::createRoutingSession(const tGUID& device, uint8_t integrateReservations,
                                                             tStatus2& status)
{
    if (status.isError())
        return nullptr;
    tOwned<nQBSKW210::iTopography> topography;
    uint32_t deviceMask = nQBSKW210::kEveryTerminalSet; // kept when the topography cannot be had
    getTopography(topography, device, deviceMask, status);
    // The session takes the topography over; when the session cannot be had, the object goes with `topography`.
    std::unique_ptr<nQBSKW210::tRoutingSession> session = guarded(status, [&] {
        return std::make_unique<nQBSKW210::tRoutingSession>(device, integrateReservations != 0, std::move(topography),
                                                            deviceMask, status);
    });
    return status.isError() ? nullptr : session.release();
}

uint64_t tSKWFacade::getDeviceTreeNode(const tGUID& device, tStatus2& status)
{
    if (status.isError())
        return 0;
    return reinterpret_cast<uintptr_t>(iSKWPrivateFacadeProxy::getDeviceTreeNode(device, status));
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

void tSKWFacade::connectImmediateOnHost(const std::string& host, const std::u16string& source,
                                        const std::u16string& destination, uint32_t option, tStatus2& status)
{
    if (const tTerminalUtilitiesHandle utilities = terminalUtilitiesFor(host, status))
        nQBSKW230::connectImmediate(*utilities, host, source, destination, option, status);
}

void tSKWFacade::disconnectImmediateOnHost(const std::string& host, const std::u16string& source,
                                           const std::u16string& destination, tStatus2& status)
{
    if (const tTerminalUtilitiesHandle utilities = terminalUtilitiesFor(host, status))
        nQBSKW230::disconnectImmediate(*utilities, host, source, destination, status);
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

// The facade's own work on single terminals, beside the operations above that lead to it.

void resetTerminalByIndex(tResetKind kind, const std::string& terminal, const tGUID& device, tStatus2& status)
{
    if (status.isError())
        return;
    const std::unique_ptr<nQBSKW210::tRoutingSession> session(
        processWide<tSKWFacade>().createRoutingSession(device, 0, status));
    if (status.isError() || !session)
        return;
    const int vertex = session->getState().findTerminal(terminal.c_str());
    if (vertex < 0) {
        // The missing terminal is the whole story: a warning from before would only hide it.
        status.clear();
        tDescribedError(status)
            .device(kUsageTypeDestinationDevice, device)
            .text(kUsageTypeTerminalString, terminal)
            .set(kStatusTerminalNotFound);
        return;
    }
    if (kind == tResetKind::floating)
        iSKWPrivateFacadeProxy::resetTerminalFloating(device, static_cast<uint32_t>(vertex), status);
    else
        iSKWPrivateFacadeProxy::resetTerminalDefault(device, static_cast<uint32_t>(vertex), status);
}

void checkIdenticalTerminals(const tDeviceTerminal& source, const tDeviceTerminal& destination, tStatus2& status)
{
    DeviceIdentifierManagerTEV manager(status);
    if (status.isError())
        return;
    const uint32_t from = runtimeVertexOf(manager, source, status);
    const uint32_t to = runtimeVertexOf(manager, destination, status);
    // Aliases of one terminal share its vertex, so a terminal is refused under any of its names.
    if (status.isError() || from == kNoTerminal.vertex || source.device != destination.device || from != to)
        return;
    tStatus2 refused;
    tDescribedError(refused)
        .device(kUsageTypeSourceDevice, source.device)
        .text(kUsageTypeSourceTerminal, source.localName)
        .device(kUsageTypeDestinationDevice, destination.device)
        .text(kUsageTypeDestinationTerminal, destination.localName)
        .set(kStatusIdenticalTerminals);
    status.merge(refused);
}

void tRemotableFacadeRelease::operator()(iSKWRemotableFacade* facade) const
{
    if (facade != static_cast<iSKWRemotableFacade*>(&processWide<tSKWFacade>()))
        delete facade;
}

tRemotableFacadeHandle getRemotableFacade(uint32_t remote, const std::string& host, tStatus2& status)
{
    if (status.isError())
        return nullptr;
    if (remote == 0)
        return tRemotableFacadeHandle(&processWide<tSKWFacade>());
    tRemotableFacadeHandle facade(guarded(status, [&] { return new tNetworkSKWFacade(host, status); }));
    if (status.isError())
        facade.reset();
    return facade;
}

} // namespace nQBSKW230
