// The coordinator-interop supervisor on the simulated fabric.

#include "simulator/interop/interopSupervisor.h"

#include "platform/runtime/tControlOperation.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/supervisors/settingsForms.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>
#include <queue>
#include <set>
#include <tuple>

namespace nQBSIM {
namespace {

using namespace nInterop;
using nQBHASK100::tStatus2;
using nQBVOS::kStatusEndOfData;
using nQBVOS::kStatusInvalidArgument;
using nQBVOS::kStatusMemoryFull;
using nQBVOS::kStatusNullPointer;

// Drives a small state machine for each ticket on the simulated fabric. Operations enter through
// control, which passes them to run; run either calculates something new and stores it under a
// fresh ticket, or looks up a stored route and moves it between calculated, reserved and
// programmed. A calculation claims nothing on the fabric, so a later reservation can still be
// refused, and the refusal is then explained from a table of holders that the supervisors share
// behind one mutex. Settings have to be read before a calculation, because they name the device
// that is searched.
constexpr uint64_t kUnreached = std::numeric_limits<uint64_t>::max();

/// What the supervisors of all sessions share: who holds each fabric reservation, and what tests set and read.
struct tShared
{
    // Taken around holders, deviceValues and vsynOwners; the call log is used outside it.
    std::mutex mutex;
    // Keyed by the fabric's ticket. The value names the session and that session's own ticket, two
    // numberings that are independent of each other.
    std::map<uint32_t, tSessionTicket> holders;
    std::map<tPlainGUID, uint32_t> deviceValues;
    std::map<tPlainGUID, bool> vsynOwners;
    nQBVOS::tCallLog calls;
};

tShared& shared()
{
    // Allocated once and never destroyed, so a supervisor that is destroyed late during process
    // exit can still lock the mutex and erase its holders.
    static tShared& state = *new tShared;
    return state;
}

std::string opcodeText(uint32_t opcode)
{
    // The longest text is "0x" with eight digits and the terminating null, 11 characters, so 16
    // are enough.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", opcode);
    return text;
}

/// The vertices of the device that the fabric's holdings claim: every vertex of a path but its source, and a held
/// terminal itself.
void addClaimedVertices(const std::vector<tFabricPoint>& path, const tPlainGUID& device, std::set<uint32_t>& vertices)
{
    // A path 3, 5, 8 claims 5 and 8, which leaves source 3 free to feed further routes. A path of
    // one vertex is a held terminal and claims that vertex. An empty path starts at index 1 and
    // claims nothing.
    for (size_t i = path.size() == 1 ? 0 : 1; i < path.size(); ++i) {
        if (path[i].device == device)
            vertices.insert(path[i].vertex);
    }
}

} // namespace

tInteropSupervisor::~tInteropSupervisor()
{
    // The codes of giving back are dropped here, as a destructor has no status to report them in.
    const nQBVOS::tPeerScope peer;
    for (auto& [ticket, route] : routes_)
        unreserveRoute(route);
}

void tInteropSupervisor::initialize(const nQBTEV100::iPrimitiveSettings* settings, nQBLYX100::tObject*,
                                    tStatus2& status)
{
    setSettings(settings, status);
}

// Settings are turned into their external bytes and parsed from those, so the supervisor depends
// on the byte layout and not on the settings class.
void tInteropSupervisor::setSettings(const nQBTEV100::iPrimitiveSettings* settings, tStatus2& status)
{
    if (status.isError())
        return;
    if (!settings)
        return setError(status, kStatusNullPointer);
    const nQBVOS::tPeerScope peer;
    nQBHASK100::guarded(status, [&] {
        std::vector<uint8_t> form;
        int32_t code = externalFormOf(*settings, form);
        // Parsed into a local first: when reading fails, settings_ and settingsClass_ keep their
        // former values.
        tInteropSettings read;
        if (!nQBVOS::isError(code))
            code = readInteropSettings(form, read);
        setError(status, code);
        if (status.isError())
            return;
        settings_ = read;
        // The class name goes to the fabric with each reservation, which lists it with the held
        // route.
        settingsClass_ = settings->classID().name;
    });
}

// Nothing happens at this stage, nor in release and cleanup: fabric resources are taken and given
// back for single tickets, through control.
void tInteropSupervisor::reserve(tStatus2&) {}

void tInteropSupervisor::release(tStatus2&) {}

void tInteropSupervisor::cleanup(tStatus2&) {}

void tInteropSupervisor::control(uint32_t opcode, tRequest request, tRequest reply, tStatus2& status)
{
    // Commit and uncommit return before the call log, so they are not noted there and cannot meet
    // a planned failure.
    if (status.isError() || opcode == nQBTEV100::kControlCommit || opcode == nQBTEV100::kControlUncommit)
        return;
    const nQBVOS::tPeerScope peer;
    // A nonzero answer is a failure that a test planned for this call; returning here leaves
    // routes and fabric untouched.
    if (const int32_t planned = shared().calls.note("control " + opcodeText(opcode)))
        return setError(status, planned);
    // Running out of memory inside an operation becomes a status code, so the exception does not
    // leave control.
    const int32_t code =
        nQBVOS::catchMemoryFull([&] { return run(opcode, request, reply); }, [] { return kStatusMemoryFull; });
    setError(status, code);
}

// Operations that create tickets or concern the whole device are answered directly; those that
// name an existing ticket share the lookup in runOnTicket.
int32_t tInteropSupervisor::run(uint32_t opcode, tRequest request, tRequest reply)
{
    switch (opcode) {
    case kCalculateRoute:
        return calculateRoute(request, reply);
    case kCalculateResetTerminal:
        return calculateReset(request, reply);
    case kQueryInterconnectDevice:
        return queryInterconnectDevice(reply);
    case kSetVsynBusOwner:
        return setVsynBusOwner(request);
    case kDestroyRoute:
    case kReserveRoute:
    case kProgramRoute:
    case kUnreserveRoute:
    case kUnprogramRoute:
    case kRouteTerminalPath:
    case kBeginExceptionalDestruction:
        return runOnTicket(opcode, request, reply);
    default:
        return nQBVOS::kStatusNotSupported;
    }
}

int32_t tInteropSupervisor::runOnTicket(uint32_t opcode, tRequest request, tRequest reply)
{
    uint32_t ticket = 0;
    int32_t code = 0;
    // The pointer leads into routes_. Map elements do not move when others are added or removed,
    // so it holds until this ticket is erased.
    tRoute* route = routeOf(request, ticket, code);
    if (!route)
        return code;
    switch (opcode) {
    case kDestroyRoute:
        // A route whose destruction was announced as exceptional goes whatever giving it back met.
        code = unreserveRoute(*route);
        // The flag changes just the code that is returned; the ticket is erased below in either
        // case.
        if (route->destroying)
            code = 0;
        // Has to come after the last use of route, which points into the erased element.
        routes_.erase(ticket);
        return code;
    case kReserveRoute:
        return reserveRoute(*route, ticket, reply);
    case kProgramRoute:
        return programRoute(*route, true);
    case kUnreserveRoute:
        return unreserveRoute(*route);
    case kUnprogramRoute:
        return programRoute(*route, false);
    case kRouteTerminalPath:
        return terminalPath(*route, reply);
    default:
        // Reached for the exceptional announcement alone, since run forwards no other opcode that
        // lacks a case above. It sets the flag and leaves the reservation in place until the route
        // is destroyed.
        route->destroying = true;
        return 0;
    }
}

int32_t tInteropSupervisor::setVsynBusOwner(tRequest request)
{
    if (!request)
        return kStatusNullPointer;
    const int32_t code = readBool(bytesOf(*request), vsynBusOwner_);
    const std::lock_guard lock(shared().mutex);
    // Keyed by device and not by session, so the last supervisor of a device to get this operation
    // decides what interopVsynBusOwner answers.
    shared().vsynOwners[settings_.device] = vsynBusOwner_;
    return code;
}

// Any nonzero code yields null, and a ticket that was never handed out or is already destroyed
// counts as an invalid argument. Callers may use the pointer without looking at the code.
tInteropSupervisor::tRoute* tInteropSupervisor::routeOf(tRequest request, uint32_t& ticket, int32_t& code)
{
    if (!request) {
        code = kStatusNullPointer;
        return nullptr;
    }
    code = readTicket(bytesOf(*request), ticket);
    const auto found = routes_.find(ticket);
    if (code == 0 && found == routes_.end())
        code = kStatusInvalidArgument;
    return code == 0 ? &found->second : nullptr;
}

// Runs a shortest-path search over the device's switches, then walks back from each reached
// destination to build its path. The new routes are stored after the reply has been written in
// full.
int32_t tInteropSupervisor::calculateRoute(tRequest request, tRequest reply)
{
    if (!request || !reply)
        return kStatusNullPointer;
    tCalculateRouteInput input;
    if (const int32_t code = readCalculateRouteInput(bytesOf(*request), input))
        return code;
    tKernelDevice device;
    if (!kernelService().findDevice(settings_.device, device))
        return nQBVOS::kStatusDriverDeviceGUIDNotFound;
    // Vertex 0 is not a real vertex, so with a vertexCount of 10 the valid numbers are 1 to 9. The
    // check also keeps the indexing of the vectors below within bounds.
    const auto isVertex = [&](uint32_t vertex) { return vertex != 0 && vertex < device.vertexCount; };
    if (!std::ranges::all_of(input.seeds, isVertex, &tSeed::terminal) ||
        !std::ranges::all_of(input.destinations, isVertex))
        return kStatusInvalidArgument;

    // Blocked vertices cannot be entered by the search. Seeds are not tested against the set,
    // because a path does not claim its source and one source may feed several routes.
    std::set<uint32_t> blocked;
    if (!input.calculateIgnoresReservations) {
        for (const tSupervisedRoute& held : kernelService().supervisedRoutes())
            addClaimedVertices(held.path, settings_.device, blocked);
        // Immediate connections carry no ticket and are missing from supervisedRoutes, so they are
        // collected separately.
        for (const tImmediateConnection& connection : kernelService().connections())
            addClaimedVertices(connection.path, settings_.device, blocked);
    }

    // One search from every seed at once: each vertex keeps the cheapest seed that reaches it, the first of equals.
    std::vector<std::vector<uint32_t>> next(device.vertexCount);
    // Switches conduct in one direction, from "from" to "to", hence no reverse entry is added.
    for (const tKernelSwitch& element : device.switches)
        next[element.from].push_back(element.to);
    std::vector<uint64_t> cost(device.vertexCount, kUnreached);
    std::vector<int32_t> seedOf(device.vertexCount, -1);
    std::vector<uint32_t> previous(device.vertexCount, 0);
    using tStep = std::tuple<uint64_t, int32_t, uint32_t>;
    // Ordered by cost, then seed index, then vertex, with the smallest on top. The seed index in
    // second place is what makes the earlier seed win a tie.
    std::priority_queue<tStep, std::vector<tStep>, std::greater<>> waiting;
    for (size_t i = 0; i < input.seeds.size(); ++i) {
        const tSeed& seed = input.seeds[i];
        // The strict comparison keeps the first of two seeds that name the same terminal at the
        // same cost.
        if (seed.cost < cost[seed.terminal]) {
            cost[seed.terminal] = seed.cost;
            seedOf[seed.terminal] = static_cast<int32_t>(i);
            previous[seed.terminal] = seed.terminal;
            waiting.emplace(seed.cost, static_cast<int32_t>(i), seed.terminal);
        }
    }
    while (!waiting.empty()) {
        const auto [reached, seed, vertex] = waiting.top();
        waiting.pop();
        // A vertex that was improved after being queued leaves its older entry in the queue, which
        // is recognised here because it no longer matches the recorded cost and seed.
        if (reached != cost[vertex] || seed != seedOf[vertex])
            continue;
        for (const uint32_t to : next[vertex]) {
            const std::tuple further{reached + 1, seed};
            // Cost and seed are compared as a pair. If seed 0 reaches a vertex at 5 + 2 and seed 1
            // at 4 + 3, then {7, 0} is smaller than {7, 1} and seed 0 keeps it. An unreached
            // vertex has seed -1, which is replaced by the largest index so that it does not rank
            // as the best.
            if (blocked.contains(to) || further >= std::tuple{cost[to], seedOf[to] < 0 ? INT32_MAX : seedOf[to]})
                continue;
            std::tie(cost[to], seedOf[to]) = further;
            previous[to] = vertex;
            waiting.emplace(reached + 1, seed, to);
        }
    }

    const uint32_t firstTicket = nextTicket_;
    std::map<uint32_t, tRoute> made;
    std::vector<tPossibility> possibilities;
    for (const uint32_t destination : input.destinations) {
        // An unreachable destination is left out of the reply and uses up no ticket; its absence
        // turns the result to 0 below.
        if (cost[destination] == kUnreached)
            continue;
        const tSeed& seed = input.seeds[seedOf[destination]];
        tRoute route;
        route.source = seed.terminal;
        route.destination = destination;
        // The chain in previous stays with one seed and ends at its terminal. A destination that
        // is itself the seed's terminal skips the loop and gets a path of one vertex.
        for (uint32_t vertex = destination; vertex != seed.terminal; vertex = previous[vertex])
            route.path.push_back(vertex);
        route.path.push_back(seed.terminal);
        std::ranges::reverse(route.path);
        const uint32_t ticket = nextTicket_++;
        made.emplace(ticket, std::move(route));
        possibilities.push_back({ticket, destination,
                                 static_cast<uint32_t>(std::min<uint64_t>(cost[destination], UINT32_MAX)),
                                 seedOf[destination], seed.inversionNeeded, seed.passthroughGroup});
    }
    const int32_t result = possibilities.size() == input.destinations.size() ? 1 : 0;
    int32_t code = 0;
    writeCalculateRouteOutput(*reply, possibilities, result, code);
    if (nQBVOS::isError(code) || reply->hasOverflowed()) {
        // The session asks again with a block of the size that the runtime names; this attempt leaves no ticket.
        nextTicket_ = firstTicket;
        return reply->hasOverflowed() ? kStatusEndOfData : code;
    }
    // Reached once the reply is complete, so a stored ticket is one that the session has been told
    // about.
    routes_.merge(made);
    return 0;
}

// Makes a ticket for a single terminal, which then goes through the same reserve, program and
// release steps as a route.
int32_t tInteropSupervisor::calculateReset(tRequest request, tRequest reply)
{
    if (!request || !reply)
        return kStatusNullPointer;
    uint32_t terminal = 0;
    uint32_t typeOfReset = 0;
    if (const int32_t code = readResetInput(bytesOf(*request), terminal, typeOfReset))
        return code;
    tKernelDevice device;
    if (!kernelService().findDevice(settings_.device, device))
        return nQBVOS::kStatusDriverDeviceGUIDNotFound;
    if (terminal == 0 || terminal >= device.vertexCount)
        return kStatusInvalidArgument;
    int32_t code = 0;
    // The ticket is written before it is used up: if the reply is too small, nextTicket_ is
    // unchanged and the repeated request gets the same number.
    writeTicket(*reply, nextTicket_, code);
    if (nQBVOS::isError(code) || reply->hasOverflowed())
        return reply->hasOverflowed() ? kStatusEndOfData : code;
    tRoute reset;
    reset.source = terminal;
    reset.destination = terminal;
    reset.path = {terminal};
    reset.isReset = true;
    reset.typeOfReset = typeOfReset;
    routes_.emplace(nextTicket_++, std::move(reset));
    return 0;
}

int32_t tInteropSupervisor::reserveRoute(tRoute& route, uint32_t ticket, tRequest reply)
{
    // Reserving a route that is already reserved or programmed succeeds without a second claim on
    // the fabric.
    if (route.state != tState::kCalculated)
        return 0;
    const tFabricPoint source{settings_.device, route.source};
    const tFabricPoint destination{settings_.device, route.destination};
    uint32_t fabricTicket = 0;
    // The fabric gets the two terminals and not the calculated path, and searches again by itself.
    const int32_t code = route.isReset
                             ? kernelService().holdTerminal(source, settingsClass_, fabricTicket)
                             : kernelService().reserveRoute(source, destination, settingsClass_, fabricTicket);
    if (nQBVOS::isError(code)) {
        // The session reads the conflicts only because the reservation failed.
        if (reply) {
            int32_t written = 0;
            writeConflicts(*reply, conflictsOf(route.path), written);
        }
        // The state is still calculated here, so the session can try the same ticket again later.
        return code;
    }
    {
        const std::lock_guard lock(shared().mutex);
        // Lets the supervisor of another session translate this fabric ticket into a session and
        // ticket when it meets a conflict.
        shared().holders[fabricTicket] = {settings_.sessionAddress, ticket};
    }
    route.fabricTicket = fabricTicket;
    route.state = tState::kReserved;
    // The fabric may have found another path than the calculation did: the one it holds is the route's.
    for (const tSupervisedRoute& held : kernelService().supervisedRoutes()) {
        if (held.ticket != fabricTicket)
            continue;
        route.path.clear();
        for (const tFabricPoint& point : held.path)
            if (point.device == settings_.device)
                route.path.push_back(point.vertex);
    }
    return 0;
}

// Moves a route between reserved and programmed. Programming without a reservation is a wrong
// state, while unprogramming there has nothing to do and succeeds.
int32_t tInteropSupervisor::programRoute(tRoute& route, bool programmed)
{
    if (route.state == tState::kCalculated)
        return programmed ? nQBVOS::kStatusRuntimeWrongState : 0;
    // Asks whether the route is already as requested: a reserved route with programmed false
    // compares false to false and returns.
    if ((route.state == tState::kProgrammed) == programmed)
        return 0;
    const int32_t code = kernelService().programRoute(route.fabricTicket, programmed);
    // The state follows the fabric, so after a refusal it still says what the fabric last
    // accepted.
    if (code == 0)
        route.state = programmed ? tState::kProgrammed : tState::kReserved;
    return code;
}

int32_t tInteropSupervisor::unreserveRoute(tRoute& route)
{
    if (route.state == tState::kCalculated)
        return 0;
    // A device that went away took its routes off the fabric with it: a ticket that the fabric no longer knows is
    // given back already.
    const auto unlessGone = [](int32_t code) { return code == kStatusInvalidArgument ? 0 : code; };
    int32_t code = unlessGone(programRoute(route, false));
    // The release runs in the initializer, hence even when unprogramming failed; the condition
    // merely keeps the first failure as the code to return.
    if (const int32_t released = unlessGone(kernelService().releaseRoute(route.fabricTicket)); code == 0)
        code = released;
    {
        const std::lock_guard lock(shared().mutex);
        shared().holders.erase(route.fabricTicket);
    }
    route.fabricTicket = 0;
    // The route returns to calculated even after a failure, keeping its ticket, so it can be
    // reserved anew and a second call does nothing.
    route.state = tState::kCalculated;
    return code;
}

int32_t tInteropSupervisor::terminalPath(const tRoute& route, tRequest reply)
{
    if (!reply)
        return kStatusNullPointer;
    int32_t code = 0;
    // Before a reservation this is the calculated path, afterwards the one that the fabric holds.
    writeTerminalList(*reply, route.path, code);
    return reply->hasOverflowed() ? kStatusEndOfData : code;
}

int32_t tInteropSupervisor::queryInterconnectDevice(tRequest reply)
{
    if (!reply)
        return kStatusNullPointer;
    uint32_t value = 0;
    {
        const std::lock_guard lock(shared().mutex);
        if (const auto found = shared().deviceValues.find(settings_.device); found != shared().deviceValues.end())
            value = found->second;
    }
    int32_t code = 0;
    // The ticket writer serves here for a plain number.
    writeTicket(*reply, value, code);
    return reply->hasOverflowed() ? kStatusEndOfData : code;
}

std::vector<tSessionTicket> tInteropSupervisor::conflictsOf(const std::vector<uint32_t>& path) const
{
    std::set<uint32_t> wanted;
    std::vector<tFabricPoint> points;
    // The path is turned into points so that it goes through the same claiming rule as the held
    // routes. Paths 3, 5, 8 and 3, 7 share source 3, yet claim {5, 8} and {7} and do not conflict.
    for (const uint32_t vertex : path)
        points.push_back({settings_.device, vertex});
    addClaimedVertices(points, settings_.device, wanted);

    std::vector<tSessionTicket> conflicts;
    // Fetched before the lock is taken, so the shared mutex is not held during a call into the
    // kernel service.
    const std::vector<tSupervisedRoute> held = kernelService().supervisedRoutes();
    const std::lock_guard lock(shared().mutex);
    for (const tSupervisedRoute& other : held) {
        std::set<uint32_t> claimed;
        addClaimedVertices(other.path, settings_.device, claimed);
        const auto holder = shared().holders.find(other.ticket);
        // A held route without a recorded holder has no session to name and is passed over.
        if (holder == shared().holders.end() ||
            std::ranges::none_of(claimed, [&](uint32_t vertex) { return wanted.contains(vertex); }))
            continue;
        conflicts.push_back(holder->second);
    }
    return conflicts;
}

void setInteropDeviceValue(const tPlainGUID& device, uint32_t value)
{
    const std::lock_guard lock(shared().mutex);
    shared().deviceValues[device] = value;
}

nQBVOS::tCallLog& interopSupervisorCalls()
{
    return shared().calls;
}

bool interopVsynBusOwner(const tPlainGUID& device)
{
    const std::lock_guard lock(shared().mutex);
    const auto found = shared().vsynOwners.find(device);
    // Looked up with find, so asking about an unknown device does not add an entry for it.
    return found != shared().vsynOwners.end() && found->second;
}

} // namespace nQBSIM
