// The redirection decision of route compile.

#include "source/routeExperts/routeCompile.h"

#include "source/skwFacade/routeRedirection.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/helpers.h"

namespace nQBSKW220 {
namespace {

bool hasCoordinatorTerminal(const tRoutePrimitiveSettings::tFields& route)
{
    if (route.sourceCoordinatorFlag != 0)
        return true;
    for (uint32_t i = 0; i < route.destinationDevices.size(); ++i) {
        if (route.destinationCoordinatorFlags[i] != 0)
            return true;
    }
    return false;
}

/// The device of a terminal that the runtime is to know: none for a coordinator terminal, and none for a cleared
/// terminal, whatever device it was cleared on (a device that only the coordinator knows, too).
tGUID runtimeDeviceOf(const tGUID& device, const tTerminalIdentifier& terminal, uint32_t coordinatorFlag)
{
    if (coordinatorFlag != 0 || nQBSKW230::isEmptyTerminal(terminal, coordinatorFlag))
        return tGUID();
    return device;
}

tGUID sourceRuntimeDevice(const tRoutePrimitiveSettings::tFields& route)
{
    return runtimeDeviceOf(route.sourceDevice, route.sourceTerminal, route.sourceCoordinatorFlag);
}

tGUID destinationRuntimeDevice(const tRoutePrimitiveSettings::tFields& route, uint32_t i)
{
    return runtimeDeviceOf(route.destinationDevices[i], route.destinationTerminals[i],
                           route.destinationCoordinatorFlags[i]);
}

/// Whether the test holds for the runtime device of the source or of a destination. The tests ask nothing for the
/// null GUID.
template <class tTest>
bool anyRuntimeDevice(const tRoutePrimitiveSettings::tFields& route, tTest&& test)
{
    if (test(sourceRuntimeDevice(route)))
        return true;
    for (uint32_t i = 0; i < route.destinationDevices.size(); ++i) {
        if (test(destinationRuntimeDevice(route, i)))
            return true;
    }
    return false;
}

bool anyPairRedirected(const tRoutePrimitiveSettings::tFields& route, tStatus2& status)
{
    for (uint32_t i = 0; i < route.destinationDevices.size(); ++i) {
        if (nQBSKW230::shouldRedirectDevicePairQuery(sourceRuntimeDevice(route), destinationRuntimeDevice(route, i),
                                                     status))
            return true;
    }
    return false;
}

} // namespace

bool shouldRedirectToCoordinator(const tRoutePrimitiveSettings& settings, tStatus2& status)
{
    if (status.isError())
        return false;
    const int32_t level = nQBSKW230::getZunaRedirectionLevel();
    if (level == nQBSKW230::kRedirectNothing)
        return false;
    const tRoutePrimitiveSettings::tFields& route = settings.fields();
    if (hasCoordinatorTerminal(route))
        return true;
    if (nQBSKW230::getSimulatedDAQRedirectionLevelSupported() != nQBSKW230::kSimulatedDAQRedirectionAllowed &&
        anyRuntimeDevice(route, [&](const tGUID& device) { return nQBSKW230::isSimulatedDeviceQuery(device, status); }))
        return false;
    switch (level) {
    case nQBSKW230::kRedirectByDevicePair:
        return anyPairRedirected(route, status);
    case nQBSKW230::kRedirectUnlessCompactChassis:
        return !anyRuntimeDevice(
            route, [&](const tGUID& device) { return nQBSKW230::deviceIsCompactChassis(device, status); });
    case nQBSKW230::kRedirectEverything:
        return true;
    default:
        return false;
    }
}

} // namespace nQBSKW220
