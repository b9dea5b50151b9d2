// The supervisor of a redirected wired-OR: every source is routed to every destination, each pair as one coordinator
// route marked as a member of a compatible wired-OR group, so that the group's routes may drive one destination
// together. Commit and release are the base's.

#pragma once

#include "source/wiredOrRouteExperts/tWiredOrPrimitiveSettings.h"
#include "source/zuna-interop/redirect/tZunaRedirectPrimitiveSupervisorBase.h"

namespace nQBSKW230 {

class tZunaRedirectWiredOrPrimitiveSupervisor final
    : public tDerives<tZunaRedirectWiredOrPrimitiveSupervisor, tZunaRedirectPrimitiveSupervisorBase>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::tZunaRedirectWiredOrPrimitiveSupervisor"};

    tZunaRedirectWiredOrPrimitiveSupervisor();
    ~tZunaRedirectWiredOrPrimitiveSupervisor() override;

    /// Takes a copy of wired-OR settings; anything else gives kStatusWrongClass. State and tickets stay.
    void setSettings(const nQBTEV100::iPrimitiveSettings* settings, tStatus2& status) override;

    /// Calculates and reserves the route of every (source, destination) pair, source by source, or none: after a
    /// failure every route made is destroyed. While routes are held, a second reserve does nothing.
    void reserve(tStatus2& status) override;

private:
    struct tMember
    {
        std::string uri;
        bool inverted = false;
    };

    void routePair(const tMember& source, const tMember& destination, tStatus2& status);
    void buildRouteAttributes(tRouteAttributesHolder& holder, tStatus2& status);
    void setOwnerName(tRouteAttributesHolder& holder, tStatus2& status);

    nQBSKW220::tWiredOrPrimitiveSettings settings_;
};

} // namespace nQBSKW230
