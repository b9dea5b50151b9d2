// The network facade: the host's connection and the topography objects made here for the host's devices.

#include "source/skwFacade/network/tNetworkSKWFacade.h"

#include "qbskw/topography.h"
#include "source/skwFacade/tTopographyCache.h"

namespace nQBSKW230 {

tNetworkSKWFacade::tNetworkSKWFacade(const std::string& host, tStatus2& status)
{
    proxy_.connect(host, status);
}

tNetworkSKWFacade::~tNetworkSKWFacade()
{
    proxy_.disconnect();
}

tOwned<nQBSKW210::iTopography>& tNetworkSKWFacade::getTopography(tOwned<nQBSKW210::iTopography>& topography,
                                                                 const tGUID& device, uint32_t& deviceMask,
                                                                 tStatus2& status)
{
    std::string className;
    proxy_.getTopographyClassName(device, className, deviceMask, status);
    tOwned<nQBSKW210::iTopography> object;
    if (!status.isError()) {
        int32_t making = 0;
        object = newTopographyByClassName(className, making);
        setError(status, making);
    }
    if (auto* counting = classCast<iReferenceCountingTopography>(object.get()); counting && !status.isError())
        counting->prepare(status.code());
    if (status.isError())
        object.reset();
    topography = std::move(object);
    return topography;
}

void tNetworkSKWFacade::getTopographyClassName(const tGUID& device, std::string& className, uint32_t& deviceMask,
                                               tStatus2& status)
{
    proxy_.getTopographyClassName(device, className, deviceMask, status);
}

uint32_t tNetworkSKWFacade::getDeviceAttribute1(const tGUID& device, tStatus2& status)
{
    return proxy_.getDeviceAttribute1(device, status);
}

uint32_t tNetworkSKWFacade::getDeviceAttribute4(const tGUID& device, tStatus2& status)
{
    return proxy_.getDeviceAttribute4(device, status);
}

int32_t tNetworkSKWFacade::getDeviceAttribute2(const tGUID& device, tStatus2& status)
{
    return proxy_.getDeviceAttribute2(device, status);
}

int32_t tNetworkSKWFacade::getDeviceAttribute3(const tGUID& device, tStatus2& status)
{
    return proxy_.getDeviceAttribute3(device, status);
}

uint32_t tNetworkSKWFacade::getDeviceAttribute5(const tGUID& device, tStatus2& status)
{
    return proxy_.getDeviceAttribute5(device, status);
}

uint32_t tNetworkSKWFacade::getDeviceAttribute6(const tGUID& device, tStatus2& status)
{
    return proxy_.getDeviceAttribute6(device, status);
}

uint32_t tNetworkSKWFacade::haveTerminalsChanged(uint32_t& counter, tStatus2& status)
{
    return proxy_.haveTerminalsChanged(counter, status);
}

void tNetworkSKWFacade::getPartnerTerminals(const tGUID& device, tGUID& partner,
                                            std::vector<tPartnerTerminalPair>& pairs, tStatus2& status)
{
    proxy_.getPartnerTerminals(device, partner, pairs, status);
}

void tNetworkSKWFacade::getAssociatedDevices(const tGUID& device, std::vector<tGUID>& devices, tStatus2& status)
{
    proxy_.getAssociatedDevices(device, devices, status);
}

void tNetworkSKWFacade::connectImmediateByIndex(const tGUID& sourceDevice, int32_t sourceTerminal,
                                                const tGUID& destinationDevice, int32_t destinationTerminal,
                                                uint32_t option, tStatus2& status)
{
    proxy_.connectImmediateByIndex(sourceDevice, sourceTerminal, destinationDevice, destinationTerminal, option,
                                   status);
}

void tNetworkSKWFacade::disconnectImmediateByIndex(const tGUID& sourceDevice, int32_t sourceTerminal,
                                                   const tGUID& destinationDevice, int32_t destinationTerminal,
                                                   tStatus2& status)
{
    proxy_.disconnectImmediateByIndex(sourceDevice, sourceTerminal, destinationDevice, destinationTerminal, status);
}

void tNetworkSKWFacade::queryTerminalPath1(const tGUID& sourceDevice, uint32_t sourceTerminal,
                                           const tGUID& destinationDevice, uint32_t destinationTerminal,
                                           std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status,
                                           uint32_t option)
{
    proxy_.queryTerminalPath(1, sourceDevice, sourceTerminal, destinationDevice, destinationTerminal, path, value,
                             status, option);
}

void tNetworkSKWFacade::queryTerminalPath0(const tGUID& sourceDevice, uint32_t sourceTerminal,
                                           const tGUID& destinationDevice, uint32_t destinationTerminal,
                                           std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status,
                                           uint32_t option)
{
    proxy_.queryTerminalPath(0, sourceDevice, sourceTerminal, destinationDevice, destinationTerminal, path, value,
                             status, option);
}

} // namespace nQBSKW230
