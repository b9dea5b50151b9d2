// The supervisor of a redirected route: for each destination it has the coordinator calculate a route from the source,
// trying the trigger buses that the route's preferred trigger group allows, reserves the routes, programs them at
// commit and hands them back at release. Unless a feature toggle says otherwise it keeps the tickets of released
// routes, under the route's terminals and modifiers, so that reserving the same route again needs no calculation.

#pragma once

#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "source/zuna-interop/redirect/tTerminalResetter.h"
#include "source/zuna-interop/redirect/tZunaRedirectPrimitiveSupervisorBase.h"

#include <map>
#include <string>
#include <vector>

namespace nQBSKW230 {

class tZunaRedirectPrimitiveSupervisor final
    : public tDerives<tZunaRedirectPrimitiveSupervisor, tZunaRedirectPrimitiveSupervisorBase>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::tZunaRedirectPrimitiveSupervisor"};

    tZunaRedirectPrimitiveSupervisor();
    /// Destroys the kept tickets, and gives the session back.
    ~tZunaRedirectPrimitiveSupervisor() override;

    /// As the base does, then reads the two feature toggles (also under an error status) and sets up the resetter.
    /// A toggle that cannot be read, or a target state above 2, fails it.
    void initialize(const nQBTEV100::iPrimitiveSettings* settings, tObject* runtime, tStatus2& status) override;

    /// Takes a copy of route settings; anything else gives kStatusWrongClass. While tickets are kept, settings that
    /// differ in what the tickets do not record (modifiers, trigger and passthrough groups, owner) flush them.
    void setSettings(const nQBTEV100::iPrimitiveSettings* settings, tStatus2& status) override;

    /// Resets dropped destinations, then makes a route to every resolved destination, or none: after a failure every
    /// route made or kept is destroyed. A route without a resolved source does nothing.
    void reserve(tStatus2& status) override;

    /// Keeping tickets, unprograms and unreserves the routes and keeps them; otherwise destroys them (the base's).
    /// Either way, tickets whose destroy failed before are destroyed again.
    void release(tStatus2& status) override;

    bool cachesRouteTickets() const { return cacheRouteTickets_; }
    uint32_t calculationTargetState() const { return calculationTargetState_; }
    size_t keptTicketCount() const { return ticketCache_.size(); }

private:
    /// What a kept ticket's route was calculated for: the names sent to the coordinator, the signal modifiers and
    /// whether the oversample clock was asked for.
    struct tTicketKey
    {
        std::string source;
        std::string destination;
        uint32_t modifiers = 0;
        bool oversampled = false;
    };

    struct tTicketKeyLess
    {
        bool operator()(const tTicketKey& a, const tTicketKey& b) const;
    };

    using tTicketCache = std::map<tTicketKey, uint32_t, tTicketKeyLess>;

    /// One end as it is sent to the coordinator.
    struct tEnd
    {
        std::string name;
        bool oversampled = false;
    };

    bool differsFromCopy(const nQBSKW220::tRoutePrimitiveSettings& settings) const;
    bool sourceIsUnresolved() const;
    void nameSource(tEnd& source, tStatus2& status);
    /// False when the destination is skipped.
    bool nameDestination(uint32_t index, tEnd& destination, tStatus2& status);
    void applyHFRule(const tGUID& device, tEnd& end, tStatus2& status);

    std::vector<std::string> triggerBusTypes(tStatus2& status) const;
    uint32_t triggerBusMask(tStatus2& status) const;

    /// Reserves a kept route again; false when there is none or the coordinator refuses it, which then destroys it.
    bool reuseKeptTicket(const tTicketKey& key, tStatus2& status);
    void calculate(const tTicketKey& key, const std::vector<std::string>& attempts, tStatus2& status);
    /// Whether the calculated route is now held, reserved and listed; on failure it is destroyed.
    bool keepCalculated(const tTicketKey& key, uint32_t ticket, tStatus2& status);
    void buildRouteAttributes(tRouteAttributesHolder& holder, tStatus2& status);
    void setOwnerName(tRouteAttributesHolder& holder, tStatus2& status);
    void undoReserve();

    void destroyKeptTicket(tTicketCache::iterator entry, tStatus2& status);
    void flushTicketCache(tStatus2& status);

    nQBSKW220::tRoutePrimitiveSettings settings_;
    tTerminalResetter resetter_;
    bool cacheRouteTickets_ = true;
    tTicketCache ticketCache_;
    uint32_t calculationTargetState_ = 1;
};

} // namespace nQBSKW230
