// The immediate routing session: its life, its lock and its calls to the coordinator.

#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"

#include "source/common/status/statusToCStatus.h"
#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"

namespace nQBSKW230 {
namespace {

using qbzunaapi::dynlib::ImplicitZunaLib;
using qbzunaapi::dynlib::ZunaLibInterface;

constinit const ImplicitZunaLib kSessionZunaLib;

constexpr uint32_t kImmediateLifetime = QBZUNAAPI_LIFETIME_IMMEDIATE;
constexpr const char* kTriggerBusModifier = "useTriggerBusType";
constexpr const char* kPxiTriggerBus = "PXI_Trig";
constexpr const char* kInterBoardTriggerBus = "VSYN";

constexpr tSyncParameters kSyncParameters{kSyncKindMutex, {}};

/// Whether an immediate route may go on: the status holds no error and the route is of this host. Immediate routes of
/// other hosts do not go through the coordinator.
bool isForThisHost(const std::string& host, tStatus2& status)
{
    if (status.isError())
        return false;
    if (!host.empty())
        setError(status, kStatusGenericFailure);
    return !status.isError();
}

/// Holds the session's sync object for a scope. When it cannot be had, the work goes on without it.
class tSessionLock
{
public:
    explicit tSessionLock(iSync* sync) : lock_(sync, notHeld_) {}

private:
    int32_t notHeld_ = 0;
    tSyncLock lock_;
};

/// The route attributes of one immediate route, destroyed with the scope. Every call takes the status given at
/// construction, so that nothing is asked of the coordinator once it holds an error.
class tImmediateRouteAttributes
{
public:
    tImmediateRouteAttributes(const ZunaLibInterface& api, uint32_t flags, tCStatus& status) : api_(api)
    {
        if (isError(status.code))
            return;
        qbzunaapi_tStatus* record = coordinatorStatus(status);
        attributes_ = api.RouteAttributes_new(record);
        api.RouteAttributes_setLifetime(attributes_, kImmediateLifetime, record);
        modifiers_ = api.RouteAttributes_getOptionalModifiers(attributes_);
        api.RouteModifiers_setBoolModifier(modifiers_, "forceUnprogramAtCleanup", true, record);
        if ((flags & ~kImmediateInverted) != 0) {
            setCStatusWithErrorConstant(status, kStatusInvalidSignalModifiers,
                                        statusLocationHere("kErrorInvalidSignalModifier"));
        } else if (flags == kImmediateInverted) {
            const qbzunaapi_tRouteConstraints constraints = api.RouteAttributes_getConstraints(attributes_);
            api.RouteConstraints_setBoolConstraint(constraints, "inversionNeeded", true, record);
        }
    }
    tImmediateRouteAttributes(const tImmediateRouteAttributes&) = delete;
    tImmediateRouteAttributes& operator=(const tImmediateRouteAttributes&) = delete;
    ~tImmediateRouteAttributes() { api_.RouteAttributes_destroy(attributes_); }

    qbzunaapi_tRouteAttributes attributes() const { return attributes_; }
    qbzunaapi_tRouteModifiers modifiers() const { return modifiers_; }

private:
    const ZunaLibInterface& api_;
    qbzunaapi_tRouteAttributes attributes_ = 0;
    qbzunaapi_tRouteModifiers modifiers_ = 0;
};

/// A private copy of a record, for an attempt whose failure must not reach it.
void copyCStatus(const tCStatus& from, tCStatus& to)
{
    to.code = from.code;
    if (from.json && !resetCStatusJson(&to, from.json))
        mergeCStatusCode(kStatusTemplateMemoryFull, to);
}

} // namespace

tImmediateRoutingSession::tImmediateRoutingSession() : api_(&kSessionZunaLib) {}

tImmediateRoutingSession* tImmediateRoutingSession::getInstance(tStatus2& status)
{
    tImmediateRoutingSession& self = processWide<tImmediateRoutingSession>();
    if (self.isCreated())
        return &self;
    const tSessionLock lock(self.sync_);
    if (!self.isCreated())
        self.createImmediateSession(status);
    return &self;
}

void tImmediateRoutingSession::createImmediateSession(tStatus2& status)
{
    tCoordinatorStatus record;
    session_ = api_->createImmediateSession(record.forCoordinator());
    if (!isError(record.code))
        created_.store(1, std::memory_order_release);
    cStatusToStatus(record, status);
}

void tImmediateRoutingSession::recover(tCStatus& status)
{
    status.code = 0;
    if (status.json)
        resetCStatusJson(&status, nullptr);
    api_->destroySession(session_);
    session_ = api_->createImmediateSession(coordinatorStatus(status));
}

template <class tCall, class tFold>
auto tImmediateRoutingSession::guardedCall(tStatus2& status, tCall&& call, tFold&& fold)
{
    const tSessionLock lock(sync_);
    tCoordinatorStatus record;
    // Asked under the sync object, so that a call that came while the session was ended does not make a session of its
    // own, which nothing would end.
    if (!isCreated()) {
        setError(status, kStatusGenericFailure);
        return decltype(call(record))();
    }
    // A session that is known to be missing is replaced first; one that turns out to be gone, once.
    const bool replacedFirst = session_ == 0;
    if (replacedFirst)
        recover(record);
    auto answer = call(record);
    if (!replacedFirst && record.code == QBZUNAAPI_STATUS_SESSION_NOT_VALID) {
        recover(record);
        answer = call(record);
    }
    fold(record);
    return answer;
}

void tImmediateRoutingSession::connect(const std::string& host, const std::string& source,
                                       const std::string& destination, uint32_t flags, tStatus2& status)
{
    if (!isForThisHost(host, status))
        return;
    guardedCall(
        status,
        [&](tCStatus& record) {
            calculate(source, destination, flags, record);
            return true;
        },
        [&](const tCStatus& record) { cStatusToStatus(record, status); });
}

void tImmediateRoutingSession::disconnect(const std::string& host, const std::string& source,
                                          const std::string& destination, tStatus2& status)
{
    if (!isForThisHost(host, status))
        return;
    guardedCall(
        status,
        [&](tCStatus& record) {
            api_->destroyImmediateRoute(session_, source.c_str(), destination.c_str(), coordinatorStatus(record));
            return true;
        },
        [&](const tCStatus& record) {
            // A route that is not there is as good as taken down.
            if (isError(record.code) && record.code != QBZUNAAPI_STATUS_ROUTE_NOT_FOUND)
                cStatusToStatus(record, status);
        });
}

bool tImmediateRoutingSession::validateTerminalURI(const std::string& uri, tStatus2& status)
{
    if (status.isError())
        return false;
    return guardedCall(
        status,
        [&](tCStatus& record) { return api_->validateTerminalURI(session_, uri.c_str(), coordinatorStatus(record)); },
        [&](const tCStatus& record) { cStatusToStatus(record, status); });
}

bool tImmediateRoutingSession::areTerminalURIsEqual(const std::string& a, const std::string& b, tStatus2& status)
{
    if (status.isError())
        return false;
    return guardedCall(
        status,
        [&](tCStatus& record) {
            return api_->areTerminalURIsEqual(session_, a.c_str(), b.c_str(), coordinatorStatus(record));
        },
        [&](const tCStatus& record) { cStatusToStatus(record, status); });
}

void tImmediateRoutingSession::calculate(const std::string& source, const std::string& destination, uint32_t flags,
                                         tCStatus& status)
{
    if (isError(status.code))
        return;
    // A trigger-bus attempt works on a copy of the status, so that its refusal does not count.
    const auto attempt = [&](const char* triggerBus) {
        tCoordinatorStatus copy;
        copyCStatus(status, copy);
        const tImmediateRouteAttributes attributes(*api_, flags, copy);
        api_->RouteModifiers_setStringModifier(attributes.modifiers(), kTriggerBusModifier, triggerBus,
                                               copy.forCoordinator());
        api_->calculateRoute(session_, source.c_str(), destination.c_str(), attributes.attributes(),
                             copy.forCoordinator());
        return !isError(copy.code);
    };
    if (attempt(kPxiTriggerBus) || attempt(kInterBoardTriggerBus))
        return;
    const tImmediateRouteAttributes attributes(*api_, flags, status);
    api_->calculateRoute(session_, source.c_str(), destination.c_str(), attributes.attributes(),
                         coordinatorStatus(status));
}

void tImmediateRoutingSession::end()
{
    if (!isCreated())
        return;
    // Under the sync object like every change of the handle, so that a call that is still running keeps its session
    // until it is done, and a replacement that it makes is not lost.
    const tSessionLock lock(sync_);
    if (!isCreated())
        return;
    if (session_ != 0)
        api_->destroySession(session_);
    session_ = 0;
    created_.store(0, std::memory_order_release);
}

uint64_t tImmediateRoutingSession::handle()
{
    const tSessionLock lock(sync_);
    return session_;
}

void tImmediateRoutingSession::openSync(int32_t& status)
{
    sync_ = syncOpen(kSyncParameters, &status);
}

void tImmediateRoutingSession::closeSync()
{
    syncClose(sync_, nullptr);
    sync_ = nullptr;
}

} // namespace nQBSKW230
