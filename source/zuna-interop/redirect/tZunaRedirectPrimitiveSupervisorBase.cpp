// The redirect supervisors' shared session, commit, release and route-group modifiers.

#include "source/zuna-interop/redirect/tZunaRedirectPrimitiveSupervisorBase.h"

#include "platform/runtime/iRuntimeFacade2.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "source/zuna-interop/redirect/tZunaSocketFactory.h"

#include <algorithm>
#include <string>

namespace nQBSKW230 {
namespace {

/// "qbskw_" and a GUID's text, with room to spare.
constexpr size_t kGroupTextRoom = 45;
constexpr std::string_view kGroupPrefix = "qbskw_";

} // namespace

void answerSupervisorKind(nQBTEV100::tDelegatingControlParameterBlock* reply, tStatus2& status)
{
    if (reply && !status.isError())
        reply->writeU8(kRedirectSupervisorKind, status.code());
}

// Programs the tickets in order, all or none. When the third of three fails, the second and then
// the first are unprogrammed again, and the record keeps that failure because the rollback writes
// to one of its own.
bool programWithRollback(const tZunaLib& api, uint64_t session, const std::vector<uint32_t>& tickets, tCStatus& record)
{
    for (size_t programmed = 0; programmed < tickets.size(); ++programmed) {
        api.programRoute(session, tickets[programmed], coordinatorStatus(record));
        if (!isError(record.code))
            continue;
        tCoordinatorStatus rollback;
        for (size_t earlier = programmed; earlier-- > 0;)
            api.unprogramRoute(session, tickets[earlier], rollback.forCoordinator());
        return false;
    }
    return true;
}

// The result says whether the ticket is done with: 0, a route that the coordinator does not know
// and a destroy with mere warnings all count as destroyed, while false lets the caller keep the
// ticket for another try. Without a status the outcome is told by the result alone.
bool destroyTicket(const tZunaLib& api, uint64_t session, uint32_t ticket, tStatus2* status)
{
    if (ticket == 0)
        return true;
    tCoordinatorStatus record;
    api.destroyRoute(session, ticket, record.forCoordinator());
    // A route that the coordinator no longer holds is as good as destroyed; its warnings are passed on.
    if (record.code == QBZUNAAPI_STATUS_ROUTE_NOT_FOUND)
        return true;
    if (status)
        mergeCoordinatorStatus(record, *status);
    return !isError(record.code);
}

void destroyTicketQuietly(const tZunaLib& api, uint64_t session, uint32_t ticket)
{
    destroyTicket(api, session, ticket, nullptr);
}

// Empties the caller's list and adds the tickets that could not be destroyed to the other, in
// their original order. With tickets 1, 2, 3, 4 taken last first, where 4 and 2 fail, the failures
// gather as 4, 2 and are reversed to 2, 4.
void destroyTickets(const tZunaLib& api, uint64_t session, std::vector<uint32_t>& tickets,
                    std::vector<uint32_t>& undestroyed, tStatus2* status, tTicketOrder order)
{
    std::vector<uint32_t> handedBack;
    handedBack.swap(tickets);
    if (order == tTicketOrder::kLastFirst)
        std::ranges::reverse(handedBack);
    size_t failed = 0;
    for (const uint32_t ticket : handedBack) {
        // Failures are written over the front of the list being read; failed never passes the
        // reading position, so no unread ticket is lost.
        if (!destroyTicket(api, session, ticket, status))
            handedBack[failed++] = ticket;
    }
    handedBack.resize(failed);
    if (order == tTicketOrder::kLastFirst)
        std::ranges::reverse(handedBack);
    // Without the memory to keep them, the tickets are lost, as they were before they were kept.
    nQBVOS::catchMemoryFull([&] { undestroyed.insert(undestroyed.end(), handedBack.begin(), handedBack.end()); },
                            [] {});
}

uint64_t runtimeKeyOf(const tObject* runtime)
{
    return reinterpret_cast<uintptr_t>(runtime);
}

tRouteAttributesHolder::~tRouteAttributesHolder()
{
    if (created_)
        api_->RouteAttributes_destroy(handle_);
}

// Creates the attributes at the first call and gives the same handle afterwards. Under an error
// the handle may belong to no attributes, so the caller has to check the status before using it.
qbzunaapi_tRouteAttributes tRouteAttributesHolder::get(tStatus2& status)
{
    if (created_ || status.isError())
        return handle_;
    tCoordinatorStatus record;
    handle_ = api_->RouteAttributes_new(record.forCoordinator());
    created_ = !isError(record.code);
    mergeCoordinatorStatus(record, status);
    return handle_;
}

tZunaRedirectPrimitiveSupervisorBase::~tZunaRedirectPrimitiveSupervisorBase()
{
    if (!hasSession())
        return;
    // Needs the session, so it comes before the release.
    retryUndestroyed();
    tZunaSocketFactory::release(runtimeKeyOf(runtime_));
}

void tZunaRedirectPrimitiveSupervisorBase::destroyAll(std::vector<uint32_t>& tickets, tStatus2* status)
{
    if (hasSession())
        destroyTickets(*api_, session_, tickets, undestroyed_, status);
    tickets.clear();
}

void tZunaRedirectPrimitiveSupervisorBase::keepUndestroyed(uint32_t ticket)
{
    nQBVOS::catchMemoryFull([&] { undestroyed_.push_back(ticket); }, [] {});
}

void tZunaRedirectPrimitiveSupervisorBase::retryUndestroyed()
{
    std::vector<uint32_t> earlier;
    // The list is swapped out first: destroyAll clears the list it is given after adding the
    // failures to undestroyed_, so handing it undestroyed_ itself would lose them.
    earlier.swap(undestroyed_);
    destroyAll(earlier, nullptr);
}

void tZunaRedirectPrimitiveSupervisorBase::attachToRuntime(tObject* runtime, tStatus2& status)
{
    if (status.isError())
        return;
    runtime_ = runtime;
    tZunaSocketFactory::acquire(runtimeKeyOf(runtime), session_, api_, status);
}

void tZunaRedirectPrimitiveSupervisorBase::initialize(const nQBTEV100::iPrimitiveSettings* settings, tObject* runtime,
                                                      tStatus2& status)
{
    if (status.isError())
        return;
    attachToRuntime(runtime, status);
    setSettings(settings, status);
}

void tZunaRedirectPrimitiveSupervisorBase::release(tStatus2& status)
{
    std::vector<uint32_t> earlier;
    // Set aside before the current tickets are destroyed, so that a ticket failing now is not
    // tried twice in one release. Starting with 5 left over and tickets 7 and 8, of which 8 fails,
    // 5 is retried here and 8 waits for a later retry.
    earlier.swap(undestroyed_);
    destroyAll(tickets_, &status);
    destroyAll(earlier, nullptr);
    state_ = kRedirectIdle;
}

void tZunaRedirectPrimitiveSupervisorBase::control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock*,
                                                   nQBTEV100::tDelegatingControlParameterBlock* reply, tStatus2& status)
{
    if (status.isError())
        return;
    if (opcode == nQBTEV100::kControlCommit && state_ == kRedirectReserved)
        commit(status);
    else if (opcode == kControlSupervisorKind)
        answerSupervisorKind(reply, status);
}

void tZunaRedirectPrimitiveSupervisorBase::commit(tStatus2& status)
{
    tCoordinatorStatus record;
    // With no tickets there is nothing to program and the commit succeeds. After a failed
    // programming the state stays reserved, which matches the rollback and lets control accept
    // another commit.
    if (tickets_.empty() || (hasSession() && programWithRollback(*api_, session_, tickets_, record)))
        state_ = kRedirectProgrammed;
    mergeCoordinatorStatus(record, status);
}

void tZunaRedirectPrimitiveSupervisorBase::setRouteGroupModifiers(tRouteAttributesHolder& holder, tStatus2& status)
{
    if (status.isError())
        return;
    std::string group;
    std::string runtimeText;
    guarded(status, [&] { group.reserve(kGroupTextRoom); });
    if (status.isError())
        return;
    const auto* facade = classCast<nQBTEV120::iRuntimeFacade2>(runtime_);
    if (!facade) {
        setError(status, kStatusSoftwareFault);
        return;
    }
    const tGUID runtimeGUID = facade->getRuntimeGUID(status);
    guarded(status, [&] {
        runtimeText = runtimeGUID.toString();
        group.append(kGroupPrefix).append(runtimeText);
    });
    const qbzunaapi_tRouteAttributes attributes = holder.get(status);
    if (status.isError())
        return;
    const qbzunaapi_tRouteModifiers modifiers = api_->RouteAttributes_getOptionalModifiers(attributes);
    // This record is never merged: a route whose group modifiers could not be set is still
    // calculated, and the status says nothing about it.
    tCoordinatorStatus dropped;
    api_->RouteModifiers_setStringModifier(modifiers, "qbzuna_routeGroupID", group.c_str(), dropped.forCoordinator());
    api_->RouteModifiers_setStringModifier(modifiers, "qbskw_runtime_guid", runtimeText.c_str(),
                                           dropped.forCoordinator());
}

} // namespace nQBSKW230
