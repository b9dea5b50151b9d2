// The wired-OR specifier's request: binding to the caller's manager; the setters, which resolve member names as they
// are given; and compiling, which checks every member against its device's terminal map and commits the request under
// the supervisor that is to carry it out.

#include "source/wiredOrRouteExperts/tWiredOrSpecifierImplementation.h"

#include "source/common/status/tStatusAdapters.h"
#include "source/common/tRouteErrorDescriber.h"
#include "source/common/text/wideText.h"
#include "source/routeExperts/attributeModes.h"
#include "source/routeExperts/terminalNaming.h"
#include "source/skwFacade/routeRedirection.h"
#include "source/terminalUtilities/tTerminalMap.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"

namespace nQBSKW220 {

namespace {

// Asks about each source with each destination until one pair says yes: 2 sources and 3
// destinations take at most 6 queries. If either list is empty there is no pair and the answer is
// false. One redirected pair is enough to redirect the whole wired-OR, since it is committed under
// a single supervisor.
bool anyPairRedirected(const tWiredOrPrimitiveSettings& settings, tStatus2& status)
{
    for (const tWiredOrMember& source : settings.sources()) {
        for (const tWiredOrMember& destination : settings.destinations()) {
            if (nQBSKW230::shouldRedirectDevicePairQuery(source.device, destination.device, status))
                return true;
        }
    }
    return false;
}

} // namespace

// Looks at members one by one, not in pairs, so a simulated device counts even when the other end
// is still empty. The search ends at the first one found.
bool anyWiredOrMemberSimulated(const tWiredOrPrimitiveSettings& settings, tStatus2& status)
{
    for (const tWiredOrMember& source : settings.sources()) {
        if (nQBSKW230::isSimulatedDeviceQuery(source.device, status))
            return true;
    }
    for (const tWiredOrMember& destination : settings.destinations()) {
        if (nQBSKW230::isSimulatedDeviceQuery(destination.device, status))
            return true;
    }
    return false;
}

// Decides which of the two supervisors compile commits under. The checks that need no device come
// first, so with kRedirectNothing no device is queried at all. An error already in status gives
// false, and so does a level the switch does not know.
bool isWiredOrRedirectable(const tWiredOrPrimitiveSettings& settings, tStatus2& status)
{
    if (status.isError())
        return false;
    const int32_t level = nQBSKW230::getZunaRedirectionLevel();
    if (level == nQBSKW230::kRedirectNothing)
        return false;
    // Where simulated devices may not be redirected, a single one among the members rules out
    // redirection at every level, kRedirectEverything included.
    if (nQBSKW230::getSimulatedDAQRedirectionLevelSupported() != nQBSKW230::kSimulatedDAQRedirectionAllowed &&
        anyWiredOrMemberSimulated(settings, status))
        return false;
    switch (level) {
    case nQBSKW230::kRedirectByDevicePair:
        return anyPairRedirected(settings, status);
    case nQBSKW230::kRedirectUnlessCompactChassis:
    case nQBSKW230::kRedirectEverything:
        return true;
    default:
        return false;
    }
}

tWiredOrSpecifierImplementation::tWiredOrSpecifierImplementation() = default;

tWiredOrSpecifierImplementation::~tWiredOrSpecifierImplementation()
{
    // A destructor has no caller to report to, so the outcome of the uncommit goes into a local
    // status and is dropped.
    tStatus2 dropped;
    attachment_.uncommit(settings_, dropped);
}

// Binding.

void tWiredOrSpecifierImplementation::initialize(iPrimitiveSettingsManager& manager, tStatus2& status)
{
    if (status.isError())
        return;
    // Device lookups go to the runtime alone: a wired-OR has no member that only the coordinator knows.
    tTerminalNaming naming = terminalNamingFor<nQBSKW230::DeviceIdentifierManagerTEV>(manager, status);
    // The remote flag is passed by value and the two helpers are moved, so naming holds neither of
    // them afterwards. An error from terminalNamingFor is caught by the first check in bind.
    bind(manager, naming.remote, std::move(naming.identifiers), std::move(naming.utilities), status);
}

void tWiredOrSpecifierImplementation::bind(iPrimitiveSettingsManager& manager, uint32_t remote,
                                           std::unique_ptr<nQBSKW230::DeviceIdentifierManagerInterface> identifiers,
                                           std::unique_ptr<iTerminalUtilities> utilities, tStatus2& status)
{
    if (status.isError())
        return;
    // The attachment is bound before the helpers are stored. If it fails, the identifiers and
    // utilities go with the parameters, and the members keep what they had.
    attachment_.bind(manager, remote, settings_, kLocalSupervisorFamily, status, tHostInEnvironment::ofEveryManager);
    if (status.isError())
        return;
    identifiers_ = std::move(identifiers);
    utilities_ = std::move(utilities);
    initialized_ = 1;
}

// The guard at the start of the operations. True means the caller must return at once: either
// status came in with an error, which is left as it is, or one of the three parts that bind
// supplies is absent and kStatusResourceNotInitialized is set. All three are tested because the
// setters dereference the helpers without further checks.
bool tWiredOrSpecifierImplementation::refusesUnbound(tStatus2& status) const
{
    if (status.isError())
        return true;
    if (attachment_.isBound() && utilities_ && identifiers_)
        return false;
    setError(status, kStatusResourceNotInitialized);
    return true;
}

// Setters.

void tWiredOrSpecifierImplementation::setDefaultDevice(const std::u16string& device, tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    std::string name;
    nQBSKW230::wideToUtf8(device.c_str(), name, status);
    if (status.isError())
        return;
    nQBSKW230::tUuidBytes guid{};
    {
        // The inner block ends the life of the adapter before status is tested below.
        nQBSKW230::tCStatusForStatus2 record(status, nQBSKW230::kFromTarget);
        guid = identifiers_->getDeviceGUID(name, record.status);
    }
    if (status.isError())
        return;
    // Reached only when the lookup succeeded, so a name that is not found leaves the earlier
    // default in place. Members added before keep the device they were resolved with, because only
    // addMember reads the default.
    defaultDevice_ = nQBSKW230::guidOfUuidBytes(guid);
    changed_ = 1;
}

void tWiredOrSpecifierImplementation::setDefaultDevice(const nQBLYX100::tGUID& device, tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    defaultDevice_ = device;
    changed_ = 1;
}

void tWiredOrSpecifierImplementation::addSource(const std::u16string& terminal, uint32_t memberKind, tStatus2& status)
{
    addMember(tEnd::source, terminal, memberKind, status);
}

void tWiredOrSpecifierImplementation::addSource(const nQBLYX100::tGUID& device, const std::string& terminal,
                                                uint32_t memberKind, tStatus2& status)
{
    addMember(tEnd::source, device, terminal, memberKind, status);
}

void tWiredOrSpecifierImplementation::addDestination(const std::u16string& terminal, uint32_t memberKind,
                                                     tStatus2& status)
{
    addMember(tEnd::destination, terminal, memberKind, status);
}

void tWiredOrSpecifierImplementation::addDestination(const nQBLYX100::tGUID& device, const std::string& terminal,
                                                     uint32_t memberKind, tStatus2& status)
{
    addMember(tEnd::destination, device, terminal, memberKind, status);
}

void tWiredOrSpecifierImplementation::addMember(tEnd end, const std::u16string& terminal, uint32_t memberKind,
                                                tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    nQBLYX100::tGUID device;
    std::string local;
    // Resolution happens now, not at compile, against the default device of this moment. If it
    // fails, device and local are not used: the overload called next sees the error in status and
    // returns before adding anything.
    guarded(status, [&] { utilities_->resolveTerminal(terminal, defaultDevice_, device, local, status); });
    addMember(end, device, local, memberKind, status);
}

void tWiredOrSpecifierImplementation::addMember(tEnd end, const nQBLYX100::tGUID& device, const std::string& terminal,
                                                uint32_t memberKind, tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    const bool local = !attachment_.isRemote();
    // Only devices of this host are held and checked. For a remote manager the member is stored as
    // given, and its terminal is looked up when compiling.
    if (local)
        holdLocalDevice(end, device, status);
    if (status.isError())
        return;
    guarded(status, [&] {
        const tWiredOrMember member{device, terminal, memberKind};
        if (end == tEnd::source)
            settings_.addSource(member, status);
        else
            settings_.addDestination(member, status);
    });
    if (local)
        settings_.fields().deviceTopographies.addDevice(device, status);
    if (!status.isError())
        changed_ = 1;
}

// Takes a reference to the device in the list of its own end, then refuses compact chassis
// devices. The error set here makes addMember return before the member reaches the settings.
void tWiredOrSpecifierImplementation::holdLocalDevice(tEnd end, const nQBLYX100::tGUID& device, tStatus2& status)
{
    auto& references = end == tEnd::source ? sourceReferences_ : destinationReferences_;
    // The slot is made first, under guarded because the vector may have to allocate; setDevice
    // runs only once there is a place for the reference to live.
    guarded(status, [&] { references.emplace_back(); });
    if (status.isError())
        return;
    references.back().setDevice(device, status);
    if (!status.isError() && nQBSKW230::deviceIsCompactChassis(device, status))
        setError(status, nQBSKW230::kStatusSourceNotFound);
}

void tWiredOrSpecifierImplementation::clearSources(tStatus2& status)
{
    if (!refusesUnbound(status))
        settings_.clearSources(status);
}

void tWiredOrSpecifierImplementation::clearDestinations(tStatus2& status)
{
    if (!refusesUnbound(status))
        settings_.clearDestinations(status);
}

void tWiredOrSpecifierImplementation::setWiredOrMode(nQBSKW210::tWiredOrMode mode, tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    // The setter leaves the settings alone when status holds an error, so changed_ is raised only
    // for a mode that was really stored.
    settings_.setWiredOrMode(mode, status);
    if (!status.isError())
        changed_ = 1;
}

// Attributes.

void tWiredOrSpecifierImplementation::setAttributes(uint32_t mode, int32_t attributeID, int32_t polarityAttributeID,
                                                    tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    // All six attach and detach operations end here with a full set of three values, passing the
    // current value for whatever they do not change. Attaching 7 to polarity on fresh settings
    // stores -1 and 7; attaching 5 to the source afterwards stores 5 and 7.
    settings_.setAttributes(mode, attributeID, polarityAttributeID, status);
    if (!status.isError())
        changed_ = 1;
}

void tWiredOrSpecifierImplementation::attachAttributeToPolarity(int32_t attributeID, tStatus2& status)
{
    // The wired-OR form has no polarity-only placement: alone, a polarity attribute gives mode 1, which carries no
    // attribute ID.
    setAttributes(polarityAttributeMode(settings_, kAttributeModeNone), settings_.attributeID(), attributeID, status);
}

void tWiredOrSpecifierImplementation::attachAttributeToSource(int32_t attributeID, tStatus2& status)
{
    setAttributes(sourceAttributeMode(settings_), attributeID, settings_.polarityAttributeID(), status);
}

void tWiredOrSpecifierImplementation::attachAttributeToDestination(int32_t attributeID, tStatus2& status)
{
    // Source and destination share the one attribute ID. After 5 was attached to the source,
    // attaching 6 to the destination leaves 6 as the only ID, now with the destination's
    // placement.
    setAttributes(destinationAttributeMode(settings_), attributeID, settings_.polarityAttributeID(), status);
}

// A detach keeps the placement that the matching attach gives; the ID of -1 says that there is no such attribute.

void tWiredOrSpecifierImplementation::detachAttributeFromPolarity(tStatus2& status)
{
    setAttributes(polarityAttributeMode(settings_, kAttributeModeNone), settings_.attributeID(), kNoAttribute, status);
}

void tWiredOrSpecifierImplementation::detachAttributeFromSource(tStatus2& status)
{
    setAttributes(sourceAttributeMode(settings_), kNoAttribute, settings_.polarityAttributeID(), status);
}

void tWiredOrSpecifierImplementation::detachAttributeFromDestination(tStatus2& status)
{
    setAttributes(destinationAttributeMode(settings_), kNoAttribute, settings_.polarityAttributeID(), status);
}

// Compiling.

void tWiredOrSpecifierImplementation::compile(tStatus2& status)
{
    if (refusesUnbound(status))
        return;
    // The descriptive data has to be in the settings before they are committed. One test of status
    // after both calls is enough, since checkMembers returns at once when the copying failed.
    attachment_.copyDescriptiveData(settings_, status);
    checkMembers(status);
    if (status.isError())
        return;
    // A remote manager's runtime has no coordinator of this host to hand the wired-OR to.
    // A committed primitive that did not change is not sent again. A remote manager's runtime has no coordinator of
    // this host to hand the wired-OR to.
    if (!attachment_.isCommitted() || changed_ != 0)
        attachment_.commitOrUpdate(settings_, {kLocalWiredOrSupervisor, kRedirectWiredOrSupervisor},
                                   !attachment_.isRemote() && isWiredOrRedirectable(settings_, status), status);
    // Cleared only after success, so a compile that failed with changes pending tries again the
    // next time.
    if (!status.isError())
        changed_ = 0;
}

// Looks up every member in the terminal map of its own device, sources before destinations, and
// stops at the first error. With 2 sources and 1 destination, an unknown second source is reported
// and the destination is never looked at.
void tWiredOrSpecifierImplementation::checkMembers(tStatus2& status)
{
    if (status.isError())
        return;
    // Dereferenced without a test because compile, the caller, has already passed refusesUnbound.
    // Host and remote flag are fetched once here and serve all members.
    iPrimitiveSettingsManager& manager = *attachment_.manager();
    const std::string host = narrowedHostOf(manager, status);
    const uint32_t remote = manager.isRemote(status);
    const auto check = [&](tEnd end, const tWiredOrMember& member) {
        nQBSKW230::tTerminalMap map;
        map.loadForDevice(member.device, remote, host, status);
        // Starting from the unresolved value means that id never holds an indeterminate value,
        // whatever the lookup does.
        nQBSKW230::tTerminalIdentifier id = nQBSKW230::kUnresolvedTerminal;
        map.getTerminalIdentifier(member.localName, id, status);
        // Only a lookup that went well but found no terminal is an unknown member. If loading the
        // map failed, that error stays as it is and is not replaced by a terminal error.
        if (!status.isError() && nQBSKW230::isUnresolvedTerminal(id))
            reportUnknownMember(end, member, remote, host, status);
    };
    guarded(status, [&] {
        for (const tWiredOrMember& source : settings_.sources()) {
            if (!status.isError())
                check(tEnd::source, source);
        }
        for (const tWiredOrMember& destination : settings_.destinations()) {
            if (!status.isError())
                check(tEnd::destination, destination);
        }
    });
}

void tWiredOrSpecifierImplementation::reportUnknownMember(tEnd end, const tWiredOrMember& member, uint32_t remote,
                                                          const std::string& host, tStatus2& status) const
{
    const bool ofSource = end == tEnd::source;
    // The description names the member and the first member of the other end, as a route's two ends; an end without
    // members is left out.
    const auto& others = ofSource ? settings_.destinations() : settings_.sources();
    // The test for empty is needed because front on an empty vector is undefined. The default
    // member merely fills the arguments; ends tells the describer not to use it.
    const tWiredOrMember other = others.empty() ? tWiredOrMember{} : others.front();
    const tWiredOrMember& source = ofSource ? member : other;
    const tWiredOrMember& destination = ofSource ? other : member;
    using tEnds = nQBSKW230::tRouteErrorDescriber::tEnds;
    // An unknown source with no destinations gives sourceOnly, an unknown destination with no
    // sources gives destinationOnly, and in all other cases both ends are named.
    const tEnds ends = !others.empty() ? tEnds::both : ofSource ? tEnds::sourceOnly : tEnds::destinationOnly;
    // The general code is only a starting value: refineTerminalErrorCode receives it together with
    // the device, the name and a flag that is 1 for a source, and may put a more exact one in its
    // place.
    int32_t code = kStatusTerminalNotResolved;
    nQBSKW230::tRouteErrorDescriber::refineTerminalErrorCode(code, remote, host, member.device, member.localName,
                                                             ofSource ? 1 : 0, status);
    // The error is built up in its own status, because the describer uses the caller's status for
    // its own failures. The merge at the end is what makes compile fail.
    tStatus2 error;
    setError(error, code);
    nQBSKW230::tRouteErrorDescriber::describeTerminalError(
        error, settings_.attributeMode(), source.device, source.localName, destination.device, destination.localName,
        settings_.attributeID(), settings_.polarityAttributeID(), ends, status);
    status.merge(error);
}

void tWiredOrSpecifierImplementation::release(tStatus2& status)
{
    // Members, modes and attributes are not cleared here, so the same request can be compiled
    // again.
    attachment_.uncommit(settings_, status);
}

// Control operations.

uint32_t tWiredOrSpecifierImplementation::expectsCommitControlOperation(const tStatus2& status) const
{
    // The answer is 1 only between a successful commit and its release; an error in status gives 0
    // and is not altered.
    return !status.isError() && attachment_.isCommitted() ? 1 : 0;
}

nQBTEV100::tControlOperation tWiredOrSpecifierImplementation::getCommitControlOperation(tStatus2& status) const
{
    return controlOperation(nQBTEV100::kControlCommit, status);
}

nQBTEV100::tControlOperation tWiredOrSpecifierImplementation::getUncommitControlOperation(tStatus2& status) const
{
    return controlOperation(nQBTEV100::kControlUncommit, status);
}

nQBTEV100::tControlOperation tWiredOrSpecifierImplementation::controlOperation(uint32_t kind, tStatus2& status) const
{
    if (refusesUnbound(status))
        return {};
    // The operation names the primitive by its runtime ID, which is why the settings are asked
    // rather than the attachment. If the ID cannot be had, a default operation is returned and the
    // error is in status.
    const uint32_t id = settings_.getRuntimePrimitiveID(status);
    return status.isError() ? nQBTEV100::tControlOperation() : nQBTEV100::tControlOperation{id, kind};
}

} // namespace nQBSKW220
