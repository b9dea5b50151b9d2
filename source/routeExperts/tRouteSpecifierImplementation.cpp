// The route specifier's request: binding to the caller's manager, and the setters, which turn terminal names into
// terminal identifiers as they are given and note whether the request changed. Compiling is in routeCompile.cpp.

#include "source/routeExperts/tRouteSpecifierImplementation.h"

#include "source/common/status/tStatusAdapters.h"
#include "source/common/tRouteErrorDescriber.h"
#include "source/routeExperts/attributeModes.h"
#include "source/routeExperts/routeCompile.h"
#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "source/routeExperts/terminalNaming.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/terminal-redirect.h"

namespace nQBSKW220 {

using nQBSKW230::isEmptyTerminal;
using nQBSKW230::isUnresolvedTerminal;
using nQBSKW230::kDeviceKindCoordinatorOnly;
using nQBSKW230::kEmptyTerminal;

/// The destinations that a list setter gathers, entry by entry, before they are stored. `holdsTopography` tells the
/// entries whose device's topography the request holds: those that are no coordinator terminal and are not a
/// coordinator-only device named with an empty name.
struct tRouteSpecifierImplementation::tDestinationList
{
    std::vector<nQBLYX100::tGUID> devices;
    std::vector<tTerminalIdentifier> terminals;
    std::vector<std::string> uris;
    std::vector<uint32_t> coordinatorFlags;
    std::vector<bool> holdsTopography;
    /// The name of the first entry that did not resolve.
    std::optional<std::string> unresolvedName;
};

tRouteSpecifierImplementation::tRouteSpecifierImplementation() = default;

tRouteSpecifierImplementation::~tRouteSpecifierImplementation()
{
    if (compileEnabled_ == 0)
        return;
    tStatus2 dropped;
    uncommit(dropped);
}

void tRouteSpecifierImplementation::initialize(iPrimitiveSettingsManager& manager, tStatus2& status)
{
    tTerminalNaming naming = terminalNamingFor<nQBSKW230::DeviceIdentifierManagerTEVAndZuna>(manager, status);
    bind(manager, naming.remote, std::move(naming.identifiers), std::move(naming.utilities), status);
}

void tRouteSpecifierImplementation::bind(iPrimitiveSettingsManager& manager, uint32_t remote,
                                         std::unique_ptr<DeviceIdentifierManagerInterface> identifiers,
                                         std::unique_ptr<iTerminalUtilities> utilities, tStatus2& status)
{
    if (refusesFrozen(status))
        return;
    if (attachment_.bind(manager, remote, settings_, kRedirectSupervisorFamily, status))
        changed_ = 1;
    if (status.isError())
        return;
    identifiers_ = std::move(identifiers);
    utilities_ = std::move(utilities);
}

bool tRouteSpecifierImplementation::refusesUnboundOrFrozen(tStatus2& status) const
{
    if (refusesFrozen(status))
        return true;
    if (utilities_ && identifiers_)
        return false;
    setError(status, kStatusResourceNotInitialized);
    return true;
}

uint32_t tRouteSpecifierImplementation::kindOf(const nQBLYX100::tGUID& device) const
{
    return identifiers_->getDeviceKind(nQBSKW230::uuidBytesOf(device));
}

std::string tRouteSpecifierImplementation::uriOf(const nQBLYX100::tGUID& device, const std::string& terminal,
                                                 tStatus2& status) const
{
    std::u16string full;
    utilities_->fullyQualifiedName(device, terminal, full, status);
    std::string uri;
    nQBSKW230::wideToUtf8(full.c_str(), uri, status);
    return uri;
}

void tRouteSpecifierImplementation::setDefaultDevice(const std::u16string& device, tStatus2& status)
{
    if (refusesUnboundOrFrozen(status))
        return;
    std::string name;
    nQBSKW230::wideToUtf8(device.c_str(), name, status);
    if (status.isError())
        return;
    nQBSKW230::tUuidBytes guid{};
    {
        nQBSKW230::tCStatusForStatus2 record(status, nQBSKW230::kFromTarget);
        guid = identifiers_->getDeviceGUID(name, record.status);
    }
    if (!status.isError())
        defaultDevice_ = nQBSKW230::guidOfUuidBytes(guid);
}

void tRouteSpecifierImplementation::setDefaultDevice(const nQBLYX100::tGUID& device, tStatus2& status)
{
    if (!refusesFrozen(status))
        defaultDevice_ = device;
}

// Sources.

void tRouteSpecifierImplementation::setSource(const std::string& terminal, tStatus2& status)
{
    setSource(defaultDevice_, terminal, status);
}

void tRouteSpecifierImplementation::setSource(const std::u16string& terminal, tStatus2& status)
{
    if (refusesUnboundOrFrozen(status))
        return;
    if (terminal.empty()) {
        storeSource(nQBLYX100::tGUID(), kEmptyTerminal, false, status);
        return;
    }
    nQBLYX100::tGUID device;
    std::string local;
    utilities_->resolveTerminal(terminal, defaultDevice_, device, local, status);
    setSource(device, local, status);
}

void tRouteSpecifierImplementation::setSource(const nQBLYX100::tGUID& device, const std::string& terminal,
                                              tStatus2& status)
{
    if (refusesUnboundOrFrozen(status))
        return;
    const bool coordinatorOnly = kindOf(device) == kDeviceKindCoordinatorOnly;
    // An empty name clears the source on any device: the coordinator has no terminal to check.
    if (coordinatorOnly && !terminal.empty()) {
        setCoordinatorSource(device, terminal, status);
        return;
    }
    unresolvedSourceName_.reset();
    const tTerminalIdentifier id = utilities_->terminalId(device, terminal, status);
    storeSource(device, id, !coordinatorOnly && !attachment_.isRemote(), status);
    if (!status.isError() && isUnresolvedTerminal(id))
        guarded(status, [&] { unresolvedSourceName_ = terminal; });
}

void tRouteSpecifierImplementation::setCoordinatorSource(const nQBLYX100::tGUID& device, const std::string& terminal,
                                                         tStatus2& status)
{
    const tTerminalIdentifier id = utilities_->terminalId(device, terminal, status);
    const std::string uri = uriOf(device, terminal, status);
    nQBSKW230::checkTerminalRedirect(uri, true, status);
    if (status.isError() || holdsSource(device, id, 1))
        return;
    sourceTopography_.release(status);
    sourceSet_ = 1;
    settings_.setSource(device, id, uri, 1, status, 0);
    if (!status.isError())
        changed_ = 1;
}

bool tRouteSpecifierImplementation::holdsSource(const nQBLYX100::tGUID& device, const tTerminalIdentifier& id,
                                                uint32_t coordinatorFlag) const
{
    // The coordinator's terminal identifiers start at 0: the flag tells its first terminal from a cleared one.
    const auto& route = settings_.fields();
    return route.sourceCoordinatorFlag == coordinatorFlag && route.sourceDevice == device && route.sourceTerminal == id;
}

void tRouteSpecifierImplementation::storeSource(const nQBLYX100::tGUID& device, const tTerminalIdentifier& id,
                                                bool holdsTopography, tStatus2& status)
{
    if (status.isError() || holdsSource(device, id, 0))
        return;
    unresolvedSourceName_.reset();
    const bool empty = isEmptyTerminal(id, 0);
    if (empty)
        sourceTopography_.release(status);
    sourceSet_ = empty ? 0 : 1;
    // Held for the empty identifier too: the source's device is the default device, where the next name is looked
    // up.
    if (holdsTopography)
        sourceTopography_.setDevice(device, status);
    settings_.setSource(device, id, "", 0, status, holdsTopography ? 1 : 0);
    if (!status.isError())
        changed_ = 1;
}

// Single destinations.

void tRouteSpecifierImplementation::setDestination(const std::string& terminal, tStatus2& status)
{
    setDestination(defaultDevice_, terminal, status);
}

void tRouteSpecifierImplementation::setDestination(const std::u16string& terminal, tStatus2& status)
{
    if (refusesUnboundOrFrozen(status))
        return;
    if (terminal.empty()) {
        storeDestination(nQBLYX100::tGUID(), kEmptyTerminal, false, status);
        return;
    }
    nQBLYX100::tGUID device;
    std::string local;
    utilities_->resolveTerminal(terminal, defaultDevice_, device, local, status);
    setDestination(device, local, status);
}

void tRouteSpecifierImplementation::setDestination(const nQBLYX100::tGUID& device, const std::string& terminal,
                                                   tStatus2& status)
{
    if (refusesUnboundOrFrozen(status))
        return;
    const bool coordinatorOnly = kindOf(device) == kDeviceKindCoordinatorOnly;
    if (coordinatorOnly && !terminal.empty()) {
        setCoordinatorDestination(device, terminal, status);
        return;
    }
    unresolvedDestinationName_.reset();
    const tTerminalIdentifier id = utilities_->terminalId(device, terminal, status);
    storeDestination(device, id, !coordinatorOnly && !attachment_.isRemote(), status);
    if (!status.isError() && isUnresolvedTerminal(id))
        guarded(status, [&] { unresolvedDestinationName_ = terminal; });
}

void tRouteSpecifierImplementation::setCoordinatorDestination(const nQBLYX100::tGUID& device,
                                                              const std::string& terminal, tStatus2& status)
{
    const tTerminalIdentifier id = utilities_->terminalId(device, terminal, status);
    const std::string uri = uriOf(device, terminal, status);
    nQBSKW230::checkTerminalRedirect(uri, false, status);
    if (status.isError() || holdsCoordinatorDestination(uri, status))
        return;
    destinationTopography_.release(status);
    destinationSet_ = 1;
    settings_.setDestination(device, id, uri, 1, status, 0);
    if (!status.isError())
        changed_ = 1;
}

bool tRouteSpecifierImplementation::holdsCoordinatorDestination(const std::string& uri, tStatus2& status)
{
    const auto& route = settings_.fields();
    if (route.destinationDevices.size() != 1 || route.destinationCoordinatorFlags[0] == 0)
        return false;
    const std::string& stored = settings_.fields().getCachedDestinationName(0, status);
    return nQBSKW230::terminalNamesEqual(stored, uri, status) && !status.isError();
}

void tRouteSpecifierImplementation::storeDestination(const nQBLYX100::tGUID& device, const tTerminalIdentifier& id,
                                                     bool holdsTopography, tStatus2& status)
{
    if (status.isError())
        return;
    unresolvedDestinationName_.reset();
    const auto& route = settings_.fields();
    if (isEmptyTerminal(id, 0)) {
        if (destinationSet_ == 0)
            return;
        destinationTopography_.release(status);
        destinationSet_ = 0;
    } else {
        if (destinationSet_ == 1 && route.destinationDevices.size() == 1 && route.destinationCoordinatorFlags[0] == 0 &&
            route.destinationDevices[0] == device && route.destinationTerminals[0] == id)
            return;
        destinationSet_ = 1;
        if (holdsTopography)
            destinationTopography_.setDevice(device, status);
    }
    settings_.setDestination(device, id, "", 0, status, holdsTopography ? 1 : 0);
    if (!status.isError())
        changed_ = 1;
}

// Destination lists.

void tRouteSpecifierImplementation::setDestinations(const std::vector<std::string>& terminals, tStatus2& status)
{
    if (terminals.size() == 1) {
        setDestination(defaultDevice_, terminals.front(), status);
        return;
    }
    if (refusesUnboundOrFrozen(status))
        return;
    const auto devices = guarded(status, [&] { return std::vector(terminals.size(), defaultDevice_); });
    setDestinations(devices, terminals, status);
}

void tRouteSpecifierImplementation::setDestinations(const std::vector<std::u16string>& terminals, tStatus2& status)
{
    if (terminals.size() == 1) {
        setDestination(terminals.front(), status);
        return;
    }
    if (refusesUnboundOrFrozen(status))
        return;
    std::vector<nQBLYX100::tGUID> devices;
    std::vector<std::string> locals;
    guarded(status, [&] {
        devices.resize(terminals.size());
        locals.resize(terminals.size());
    });
    for (size_t i = 0; i < terminals.size() && !status.isError(); ++i)
        utilities_->resolveTerminal(terminals[i], defaultDevice_, devices[i], locals[i], status);
    setDestinations(devices, locals, status);
}

void tRouteSpecifierImplementation::setDestinations(const std::vector<nQBLYX100::tGUID>& devices,
                                                    const std::vector<std::string>& terminals, tStatus2& status)
{
    if (refusesUnboundOrFrozen(status))
        return;
    if (devices.size() != terminals.size()) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    tDestinationList list;
    guarded(status, [&] {
        list.devices = devices;
        list.terminals.reserve(devices.size());
        list.uris.reserve(devices.size());
        list.coordinatorFlags.reserve(devices.size());
        list.holdsTopography.reserve(devices.size());
    });
    for (size_t i = 0; i < devices.size() && !status.isError(); ++i)
        gatherDestination(devices[i], terminals[i], list, status);
    storeDestinations(list, status);
    if (!status.isError())
        unresolvedDestinationName_ = std::move(list.unresolvedName);
}

void tRouteSpecifierImplementation::gatherDestination(const nQBLYX100::tGUID& device, const std::string& terminal,
                                                      tDestinationList& list, tStatus2& status)
{
    const bool coordinatorOnly = kindOf(device) == kDeviceKindCoordinatorOnly;
    tTerminalIdentifier id = kEmptyTerminal;
    std::string uri;
    // The list form leaves a coordinator terminal's identifier empty; only its URI names it.
    if (coordinatorOnly && !terminal.empty()) {
        uri = uriOf(device, terminal, status);
        nQBSKW230::checkTerminalRedirect(uri, false, status);
    } else {
        id = utilities_->terminalId(device, terminal, status);
    }
    guarded(status, [&] {
        if (isUnresolvedTerminal(id) && !list.unresolvedName)
            list.unresolvedName = terminal;
        list.terminals.push_back(id);
        list.uris.push_back(std::move(uri));
        list.coordinatorFlags.push_back(coordinatorOnly && !terminal.empty() ? 1 : 0);
        list.holdsTopography.push_back(!coordinatorOnly && !attachment_.isRemote());
    });
}

bool tRouteSpecifierImplementation::equalsStoredDestinations(const tDestinationList& list, tStatus2& status)
{
    const auto& route = settings_.fields();
    if (list.devices.size() != route.destinationDevices.size())
        return false;
    for (uint32_t i = route.destinationDevices.size(); i-- > 0;) {
        if (list.devices[i] != route.destinationDevices[i] || list.terminals[i] != route.destinationTerminals[i] ||
            list.coordinatorFlags[i] != route.destinationCoordinatorFlags[i])
            return false;
        if (list.coordinatorFlags[i] != 0 &&
            !nQBSKW230::terminalNamesEqual(settings_.fields().getCachedDestinationName(i, status), list.uris[i],
                                           status))
            return false;
    }
    return !status.isError();
}

void tRouteSpecifierImplementation::storeDestinations(const tDestinationList& list, tStatus2& status)
{
    if (status.isError())
        return;
    unresolvedDestinationName_.reset();
    if (equalsStoredDestinations(list, status) || status.isError())
        return;
    const bool named = !list.devices.empty() && !isEmptyTerminal(list.terminals[0], list.coordinatorFlags[0]);
    if (named) {
        destinationSet_ = 1;
        for (size_t i = 0; i < list.devices.size(); ++i) {
            if (list.holdsTopography[i]) {
                destinationTopography_.setDevice(list.devices[i], status);
                break;
            }
        }
    } else {
        destinationTopography_.release(status);
        destinationSet_ = 0;
    }
    // The settings would take every device but those of coordinator terminals into their device-topography set; the
    // coordinator-only devices named with an empty name stay out of it as well.
    settings_.setDestinations(list.devices, list.terminals, list.uris, list.coordinatorFlags, status, 0);
    for (size_t i = 0; i < list.devices.size() && !status.isError(); ++i) {
        if (list.holdsTopography[i])
            settings_.fields().deviceTopographies.addDevice(list.devices[i], status);
    }
    if (!status.isError())
        changed_ = 1;
}

// Modifiers, groups and attributes.

void tRouteSpecifierImplementation::setSignalModifiers(uint32_t modifiers, tStatus2& status)
{
    if (refusesFrozen(status) || settings_.signalModifiers() == modifiers)
        return;
    settings_.setSignalModifiers(modifiers, status);
    changed_ |= status.isError() ? 0 : 1;
}

void tRouteSpecifierImplementation::setPreferredTriggerGroupName(const std::string& group, tStatus2& status)
{
    if (refusesFrozen(status) || settings_.preferredTriggerGroupName() == group)
        return;
    settings_.setPreferredTriggerGroupName(group, status);
    changed_ |= status.isError() ? 0 : 1;
}

void tRouteSpecifierImplementation::setPassthroughTerminalGroupName(const std::string& group, tStatus2& status)
{
    if (refusesFrozen(status) || settings_.passthroughTerminalGroupName() == group)
        return;
    settings_.setPassthroughTerminalGroupName(group, status);
    changed_ |= status.isError() ? 0 : 1;
}

void tRouteSpecifierImplementation::bounceOffPreferredTriggerGroup(uint32_t bounce, tStatus2& status)
{
    if (refusesFrozen(status) || settings_.bounceOffPreferredTriggerGroup() == bounce)
        return;
    settings_.setBounceOffPreferredTriggerGroup(bounce, status);
    changed_ |= status.isError() ? 0 : 1;
}

void tRouteSpecifierImplementation::setAttributes(uint32_t mode, int32_t attributeID, int32_t polarityAttributeID,
                                                  tStatus2& status)
{
    if (refusesFrozen(status))
        return;
    if (mode == settings_.attributeMode() && attributeID == settings_.attributeID() &&
        polarityAttributeID == settings_.polarityAttributeID())
        return;
    settings_.setAttributes(mode, attributeID, polarityAttributeID, status);
    changed_ |= status.isError() ? 0 : 1;
}

void tRouteSpecifierImplementation::attachAttributeToSource(int32_t attributeID, tStatus2& status)
{
    setAttributes(sourceAttributeMode(settings_), attributeID, settings_.polarityAttributeID(), status);
}

void tRouteSpecifierImplementation::attachAttributeToDestination(int32_t attributeID, tStatus2& status)
{
    setAttributes(destinationAttributeMode(settings_), attributeID, settings_.polarityAttributeID(), status);
}

void tRouteSpecifierImplementation::attachAttributeToPolarity(int32_t attributeID, tStatus2& status)
{
    setAttributes(polarityAttributeMode(settings_, kAttributeModePolarityOnly), settings_.attributeID(), attributeID,
                  status);
}

// A detach keeps the mode that the matching attach gives; the ID of -1 says that there is no such attribute.

void tRouteSpecifierImplementation::detachAttributeFromSource(tStatus2& status)
{
    setAttributes(sourceAttributeMode(settings_), kNoAttribute, settings_.polarityAttributeID(), status);
}

void tRouteSpecifierImplementation::detachAttributeFromDestination(tStatus2& status)
{
    setAttributes(destinationAttributeMode(settings_), kNoAttribute, settings_.polarityAttributeID(), status);
}

void tRouteSpecifierImplementation::detachAttributeFromPolarity(tStatus2& status)
{
    setAttributes(polarityAttributeMode(settings_, kAttributeModePolarityOnly), settings_.attributeID(), kNoAttribute,
                  status);
}

// Options.

void tRouteSpecifierImplementation::setErrorOnIdenticalTerminals(uint32_t refuse, tStatus2& status)
{
    if (!refusesFrozen(status))
        errorOnIdenticalTerminals_ = refuse;
}

void tRouteSpecifierImplementation::setCompileEnabled(uint32_t enabled, tStatus2& status)
{
    if (!status.isError())
        compileEnabled_ = enabled;
}

uint32_t tRouteSpecifierImplementation::getChangedSinceLastCompile(const tStatus2& status) const
{
    return status.isError() ? 0 : changed_;
}

// Compiling, releasing and the control operations are in routeCompile.cpp.

void tRouteSpecifierImplementation::compile(tStatus2& status)
{
    // The refusals of compiling name this file, where the terminals that they describe were named.
    compileRequest(std::source_location::current(), status);
}

nQBTEV100::tControlOperation tRouteSpecifierImplementation::controlOperation(uint32_t kind, tStatus2& status) const
{
    if (status.isError())
        return {};
    // Without a manager there is no primitive ID to name.
    if (!attachment_.isBound()) {
        setError(status, kStatusResourceNotInitialized);
        return {};
    }
    const uint32_t id = settings_.getRuntimePrimitiveID(status);
    return status.isError() ? nQBTEV100::tControlOperation() : nQBTEV100::tControlOperation{id, kind};
}

} // namespace nQBSKW220
