// The terminal-operation redirect supervisor: checking terminals, reserving reset routes, programming and taking them
// down.

#include "source/zuna-interop/redirect/tTerminalOperationRedirectSupervisor.h"

#include "source/runtimeTerminalOperation/tTerminalOperationPrimitiveSettings.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "source/zuna-interop/redirect/tZunaSocketFactory.h"

namespace nQBSKW230 {
namespace {

// Resets an operation's named terminals through one coordinator route each. state_ goes from idle
// to reserved to programmed and back, and a step called in any state but its starting one does
// nothing. tickets_ lists the routes held, while undestroyed_ keeps those whose destroy failed for
// a later try. initialize has to come first because it obtains api_ and session_: without them
// reserve reports an error, and commit, uncommit, cleanup and release do no work. The settings'
// whatToDo decides whether reserve or commit makes the routes.
const tClassRegistration<tTerminalOperationRedirectSupervisor> terminalOperationSupervisorClass;

constexpr const char* kFloatingReset = "floating";

/// Runs a step on a status of its own and merges that into the caller's, so that the step acts after an earlier
/// failure and the first failure stays the one reported.
template <class tStep>
void onOwnStatus(tStatus2& status, tStep&& step)
{
    tStatus2 own;
    step(own);
    status.merge(own);
}

} // namespace

void replaceCoordinatorCode(tCStatus& record, int32_t code)
{
    record.code = code;
}

tTerminalOperationRedirectSupervisor::tTerminalOperationRedirectSupervisor() = default;

tTerminalOperationRedirectSupervisor::~tTerminalOperationRedirectSupervisor()
{
    if (!api_)
        return;
    // The retry needs the session, so it comes before this supervisor's share of it is given up.
    retryUndestroyed();
    tZunaSocketFactory::release(runtimeKeyOf(runtime_));
}

void tTerminalOperationRedirectSupervisor::initialize(const nQBTEV100::iPrimitiveSettings* settings, tObject* runtime,
                                                      tStatus2& status)
{
    if (status.isError())
        return;
    // The constructor has no status to report through, so what building settings_ reported waits
    // here. It is passed on once and then cleared.
    auto& construction = settings_.fields().constructionStatus;
    status.merge(construction);
    construction.clear();
    // Kept because the destructor must release under the same key that acquire uses here.
    runtime_ = runtime;
    tZunaSocketFactory::acquire(runtimeKeyOf(runtime), session_, api_, status);
    setSettings(settings, status);
}

void tTerminalOperationRedirectSupervisor::setSettings(const nQBTEV100::iPrimitiveSettings* settings, tStatus2& status)
{
    if (status.isError())
        return;
    const auto* operation = classCast<tTerminalOperationPrimitiveSettings>(settings);
    if (!operation) {
        setError(status, kStatusWrongClass);
        return;
    }
    // Reached only after the class check, so settings of a wrong class leave the earlier ones in
    // place.
    settings_.assign(*operation, status);
}

bool tTerminalOperationRedirectSupervisor::isNamed(uint32_t index) const
{
    return !settings_.fields().terminalNames[index].empty();
}

bool tTerminalOperationRedirectSupervisor::copyURI(uint32_t index, std::string& uri, tStatus2& status)
{
    const std::string& cached = settings_.fields().getCachedTerminalURI(index, status);
    guarded(status, [&] { uri = cached; });
    return !status.isError();
}

void tTerminalOperationRedirectSupervisor::reserve(tStatus2& status)
{
    if (status.isError())
        return;
    if (!api_) {
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    prepareTerminalURIs(status);
    // No test for a failed check is needed: reserveResetRoutes returns on an error status before
    // it asks for a route.
    if (settings_.fields().whatToDo == kResetAtReserve)
        reserveResetRoutes(status);
}

void tTerminalOperationRedirectSupervisor::prepareTerminalURIs(tStatus2& status)
{
    const uint32_t count = settings_.fields().devices.size();
    // The loop ends at the first error, so later terminals are not checked.
    for (uint32_t index = 0; index < count && !status.isError(); ++index) {
        std::string uri;
        if (!isNamed(index) || !copyURI(index, uri, status))
            continue;
        tCoordinatorStatus record;
        const bool known = api_->validateTerminalURI(session_, uri.c_str(), record.forCoordinator());
        // A refusal without an error code would otherwise pass unnoticed, so it becomes "not
        // found", as does kStatusInvalidTerminal. Any other error keeps its own code.
        if (!known && (!isError(record.code) || record.code == kStatusInvalidTerminal))
            replaceCoordinatorCode(record, kStatusTerminalNotFound);
        mergeCoordinatorStatus(record, status);
    }
}

void tTerminalOperationRedirectSupervisor::reserveResetRoute(uint32_t index, tStatus2& status)
{
    std::string uri;
    if (!copyURI(index, uri, status))
        return;
    tCoordinatorStatus record;
    // Both calls write to one record, which is looked at only after the second.
    const uint32_t ticket =
        api_->calculateResetTerminal(session_, uri.c_str(), kFloatingReset, record.forCoordinator());
    api_->reserveRoute(session_, ticket, record.forCoordinator());
    // Has to precede the tolerance test, which knows only the terminal codes. With
    // errorOnReservationFailure 0, a route whose resources are in use is thus passed over without
    // a report, and the loop goes on to the next terminal.
    if (record.code == kStatusRouteResourcesInUse)
        replaceCoordinatorCode(record, kStatusTerminalInUse);
    const bool tolerated = settings_.fields().errorOnReservationFailure == 0 &&
                           (record.code == kStatusTerminalReserved || record.code == kStatusTerminalInUse);
    if (!tolerated)
        mergeCoordinatorStatus(record, status);
    // The record decides here, not the status: a tolerated failure leaves the status without an
    // error, yet its ticket must be destroyed and kept out of tickets_.
    if (isError(record.code))
        destroyTicketQuietly(*api_, session_, ticket);
    else
        tickets_.push_back(ticket);
}

void tTerminalOperationRedirectSupervisor::reserveResetRoutes(tStatus2& status)
{
    if (state_ != kRedirectIdle)
        return;
    const uint32_t count = settings_.fields().devices.size();
    // Room for one ticket per terminal is made up front, because the later push_back is not
    // guarded and a failure there would lose a route already reserved.
    guarded(status, [&] { tickets_.reserve(count); });
    if (status.isError())
        return;
    for (uint32_t index = 0; index < count && !status.isError(); ++index) {
        if (isNamed(index))
            reserveResetRoute(index, status);
    }
    // Set before the error test, since destroyRoutes acts only in the reserved state. It is also
    // set when no terminal gave a ticket.
    state_ = kRedirectReserved;
    if (status.isError())
        destroyRoutesAfterFailure();
}

void tTerminalOperationRedirectSupervisor::programRoutes(tStatus2& status)
{
    if (state_ != kRedirectReserved)
        return;
    tCoordinatorStatus record;
    // On failure the state stays reserved, which lets control destroy the routes afterwards.
    if (programWithRollback(*api_, session_, tickets_, record))
        state_ = kRedirectProgrammed;
    mergeCoordinatorStatus(record, status);
}

void tTerminalOperationRedirectSupervisor::unprogramRoutes(tStatus2& status)
{
    if (state_ != kRedirectProgrammed)
        return;
    for (const uint32_t ticket : tickets_) {
        // A fresh record for each ticket keeps one failure from colouring the next, and the loop
        // goes on after a failure.
        tCoordinatorStatus record;
        api_->unprogramRoute(session_, ticket, record.forCoordinator());
        mergeCoordinatorStatus(record, status);
    }
    // Holds even if some tickets failed, because destroyRoutes would otherwise skip them all.
    state_ = kRedirectReserved;
}

void tTerminalOperationRedirectSupervisor::destroyRoutes(tStatus2& status)
{
    if (state_ != kRedirectReserved)
        return;
    destroyTickets(*api_, session_, tickets_, undestroyed_, &status, tTicketOrder::kFirstToLast);
    state_ = kRedirectIdle;
}

void tTerminalOperationRedirectSupervisor::retryUndestroyed()
{
    std::vector<uint32_t> earlier;
    // The list is swapped out because destroyTickets reads one list and puts renewed failures into
    // the other.
    earlier.swap(undestroyed_);
    destroyTickets(*api_, session_, earlier, undestroyed_, nullptr, tTicketOrder::kFirstToLast);
}

void tTerminalOperationRedirectSupervisor::destroyRoutesAfterFailure()
{
    tStatus2 dropped;
    destroyRoutes(dropped);
}

void tTerminalOperationRedirectSupervisor::unprogramAndDestroy(tStatus2& status)
{
    if (status.isError())
        return;
    onOwnStatus(status, [&](tStatus2& own) { unprogramRoutes(own); });
    onOwnStatus(status, [&](tStatus2& own) { destroyRoutes(own); });
}

void tTerminalOperationRedirectSupervisor::control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock*,
                                                   nQBTEV100::tDelegatingControlParameterBlock* reply, tStatus2& status)
{
    if (status.isError())
        return;
    // Answered before the test of api_, so the question works without a session.
    if (opcode == kControlSupervisorKind) {
        answerSupervisorKind(reply, status);
        return;
    }
    if (!api_)
        return;
    if (opcode == nQBTEV100::kControlCommit) {
        if (settings_.fields().whatToDo == kResetAtCommit)
            reserveResetRoutes(status);
        // If reserving at commit failed, the state is idle again and this does nothing.
        programRoutes(status);
        // Applies to both flavours. After a failed commit with flavour 0, another commit programs
        // nothing until reserve has run again.
        if (status.isError() && state_ == kRedirectReserved)
            destroyRoutesAfterFailure();
    } else if (opcode == nQBTEV100::kControlUncommit) {
        unprogramAndDestroy(status);
    }
}

void tTerminalOperationRedirectSupervisor::cleanup(tStatus2& status)
{
    if (!status.isError() && api_ && settings_.fields().whatToDo == kResetAtCommit)
        unprogramAndDestroy(status);
}

void tTerminalOperationRedirectSupervisor::release(tStatus2& status)
{
    if (status.isError() || !api_)
        return;
    std::vector<uint32_t> earlier;
    // Taken out before destroyRoutes runs, so that routes failing in this release are not tried
    // twice in it.
    earlier.swap(undestroyed_);
    onOwnStatus(status, [&](tStatus2& own) { unprogramRoutes(own); });
    onOwnStatus(status, [&](tStatus2& own) { destroyRoutes(own); });
    // Those whose destroy failed before go again, without a report: theirs came when they first failed.
    destroyTickets(*api_, session_, earlier, undestroyed_, nullptr, tTicketOrder::kFirstToLast);
}

} // namespace nQBSKW230
