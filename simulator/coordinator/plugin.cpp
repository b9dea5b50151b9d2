// The simulated coordinator's routes on plug-in devices: it opens a plug-in session for each of its sessions and
// devices, hands each calculation over as JSON text, and carries the plug-in's tickets through reserve, program and
// release. Between two devices a route is two routes of the plug-in that meet on a PXI trigger line.

#include "platform/vos/text.h"
#include "simulator/coordinator/coordinator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace nQBSIM {
namespace nCoordinator {
namespace {

using nlohmann::json;

constexpr uint32_t kPluginVersion = 3;
constexpr int kTriggerLines = 8;
constexpr const char* kTriggerLine = "PXI_Trig";
constexpr uint32_t kNoSeed = 0xFFFFFFFF;

std::atomic<size_t> demotions{0};

void* reallocateReply(void* previous, uint64_t size)
{
    return size > SIZE_MAX ? nullptr : std::realloc(previous, static_cast<size_t>(size));
}

void noteDemotion(void* context, uint32_t, qbzuna_ra_tStatus*)
{
    static_cast<tDemotionContext*>(context)->demoted.store(true);
    demotions.fetch_add(1);
}

/// A status record for one plug-in call, whose JSON lives on the C heap and goes with it.
struct tPluginStatus : qbzuna_ra_tStatus
{
    tPluginStatus() : qbzuna_ra_tStatus{0, 0, grow, nullptr} {}
    tPluginStatus(const tPluginStatus&) = delete;
    ~tPluginStatus() { std::free(json); }

    static bool grow(qbzuna_ra_tStatus* record, uint32_t capacity)
    {
        if (capacity == 0) {
            std::free(record->json);
            record->json = nullptr;
            record->capacity = 0;
            return true;
        }
        if (capacity <= record->capacity)
            return true;
        auto* buffer = static_cast<char*>(std::calloc(capacity, 1));
        if (!buffer)
            return false;
        if (record->json)
            std::memcpy(buffer, record->json, record->capacity - 1);
        std::free(record->json);
        buffer[capacity - 1] = 'J';
        record->json = buffer;
        record->capacity = capacity;
        return true;
    }
};

/// A reply variable of the plug-in; the buffer that the plug-in put there goes with it.
struct tReply
{
    tReply() = default;
    tReply(const tReply&) = delete;
    ~tReply() { std::free(text); }

    char* text = nullptr;
};

/// The terminal's name on its device: what follows the device in its full name.
std::string terminalOf(const std::string& uri)
{
    return uri.substr(uri.find('/', 1) + 1);
}

/// The plug-in compares names as written, escapes and all, so a name that JSON cannot carry unescaped cannot be sent.
bool isSendable(std::string_view name)
{
    return std::ranges::none_of(name, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '"' || c == '\\';
    });
}

const tPluginSession* pluginSessionOf(const tSession& session, const std::string& device)
{
    const auto found = session.plugins.find(device);
    return found == session.plugins.end() ? nullptr : &found->second;
}

int32_t openPluginSession(tState& state, tSession& session, const std::string& device, qbzuna_ra_tSession*& handle)
{
    if (const tPluginSession* open = pluginSessionOf(session, device)) {
        handle = open->handle;
        return open->context->demoted.load() ? QBZUNAAPI_STATUS_DEVICE_NOT_FOUND : 0;
    }
    const auto guid = state.pluginDevices.find(device);
    if (guid == state.pluginDevices.end())
        return QBZUNAAPI_STATUS_DEVICE_NOT_FOUND;
    auto* context = new tDemotionContext;
    tPluginStatus status;
    handle = state.plugin->createSessionWithDemotionFunc(guid->second.first.c_str(), reallocateReply, noteDemotion,
                                                         context, &status);
    if (!handle || status.code < 0) {
        context->release();
        return status.code < 0 ? status.code : kCoordinatorInvalidArgument;
    }
    session.plugins[device] = {handle, context};
    return 0;
}

struct tPossibility
{
    uint32_t ticket = 0;
    std::string destination;
    uint32_t cost = 0;
    uint32_t seed = kNoSeed;
};

json seedOf(const std::string& terminal, uint32_t cost, bool inverted, const std::string& passthroughGroup)
{
    json constraints = json::object();
    if (inverted)
        constraints["inversionNeeded"] = true;
    if (!passthroughGroup.empty())
        constraints["passthroughGroup"] = passthroughGroup;
    return {{"terminal", terminal}, {"cost", cost}, {"constraints", constraints}};
}

/// One calculation of the plug-in on the device: 0 and its possibilities, or the plug-in's code.
int32_t calculate(tState& state, tSession& session, const std::string& device, const json& seeds,
                  const json& destinations, bool oversampled, std::vector<tPossibility>& possibilities)
{
    qbzuna_ra_tSession* handle = nullptr;
    if (const int32_t code = openPluginSession(state, session, device, handle))
        return code;
    const json modifiers = oversampled ? json{{"required", {{"supportscVELOversampleClk", true}}}} : json::object();
    tPluginStatus status;
    tReply reply;
    state.plugin->calculateRoute(handle, seeds.dump().c_str(), destinations.dump().c_str(), modifiers.dump().c_str(),
                                 &reply.text, &status);
    if (status.code < 0)
        return status.code;
    const json read = json::parse(reply.text ? reply.text : "", nullptr, false);
    if (!read.is_array())
        return kCoordinatorInvalidArgument;
    for (const json& entry : read) {
        tPossibility& possibility = possibilities.emplace_back();
        possibility.ticket = entry.value("ticket", 0u);
        possibility.destination = entry.value("destination", std::string());
        possibility.cost = entry.value("cost", 0u);
        possibility.seed = entry.value("indexOfStartingSeed", kNoSeed);
    }
    return 0;
}

void destroyTicket(tState& state, tSession& session, const std::string& device, uint32_t ticket)
{
    if (const tPluginSession* open = pluginSessionOf(session, device))
        state.plugin->destroyRoute(open->handle, ticket);
}

/// Keeps the possibility towards `destination` that `accept` takes, the first of them, and destroys every other
/// ticket of the calculation.
template <class tAccept>
std::optional<tPossibility> keepOne(tState& state, tSession& session, const std::string& device,
                                    const std::vector<tPossibility>& possibilities, tAccept&& accept)
{
    std::optional<tPossibility> kept;
    for (const tPossibility& possibility : possibilities) {
        if (!kept && accept(possibility))
            kept = possibility;
        else
            destroyTicket(state, session, device, possibility.ticket);
    }
    return kept;
}

bool hasTerminal(const tCoordinatorDevice& device, const std::string& name)
{
    return std::ranges::any_of(device.terminals, [&](const tCoordinatorTerminal& terminal) {
        return terminal.name && *terminal.name == name && !terminal.isAlias;
    });
}

/// Whether another source than `driver` holds the resource.
bool heldByOther(const tState& state, const std::string& resource, const std::string& driver)
{
    const auto held = state.holds.find(resource);
    return held != state.holds.end() && held->second.first != driver;
}

int32_t calculateOnDevice(tState& state, tSession& session, const tResolved& source, const tResolved& destination,
                          bool inverted, bool oversampled, const std::string& passthroughGroup, tRoute& route)
{
    const std::string target = terminalOf(destination.uri);
    std::vector<tPossibility> possibilities;
    const int32_t code = calculate(state, session, source.device->name,
                                   json::array({seedOf(terminalOf(source.uri), 0, inverted, passthroughGroup)}),
                                   json::array({target}), oversampled, possibilities);
    const auto kept = keepOne(state, session, source.device->name, possibilities,
                              [&](const tPossibility& possibility) { return possibility.destination == target; });
    if (code != 0)
        return code;
    if (!kept)
        return kCoordinatorNoRoute;
    route.pieces.push_back({source.device->name, kept->ticket});
    return 0;
}

/// From the source to each free trigger line that both devices have, and on from the line that reaches the
/// destination at the least cost.
int32_t calculateBetweenDevices(tState& state, tSession& session, const tResolved& source, const tResolved& destination,
                                bool inverted, bool oversampled, const std::string& passthroughGroup, tRoute& route)
{
    json lines = json::array();
    for (int line = 0; line < kTriggerLines; ++line) {
        const std::string name = kTriggerLine + std::to_string(line);
        if (hasTerminal(*source.device, name) && hasTerminal(*destination.device, name) &&
            !heldByOther(state, "trigger:" + name, source.uri))
            lines.push_back(name);
    }
    if (lines.empty())
        return kCoordinatorNoRoute;
    std::vector<tPossibility> toLines;
    int32_t code =
        calculate(state, session, source.device->name, json::array({seedOf(terminalOf(source.uri), 0, inverted, {})}),
                  lines, oversampled, toLines);
    json seeds = json::array();
    if (code == 0) {
        for (const tPossibility& possibility : toLines)
            seeds.push_back(seedOf(possibility.destination, possibility.cost, false, passthroughGroup));
    }
    std::vector<tPossibility> fromLines;
    if (code == 0 && !seeds.empty())
        code = calculate(state, session, destination.device->name, seeds, json::array({terminalOf(destination.uri)}),
                         oversampled, fromLines);
    const std::string target = terminalOf(destination.uri);
    const auto last = keepOne(state, session, destination.device->name, fromLines, [&](const tPossibility& p) {
        return p.destination == target && p.seed < toLines.size();
    });
    const auto first = keepOne(state, session, source.device->name, toLines,
                               [&](const tPossibility& p) { return last && p.ticket == toLines[last->seed].ticket; });
    if (code != 0)
        return code;
    if (!first || !last) {
        if (last)
            destroyTicket(state, session, destination.device->name, last->ticket);
        return kCoordinatorNoRoute;
    }
    route.pieces.push_back({source.device->name, first->ticket});
    route.pieces.push_back({destination.device->name, last->ticket});
    route.triggerBus = kTriggerLine;
    route.resources.push_back("trigger:" + first->destination);
    return 0;
}

/// The open plug-in session of a piece; null when the coordinator closed it already.
qbzuna_ra_tSession* handleOf(const tSession& session, const tPluginPiece& piece)
{
    const tPluginSession* open = pluginSessionOf(session, piece.device);
    return open ? open->handle : nullptr;
}

int32_t listTerminals(const tRoutingPlugin& plugin, const std::string& guid, tCoordinatorDevice& device);

} // namespace

void tDemotionContext::retain() noexcept
{
    holders_.fetch_add(1);
}

void tDemotionContext::release() noexcept
{
    if (holders_.fetch_sub(1) == 1) {
        const nQBVOS::tPeerScope peer;
        delete this;
    }
}

bool isPluginDevice(const tState& state, const tCoordinatorDevice& device)
{
    return state.pluginDevices.contains(device.name);
}

void learnPluginTerminals(tState& state, tCoordinatorDevice& device)
{
    const auto found = state.pluginDevices.find(device.name);
    if (found == state.pluginDevices.end() || found->second.second || !state.plugin)
        return;
    // Marked first: the plug-in may ask the coordinator about the device meanwhile.
    found->second.second = true;
    device.terminals.clear();
    if (listTerminals(*state.plugin, found->second.first, device) != 0) {
        device.terminals.clear();
        found->second.second = false;
    }
}

int32_t calculatePluginRoute(tState& state, tSession& session, const tResolved& source, const tResolved& destination,
                             const std::string& triggerBus, bool inverted, bool oversampled,
                             const std::string& passthroughGroup, tRoute& route)
{
    if (!state.plugin || !isPluginDevice(state, *source.device) || !isPluginDevice(state, *destination.device))
        return kCoordinatorNoRoute;
    if (source.uri == destination.uri)
        return kCoordinatorIdenticalTerminals;
    if (!isSendable(terminalOf(source.uri)) || !isSendable(terminalOf(destination.uri)) ||
        !isSendable(passthroughGroup))
        return QBZUNAAPI_STATUS_INVALID_TERMINAL;
    route.source = source.uri;
    route.destination = destination.uri;
    route.inverted = inverted;
    route.resources = {"terminal:" + destination.uri};
    route.pieces.clear();
    // Within one device the route uses no trigger bus, so it cannot meet a request for one.
    if (source.device == destination.device)
        return triggerBus.empty() ? calculateOnDevice(state, session, source, destination, inverted, oversampled,
                                                      passthroughGroup, route)
                                  : kCoordinatorNoRoute;
    if (!triggerBus.empty() && triggerBus != kTriggerLine)
        return kCoordinatorNoRoute;
    return calculateBetweenDevices(state, session, source, destination, inverted, oversampled, passthroughGroup, route);
}

int32_t reservePieces(tState& state, tSession& session, tRoute& route)
{
    for (size_t index = 0; index < route.pieces.size(); ++index) {
        qbzuna_ra_tSession* handle = handleOf(session, route.pieces[index]);
        tPluginStatus status;
        tReply conflicts;
        if (handle)
            state.plugin->reserveRoute(handle, route.pieces[index].ticket, &conflicts.text, &status);
        if (!handle || status.code < 0) {
            for (size_t done = index; done-- > 0;)
                if (qbzuna_ra_tSession* reserved = handleOf(session, route.pieces[done]))
                    state.plugin->unreserveRoute(reserved, route.pieces[done].ticket);
            return handle ? status.code : QBZUNAAPI_STATUS_DEVICE_NOT_FOUND;
        }
    }
    return 0;
}

int32_t programPieces(tState& state, tSession& session, tRoute& route)
{
    for (size_t index = 0; index < route.pieces.size(); ++index) {
        qbzuna_ra_tSession* handle = handleOf(session, route.pieces[index]);
        tPluginStatus status;
        if (handle)
            state.plugin->programRoute(handle, route.pieces[index].ticket, &status);
        if (!handle || status.code < 0) {
            for (size_t done = index; done-- > 0;)
                if (qbzuna_ra_tSession* programmed = handleOf(session, route.pieces[done]))
                    state.plugin->unprogramRoute(programmed, route.pieces[done].ticket);
            return handle ? status.code : QBZUNAAPI_STATUS_DEVICE_NOT_FOUND;
        }
    }
    return 0;
}

void unprogramPieces(tState& state, tSession& session, tRoute& route)
{
    for (const tPluginPiece& piece : route.pieces)
        if (qbzuna_ra_tSession* handle = handleOf(session, piece))
            state.plugin->unprogramRoute(handle, piece.ticket);
}

void unreservePieces(tState& state, tSession& session, tRoute& route)
{
    for (const tPluginPiece& piece : route.pieces)
        if (qbzuna_ra_tSession* handle = handleOf(session, piece))
            state.plugin->unreserveRoute(handle, piece.ticket);
}

void destroyPieces(tState& state, tSession& session, tRoute& route)
{
    for (const tPluginPiece& piece : route.pieces)
        destroyTicket(state, session, piece.device, piece.ticket);
    route.pieces.clear();
}

void closePluginSessions(tState& state, tSession& session)
{
    for (auto& [device, open] : session.plugins) {
        state.plugin->destroySession(open.handle);
        open.context->release();
    }
    session.plugins.clear();
}

} // namespace nCoordinator

using namespace nCoordinator;

int32_t useRoutingPlugin(const tRoutingPlugin& plugin)
{
    const nQBVOS::tPeerScope peer;
    const void* functions[] = {
        reinterpret_cast<const void*>(plugin.getAPIVersion),
        reinterpret_cast<const void*>(plugin.createSessionWithDemotionFunc),
        reinterpret_cast<const void*>(plugin.destroySession),
        reinterpret_cast<const void*>(plugin.calculateRoute),
        reinterpret_cast<const void*>(plugin.reserveRoute),
        reinterpret_cast<const void*>(plugin.programRoute),
        reinterpret_cast<const void*>(plugin.unprogramRoute),
        reinterpret_cast<const void*>(plugin.unreserveRoute),
        reinterpret_cast<const void*>(plugin.destroyRoute),
        reinterpret_cast<const void*>(plugin.getAllTerminals),
        reinterpret_cast<const void*>(plugin.terminalIteratorNext),
        reinterpret_cast<const void*>(plugin.terminalIteratorIsEnd),
        reinterpret_cast<const void*>(plugin.terminalIteratorDestroy),
        reinterpret_cast<const void*>(plugin.terminalIteratorGetStringAttribute),
        reinterpret_cast<const void*>(plugin.terminalIteratorGetBoolAttribute),
    };
    if (std::ranges::find(functions, nullptr) != std::end(functions) || plugin.getAPIVersion() != kPluginVersion)
        return kCoordinatorInvalidArgument;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    coordinator.plugin = plugin;
    return 0;
}

namespace nCoordinator {
namespace {

/// The device's terminals as a plug-in session lists them: every entry that its mask leaves, aliases with the
/// terminal that they stand for.
int32_t listTerminals(const tRoutingPlugin& plugin, const std::string& guid, tCoordinatorDevice& device)
{
    tPluginStatus status;
    qbzuna_ra_tSession* session =
        plugin.createSessionWithDemotionFunc(guid.c_str(), reallocateReply, nullptr, nullptr, &status);
    qbzuna_ra_tTerminalIterator* iterator = session ? plugin.getAllTerminals(session, &status) : nullptr;
    while (iterator && status.code >= 0 && !plugin.terminalIteratorIsEnd(iterator)) {
        const char* name = plugin.terminalIteratorGetStringAttribute(iterator, "name", &status);
        const bool alias = plugin.terminalIteratorGetBoolAttribute(iterator, "isAlias", &status);
        const bool masked = plugin.terminalIteratorGetBoolAttribute(iterator, "isMaskedOut", &status);
        const char* canonical = plugin.terminalIteratorGetStringAttribute(iterator, "canonicalName", &status);
        if (status.code >= 0 && name && !masked) {
            tCoordinatorTerminal& terminal = device.terminals.emplace_back();
            terminal.name = name;
            terminal.isAlias = alias;
            if (alias && canonical)
                terminal.canonicalName = canonical;
        }
        plugin.terminalIteratorNext(iterator, &status);
    }
    if (iterator)
        plugin.terminalIteratorDestroy(iterator);
    if (session)
        plugin.destroySession(session);
    return status.code < 0 ? status.code : session ? 0 : kCoordinatorInvalidArgument;
}

} // namespace
} // namespace nCoordinator

int32_t addPluginDevice(const std::string& name, const std::string& guid)
{
    const nQBVOS::tPeerScope peer;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    const auto known = std::ranges::find_if(coordinator.devices, [&](const tCoordinatorDevice& device) {
        return nQBVOS::vosStriCmp(device.name, name) == 0;
    });
    const bool isKnown = known != coordinator.devices.end();
    if (!coordinator.plugin || name.empty() || (isKnown && !isPluginDevice(coordinator, *known)))
        return kCoordinatorInvalidArgument;
    // A device offered again is learnt afresh: its terminals may have changed.
    if (isKnown) {
        coordinator.pluginDevices.erase(known->name);
        coordinator.devices.erase(known);
    }
    coordinator.devices.push_back({name, {}});
    coordinator.pluginDevices[name] = {guid, false};
    return 0;
}

size_t openPluginSessions()
{
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    size_t open = 0;
    for (const auto& [handle, session] : coordinator.sessions)
        open += session.plugins.size();
    return open;
}

size_t pluginDemotions()
{
    return demotions.load();
}

} // namespace nQBSIM
