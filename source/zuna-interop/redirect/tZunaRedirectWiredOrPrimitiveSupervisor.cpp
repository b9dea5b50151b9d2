// The wired-OR redirect supervisor: the routes of every source to every destination, with the wired-OR's attributes.

#include "source/zuna-interop/redirect/tZunaRedirectWiredOrPrimitiveSupervisor.h"

#include "source/common/status/statusToCStatus.h"
#include "source/terminalUtilities/terminalURIs.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"

namespace nQBSKW230 {
namespace {

// Turns a wired-OR's settings into coordinator routes. setSettings keeps a copy of the settings;
// reserve needs that copy and the session that initialize obtained, and walks the sources and
// destinations. For each pair routePair builds fresh attributes, calculates and reserves the route
// and adds its ticket to tickets_, the list shared with the base, whose commit programs the
// tickets and whose release destroys them. One status runs through all the steps, and the first
// error ends the walk.
const tClassRegistration<tZunaRedirectWiredOrPrimitiveSupervisor> wiredOrSupervisorClass;

constexpr const char* kCompatibleWiredOr = "SKWCompatibleWiredOr";

/// A record that starts as the caller's status, so that an earlier failure makes the call do nothing and stays the one
/// reported; it goes back into the caller's status at scope end.
struct tLoadedRecord
{
    // Both members are initialised before this body runs, so the caller's status is copied into an
    // empty record.
    explicit tLoadedRecord(tStatus2& target) : target(target) { statusToCStatus(target, record); }
    // A copy would merge the same outcome and release the same JSON a second time.
    tLoadedRecord(const tLoadedRecord&) = delete;
    ~tLoadedRecord()
    {
        // The merge comes first, while the record still has its JSON.
        mergeCoordinatorStatus(record, target);
        releaseCStatusJson(&record);
    }

    qbzunaapi_tStatus* forCoordinator() { return coordinatorStatus(record); }

    // A reference, updated only at scope end: code that reads the caller's status while the record
    // lives does not yet see the coordinator's answer.
    tStatus2& target;
    tCStatus record = emptyCStatus();
};

} // namespace

tZunaRedirectWiredOrPrimitiveSupervisor::tZunaRedirectWiredOrPrimitiveSupervisor() = default;
tZunaRedirectWiredOrPrimitiveSupervisor::~tZunaRedirectWiredOrPrimitiveSupervisor() = default;

void tZunaRedirectWiredOrPrimitiveSupervisor::setSettings(const nQBTEV100::iPrimitiveSettings* settings,
                                                          tStatus2& status)
{
    if (status.isError())
        return;
    const auto* wiredOr = classCast<nQBSKW220::tWiredOrPrimitiveSettings>(settings);
    if (!wiredOr) {
        setError(status, kStatusWrongClass);
        return;
    }
    // The only line that changes settings_, so refused settings leave the earlier ones in place.
    settings_.assign(*wiredOr, status);
}

void tZunaRedirectWiredOrPrimitiveSupervisor::setOwnerName(tRouteAttributesHolder& holder, tStatus2& status)
{
    // With an empty name the route gets no owner name, and the attributes are not made here.
    const std::u16string& owner = settings_.fields().descriptiveName;
    if (status.isError() || owner.empty())
        return;
    std::string name;
    wideToUtf8(owner.c_str(), name, status);
    // Under a failed conversion get makes nothing and may return 0; the one check below covers
    // both the conversion and the making.
    const qbzunaapi_tRouteAttributes attributes = holder.get(status);
    if (status.isError())
        return;
    tLoadedRecord record(status);
    api_->RouteAttributes_setOwnerName(attributes, name.c_str(), record.forCoordinator());
}

void tZunaRedirectWiredOrPrimitiveSupervisor::buildRouteAttributes(tRouteAttributesHolder& holder, tStatus2& status)
{
    if (status.isError())
        return;
    setOwnerName(holder, status);
    setRouteGroupModifiers(holder, status);
    const qbzunaapi_tRouteAttributes attributes = holder.get(status);
    if (status.isError())
        return;
    const qbzunaapi_tRouteModifiers modifiers = api_->RouteAttributes_getOptionalModifiers(attributes);
    // No check between the three: a failure travels on in the loaded record and stays the one reported.
    {
        // Each record has a scope of its own, so that its destructor writes into status before the
        // next record is loaded from it.
        tLoadedRecord record(status);
        api_->RouteModifiers_setStringModifier(modifiers, "wiredOrType", kCompatibleWiredOr, record.forCoordinator());
    }
    {
        tLoadedRecord record(status);
        api_->RouteModifiers_setStringModifier(modifiers, "wiredOrGroupName", settings_.fields().groupName.c_str(),
                                               record.forCoordinator());
    }
    {
        tLoadedRecord record(status);
        api_->RouteAttributes_setForceMultiDeviceRoute(attributes, true, record.forCoordinator());
    }
}

void tZunaRedirectWiredOrPrimitiveSupervisor::routePair(const tMember& source, const tMember& destination,
                                                        tStatus2& status)
{
    // Lives for one pair, so the attributes are destroyed on every way out and no constraint leaks
    // into the next pair.
    tRouteAttributesHolder holder(api_);
    buildRouteAttributes(holder, status);
    if (status.isError())
        return;
    // One record serves all the calls up to the merge, so a failed constraint call shows in status
    // only there.
    tCoordinatorStatus record;
    const qbzunaapi_tRouteAttributes attributes = holder.handle();
    if (source.inverted)
        api_->RouteConstraints_setBoolConstraint(api_->RouteAttributes_getSourceConstraints(attributes),
                                                 "inversionNeeded", true, record.forCoordinator());
    if (destination.inverted)
        api_->RouteConstraints_setBoolConstraint(api_->RouteAttributes_getDestinationConstraints(attributes),
                                                 "inversionNeeded", true, record.forCoordinator());
    const uint32_t ticket = api_->calculateRoute(session_, source.uri.c_str(), destination.uri.c_str(), attributes,
                                                 record.forCoordinator());
    api_->reserveRoute(session_, ticket, record.forCoordinator());
    mergeCoordinatorStatus(record, status);
    // The ticket is not in tickets_ yet, so the destroyAll in reserve would miss it; it has to be
    // destroyed here.
    if (status.isError())
        destroyTicketQuietly(*api_, session_, ticket);
    else
        tickets_.push_back(ticket);
}

void tZunaRedirectWiredOrPrimitiveSupervisor::reserve(tStatus2& status)
{
    // A wired-OR that holds its routes already holds all of them.
    if (status.isError() || !tickets_.empty())
        return;
    if (!hasSession()) {
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    const auto& fields = settings_.fields();
    // Room for every ticket is taken before the first route is made: 3 sources and 2 destinations
    // give 6. The push_back in routePair then need not allocate, so it cannot throw between
    // reserving a route and keeping its ticket.
    guarded(status, [&] { tickets_.reserve(fields.sources.size() * fields.destinations.size()); });
    for (const nQBSKW220::tWiredOrMember& sourceMember : fields.sources) {
        if (status.isError())
            break;
        tMember source;
        getWiredOrMemberURI(sourceMember.device, sourceMember.localName, static_cast<int32_t>(sourceMember.memberKind),
                            source.uri, source.inverted, status);
        for (const nQBSKW220::tWiredOrMember& destinationMember : fields.destinations) {
            if (status.isError())
                break;
            tMember destination;
            getWiredOrMemberURI(destinationMember.device, destinationMember.localName,
                                static_cast<int32_t>(destinationMember.memberKind), destination.uri,
                                destination.inverted, status);
            if (!status.isError())
                routePair(source, destination, status);
        }
    }
    // With no sources or no destinations the loops make no route, and the state still becomes
    // kRedirectReserved.
    if (!status.isError()) {
        state_ = kRedirectReserved;
        return;
    }
    // No status is passed, so the clean-up cannot alter the failure being reported. state_ is left
    // as it was, and tickets whose destroy fails move to undestroyed_.
    destroyAll(tickets_, nullptr);
}

} // namespace nQBSKW230
