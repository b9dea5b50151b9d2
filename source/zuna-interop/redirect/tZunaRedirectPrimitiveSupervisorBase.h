// What the redirect supervisors have in common. A redirect supervisor is the supervisor that a runtime makes, by class
// name, for a request that a specifier handed to the routing coordinator; it carries the request out through the
// coordinator's function library. The route and wired-OR supervisors derive from the base here, which holds the
// runtime's coordinator session and the tickets of the routes made, and commits and releases them; the terminal
// operation's supervisor uses the free helpers.

#pragma once

#include "platform/runtime/iPrimitiveSupervisor.h"
#include "platform/runtime/tControlOperation.h"
#include "simulator/coordinator/qbzunaapi.h"
#include "source/common/status/tCStatus.h"
#include "source/common/vocabulary.h"

#include <cstdint>
#include <vector>

namespace qbzunaapi::dynlib {
class ZunaLibInterface;
}

namespace nQBSKW230 {

using tZunaLib = qbzunaapi::dynlib::ZunaLibInterface;

// The states of a redirect supervisor.
/// No coordinator route is held.
inline constexpr uint32_t kRedirectIdle = 0;
/// Passed through while a route supervisor that keeps its tickets releases.
inline constexpr uint32_t kRedirectReleasing = 100;
/// The routes are calculated and reserved.
inline constexpr uint32_t kRedirectReserved = 200;
/// The routes are programmed.
inline constexpr uint32_t kRedirectProgrammed = 300;

/// The control operation that asks a supervisor what kind it is, and what a redirect supervisor answers.
inline constexpr uint32_t kControlSupervisorKind = 0x101;
inline constexpr uint8_t kRedirectSupervisorKind = 3;

/// Answers kControlSupervisorKind into the reply block, which may be missing.
void answerSupervisorKind(nQBTEV100::tDelegatingControlParameterBlock* reply, tStatus2& status);

/// Programs the tickets in order and stops at the first that fails; the ones before it are then unprogrammed again,
/// nearest first, on a record of their own that is dropped. The failure stays in `record`. Returns whether every
/// ticket was programmed.
bool programWithRollback(const tZunaLib& api, uint64_t session, const std::vector<uint32_t>& tickets, tCStatus& record);

/// The order in which a supervisor hands its tickets back.
enum class tTicketOrder
{
    kLastFirst,
    kFirstToLast
};

/// Destroys one ticket; ticket 0 names no route and is not sent. The coordinator's status is merged into `status`, or
/// dropped when there is none. False when the destroy failed, but not because the coordinator does not know the ticket
/// (which holds nothing then, and is no error): the route may still be held, programmed even, and nothing else would
/// free it while the session lives, so the caller keeps the ticket to destroy it again later.
bool destroyTicket(const tZunaLib& api, uint64_t session, uint32_t ticket, tStatus2* status);

/// destroyTicket for each ticket in that order, emptying the list. The tickets whose destroy failed go to
/// `undestroyed`, in the order in which they were made (`tickets` may be that list itself).
void destroyTickets(const tZunaLib& api, uint64_t session, std::vector<uint32_t>& tickets,
                    std::vector<uint32_t>& undestroyed, tStatus2* status,
                    tTicketOrder order = tTicketOrder::kLastFirst);

/// destroyTicket with the status dropped: for clean-up of the route that a failing step just made, which must not hide
/// the failure that caused it. A ticket whose destroy fails here is not kept.
void destroyTicketQuietly(const tZunaLib& api, uint64_t session, uint32_t ticket);

/// The runtime's key in the session factory: the address of the runtime object.
uint64_t runtimeKeyOf(const nQBLYX100::tObject* runtime);

/// One coordinator route-attributes object, made on first use and destroyed with the holder, for the building of one
/// route.
class tRouteAttributesHolder
{
public:
    explicit tRouteAttributesHolder(const tZunaLib* api) : api_(api) {}
    tRouteAttributesHolder(const tRouteAttributesHolder&) = delete;
    tRouteAttributesHolder& operator=(const tRouteAttributesHolder&) = delete;
    ~tRouteAttributesHolder();

    /// The attributes, made now unless they were made already. Under an error status nothing is made and the handle
    /// held (0 when none was made) is returned; the coordinator's status of the making goes into `status`.
    qbzunaapi_tRouteAttributes get(tStatus2& status);

    /// The handle held, without making one.
    qbzunaapi_tRouteAttributes handle() const { return handle_; }
    bool isCreated() const { return created_; }

private:
    const tZunaLib* api_;
    qbzunaapi_tRouteAttributes handle_ = 0;
    bool created_ = false;
};

class tZunaRedirectPrimitiveSupervisorBase
    : public tDerives<tZunaRedirectPrimitiveSupervisorBase, nQBTEV100::iPrimitiveSupervisor>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::tZunaRedirectPrimitiveSupervisorBase"};

    /// Destroys the tickets whose destroy failed before, and gives the session back to the factory. The tickets held
    /// are not destroyed here: that is release's work.
    ~tZunaRedirectPrimitiveSupervisorBase() override;

    /// Keeps the runtime, takes its coordinator session from the factory and hands the settings to setSettings, which
    /// is called even when taking the session failed (and then does nothing).
    void initialize(const nQBTEV100::iPrimitiveSettings* settings, tObject* runtime, tStatus2& status) override;

    /// Destroys every ticket, last first, whatever the status holds, and goes back to kRedirectIdle. The tickets whose
    /// destroy failed before are destroyed again after them, without a report: theirs came when they first failed.
    void release(tStatus2& status) override;

    /// kControlCommit programs the reserved routes; kControlSupervisorKind answers the supervisor's kind. Every other
    /// operation, uncommit included, does nothing.
    void control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock* request,
                 nQBTEV100::tDelegatingControlParameterBlock* reply, tStatus2& status) override;

    void cleanup(tStatus2&) override {}

    uint32_t state() const { return state_; }
    const std::vector<uint32_t>& tickets() const { return tickets_; }

protected:
    tZunaRedirectPrimitiveSupervisorBase() = default;

    /// Keeps the runtime and takes its session; nothing under an error status.
    void attachToRuntime(tObject* runtime, tStatus2& status);

    /// Gives the route the identity of its runtime: the optional modifiers "qbzuna_routeGroupID" ("qbskw_" and the
    /// runtime's GUID) and "qbskw_runtime_guid". The coordinator's answers to those two are dropped.
    void setRouteGroupModifiers(tRouteAttributesHolder& holder, tStatus2& status);

    /// Whether initialize obtained a session; a supervisor without one has nothing to call the coordinator on.
    bool hasSession() const { return api_ != nullptr; }

    /// destroyTickets on these tickets, keeping the ones whose destroy failed for retryUndestroyed.
    void destroyAll(std::vector<uint32_t>& tickets, tStatus2* status);
    /// Keeps a ticket whose destroy failed for retryUndestroyed.
    void keepUndestroyed(uint32_t ticket);
    /// Destroys the tickets whose destroy failed before, dropping what the coordinator answers.
    void retryUndestroyed();

    const tZunaLib* api_ = nullptr;
    uint64_t session_ = 0;
    tObject* runtime_ = nullptr;
    /// In the order the routes were made.
    std::vector<uint32_t> tickets_;
    uint32_t state_ = kRedirectIdle;
    /// Tickets whose destroy failed, in the order the routes were made; no longer the supervisor's routes, but maybe
    /// still the coordinator's.
    std::vector<uint32_t> undestroyed_;

private:
    void commit(tStatus2& status);
};

} // namespace nQBSKW230
