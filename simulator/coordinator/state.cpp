// The simulated coordinator's state: its devices and links, the route search over them, the resources that reserved
// routes hold, and what tests read back.

#include "platform/vos/text.h"
#include "simulator/coordinator/coordinator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <tuple>

namespace nQBSIM {
namespace nCoordinator {
namespace {

constexpr char kComponent[] = "qbzunaapi";
constexpr uint64_t kLargestBuffer = 0x7fffffff;

bool sameName(std::string_view a, std::string_view b)
{
    return nQBVOS::vosStriCmp(a, b) == 0;
}

/// Replaces the record's text, leaving its last byte, which belongs to the record's owner.
void putJson(qbzunaapi_tStatus* status, const std::string& text)
{
    std::memcpy(status->json, text.c_str(), text.size());
    std::memset(status->json + text.size(), 0, status->capacity - 1 - text.size());
}

void writeJson(qbzunaapi_tStatus* status, const std::string& text)
{
    const uint64_t needed = text.size() + 2;
    const bool grown =
        needed <= kLargestBuffer && (status->capacity >= needed ||
                                     (status->reallocate && status->reallocate(status, static_cast<uint32_t>(needed))));
    if (grown && status->json && status->capacity >= needed)
        putJson(status, text);
    else if (status->json && status->capacity >= 4)
        putJson(status, "{}");
}

const tCoordinatorTerminal* findTerminal(const tCoordinatorDevice& device, std::string_view name)
{
    const auto found = std::ranges::find_if(device.terminals, [&](const tCoordinatorTerminal& terminal) {
        return terminal.name && sameName(*terminal.name, name);
    });
    return found == device.terminals.end() ? nullptr : &*found;
}

/// The name under which a terminal entry is known: an alias's canonical terminal, spelled as that entry spells it.
std::string canonicalTerminal(const tCoordinatorDevice& device, const tCoordinatorTerminal& terminal)
{
    if (!terminal.canonicalName)
        return *terminal.name;
    const tCoordinatorTerminal* target = findTerminal(device, *terminal.canonicalName);
    return target && !target->isAlias ? *target->name : *terminal.canonicalName;
}

/// A step of the search: a terminal, and what the path to it has used so far.
struct tStep
{
    std::string terminal;
    bool usedBus = false;
    bool usedInversion = false;
    /// Index into the search's steps of the step before, and the link taken from it.
    size_t previous = 0;
    size_t link = 0;
};

/// A breadth-first search. A trigger bus limits the path to links of that bus or of none, and needs one of that bus;
/// an inversion needs an invertible link.
std::optional<std::vector<size_t>> searchPath(const std::vector<tLink>& links, const std::string& from,
                                              const std::string& to, const std::string& triggerBus, bool inverted)
{
    std::vector<tStep> steps{{from, false, false, 0, 0}};
    std::set<std::tuple<std::string, bool, bool>> seen{{from, false, false}};
    for (size_t current = 0; current < steps.size(); ++current) {
        const tStep step = steps[current];
        if (step.terminal == to && (triggerBus.empty() || step.usedBus) && (!inverted || step.usedInversion)) {
            std::vector<size_t> path;
            for (size_t at = current; at != 0; at = steps[at].previous)
                path.insert(path.begin(), steps[at].link);
            return path;
        }
        for (size_t index = 0; index < links.size(); ++index) {
            const tLink& link = links[index];
            if (link.from != step.terminal ||
                (!triggerBus.empty() && !link.triggerBus.empty() && link.triggerBus != triggerBus))
                continue;
            tStep next{link.to, step.usedBus || (!triggerBus.empty() && link.triggerBus == triggerBus),
                       step.usedInversion || link.invertible, current, index};
            if (seen.insert({next.terminal, next.usedBus, next.usedInversion}).second)
                steps.push_back(next);
        }
    }
    return std::nullopt;
}

} // namespace

tState& state()
{
    // Never destroyed: the library may end its sessions among the process's static destructors.
    static tState& state = *new tState;
    return state;
}

bool enter(qbzunaapi_tStatus* status, std::string_view name, std::string_view detail, const std::source_location& where)
{
    const int32_t planned = coordinatorCalls().note(name, detail);
    if (status && status->code < 0)
        return false;
    if (planned != 0) {
        report(status, planned, where);
        return false;
    }
    return true;
}

void report(qbzunaapi_tStatus* status, int32_t code, const std::source_location& where)
{
    if (!status || code == 0 || !(status->code == 0 || (status->code > 0 && code < 0)))
        return;
    status->code = code;
    const nlohmann::json details{{"component", kComponent}, {"file", where.file_name()}, {"line", where.line()}};
    writeJson(status, details.dump());
}

std::string_view shown(const char* text)
{
    return text ? text : "(null)";
}

std::string detailOf(std::initializer_list<std::string_view> parts)
{
    std::string detail;
    for (const std::string_view part : parts) {
        if (part.data() != parts.begin()->data())
            detail += ' ';
        detail += part;
    }
    return detail;
}

tSession* findSession(tState& state, qbzunaapi_tSession handle, qbzunaapi_tStatus* status)
{
    if (handle == 0)
        return nullptr;
    const auto found = state.sessions.find(handle);
    if (found != state.sessions.end())
        return &found->second;
    report(status, QBZUNAAPI_STATUS_SESSION_NOT_VALID);
    return nullptr;
}

const tCoordinatorDevice* findDevice(tState& state, std::string_view name)
{
    const auto found = std::ranges::find_if(
        state.devices, [&](const tCoordinatorDevice& device) { return sameName(device.name, name); });
    if (found == state.devices.end())
        return nullptr;
    learnPluginTerminals(state, *found);
    return &*found;
}

int32_t resolveTerminal(tState& state, const char* uri, tResolved& resolved)
{
    if (!uri)
        return kCoordinatorInvalidArgument;
    const std::string_view text(uri);
    const size_t separator = text.size() > 1 && text[0] == '/' ? text.find('/', 1) : std::string_view::npos;
    if (separator == std::string_view::npos || separator == 1)
        return QBZUNAAPI_STATUS_INVALID_TERMINAL;
    const tCoordinatorDevice* device = findDevice(state, text.substr(1, separator - 1));
    if (!device)
        return QBZUNAAPI_STATUS_INVALID_TERMINAL;
    const tCoordinatorTerminal* terminal = findTerminal(*device, text.substr(separator + 1));
    if (!terminal)
        return QBZUNAAPI_STATUS_TERMINAL_NOT_FOUND;
    resolved.device = device;
    resolved.uri = "/" + device->name + "/" + canonicalTerminal(*device, *terminal);
    return 0;
}

int32_t findRoute(const tState& state, const tResolved& source, const tResolved& destination,
                  const std::string& triggerBus, bool inverted, tRoute& route)
{
    if (source.uri == destination.uri)
        return kCoordinatorIdenticalTerminals;
    const auto path = searchPath(state.links, source.uri, destination.uri, triggerBus, inverted);
    if (!path) {
        const bool withoutInversion =
            inverted && searchPath(state.links, source.uri, destination.uri, triggerBus, false);
        return withoutInversion ? kCoordinatorInversionNotPossible : kCoordinatorNoRoute;
    }
    route.source = source.uri;
    route.destination = destination.uri;
    route.inverted = inverted;
    route.resources.clear();
    for (const size_t index : *path) {
        route.resources.push_back("link:" + std::to_string(index));
        if (route.triggerBus.empty())
            route.triggerBus = state.links[index].triggerBus;
    }
    route.resources.push_back("terminal:" + destination.uri);
    return 0;
}

int32_t takeResources(tState& state, const tRoute& route)
{
    const std::string driver = route.reset ? std::string() : route.driver.empty() ? route.source : route.driver;
    for (const std::string& resource : route.resources) {
        const auto held = state.holds.find(resource);
        if (held != state.holds.end() && held->second.first != driver)
            return kCoordinatorResourcesInUse;
    }
    for (const std::string& resource : route.resources) {
        auto& hold = state.holds[resource];
        hold.first = driver;
        ++hold.second;
    }
    return 0;
}

void giveResourcesBack(tState& state, const tRoute& route)
{
    for (const std::string& resource : route.resources) {
        const auto held = state.holds.find(resource);
        if (held != state.holds.end() && --held->second.second == 0)
            state.holds.erase(held);
    }
}

void dropRoute(tState& state, tSession& session, tRoute& route)
{
    if (route.state == tRouteState::kProgrammed)
        unprogramPieces(state, session, route);
    if (route.state != tRouteState::kCalculated) {
        unreservePieces(state, session, route);
        giveResourcesBack(state, route);
    }
    route.state = tRouteState::kCalculated;
}

void forgetRoute(tState& state, tSession& session, tRoute& route)
{
    dropRoute(state, session, route);
    if (!route.pieces.empty())
        destroyPieces(state, session, route);
}

void forgetSession(tState& state, tSession& session)
{
    for (auto& [ticket, route] : session.routes)
        forgetRoute(state, session, route);
    for (auto& [ends, route] : session.immediateRoutes)
        forgetRoute(state, session, route);
    session.routes.clear();
    session.immediateRoutes.clear();
    if (!session.plugins.empty())
        closePluginSessions(state, session);
}

void programRoute(tState& state, tRoute& route)
{
    route.state = tRouteState::kProgrammed;
    if (route.reset)
        state.resets.push_back({route.destination, route.resetType});
}

} // namespace nCoordinator

using namespace nCoordinator;

nQBVOS::tCallLog& coordinatorCalls()
{
    static nQBVOS::tCallLog& log = *new nQBVOS::tCallLog;
    return log;
}

void resetCoordinator()
{
    tState& coordinator = state();
    {
        const nQBVOS::tPeerScope peer;
        const std::lock_guard lock(coordinator.mutex);
        for (auto& [handle, session] : coordinator.sessions)
            forgetSession(coordinator, session);
        coordinator.devices.clear();
        coordinator.pluginDevices.clear();
        coordinator.links.clear();
        coordinator.sessions.clear();
        coordinator.attributes.clear();
        coordinator.settings.clear();
        coordinator.containers.clear();
        coordinator.holds.clear();
        coordinator.resets.clear();
    }
    coordinatorCalls().start();
}

int32_t addCoordinatorDevice(const tCoordinatorDevice& device)
{
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    if (device.name.empty() || findDevice(coordinator, device.name))
        return kCoordinatorInvalidArgument;
    coordinator.devices.push_back(device);
    return 0;
}

int32_t addCoordinatorLink(const tCoordinatorLink& link)
{
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    tResolved from;
    tResolved to;
    if (const int32_t code = resolveTerminal(coordinator, link.from.c_str(), from))
        return code;
    if (const int32_t code = resolveTerminal(coordinator, link.to.c_str(), to))
        return code;
    coordinator.links.push_back({from.uri, to.uri, link.triggerBus, link.invertible});
    return 0;
}

void dropCoordinatorSessions()
{
    const nQBVOS::tPeerScope peer;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    // A coordinator that restarts takes its plug-in sessions down with it.
    for (auto& [handle, session] : coordinator.sessions)
        forgetSession(coordinator, session);
    coordinator.sessions.clear();
    coordinator.holds.clear();
}

std::vector<tCoordinatorSession> coordinatorSessions()
{
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    std::vector<tCoordinatorSession> sessions;
    sessions.reserve(coordinator.sessions.size());
    for (const auto& [handle, session] : coordinator.sessions)
        sessions.push_back({handle, session.immediate, session.routes.size(), session.immediateRoutes.size()});
    return sessions;
}

std::vector<tConnectedRoute> connectedRoutes()
{
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    std::vector<tConnectedRoute> routes;
    for (const auto& [handle, session] : coordinator.sessions) {
        for (const auto& [ticket, route] : session.routes) {
            if (route.state == tRouteState::kProgrammed && !route.reset)
                routes.push_back({route.source, route.destination, route.triggerBus, route.inverted, false});
        }
        for (const auto& [ends, route] : session.immediateRoutes)
            routes.push_back({route.source, route.destination, route.triggerBus, route.inverted, true});
    }
    return routes;
}

std::vector<tHeldRoute> heldRoutes()
{
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    std::vector<tHeldRoute> routes;
    for (const auto& [handle, session] : coordinator.sessions) {
        for (const auto& [ticket, route] : session.routes) {
            const char* stage = route.state == tRouteState::kProgrammed ? "programmed"
                                : route.state == tRouteState::kReserved ? "reserved"
                                                                        : "calculated";
            routes.push_back({handle, ticket, route.reset ? route.resetType : std::string(), route.source,
                              route.destination, stage, route.triggerBus, route.inverted, route.oversampled,
                              route.owner, route.wiredOrGroup});
        }
    }
    return routes;
}

size_t liveRouteAttributes()
{
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    return coordinator.attributes.size();
}

std::vector<tTerminalResetDone> terminalResets()
{
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    return coordinator.resets;
}

} // namespace nQBSIM
