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

/// Whether the test holds for the source or a destination that is not a coordinator terminal. The tests ask nothing
/// for the null GUID.
template <class tTest>
bool anyRuntimeDevice(const tRoutePrimitiveSettings::tFields& route, tTest&& test)
{
    if (route.sourceCoordinatorFlag == 0 && test(route.sourceDevice))
        return true;
    for (uint32_t i = 0; i < route.destinationDevices.size(); ++i) {
        if (route.destinationCoordinatorFlags[i] == 0 && test(route.destinationDevices[i]))
            return true;
    }
    return false;
}

bool anyPairRedirected(const tRoutePrimitiveSettings::tFields& route, tStatus2& status)
{
    for (uint32_t i = 0; i < route.destinationDevices.size(); ++i) {
        if (nQBSKW230::shouldRedirectDevicePairQuery(route.sourceDevice, route.destinationDevices[i], status))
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
    if (level == 0)
        return false;
    const tRoutePrimitiveSettings::tFields& route = settings.fields();
    if (hasCoordinatorTerminal(route))
        return true;
    if (nQBSKW230::getSimulatedDAQRedirectionLevelSupported() != nQBSKW230::kSimulatedDAQRedirectionAllowed &&
        anyRuntimeDevice(route, [&](const tGUID& device) { return nQBSKW230::isSimulatedDeviceQuery(device, status); }))
        return false;
    switch (level) {
    case 1:
        return anyPairRedirected(route, status);
    case 2:
        return !anyRuntimeDevice(
            route, [&](const tGUID& device) { return nQBSKW230::deviceIsCompactChassis(device, status); });
    case 3:
        return true;
    default:
        return false;
    }
}

} // namespace nQBSKW220
