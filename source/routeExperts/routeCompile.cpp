// Compiling a route request: checking its terminals and describing those that are refused, deciding which supervisor
// carries the route out, and committing, updating and uncommitting it through the caller's manager.

#include "source/routeExperts/routeCompile.h"

#include "source/common/tRouteErrorDescriber.h"
#include "source/routeExperts/attributeModes.h"
#include "source/routeExperts/tRouteSpecifierImplementation.h"
#include "source/skwFacade/routeRedirection.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"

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

using nQBSKW230::isUnresolvedTerminal;

// Compiling the request.

void tRouteSpecifierImplementation::compileRequest(const std::source_location& raisedAt, tStatus2& status)
{
    if (refusesFrozen(status) || changed_ == 0)
        return;
    // An incomplete request is not attached; once attached, a request is sent however it changes.
    if (!attachment_.isCommitted() && (sourceSet_ == 0 || destinationSet_ == 0)) {
        changed_ = 0;
        return;
    }
    if (!attachment_.isBound()) {
        setError(status, kStatusResourceNotInitialized, tOrigin(raisedAt, kComponentName));
        return;
    }
    attachment_.copyDescriptiveData(settings_, status);
    checkTerminals(raisedAt, status);
    if (status.isError())
        return;
    const bool redirect = settings_.attributeMode() != kAttributeModeImmediate && !attachment_.isRemote() &&
                          shouldRedirectToCoordinator(settings_, status);
    attachment_.commitOrUpdate(settings_, {kLocalRouteSupervisor, kRedirectRouteSupervisor}, redirect, status);
    if (!status.isError())
        changed_ = 0;
}

void tRouteSpecifierImplementation::checkTerminals(const std::source_location& raisedAt, tStatus2& status)
{
    const auto& route = settings_.fields();
    const bool sourceIsCoordinator = route.sourceCoordinatorFlag != 0;
    if (sourceSet_ != 0 && !sourceIsCoordinator && isUnresolvedTerminal(route.sourceTerminal))
        reportTerminalError(kStatusTerminalNotResolved, true, 0, raisedAt, status);
    if (destinationSet_ == 0)
        return;
    for (uint32_t i = 0; i < route.destinationDevices.size() && !status.isError(); ++i) {
        const bool isCoordinator = route.destinationCoordinatorFlags[i] != 0;
        if (!isCoordinator && isUnresolvedTerminal(route.destinationTerminals[i]))
            reportTerminalError(kStatusTerminalNotResolved, false, i, raisedAt, status);
        else if (sourceSet_ != 0 && errorOnIdenticalTerminals_ != 0 && !isCoordinator && !sourceIsCoordinator &&
                 route.destinationTerminals[i] == route.sourceTerminal &&
                 route.destinationDevices[i] == route.sourceDevice)
            reportTerminalError(kStatusIdenticalTerminals, false, i, raisedAt, status);
    }
}

std::string tRouteSpecifierImplementation::nameForDescription(const nQBLYX100::tGUID& device,
                                                              const tTerminalIdentifier& id, std::string_view uri,
                                                              uint32_t coordinatorFlag,
                                                              const std::optional<std::string>& unresolvedName) const
{
    // A failed lookup leaves the name empty rather than hide the failure being described.
    tStatus2 lookup;
    std::string name;
    guarded(lookup, [&] {
        if (coordinatorFlag != 0)
            name = uri;
        else if (isUnresolvedTerminal(id) && unresolvedName)
            name = *unresolvedName;
        else
            utilities_->terminalName(device, id, name, lookup);
    });
    if (lookup.isError())
        name.clear();
    return name;
}

void tRouteSpecifierImplementation::reportTerminalError(int32_t code, bool ofSource, uint32_t destination,
                                                        const std::source_location& raisedAt, tStatus2& status)
{
    const auto& route = settings_.fields();
    const std::string sourceName = nameForDescription(route.sourceDevice, route.sourceTerminal, route.sourceURI,
                                                      route.sourceCoordinatorFlag, unresolvedSourceName_);
    // A committed request may have lost its destinations; its source is still described.
    nQBLYX100::tGUID destinationDevice;
    std::string destinationName;
    if (destination < route.destinationDevices.size()) {
        destinationDevice = route.destinationDevices[destination];
        destinationName = nameForDescription(
            destinationDevice, route.destinationTerminals[destination], route.destinationURIs[destination],
            route.destinationCoordinatorFlags[destination], unresolvedDestinationName_);
    }
    if (code == kStatusTerminalNotResolved) {
        nQBSKW230::tRouteErrorDescriber::refineTerminalErrorCode(
            code, attachment_.isRemote() ? 1 : 0, attachment_.hostName(),
            ofSource ? route.sourceDevice : destinationDevice, ofSource ? sourceName : destinationName,
            ofSource ? 1 : 0, status);
    }
    tStatus2 error;
    setError(error, code, tOrigin(raisedAt, kComponentName));
    nQBSKW230::tRouteErrorDescriber::describeTerminalError(error, route.attributeMode, route.sourceDevice, sourceName,
                                                           destinationDevice, destinationName, route.attributeID,
                                                           route.polarityAttributeID, status);
    status.merge(error);
}

void tRouteSpecifierImplementation::uncommit(tStatus2& status)
{
    if (attachment_.uncommit(settings_, status))
        changed_ = 1;
}

void tRouteSpecifierImplementation::release(tStatus2& status)
{
    if (!refusesFrozen(status))
        uncommit(status);
}

uint32_t tRouteSpecifierImplementation::expectsControlOperations(const tStatus2& status) const
{
    return !status.isError() && attachment_.isCommitted() ? 1 : 0;
}

uint32_t tRouteSpecifierImplementation::expectsCommitControlOperation(const tStatus2& status) const
{
    return !status.isError() && attachment_.isCommitted() ? 1 : 0;
}

nQBTEV100::tControlOperation tRouteSpecifierImplementation::getCommitControlOperation(tStatus2& status) const
{
    return controlOperation(nQBTEV100::kControlCommit, status);
}

nQBTEV100::tControlOperation tRouteSpecifierImplementation::getUncommitControlOperation(tStatus2& status) const
{
    return controlOperation(nQBTEV100::kControlUncommit, status);
}

} // namespace nQBSKW220
