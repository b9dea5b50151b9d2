// The route specifier's request: binding to the caller's manager; the setters, which turn terminal names into
// terminal identifiers as they are given and note whether the request changed; and compiling, which checks the
// terminals and commits the request.

#include "source/routeExperts/tRouteSpecifierImplementation.h"

#include "source/common/status/tStatusAdapters.h"
#include "source/common/tRouteErrorDescriber.h"
#include "source/routeExperts/attributeModes.h"
#include "source/routeExperts/routeCompile.h"
#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/terminal-redirect.h"

namespace nQBSKW220 {

using nQBSKW230::kDeviceKindCoordinatorOnly;
using nQBSKW230::kNoTerminal;

namespace {

constexpr tTerminalIdentifier kEmptyTerminal{};

bool isResolved(const tTerminalIdentifier& id)
{
    return id.vertex != kNoTerminal.vertex;
}

} // namespace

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
    if (status.isError())
        return;
    const uint32_t remote = manager.isRemote(status);
    std::u16string host;
    if (remote != 0)
        manager.getHostName(host, status);
    auto identifiers = guarded(
        status, [&] { return std::make_unique<nQBSKW230::DeviceIdentifierManagerTEVAndZuna>(remote, host, status); });
    std::unique_ptr<iTerminalUtilities> utilities(
        status.isError() ? nullptr : tTerminalUtilitiesFactory::createTerminalUtilities(remote, host, status));
    if (!status.isError())
        bind(manager, remote, std::move(identifiers), std::move(utilities), status);
}

void tRouteSpecifierImplementation::bind(iPrimitiveSettingsManager& manager, uint32_t remote,
                                         std::unique_ptr<DeviceIdentifierManagerInterface> identifiers,
                                         std::unique_ptr<iTerminalUtilities> utilities, tStatus2& status)
{
    if (status.isError() || compileEnabled_ == 0)
        return;
    // A primitive of an earlier manager would otherwise be updated, or uncommitted, through this one.
    if (attachment_.manager() != &manager)
        uncommit(status);
    attachment_.bind(manager, remote, settings_, kRedirectSupervisorFamily, status);
    if (status.isError())
        return;
    identifiers_ = std::move(identifiers);
    utilities_ = std::move(utilities);
}

bool tRouteSpecifierImplementation::refusesUnbound(tStatus2& status) const
{
    if (status.isError() || compileEnabled_ == 0)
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
    if (refusesUnbound(status))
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
    if (!status.isError() && compileEnabled_ != 0)
        defaultDevice_ = device;
}

// Sources.

void tRouteSpecifierImplementation::setSource(const std::string& terminal, tStatus2& status)
{
    setSource(defaultDevice_, terminal, status);
}

void tRouteSpecifierImplementation::setSource(const std::u16string& terminal, tStatus2& status)
{
    if (refusesUnbound(status))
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
    if (refusesUnbound(status))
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
    if (!status.isError() && !isResolved(id))
        guarded(status, [&] { unresolvedSourceName_ = terminal; });
}

void tRouteSpecifierImplementation::setCoordinatorSource(const nQBLYX100::tGUID& device, const std::string& terminal,
                                                         tStatus2& status)
{
    const tTerminalIdentifier id = utilities_->terminalId(device, terminal, status);
    const std::string uri = uriOf(device, terminal, status);
    nQBSKW230::checkTerminalRedirect(uri, true, status);
    const auto& route = settings_.fields();
    if (status.isError() || (route.sourceDevice == device && route.sourceTerminal == id))
        return;
    sourceTopography_.release(status);
    sourceSet_ = 1;
    settings_.setSource(device, id, uri, 1, status, 0);
    if (!status.isError())
        changed_ = 1;
}

void tRouteSpecifierImplementation::storeSource(const nQBLYX100::tGUID& device, const tTerminalIdentifier& id,
                                                bool holdsTopography, tStatus2& status)
{
    const auto& route = settings_.fields();
    if (status.isError() || (route.sourceDevice == device && route.sourceTerminal == id))
        return;
    unresolvedSourceName_.reset();
    if (id == kEmptyTerminal)
        sourceTopography_.release(status);
    sourceSet_ = id == kEmptyTerminal ? 0 : 1;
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
    if (refusesUnbound(status))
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
    if (refusesUnbound(status))
        return;
    const bool coordinatorOnly = kindOf(device) == kDeviceKindCoordinatorOnly;
    if (coordinatorOnly && !terminal.empty()) {
        setCoordinatorDestination(device, terminal, status);
        return;
    }
    unresolvedDestinationName_.reset();
    const tTerminalIdentifier id = utilities_->terminalId(device, terminal, status);
    storeDestination(device, id, !coordinatorOnly && !attachment_.isRemote(), status);
    if (!status.isError() && !isResolved(id))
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
    if (id == kEmptyTerminal) {
        if (destinationSet_ == 0)
            return;
        destinationTopography_.release(status);
        destinationSet_ = 0;
    } else {
        if (destinationSet_ == 1 && route.destinationDevices.size() == 1 && route.destinationDevices[0] == device &&
            route.destinationTerminals[0] == id)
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
    if (refusesUnbound(status))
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
    if (refusesUnbound(status))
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
    if (refusesUnbound(status))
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
        if (!isResolved(id) && !list.unresolvedName)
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
    const bool named = !list.devices.empty() && (list.terminals[0] != kEmptyTerminal || list.coordinatorFlags[0]);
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
    if (status.isError() || compileEnabled_ == 0 || settings_.signalModifiers() == modifiers)
        return;
    settings_.setSignalModifiers(modifiers, status);
    changed_ |= status.isError() ? 0 : 1;
}

void tRouteSpecifierImplementation::setPreferredTriggerGroupName(const std::string& group, tStatus2& status)
{
    if (status.isError() || compileEnabled_ == 0 || settings_.preferredTriggerGroupName() == group)
        return;
    settings_.setPreferredTriggerGroupName(group, status);
    changed_ |= status.isError() ? 0 : 1;
}

void tRouteSpecifierImplementation::setPassthroughTerminalGroupName(const std::string& group, tStatus2& status)
{
    if (status.isError() || compileEnabled_ == 0 || settings_.passthroughTerminalGroupName() == group)
        return;
    settings_.setPassthroughTerminalGroupName(group, status);
    changed_ |= status.isError() ? 0 : 1;
}

void tRouteSpecifierImplementation::bounceOffPreferredTriggerGroup(uint32_t bounce, tStatus2& status)
{
    if (status.isError() || compileEnabled_ == 0 || settings_.bounceOffPreferredTriggerGroup() == bounce)
        return;
    settings_.setBounceOffPreferredTriggerGroup(bounce, status);
    changed_ |= status.isError() ? 0 : 1;
}

void tRouteSpecifierImplementation::setAttributes(uint32_t mode, int32_t attributeID, int32_t polarityAttributeID,
                                                  tStatus2& status)
{
    if (status.isError() || compileEnabled_ == 0)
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
    if (!status.isError() && compileEnabled_ != 0)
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

// Compiling.

void tRouteSpecifierImplementation::compile(tStatus2& status)
{
    if (status.isError() || compileEnabled_ == 0 || changed_ == 0)
        return;
    // An incomplete request is not attached; once attached, a request is sent however it changes.
    if (!attachment_.isCommitted() && (sourceSet_ == 0 || destinationSet_ == 0)) {
        changed_ = 0;
        return;
    }
    if (!attachment_.isBound()) {
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    copyDescriptiveData(status);
    checkTerminals(status);
    if (status.isError())
        return;
    const bool redirect = settings_.attributeMode() != kAttributeModeImmediate && !attachment_.isRemote() &&
                          shouldRedirectToCoordinator(settings_, status);
    if (!attachment_.isCommitted() || redirect != attachment_.isRedirected())
        commitUnder(redirect, status);
    else
        attachment_.update(settings_, status);
    if (!status.isError())
        changed_ = 0;
}

void tRouteSpecifierImplementation::copyDescriptiveData(tStatus2& status)
{
    auto* descriptive = nQBLYX100::classCast<iDescriptivePrimitiveSettingsManager>(attachment_.manager());
    if (!descriptive || status.isError())
        return;
    const int32_t id = descriptive->getDescriptiveID(status);
    std::u16string name;
    descriptive->getDescriptiveName(name, status);
    settings_.setDescriptive(id, name, status);
}

void tRouteSpecifierImplementation::checkTerminals(tStatus2& status)
{
    const auto& route = settings_.fields();
    const bool sourceIsCoordinator = route.sourceCoordinatorFlag != 0;
    if (sourceSet_ != 0 && !sourceIsCoordinator && !isResolved(route.sourceTerminal))
        reportTerminalError(kStatusSoftwareFault, true, 0, status);
    if (destinationSet_ == 0)
        return;
    for (uint32_t i = 0; i < route.destinationDevices.size() && !status.isError(); ++i) {
        const bool isCoordinator = route.destinationCoordinatorFlags[i] != 0;
        if (!isCoordinator && !isResolved(route.destinationTerminals[i]))
            reportTerminalError(kStatusSoftwareFault, false, i, status);
        else if (sourceSet_ != 0 && errorOnIdenticalTerminals_ != 0 && !isCoordinator && !sourceIsCoordinator &&
                 route.destinationTerminals[i] == route.sourceTerminal &&
                 route.destinationDevices[i] == route.sourceDevice)
            reportTerminalError(kStatusIdenticalTerminals, false, i, status);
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
        else if (!isResolved(id) && unresolvedName)
            name = *unresolvedName;
        else
            utilities_->terminalName(device, id, name, lookup);
    });
    if (lookup.isError())
        name.clear();
    return name;
}

void tRouteSpecifierImplementation::reportTerminalError(int32_t code, bool ofSource, uint32_t destination,
                                                        tStatus2& status)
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
    if (code == kStatusSoftwareFault) {
        nQBSKW230::tRouteErrorDescriber::refineTerminalErrorCode(
            code, attachment_.isRemote() ? 1 : 0, attachment_.hostName(),
            ofSource ? route.sourceDevice : destinationDevice, ofSource ? sourceName : destinationName,
            ofSource ? 1 : 0, status);
    }
    tStatus2 error;
    setError(error, code);
    nQBSKW230::tRouteErrorDescriber::describeTerminalError(error, route.attributeMode, route.sourceDevice, sourceName,
                                                           destinationDevice, destinationName, route.attributeID,
                                                           route.polarityAttributeID, status);
    status.merge(error);
}

void tRouteSpecifierImplementation::commitUnder(bool redirect, tStatus2& status)
{
    uncommit(status);
    attachment_.commit(settings_, redirect ? kRedirectRouteSupervisor : kLocalRouteSupervisor, redirect, status);
}

void tRouteSpecifierImplementation::uncommit(tStatus2& status)
{
    if (attachment_.uncommit(settings_, status))
        changed_ = 1;
}

void tRouteSpecifierImplementation::release(tStatus2& status)
{
    if (!status.isError() && compileEnabled_ != 0)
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
