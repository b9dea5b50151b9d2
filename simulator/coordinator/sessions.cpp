// The simulated coordinator's sessions and the routes that they hold.

#include "simulator/coordinator/coordinator.h"

#include <string>

using namespace nQBSIM;
using namespace nQBSIM::nCoordinator;

namespace {

qbzunaapi_tSession createSession(const char* name, bool immediate, qbzunaapi_tStatus* status)
{
    if (!enter(status, name))
        return 0;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    const qbzunaapi_tSession handle = coordinator.nextHandle++;
    coordinator.sessions[handle].immediate = immediate;
    return handle;
}

/// The value of a named constraint or modifier; empty when it is not set.
std::string settingOf(const tState& coordinator, uint64_t set, const std::string& name)
{
    const auto settings = coordinator.settings.find(set);
    if (settings == coordinator.settings.end())
        return {};
    const auto value = settings->second.values.find(name);
    return value == settings->second.values.end() ? std::string() : value->second;
}

/// What the route attributes ask of a calculation.
struct tRequest
{
    tAttributes attributes;
    std::string triggerBus;
    bool inverted = false;
    bool oversampled = false;
    std::string wiredOrGroup;
    std::string passthroughGroup;
};

/// The wired-OR type whose routes of one group may drive the same resources.
constexpr const char* kCompatibleWiredOr = "SKWCompatibleWiredOr";

/// 0 and the request, or kCoordinatorInvalidArgument for attributes that the coordinator does not know. Attributes 0
/// ask for a plain calculation.
int32_t requestOf(const tState& coordinator, qbzunaapi_tRouteAttributes handle, tRequest& request)
{
    if (handle == 0)
        return 0;
    const auto found = coordinator.attributes.find(handle);
    if (found == coordinator.attributes.end())
        return kCoordinatorInvalidArgument;
    const tAttributes& attributes = found->second;
    request.attributes = attributes;
    request.triggerBus = settingOf(coordinator, attributes.requiredModifiers, "useTriggerBusType");
    if (request.triggerBus.empty())
        request.triggerBus = settingOf(coordinator, attributes.optionalModifiers, "useTriggerBusType");
    request.inverted = settingOf(coordinator, attributes.constraints, "inversionNeeded") == "true" ||
                       settingOf(coordinator, attributes.sourceConstraints, "inversionNeeded") == "true" ||
                       settingOf(coordinator, attributes.destinationConstraints, "inversionNeeded") == "true";
    request.oversampled = settingOf(coordinator, attributes.requiredModifiers, "supportscVELOversampleClk") == "true";
    request.passthroughGroup = settingOf(coordinator, attributes.destinationConstraints, "passthroughGroup");
    if (settingOf(coordinator, attributes.optionalModifiers, "wiredOrType") == kCompatibleWiredOr)
        request.wiredOrGroup = settingOf(coordinator, attributes.optionalModifiers, "wiredOrGroupName");
    return 0;
}

/// Takes the route's resources, on the plug-in's devices too: all of them or none.
int32_t reserve(tState& coordinator, tSession& session, tRoute& route)
{
    if (const int32_t code = takeResources(coordinator, route))
        return code;
    if (const int32_t code = reservePieces(coordinator, session, route)) {
        giveResourcesBack(coordinator, route);
        return code;
    }
    route.state = tRouteState::kReserved;
    return 0;
}

/// Programs a reserved route.
int32_t program(tState& coordinator, tSession& session, tRoute& route)
{
    if (const int32_t code = programPieces(coordinator, session, route))
        return code;
    programRoute(coordinator, route);
    return 0;
}

/// Connects an immediate route at once; connecting one that is there already changes nothing.
int32_t connectImmediate(tState& coordinator, tSession& session, tRoute& route)
{
    const auto key = std::make_pair(route.source, route.destination);
    if (session.immediateRoutes.contains(key)) {
        destroyPieces(coordinator, session, route);
        return 0;
    }
    int32_t code = reserve(coordinator, session, route);
    if (code == 0) {
        code = program(coordinator, session, route);
        if (code != 0)
            dropRoute(coordinator, session, route);
    }
    if (code != 0)
        return code;
    session.immediateRoutes.emplace(key, route);
    return 0;
}

/// Reserves and programs as far as the target state asks, and keeps the route under a new ticket.
qbzunaapi_tTicket keepRoute(tState& coordinator, tSession& session, tRoute& route, uint32_t targetState,
                            qbzunaapi_tStatus* status)
{
    int32_t code = targetState >= QBZUNAAPI_TARGET_RESERVED ? reserve(coordinator, session, route) : 0;
    if (code == 0 && targetState == QBZUNAAPI_TARGET_PROGRAMMED) {
        code = program(coordinator, session, route);
        if (code != 0)
            dropRoute(coordinator, session, route);
    }
    if (code != 0) {
        destroyPieces(coordinator, session, route);
        report(status, code);
        return 0;
    }
    const qbzunaapi_tTicket ticket = coordinator.nextTicket++;
    session.routes.emplace(ticket, route);
    return ticket;
}

/// The frame of the operations on one ticket: `step` gets the route and returns a status code.
template <class tStep>
void onRoute(const char* name, qbzunaapi_tSession handle, qbzunaapi_tTicket ticket, qbzunaapi_tStatus* status,
             tStep&& step)
{
    if (!enter(status, name, std::to_string(ticket)))
        return;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    tSession* session = findSession(coordinator, handle, status);
    if (!session || ticket == 0)
        return;
    const auto route = session->routes.find(ticket);
    if (route == session->routes.end()) {
        report(status, QBZUNAAPI_STATUS_ROUTE_NOT_FOUND);
        return;
    }
    report(status, step(coordinator, *session, route));
}

using tRouteAt = std::map<qbzunaapi_tTicket, tRoute>::iterator;

} // namespace

extern "C" {

qbzunaapi_tSession qbzunaapi_createSession(qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    return createSession("createSession", false, status);
}

qbzunaapi_tSession qbzunaapi_createImmediateSession(qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    return createSession("createImmediateSession", true, status);
}

void qbzunaapi_destroySession(qbzunaapi_tSession handle)
{
    const nQBVOS::tPeerScope peer;
    if (!enter(nullptr, "destroySession", std::to_string(handle)))
        return;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    const auto found = coordinator.sessions.find(handle);
    if (found == coordinator.sessions.end())
        return;
    forgetSession(coordinator, found->second);
    coordinator.sessions.erase(found);
}

qbzunaapi_tTicket qbzunaapi_calculateRoute(qbzunaapi_tSession handle, const char* sourceURI, const char* destinationURI,
                                           qbzunaapi_tRouteAttributes attributes, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    if (!enter(status, "calculateRoute", detailOf({shown(sourceURI), shown(destinationURI)})))
        return 0;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    tSession* session = findSession(coordinator, handle, status);
    if (!session)
        return 0;
    tRequest request;
    tResolved source;
    tResolved destination;
    tRoute route;
    int32_t code = requestOf(coordinator, attributes, request);
    if (code == 0)
        code = resolveTerminal(coordinator, sourceURI, source);
    if (code == 0)
        code = resolveTerminal(coordinator, destinationURI, destination);
    const bool onPlugin =
        code == 0 && (isPluginDevice(coordinator, *source.device) || isPluginDevice(coordinator, *destination.device));
    if (code == 0 && onPlugin)
        code = calculatePluginRoute(coordinator, *session, source, destination, request.triggerBus, request.inverted,
                                    request.oversampled, request.passthroughGroup, route);
    else if (code == 0)
        code = findRoute(coordinator, source, destination, request.triggerBus, request.inverted, route);
    route.oversampled = request.oversampled;
    route.owner = request.attributes.owner;
    route.wiredOrGroup = request.wiredOrGroup;
    if (!request.wiredOrGroup.empty())
        route.driver = "wired-OR " + request.wiredOrGroup;
    if (code == 0 && request.attributes.lifetime == QBZUNAAPI_LIFETIME_IMMEDIATE)
        code = connectImmediate(coordinator, *session, route);
    if (code != 0) {
        destroyPieces(coordinator, *session, route);
        report(status, code);
        return 0;
    }
    // An immediate route is not kept under its ticket: its two ends name it.
    if (request.attributes.lifetime == QBZUNAAPI_LIFETIME_IMMEDIATE)
        return coordinator.nextTicket++;
    return keepRoute(coordinator, *session, route, request.attributes.targetState, status);
}

void qbzunaapi_reserveRoute(qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    onRoute("reserveRoute", session, ticket, status, [](tState& coordinator, tSession& owner, tRouteAt route) {
        return route->second.state == tRouteState::kCalculated ? reserve(coordinator, owner, route->second) : 0;
    });
}

void qbzunaapi_programRoute(qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    onRoute("programRoute", session, ticket, status, [](tState& coordinator, tSession& owner, tRouteAt route) {
        switch (route->second.state) {
        case tRouteState::kCalculated:
            return kCoordinatorWrongRouteState;
        case tRouteState::kReserved:
            return program(coordinator, owner, route->second);
        case tRouteState::kProgrammed:
            return 0;
        }
        return 0;
    });
}

void qbzunaapi_unprogramRoute(qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    onRoute("unprogramRoute", session, ticket, status, [](tState& coordinator, tSession& owner, tRouteAt route) {
        if (route->second.state == tRouteState::kProgrammed) {
            unprogramPieces(coordinator, owner, route->second);
            route->second.state = tRouteState::kReserved;
        }
        return 0;
    });
}

void qbzunaapi_unreserveRoute(qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    onRoute("unreserveRoute", session, ticket, status, [](tState& coordinator, tSession& owner, tRouteAt route) {
        if (route->second.state == tRouteState::kProgrammed)
            return kCoordinatorWrongRouteState;
        dropRoute(coordinator, owner, route->second);
        return 0;
    });
}

void qbzunaapi_destroyRoute(qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    onRoute("destroyRoute", session, ticket, status, [](tState& coordinator, tSession& owner, tRouteAt route) {
        forgetRoute(coordinator, owner, route->second);
        owner.routes.erase(route);
        return 0;
    });
}

void qbzunaapi_destroyImmediateRoute(qbzunaapi_tSession handle, const char* sourceURI, const char* destinationURI,
                                     qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    if (!enter(status, "destroyImmediateRoute", detailOf({shown(sourceURI), shown(destinationURI)})))
        return;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    tSession* session = findSession(coordinator, handle, status);
    if (!session)
        return;
    tResolved source;
    tResolved destination;
    int32_t code = resolveTerminal(coordinator, sourceURI, source);
    if (code == 0)
        code = resolveTerminal(coordinator, destinationURI, destination);
    const auto route = session->immediateRoutes.find({source.uri, destination.uri});
    if (code == 0 && route == session->immediateRoutes.end())
        code = QBZUNAAPI_STATUS_ROUTE_NOT_FOUND;
    if (code != 0) {
        report(status, code);
        return;
    }
    forgetRoute(coordinator, *session, route->second);
    session->immediateRoutes.erase(route);
}

} // extern "C"
