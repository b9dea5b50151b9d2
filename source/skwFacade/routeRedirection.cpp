// The facade's route redirection decision and the device tests that every decision shares.

#include "source/skwFacade/routeRedirection.h"

#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"

namespace nQBSKW230 {

namespace {

bool involvesSimulatedDevice(const tGUID& source, const tGUID& destination, tStatus2& status)
{
    return isSimulatedDeviceQuery(source, status) || isSimulatedDeviceQuery(destination, status);
}

bool involvesCompactChassis(const tGUID& source, const tGUID& destination, tStatus2& status)
{
    return deviceIsCompactChassis(source, status) || deviceIsCompactChassis(destination, status);
}

} // namespace

bool hasHFSuffix(std::string_view terminal)
{
    return terminal.size() > kCompactChassisHFSuffix.size() && terminal.ends_with(kCompactChassisHFSuffix);
}

bool deviceIsCompactChassis(const tGUID& device, tStatus2& status)
{
    if (status.isError() || device.isNull())
        return false;
    uint32_t isCompactChassis = 0;
    iSKWPrivateFacadeProxy::isCompactChassisDevice(device, isCompactChassis, status);
    return isCompactChassis != 0;
}

bool isSimulatedDeviceQuery(const tGUID& device, tStatus2& status)
{
    if (status.isError() || device.isNull())
        return false;
    return iSKWPrivateFacadeProxy::isSimulatedDevice(device, status) != 0;
}

bool shouldRedirectDevicePairQuery(const tGUID& source, const tGUID& destination, tStatus2& status)
{
    if (status.isError() || source.isNull() || destination.isNull())
        return false;
    return iSKWPrivateFacadeProxy::shouldRedirectDevicePair(source, destination, status) != 0;
}

bool isRedirectedRoute(const tGUID& source, const tGUID& destination, tStatus2& status)
{
    DeviceIdentifierManagerTEVAndZuna manager(status);
    if (status.isError())
        return false;
    const int32_t level = getZunaRedirectionLevel();
    if (level == kRedirectNothing)
        return false;
    if (manager.getDeviceKind(uuidBytesOf(source)) != kDeviceKindRuntime ||
        manager.getDeviceKind(uuidBytesOf(destination)) != kDeviceKindRuntime)
        return true;
    if (getSimulatedDAQRedirectionLevelSupported() != kSimulatedDAQRedirectionAllowed &&
        involvesSimulatedDevice(source, destination, status))
        return false;
    switch (level) {
    case kRedirectByDevicePair:
        return shouldRedirectDevicePairQuery(source, destination, status);
    case kRedirectUnlessCompactChassis:
        return !involvesCompactChassis(source, destination, status);
    case kRedirectEverything:
        return true;
    default:
        return false;
    }
}

} // namespace nQBSKW230
