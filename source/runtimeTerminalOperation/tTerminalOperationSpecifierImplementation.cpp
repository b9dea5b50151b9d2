// The terminal-operation specifier's request: binding to the caller's manager; the terminal setters, which resolve the
// names as they are given and tell the terminals of devices that only the coordinator knows by their URIs; and
// compiling, which decides the supervisor and commits the request.

#include "source/runtimeTerminalOperation/tTerminalOperationSpecifierImplementation.h"

#include "source/common/status/tStatusAdapters.h"
#include "source/routeExperts/terminalNaming.h"
#include "source/skwFacade/routeRedirection.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"

#include <algorithm>

namespace nQBSKW230 {

using nQBSKW220::iDescriptivePrimitiveSettingsManager;
using nQBSKW220::iPrimitiveSettingsManager;
using nQBSKW220::iTerminalUtilities;

namespace {

/// Whether the test holds for a terminal on a device that the runtime knows. The null GUID is never tested, nor the
/// device of an empty entry, which names no terminal (it may be a device that only the coordinator knows).
template <class tTest>
bool anyRuntimeDevice(const tTerminalOperationPrimitiveSettings& settings, tTest&& test)
{
    // The cheap checks come before the test, which may have to query the device, and the loop ends
    // at the first device for which the test holds.
    for (uint32_t i = 0; i < settings.terminalCount(); ++i) {
        if (settings.coordinatorFlag(i) == 0 && !settings.terminalName(i).empty() && settings.device(i) != tGUID() &&
            test(settings.device(i)))
            return true;
    }
    return false;
}

} // namespace

bool isTerminalOperationRedirectable(const tTerminalOperationPrimitiveSettings& settings, tStatus2& status)
{
    if (status.isError())
        return false;
    const int32_t level = getZunaRedirectionLevel();
    if (level == kRedirectNothing)
        return false;
    // A flagged terminal decides before the simulated and compact-chassis checks below. At level
    // 2, with flags {0, 1} and a compact-chassis device at index 0, the answer is still true
    // because of index 1.
    for (uint32_t i = 0; i < settings.terminalCount(); ++i) {
        if (settings.coordinatorFlag(i) != 0)
            return true;
    }
    // The devices are queried only when redirecting simulated ones is not allowed. One simulated
    // device among several then keeps the whole operation local, since an operation is never split
    // between supervisors.
    if (getSimulatedDAQRedirectionLevelSupported() != kSimulatedDAQRedirectionAllowed &&
        anyRuntimeDevice(settings, [&](const tGUID& device) { return isSimulatedDeviceQuery(device, status); }))
        return false;
    switch (level) {
    case kRedirectUnlessCompactChassis:
        // One compact-chassis device is enough to keep all terminals local.
        return !anyRuntimeDevice(settings, [&](const tGUID& device) { return deviceIsCompactChassis(device, status); });
    case kRedirectEverything:
        return true;
    default:
        return false;
    }
}

tTerminalOperationSpecifierImplementation::tTerminalOperationSpecifierImplementation() = default;

tTerminalOperationSpecifierImplementation::~tTerminalOperationSpecifierImplementation()
{
    // A destructor has no caller to report to, so uncommit gets a status of its own. The
    // attachment and the settings it needs are members, which are destroyed only after this body.
    tStatus2 dropped;
    uncommit(dropped);
}

void tTerminalOperationSpecifierImplementation::initialize(iPrimitiveSettingsManager& manager, tStatus2& status)
{
    if (status.isError())
        return;
    nQBSKW220::tTerminalNaming naming =
        nQBSKW220::terminalNamingFor<DeviceIdentifierManagerTEVAndZuna>(manager, status);
    // The binding keeps the manager's answer of the moment it is bound.
    const uint32_t boundRemote = status.isError() ? naming.remote : manager.isRemote(status);
    // Ownership of both objects passes to bind. If the status already holds an error, bind returns
    // at once, the new objects are destroyed with its parameters, and the earlier binding stays.
    bind(manager, boundRemote, std::move(naming.identifiers), std::move(naming.utilities), status);
}

void tTerminalOperationSpecifierImplementation::bind(iPrimitiveSettingsManager& manager, uint32_t remote,
                                                     std::unique_ptr<DeviceIdentifierManagerInterface> identifiers,
                                                     std::unique_ptr<iTerminalUtilities> utilities, tStatus2& status)
{
    if (status.isError())
        return;
    // The change is noted before the status is checked, so it isn't lost when the attachment
    // reports both a change and an error.
    if (attachment_.bind(manager, remote, settings_, nQBSKW220::kLocalSupervisorFamily, status))
        changed_ = 1;
    if (status.isError())
        return;
    // The objects are replaced only after the attachment has bound without error, so a failed bind
    // leaves the previous ones in place.
    identifiers_ = std::move(identifiers);
    utilities_ = std::move(utilities);
}

// The guard at the start of operations that use the manager's objects; on true the caller must
// return at once. An error already in the status is kept, not overwritten. All three parts must be
// present, because kindOf and uriOf use the pointers without checking them.
bool tTerminalOperationSpecifierImplementation::refusesUnbound(tStatus2& status) const
{
    if (status.isError())
        return true;
    if (utilities_ && identifiers_ && attachment_.isBound())
        return false;
    setError(status, kStatusResourceNotInitialized);
    return true;
}

// Needs identifiers_ to be set, so call it only after refusesUnbound has returned false.
uint32_t tTerminalOperationSpecifierImplementation::kindOf(const tGUID& device) const
{
    return identifiers_->getDeviceKind(uuidBytesOf(device));
}

// Joins device and local name into the full name in UTF-16, then converts it to UTF-8. On an error
// the returned text means nothing, so callers check the status before storing it. Needs utilities_
// to be set.
std::string tTerminalOperationSpecifierImplementation::uriOf(const tGUID& device, const std::string& terminal,
                                                             tStatus2& status) const
{
    std::u16string full;
    std::string uri;
    guarded(status, [&] {
        utilities_->fullyQualifiedName(device, terminal, full, status);
        wideToUtf8(full.c_str(), uri, status);
    });
    return uri;
}

void tTerminalOperationSpecifierImplementation::setWhatToDo(tTerminalOperationFlavor flavor, tStatus2& status)
{
    settings_.setWhatToDo(flavor, status);
}

void tTerminalOperationSpecifierImplementation::setDefaultDevice(const std::u16string& device, tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    std::string name;
    wideToUtf8(device.c_str(), name, status);
    if (status.isError())
        return;
    tUuidBytes guid{};
    {
        tCStatusForStatus2 record(status, kFromTarget);
        guid = identifiers_->getDeviceGUID(name, record.status);
    }
    // Runs even after a failed lookup: the GUID overload returns on an error status, so the
    // previous default device is then kept.
    setDefaultDevice(guidOfUuidBytes(guid), status);
}

void tTerminalOperationSpecifierImplementation::setDefaultDevice(const tGUID& device, tStatus2& status)
{
    if (status.isError())
        return;
    // Only terminals named later use the new default; those already in the settings keep their
    // device.
    defaultDevice_ = device;
    changed_ = 1;
}

void tTerminalOperationSpecifierImplementation::setErrorOnReservationFailure(uint32_t error, tStatus2& status)
{
    settings_.setErrorOnReservationFailure(error, status);
    if (!status.isError())
        changed_ = 1;
}

// Terminals.

void tTerminalOperationSpecifierImplementation::clearTerminals(tStatus2& status)
{
    if (topographyReference_.isRegistered())
        topographyReference_.release(status);
    // This flag, not the lists in the settings, tells compile that the request names no terminal,
    // so compile uncommits instead of committing.
    terminalsSet_ = 0;
}

void tTerminalOperationSpecifierImplementation::setTerminal(const std::u16string& terminal, tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    // An empty name is not resolved. It goes on with the null GUID, which takes the clearing path
    // of the other overload.
    if (terminal.empty()) {
        setTerminal(tGUID(), std::string(), status);
        return;
    }
    tGUID device;
    std::string local;
    guarded(status, [&] { utilities_->resolveTerminal(terminal, defaultDevice_, device, local, status); });
    // Needs no check of its own after the lookup: the overload returns on an error before it
    // changes anything.
    setTerminal(device, local, status);
}

void tTerminalOperationSpecifierImplementation::setTerminal(const tGUID& device, const std::string& terminal,
                                                            tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    const bool onCoordinatorDevice = kindOf(device) == kDeviceKindCoordinatorOnly;
    // An empty name is no terminal, on a device that only the coordinator knows too.
    const bool coordinatorTerminal = onCoordinatorDevice && !terminal.empty();
    // The URI is built before any member changes, so a failure here leaves the earlier request
    // intact.
    const std::string uri = coordinatorTerminal ? uriOf(device, terminal, status) : std::string();
    if (status.isError())
        return;
    if (terminal.empty())
        clearTerminals(status);
    else
        terminalsSet_ = 1;
    // A reference held for an earlier local terminal is dropped, since the request now names a
    // device without a local topography.
    if (coordinatorTerminal && topographyReference_.isRegistered())
        topographyReference_.release(status);
    // A local manager keeps the device's topography cached, for an empty name too: the next name given without a
    // device is looked up there. A device that only the coordinator knows has no topography here.
    const bool holdsTopography = !attachment_.isRemote() && !onCoordinatorDevice;
    if (holdsTopography)
        topographyReference_.setDevice(device, status);
    // The device and local name are kept beside the URI, as the list setters keep them.
    settings_.setSingleTerminal(device, terminal, status, holdsTopography ? 1 : 0);
    // A local terminal gets an empty URI and flag 0. Empty means not built yet:
    // getCachedTerminalURI makes it from device and name on first use.
    settings_.setSingleTerminalURI(uri, coordinatorTerminal ? 1 : 0, status);
    if (!status.isError())
        changed_ = 1;
}

void tTerminalOperationSpecifierImplementation::setTerminals(const std::vector<std::string>& terminals,
                                                             tStatus2& status)
{
    // A list of one behaves exactly like the single setter, including its topography handling for
    // an empty name. The check for a binding is left to that setter.
    if (terminals.size() == 1) {
        setTerminal(defaultDevice_, terminals.front(), status);
        return;
    }
    if (refusesUnbound(status))
        return;
    // Repeats the default device once per name, so three names give three equal entries. An empty
    // list gives no devices and ends up clearing the terminals.
    const auto devices = guarded(status, [&] { return std::vector(terminals.size(), defaultDevice_); });
    setTerminals(devices, terminals, status);
}

void tTerminalOperationSpecifierImplementation::setTerminals(const std::vector<std::u16string>& terminals,
                                                             tStatus2& status)
{
    if (terminals.size() == 1) {
        setTerminal(terminals.front(), status);
        return;
    }
    if (refusesUnbound(status))
        return;
    std::vector<tGUID> devices;
    std::vector<std::string> locals;
    // Both lists are sized first so that positions are kept. If the second of three names is
    // empty, index 1 stays the null GUID with an empty local name.
    guarded(status, [&] {
        devices.resize(terminals.size());
        locals.resize(terminals.size());
        for (size_t i = 0; i < terminals.size() && !status.isError(); ++i) {
            if (!terminals[i].empty())
                utilities_->resolveTerminal(terminals[i], defaultDevice_, devices[i], locals[i], status);
        }
    });
    // The resolved devices and local names take the route of the device list; a URI is always the full name.
    setTerminals(devices, locals, status);
}

void tTerminalOperationSpecifierImplementation::setTerminals(const std::vector<tGUID>& devices,
                                                             const std::vector<std::string>& terminals,
                                                             tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    // Two names with one device are refused; two names with three devices are accepted, and the
    // third device is dropped when the list is copied below.
    if (devices.size() < terminals.size()) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    if (terminals.size() == 1) {
        setTerminal(devices.front(), terminals.front(), status);
        return;
    }
    const size_t count = terminals.size();
    std::vector<tGUID> kept;
    std::vector<std::string> uris;
    std::vector<uint32_t> flags;
    std::vector<uint32_t> kinds;
    // Everything that can fail while naming the terminals works on local lists, so an error leaves
    // the request as it was. The loop stops at the first error.
    guarded(status, [&] {
        kept.assign(devices.begin(), devices.begin() + static_cast<std::ptrdiff_t>(count));
        uris.resize(count);
        flags.resize(count);
        kinds.resize(count);
        for (size_t i = 0; i < count && !status.isError(); ++i) {
            // An empty name is marked unknown without asking for its device's kind, so it never
            // gets a URI or a flag.
            kinds[i] = terminals[i].empty() ? kDeviceKindUnknown : kindOf(kept[i]);
            if (kinds[i] == kDeviceKindCoordinatorOnly) {
                uris[i] = uriOf(kept[i], terminals[i], status);
                flags[i] = 1;
            }
        }
    });
    if (status.isError())
        return;
    const auto firstNamed = std::find_if(terminals.begin(), terminals.end(), [](auto& t) { return !t.empty(); });
    // Reached with an empty list as well as with one made only of empty names; both mean no
    // terminal.
    if (firstNamed == terminals.end()) {
        clearTerminals(status);
        if (!status.isError())
            changed_ = 1;
        return;
    }
    terminalsSet_ = 1;
    // The topography reference holds one device, that of the first named terminal. With names {"",
    // "a"} this is index 1, so the device of the empty entry is passed over.
    const size_t first = static_cast<size_t>(firstNamed - terminals.begin());
    if (!attachment_.isRemote() && kinds[first] == kDeviceKindRuntime)
        topographyReference_.setDevice(kept[first], status);
    // Empty names are stored too, so all four lists in the settings have the same count and one
    // index means the same terminal in each.
    settings_.setTerminalLists(kept, terminals, status);
    settings_.setTerminalURIs(uris, flags, status);
    if (!status.isError())
        changed_ = 1;
}

// Compiling.

bool tTerminalOperationSpecifierImplementation::shouldRedirect(tStatus2& status)
{
    const tTerminalOperationFlavor flavor = settings_.whatToDo();
    // Tested first, so other flavours never cause a device query. Flavour 3, for example, stays
    // with the local supervisor even when a terminal is flagged for the coordinator.
    const bool mayRedirect = flavor == 0 || flavor == 1;
    // A remote manager's runtime is another host's, which this host's coordinator does not serve.
    return mayRedirect && !attachment_.isRemote() && isTerminalOperationRedirectable(settings_, status);
}

void tTerminalOperationSpecifierImplementation::compile(tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    // Without terminals there is nothing to commit, so what an earlier compile committed is
    // withdrawn.
    if (terminalsSet_ == 0) {
        uncommit(status);
        return;
    }
    attachment_.copyDescriptiveData(settings_, status);
    // A committed primitive that did not change is not sent again.
    if (!attachment_.isCommitted() || changed_ != 0)
        attachment_.commitOrUpdate(settings_, {kLocalTerminalOperationSupervisor, kRedirectTerminalOperationSupervisor},
                                   shouldRedirect(status), status);
    // Cleared only on success, so after a failed compile the next one sends the request again.
    if (!status.isError())
        changed_ = 0;
}

void tTerminalOperationSpecifierImplementation::uncommit(tStatus2& status)
{
    // Marks the request as changed when the attachment reports that it withdrew something, so the
    // next compile commits it afresh.
    if (attachment_.uncommit(settings_, status))
        changed_ = 1;
}

// Compares the flavour now in the settings, and only while something is committed; before a
// compile, or with an error in the status, the answer is false.
bool tTerminalOperationSpecifierImplementation::isCommittedWith(std::initializer_list<int32_t> flavors,
                                                                const tStatus2& status) const
{
    if (status.isError() || !attachment_.isCommitted())
        return false;
    return std::find(flavors.begin(), flavors.end(), static_cast<int32_t>(settings_.whatToDo())) != flavors.end();
}

uint32_t tTerminalOperationSpecifierImplementation::expectsCommitControlOperation(const tStatus2& status) const
{
    // Together with the uncommit query: committed flavour 0 expects only a commit operation, 1 and
    // 3 expect both, and 2 expects neither.
    return isCommittedWith({0, 1, 3}, status) ? 1 : 0;
}

uint32_t tTerminalOperationSpecifierImplementation::expectsUncommitControlOperation(const tStatus2& status) const
{
    return isCommittedWith({1, 3}, status) ? 1 : 0;
}

nQBTEV100::tControlOperation
tTerminalOperationSpecifierImplementation::getCommitControlOperation(tStatus2& status) const
{
    return controlOperation(nQBTEV100::kControlCommit, status);
}

nQBTEV100::tControlOperation
tTerminalOperationSpecifierImplementation::getUncommitControlOperation(tStatus2& status) const
{
    return controlOperation(nQBTEV100::kControlUncommit, status);
}

// Pairs the primitive's runtime ID with the kind of operation. It doesn't check whether the
// flavour expects such an operation; the expects queries answer that. When unbound or on an error
// the result is a default-constructed operation.
nQBTEV100::tControlOperation tTerminalOperationSpecifierImplementation::controlOperation(uint32_t kind,
                                                                                         tStatus2& status) const
{
    if (refusesUnbound(status))
        return {};
    const uint32_t id = settings_.getRuntimePrimitiveID(status);
    return status.isError() ? nQBTEV100::tControlOperation() : nQBTEV100::tControlOperation{id, kind};
}

} // namespace nQBSKW230
