// The route redirect supervisor: calculation with trigger-bus attempts, reservation, kept tickets and release.

#include "source/zuna-interop/redirect/tZunaRedirectPrimitiveSupervisor.h"

#include "platform/vos/text.h"
#include "qbskw/skwFacade.h"
#include "source/common/status/tStatusAdapters.h"
#include "source/common/text/caseFold.h"
#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "source/terminalUtilities/terminalURIs.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "source/zuna-interop/redirect/featureToggles.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace nQBSKW230 {
namespace {

using nQBSKW220::tRoutePrimitiveSettings;

const tClassRegistration<tZunaRedirectPrimitiveSupervisor> routeSupervisorClass;

constexpr uint32_t kPlainSignal = 0;
constexpr uint32_t kInvertedSignal = 2;
constexpr uint32_t kPxiTriggerBusBit = 0x01;
constexpr uint32_t kInterBoardTriggerBusBit = 0x40;
constexpr uint32_t kCoordinatorOnlyMask = kPxiTriggerBusBit | kInterBoardTriggerBusBit;

/// No trigger-bus preference: the coordinator chooses.
const std::string kNoPreference;

/// Asked only of terminals that are no coordinator terminals: for those the empty identifier names none.
bool isUnusable(const tGUID& device, const tTerminalIdentifier& terminal)
{
    return device.isNull() || isEmptyTerminal(terminal, 0) || isUnresolvedTerminal(terminal);
}

bool sameWide(const std::u16string& a, const std::u16string& b)
{
    return caseFoldCompare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) == 0;
}

} // namespace

// Orders the keys by source, destination, modifiers and oversampling, in that order; two keys of
// which neither is less share one cache entry. Names compare without regard to case, so
// "/Dev1/PFI0" and "/dev1/pfi0" are one terminal here, and with equal names modifiers 0 sort
// before 2. A new setting that changes the calculated route has to join this comparison or
// differsFromCopy, or a ticket would be reused for a route it does not fit.
bool tZunaRedirectPrimitiveSupervisor::tTicketKeyLess::operator()(const tTicketKey& a, const tTicketKey& b) const
{
    if (const int32_t source = compareNamesCaseInsensitive(a.source, b.source))
        return source < 0;
    if (const int32_t destination = compareNamesCaseInsensitive(a.destination, b.destination))
        return destination < 0;
    return std::tie(a.modifiers, a.oversampled) < std::tie(b.modifiers, b.oversampled);
}

tZunaRedirectPrimitiveSupervisor::tZunaRedirectPrimitiveSupervisor() = default;

// Runs before the base's destructor, which gives the session back, so the kept tickets are
// destroyed while the session still holds. Tickets whose destroy fails here land in the
// undestroyed list, which the base's destructor tries once more.
tZunaRedirectPrimitiveSupervisor::~tZunaRedirectPrimitiveSupervisor()
{
    if (cacheRouteTickets_) {
        tStatus2 dropped;
        flushTicketCache(dropped);
    }
}

void tZunaRedirectPrimitiveSupervisor::initialize(const nQBTEV100::iPrimitiveSettings* settings, tObject* runtime,
                                                  tStatus2& status)
{
    if (!status.isError()) {
        attachToRuntime(runtime, status);
        setSettings(settings, status);
    }
    // The toggles are read whatever the status says, so the caching flag and the target state are
    // set even when attaching failed.
    tCoordinatorStatus record;
    tRedirectToggles toggles;
    readRedirectToggles(toggles, record);
    cacheRouteTickets_ = toggles.cacheRouteTickets;
    calculationTargetState_ = toggles.calculationTargetState;
    mergeCoordinatorStatus(record, status);
    // The resetter gets the session only without an error, because api_ and session_ come from
    // attachToRuntime.
    if (!status.isError())
        resetter_.attach(api_, session_);
    setSettings(settings, status);
}

// Compares the settings that shape a calculated route apart from its terminals, which the ticket
// key tells apart. A new owner name, for instance, leaves the key as it was, yet the kept ticket
// was calculated with the old name, so it may not be reused.
bool tZunaRedirectPrimitiveSupervisor::differsFromCopy(const tRoutePrimitiveSettings& settings) const
{
    const auto& mine = settings_.fields();
    const auto& theirs = settings.fields();
    return mine.signalModifiers != theirs.signalModifiers ||
           vosStriCmp(mine.preferredTriggerGroupName, theirs.preferredTriggerGroupName) != 0 ||
           vosStriCmp(mine.passthroughTerminalGroupName, theirs.passthroughTerminalGroupName) != 0 ||
           mine.bounceOffPreferredTriggerGroup != theirs.bounceOffPreferredTriggerGroup ||
           !sameWide(mine.descriptiveName, theirs.descriptiveName);
}

void tZunaRedirectPrimitiveSupervisor::setSettings(const nQBTEV100::iPrimitiveSettings* settings, tStatus2& status)
{
    if (status.isError())
        return;
    const auto* route = classCast<tRoutePrimitiveSettings>(settings);
    if (!route) {
        setError(status, kStatusWrongClass);
        return;
    }
    // The comparison has to come before the assign, which overwrites the old values it needs.
    if (cacheRouteTickets_ && differsFromCopy(*route))
        flushTicketCache(status);
    settings_.assign(*route, status);
    // The resetter is given the supervisor's own copy, not the caller's object, because the copy
    // lives as long as the resetter does.
    if (!status.isError())
        resetter_.settingsChanged(settings_);
}

bool tZunaRedirectPrimitiveSupervisor::sourceIsUnresolved() const
{
    const auto& fields = settings_.fields();
    return fields.sourceCoordinatorFlag == 0 && isUnusable(fields.sourceDevice, fields.sourceTerminal);
}

void tZunaRedirectPrimitiveSupervisor::applyHFRule(const tGUID& device, tEnd& end, tStatus2& status)
{
    if (applyCompactChassisHFRule(device, end.name, status))
        end.oversampled = true;
}

void tZunaRedirectPrimitiveSupervisor::nameSource(tEnd& source, tStatus2& status)
{
    auto& fields = settings_.fields();
    if (fields.sourceURI.empty())
        buildFullTerminalName(fields.sourceDevice, fields.sourceTerminal, fields.sourceURI, status);
    guarded(status, [&] { source.name = fields.sourceURI; });
    if (fields.sourceCoordinatorFlag == 0)
        applyHFRule(fields.sourceDevice, source, status);
}

bool tZunaRedirectPrimitiveSupervisor::nameDestination(uint32_t index, tEnd& destination, tStatus2& status)
{
    const auto& fields = settings_.fields();
    const bool coordinatorOnly = fields.destinationCoordinatorFlags[index] != 0;
    // A skipped destination is no error: false is returned with the status untouched, and reserve
    // goes on to the next one. Naming failures are reported through the status instead, with true
    // returned.
    if (!coordinatorOnly && isUnusable(fields.destinationDevices[index], fields.destinationTerminals[index]))
        return false;
    const std::string& name = settings_.fields().getCachedDestinationName(index, status);
    guarded(status, [&] { destination.name = name; });
    if (!coordinatorOnly)
        applyHFRule(fields.destinationDevices[index], destination, status);
    return true;
}

// Gives the buses that could carry the route. A source with a device decides alone. For a
// coordinator-only source the masks of the destinations are joined, so 0x01 and 0x40 give 0x41,
// and one coordinator-only destination settles it with both bits at once. After an error the mask
// may be incomplete, so the caller has to check the status before using it.
uint32_t tZunaRedirectPrimitiveSupervisor::triggerBusMask(tStatus2& status) const
{
    const auto& fields = settings_.fields();
    nQBSKW220::iSKWFacade& facade = nQBSKW220::iSKWFacade::getSingleton();
    if (fields.sourceCoordinatorFlag == 0)
        return facade.getTriggerBusMask(fields.sourceDevice, status);
    uint32_t mask = 0;
    for (uint32_t index = 0; index < fields.destinationDevices.size() && !status.isError(); ++index) {
        if (fields.destinationCoordinatorFlags[index] != 0)
            return kCoordinatorOnlyMask;
        mask |= facade.getTriggerBusMask(fields.destinationDevices[index], status);
    }
    return mask;
}

// Lists the attempts in the order in which calculate makes them. With any group allowed, a mask of
// 0x41 gives PXI_Trig, VSYN and then no preference; a mask of 0x40 gives VSYN and no preference. A
// group name that matches neither case leaves just the no-preference attempt.
std::vector<std::string> tZunaRedirectPrimitiveSupervisor::triggerBusTypes(tStatus2& status) const
{
    std::vector<std::string> attempts;
    try {
        attempts.reserve(3);
    } catch (const std::bad_alloc&) {
        nQBVOS::setError(status.code(), kStatusMemoryFull);
    }
    if (status.isError())
        return {};
    const std::string& group = settings_.fields().preferredTriggerGroupName;
    return guarded(status, [&] {
        if (vosStriCmp(group, "SKWSTARx") == 0) {
            attempts.push_back("PXI_Star");
        } else if (vosStriCmp(group, nQBSKW220::kAnyTriggerGroup) == 0) {
            const uint32_t mask = triggerBusMask(status);
            if (status.isError())
                return std::vector<std::string>();
            if (mask & kPxiTriggerBusBit)
                attempts.push_back("PXI_Trig");
            if (mask & kInterBoardTriggerBusBit)
                attempts.push_back("VSYN");
        }
        // Last, because calculate stops at the first attempt that succeeds: the coordinator gets a
        // free choice only after the named buses have failed.
        attempts.push_back(kNoPreference);
        return std::move(attempts);
    });
}

void tZunaRedirectPrimitiveSupervisor::setOwnerName(tRouteAttributesHolder& holder, tStatus2& status)
{
    const std::u16string& owner = settings_.fields().descriptiveName;
    if (status.isError() || owner.empty())
        return;
    std::string name;
    wideToUtf8(owner.c_str(), name, status);
    const qbzunaapi_tRouteAttributes attributes = holder.get(status);
    if (status.isError())
        return;
    tCStatusForStatus2 record(status, kFromTarget);
    api_->RouteAttributes_setOwnerName(attributes, name.c_str(), coordinatorStatus(record.status));
}

// Fills the attributes for one calculation. Modifiers other than 0 and 2 are refused, so a value
// of 3 fails with kStatusInvalidArgument before any constraint is set. On return without an error
// the attributes exist, since setRouteGroupModifiers takes them from the holder, and calculate
// relies on that when it uses the bare handle.
void tZunaRedirectPrimitiveSupervisor::buildRouteAttributes(tRouteAttributesHolder& holder, tStatus2& status)
{
    const auto& fields = settings_.fields();
    setOwnerName(holder, status);
    setRouteGroupModifiers(holder, status);
    if (status.isError())
        return;
    if (fields.signalModifiers != kPlainSignal && fields.signalModifiers != kInvertedSignal) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    // Each step takes the attributes from the holder, and stops when they could not be had.
    const auto step = [&](auto&& call) {
        const qbzunaapi_tRouteAttributes attributes = holder.get(status);
        if (status.isError())
            return;
        tCoordinatorStatus record;
        call(attributes, record.forCoordinator());
        mergeCoordinatorStatus(record, status);
    };
    if (fields.signalModifiers == kInvertedSignal) {
        step([&](qbzunaapi_tRouteAttributes attributes, qbzunaapi_tStatus* record) {
            api_->RouteConstraints_setBoolConstraint(api_->RouteAttributes_getConstraints(attributes),
                                                     "inversionNeeded", true, record);
        });
    }
    if (!fields.passthroughTerminalGroupName.empty()) {
        step([&](qbzunaapi_tRouteAttributes attributes, qbzunaapi_tStatus* record) {
            api_->RouteConstraints_setStringConstraint(api_->RouteAttributes_getDestinationConstraints(attributes),
                                                       "passthroughGroup", fields.passthroughTerminalGroupName.c_str(),
                                                       record);
        });
    }
    if (fields.bounceOffPreferredTriggerGroup != 0) {
        step([&](qbzunaapi_tRouteAttributes attributes, qbzunaapi_tStatus* record) {
            api_->RouteAttributes_setForceMultiDeviceRoute(attributes, true, record);
        });
    }
}

// Does nothing under an error, not even erase the entry, so a caller that needs the entry gone has
// to pass a status without one. Once the entry is erased, the caller's iterator is no longer
// valid.
void tZunaRedirectPrimitiveSupervisor::destroyKeptTicket(tTicketCache::iterator entry, tStatus2& status)
{
    if (status.isError())
        return;
    if (const uint32_t ticket = std::exchange(entry->second, 0)) {
        // A ticket handed back is no route of this supervisor's any more: it must not be programmed or released through
        // the list either. One whose destroy failed is destroyed again at the next release.
        std::erase(tickets_, ticket);
        if (!destroyTicket(*api_, session_, ticket, &status))
            keepUndestroyed(ticket);
    }
    ticketCache_.erase(entry);
}

void tZunaRedirectPrimitiveSupervisor::flushTicketCache(tStatus2& status)
{
    if (status.isError())
        return;
    while (!ticketCache_.empty()) {
        // Each ticket gets a status of its own: with a shared one, the first failed destroy would
        // make destroyKeptTicket return without erasing, and this loop would never end. The
        // failures are merged for the caller afterwards.
        tStatus2 own;
        destroyKeptTicket(ticketCache_.begin(), own);
        status.merge(own);
    }
}

bool tZunaRedirectPrimitiveSupervisor::reuseKeptTicket(const tTicketKey& key, tStatus2& status)
{
    const auto kept = ticketCache_.find(key);
    if (kept == ticketCache_.end())
        return false;
    // A destination named twice is one route, served once per reserve.
    if (std::ranges::find(tickets_, kept->second) != tickets_.end())
        return true;
    // This record is not merged into the status: a refusal only means that the kept ticket is of
    // no use, and reserve then calculates a new one. A destroy that fails below does reach the
    // status and ends the reserve.
    tCoordinatorStatus record;
    api_->reserveRoute(session_, kept->second, record.forCoordinator());
    if (calculationTargetState_ == QBZUNAAPI_TARGET_PROGRAMMED)
        api_->programRoute(session_, kept->second, record.forCoordinator());
    if (!isError(record.code)) {
        tickets_.push_back(kept->second);
        return true;
    }
    destroyKeptTicket(kept, status);
    return false;
}

bool tZunaRedirectPrimitiveSupervisor::keepCalculated(const tTicketKey& key, uint32_t ticket, tStatus2& status)
{
    // With any other target state, calculate has already asked the coordinator to take the route
    // further, so only this one needs a separate reserve.
    if (calculationTargetState_ == QBZUNAAPI_TARGET_CALCULATED) {
        tCoordinatorStatus record;
        api_->reserveRoute(session_, ticket, record.forCoordinator());
        mergeCoordinatorStatus(record, status);
    }
    if (cacheRouteTickets_ && !status.isError()) {
        try {
            ticketCache_.insert_or_assign(key, ticket);
        } catch (const std::bad_alloc&) {
            nQBVOS::setError(status.code(), kStatusMemoryFull);
        }
    }
    if (status.isError()) {
        destroyTicketQuietly(*api_, session_, ticket);
        return false;
    }
    tickets_.push_back(ticket);
    return true;
}

// Tries the buses in turn until one route is calculated. A refused calculation is put aside in
// firstFailure and reported only if no attempt succeeds; a failure to build the attributes or to
// keep the ticket ends the attempts at once. With attempts PXI_Trig, VSYN and no preference, a
// refusal of the first and success of the second leaves no error in the status.
void tZunaRedirectPrimitiveSupervisor::calculate(const tTicketKey& key, const std::vector<std::string>& attempts,
                                                 tStatus2& status)
{
    tStatus2 firstFailure;
    for (const std::string& triggerBus : attempts) {
        // New attributes for each attempt, so the bus type set for a refused attempt does not
        // carry over into the next.
        tRouteAttributesHolder holder(api_);
        buildRouteAttributes(holder, status);
        if (status.isError())
            return;
        if (!triggerBus.empty()) {
            const qbzunaapi_tRouteModifiers modifiers = api_->RouteAttributes_getOptionalModifiers(holder.get(status));
            tCoordinatorStatus record;
            api_->RouteModifiers_setStringModifier(modifiers, "useTriggerBusType", triggerBus.c_str(),
                                                   record.forCoordinator());
            mergeCoordinatorStatus(record, status);
            if (status.isError())
                return;
        }
        tCoordinatorStatus record;
        if (key.oversampled) {
            api_->RouteModifiers_setBoolModifier(api_->RouteAttributes_getRequiredModifiers(holder.handle()),
                                                 "supportscVELOversampleClk", true, record.forCoordinator());
        }
        if (calculationTargetState_ != QBZUNAAPI_TARGET_CALCULATED)
            api_->RouteAttributes_setCalculationTargetState(holder.handle(), calculationTargetState_,
                                                            record.forCoordinator());
        const uint32_t ticket = api_->calculateRoute(session_, key.source.c_str(), key.destination.c_str(),
                                                     holder.handle(), record.forCoordinator());
        tStatus2 attempt;
        mergeCoordinatorStatus(record, attempt);
        if (attempt.isError()) {
            firstFailure.merge(attempt);
            continue;
        }
        status.merge(attempt);
        keepCalculated(key, ticket, status);
        return;
    }
    status.merge(firstFailure);
}

// Destroys more than this reserve made: with caching on, the tickets kept from earlier reserves go
// too. The flush gets a fresh status, because it would return at once under the error that led
// here, and that error is what the caller should see.
void tZunaRedirectPrimitiveSupervisor::undoReserve()
{
    if (cacheRouteTickets_) {
        tStatus2 dropped;
        flushTicketCache(dropped);
    } else {
        destroyAll(tickets_, nullptr);
    }
    tickets_.clear();
}

void tZunaRedirectPrimitiveSupervisor::reserve(tStatus2& status)
{
    // Comes before the check of the source, so dropped destinations are reset even when the new
    // settings have no resolved source.
    resetter_.resetDroppedTerminals(status);
    if (status.isError() || sourceIsUnresolved())
        return;
    if (!hasSession()) {
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    tEnd source;
    nameSource(source, status);
    const auto& fields = settings_.fields();
    const uint32_t count = fields.destinationDevices.size();
    // One destination adds at most one ticket, so with this room made, listing a ticket later
    // needs no memory and cannot lose a route that was already reserved.
    guarded(status, [&] { tickets_.reserve(tickets_.size() + count); });
    if (status.isError())
        return;
    const std::vector<std::string> attempts = triggerBusTypes(status);
    for (uint32_t index = 0; index < count && !status.isError(); ++index) {
        tEnd destination;
        if (!nameDestination(index, destination, status) || status.isError())
            continue;
        // Like the cache's own containers, a key that cannot be copied gives the bare code, without a place.
        tTicketKey key;
        nQBVOS::guarded(status.code(), [&] {
            key = {source.name, destination.name, fields.signalModifiers,
                   source.oversampled || destination.oversampled};
        });
        if (status.isError())
            break;
        if (cacheRouteTickets_ && reuseKeptTicket(key, status))
            continue;
        calculate(key, attempts, status);
    }
    if (status.isError()) {
        undoReserve();
        return;
    }
    // A route that the coordinator has already programmed must not wait for a commit: control
    // commits only in the reserved state, and release unprograms only in the programmed one.
    state_ = calculationTargetState_ == QBZUNAAPI_TARGET_PROGRAMMED ? kRedirectProgrammed : kRedirectReserved;
}

// Steps down through the states, each step leaving the state that the next one tests: a programmed
// route is unprogrammed, unreserved and dropped from the list, a reserved one skips the first
// step, and an idle one has only its undestroyed tickets tried again. The tickets stay in
// ticketCache_, where the next reserve finds them.
void tZunaRedirectPrimitiveSupervisor::release(tStatus2& status)
{
    if (!cacheRouteTickets_) {
        tZunaRedirectPrimitiveSupervisorBase::release(status);
        return;
    }
    const auto eachLastFirst = [&](void (tZunaLib::*call)(qbzunaapi_tSession, qbzunaapi_tTicket, qbzunaapi_tStatus*)
                                       const) {
        for (size_t index = tickets_.size(); index-- > 0;) {
            tCoordinatorStatus record;
            (api_->*call)(session_, tickets_[index], record.forCoordinator());
            mergeCoordinatorStatus(record, status);
        }
    };
    if (state_ == kRedirectProgrammed) {
        eachLastFirst(&tZunaLib::unprogramRoute);
        state_ = kRedirectReserved;
    }
    if (state_ == kRedirectReserved) {
        eachLastFirst(&tZunaLib::unreserveRoute);
        state_ = kRedirectReleasing;
    }
    if (state_ == kRedirectReleasing) {
        tickets_.clear();
        state_ = kRedirectIdle;
    }
    retryUndestroyed();
}

} // namespace nQBSKW230
