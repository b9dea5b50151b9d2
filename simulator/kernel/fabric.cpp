// Searching, reserving and programming the simulated machine's connections.

#include "simulator/kernel/fabric.h"

#include "platform/vos/statusCodes.h"
#include "qbskw/statusCodes.h"

#include <algorithm>
#include <deque>
#include <set>

namespace nQBSIM {

using namespace nQBSKW230;
using namespace nQBVOS;

// Keeps the devices, the shared lines between them and the routes that occupy their vertices.
// Connecting and reserving both go through claim, which searches a free path, marks its vertices
// and lines as driven and appends a route; holding a terminal marks a single vertex in a similar
// way. Release takes those marks back, so drivers_, lineDrivers_ and sourceUses_ have to be
// changed together with routes_. Ticket 0 stands for an immediate connection, which counts as
// programmed from the start, while reservations are programmed separately by ticket. A device has
// to be added before a line can end on it.
void tFabric::clear()
{
    *this = tFabric();
}

int32_t tFabric::addDevice(const tKernelDevice& device)
{
    const auto outside = [&](uint32_t vertex) { return vertex >= device.vertexCount; };
    // Searches follow switches without checking their ends again, so a vertex beyond the device
    // has to be refused here.
    const bool badSwitch = std::ranges::any_of(
        device.switches, [&](const tKernelSwitch& element) { return outside(element.from) || outside(element.to); });
    const bool badSetting = std::ranges::any_of(device.settings, [&](const tKernelSetting& setting) {
        return outside(setting.vertex) || std::ranges::any_of(setting.drivers, outside);
    });
    // A second device under a known id is refused, because find returns the first match and would
    // hide it.
    if (find(device.id) || badSwitch || badSetting)
        return kStatusInvalidArgument;
    devices_.push_back(device);
    return 0;
}

int32_t tFabric::addSharedLine(const tSharedLine& line)
{
    // A point may belong to one line at most. Since lineOf returns the first line it finds, a
    // second one would be ignored.
    const bool badEnd = std::ranges::any_of(
        line.ends, [&](const tFabricPoint& end) { return check(end) != 0 || lineOf(end).has_value(); });
    // Catches an end that is named twice within the new line: ends A, B, A give a set of two
    // against a list of three.
    if (badEnd || std::set(line.ends.begin(), line.ends.end()).size() != line.ends.size())
        return kStatusInvalidArgument;
    lines_.push_back(line);
    return 0;
}

void tFabric::removeDevice(const tPlainGUID& device)
{
    // Routes that touch the device on any point go first, including those that merely pass through
    // it from one neighbour to another.
    breakRoutesWhere([&](const tFabricPoint& point) { return point.device == device; });
    for (tSharedLine& line : lines_)
        std::erase_if(line.ends, [&](const tFabricPoint& end) { return end.device == device; });
    std::erase_if(devices_, [&](const tKernelDevice& known) { return known.id == device; });
    deviceOperations_.erase(device);
}

const tKernelDevice* tFabric::find(const tPlainGUID& device) const
{
    const auto found = std::ranges::find(devices_, device, &tKernelDevice::id);
    return found == devices_.end() ? nullptr : &*found;
}

int32_t tFabric::check(const tFabricPoint& point) const
{
    const tKernelDevice* device = find(point.device);
    if (!device)
        return kStatusDriverDeviceGUIDNotFound;
    // Vertex 0 is refused along with numbers past the end; snapshots and holds count on 0 never
    // being a real driver.
    return point.vertex == 0 || point.vertex >= device->vertexCount ? kStatusIndexOutOfRange : 0;
}

std::optional<size_t> tFabric::lineOf(const tFabricPoint& point) const
{
    for (size_t line = 0; line < lines_.size(); ++line) {
        if (std::ranges::find(lines_[line].ends, point) != lines_[line].ends.end())
            return line;
    }
    return std::nullopt;
}

bool tFabric::isInUse(const tFabricPoint& point) const
{
    const std::optional<size_t> line = lineOf(point);
    // A point is taken when something drives it, when a route starts at it, or when its line is
    // driven from any end. The last case blocks ends that no path has visited.
    return drivers_.contains(point) || sourceUses_.contains(point) || (line && lineDrivers_.contains(*line));
}

// Searches breadth first, so the path found has the fewest steps, where crossing a line counts as
// a step like a switch does. With freeOnly set, points in use are not entered; the source is
// exempt, which lets one source feed several destinations.
std::optional<tFabric::tPath> tFabric::findPath(const tFabricPoint& source, const tFabricPoint& destination,
                                                bool freeOnly) const
{
    struct tStep
    {
        tFabricPoint from;
        bool overLine;
    };
    // Serves as the visited set and as the way back. The source is entered as its own predecessor
    // and is not looked at again.
    std::map<tFabricPoint, tStep> reached{{source, {source, false}}};
    std::deque<tFabricPoint> waiting{source};
    const auto visit = [&](const tFabricPoint& from, const tFabricPoint& next, bool overLine) {
        // The first visit wins, which in a breadth-first search is also a shortest one.
        if (reached.contains(next) || (freeOnly && isInUse(next)))
            return;
        reached.emplace(next, tStep{from, overLine});
        waiting.push_back(next);
    };
    while (!waiting.empty() && !reached.contains(destination)) {
        const tFabricPoint point = waiting.front();
        waiting.pop_front();
        for (const tKernelSwitch& element : find(point.device)->switches) {
            if (element.from == point.vertex)
                visit(point, {point.device, element.to}, false);
        }
        if (const std::optional<size_t> line = lineOf(point)) {
            // The ends include the point itself, which visit drops because it is already reached.
            for (const tFabricPoint& end : lines_[*line].ends)
                visit(point, end, true);
        }
    }
    if (!reached.contains(destination))
        return std::nullopt;

    tPath path;
    // Walks from the destination back to the source. The overLine list gets one entry fewer than
    // the points: after the reversal, entry i - 1 describes the step from point i - 1 to point i.
    for (tFabricPoint point = destination; point != source; point = reached.at(point).from) {
        path.points.push_back(point);
        path.overLine.push_back(reached.at(point).overLine);
        // Steps over a line close no switch and are not counted.
        path.switches += reached.at(point).overLine ? 0 : 1;
    }
    path.points.push_back(source);
    std::ranges::reverse(path.points);
    std::reverse(path.overLine.begin(), path.overLine.end());
    return path;
}

int32_t tFabric::connect(const tFabricPoint& source, const tFabricPoint& destination, uint32_t option,
                         const std::string& settingsClass)
{
    return claim(source, destination, option, settingsClass, 0);
}

int32_t tFabric::claim(const tFabricPoint& source, const tFabricPoint& destination, uint32_t option,
                       const std::string& settingsClass, uint32_t ticket)
{
    if (const int32_t refused = check(source) ? check(source) : check(destination))
        return refused;
    if (source == destination)
        return kStatusIdenticalTerminals;
    const std::optional<tPath> path = findPath(source, destination, true);
    // The second search ignores use and serves to choose the code: a path that exists but is
    // occupied means resources in use, and none at all means the route is not supported.
    if (!path)
        return findPath(source, destination, false) ? kStatusRouteResourcesInUse : kStatusRouteNotSupported;

    // Ticket 0 makes the route programmed at once; a reservation starts unprogrammed.
    tRoute route{{source, destination, option, settingsClass, path->points}, {}, {}, ticket, ticket == 0, false};
    // Starts at 1 because the source is not driven by the route; it is counted in sourceUses_
    // instead.
    for (size_t i = 1; i < path->points.size(); ++i) {
        const tFabricPoint& from = path->points[i - 1];
        const tFabricPoint& to = path->points[i];
        const bool overLine = path->overLine[i - 1];
        // The value is a vertex number on the same device as the key. A switch from 4 to 7 stores
        // 4 for vertex 7. A line may arrive from another device, whose numbers mean nothing here,
        // so vertex 12 reached over a line stores 12 itself.
        drivers_[to] = static_cast<int32_t>(overLine ? to.vertex : from.vertex);
        if (!overLine)
            route.switches.push_back({to.device, {from.vertex, to.vertex}});
        // Driving one end of a line drives the whole line, whether the path goes on over it or not.
        const std::optional<size_t> line = lineOf(to);
        // A path that crosses a line touches two of its ends; emplace succeeds for the first, so
        // the line is recorded once in the route and released once.
        if (line && lineDrivers_.emplace(*line, source).second)
            route.lines.push_back(*line);
    }
    routes_.push_back(std::move(route));
    // A count and not a flag, since several routes may start at the same source and the point
    // stays in use until the last of them is released.
    ++sourceUses_[source];
    return 0;
}

int32_t tFabric::reserve(const tFabricPoint& source, const tFabricPoint& destination, const std::string& settingsClass,
                         uint32_t& ticket)
{
    const int32_t refused = claim(source, destination, 0, settingsClass, nextTicket_);
    // A refused claim gives ticket 0 and does not use up a number.
    ticket = refused ? 0 : nextTicket_++;
    return refused;
}

int32_t tFabric::hold(const tFabricPoint& terminal, const std::string& settingsClass, uint32_t& ticket)
{
    ticket = 0;
    if (const int32_t refused = check(terminal))
        return refused;
    // Stricter than for a route's source: a terminal that already feeds a route cannot be held.
    if (isInUse(terminal))
        return kStatusRouteResourcesInUse;
    tRoute route{{terminal, terminal, 0, settingsClass, {terminal}}, {}, {}, nextTicket_, false, true};
    // A held terminal drives nothing, so it names no driver: vertex 0 is never one.
    drivers_[terminal] = 0;
    if (const std::optional<size_t> line = lineOf(terminal); line && lineDrivers_.emplace(*line, terminal).second)
        route.lines.push_back(*line);
    routes_.push_back(std::move(route));
    ticket = nextTicket_++;
    return 0;
}

std::optional<size_t> tFabric::routeOf(uint32_t ticket) const
{
    const auto found = std::ranges::find(routes_, ticket, &tRoute::ticket);
    // Immediate connections are stored with ticket 0, so 0 has to be refused explicitly or it
    // would find one of them.
    if (ticket == 0 || found == routes_.end())
        return std::nullopt;
    return static_cast<size_t>(found - routes_.begin());
}

int32_t tFabric::program(uint32_t ticket, bool programmed)
{
    const std::optional<size_t> index = routeOf(ticket);
    if (!index)
        return kStatusInvalidArgument;
    tRoute& route = routes_[*index];
    // The hold keeps the terminal to itself, so no other route passes it to be broken.
    if (route.isHold && programmed && !route.programmed)
        resets_.push_back({route.connection.source, true});
    route.programmed = programmed;
    return 0;
}

int32_t tFabric::releaseTicket(uint32_t ticket)
{
    const std::optional<size_t> index = routeOf(ticket);
    if (!index)
        return kStatusInvalidArgument;
    release(*index);
    return 0;
}

std::vector<tSupervisedRoute> tFabric::supervisedRoutes() const
{
    std::vector<tSupervisedRoute> held;
    for (const tRoute& route : routes_) {
        // Immediate connections are left out here and listed by connections instead; together the
        // two cover the whole of routes_.
        if (route.ticket != 0)
            held.push_back({route.ticket, route.connection.settingsClass, route.connection.path, route.programmed});
    }
    return held;
}

int32_t tFabric::disconnect(const tFabricPoint& source, const tFabricPoint& destination)
{
    const auto found = std::ranges::find_if(routes_, [&](const tRoute& route) {
        return route.connection.source == source && route.connection.destination == destination;
    });
    if (found == routes_.end())
        return kStatusInvalidArgument;
    release(found - routes_.begin());
    return 0;
}

void tFabric::release(size_t index)
{
    const tRoute& route = routes_[index];
    // Mirrors what was marked: a hold marked its one terminal, whereas a route left its source out
    // of drivers_.
    for (size_t i = route.isHold ? 0 : 1; i < route.connection.path.size(); ++i)
        drivers_.erase(route.connection.path[i]);
    // The route lists just the lines that it was the first to drive, so this frees no line of
    // another route.
    for (const size_t line : route.lines)
        lineDrivers_.erase(line);
    // A hold never raised the count, so it must not lower it.
    if (!route.isHold && --sourceUses_[route.connection.source] == 0)
        sourceUses_.erase(route.connection.source);
    // Comes last because route refers to the erased element. Later routes move down by one, which
    // makes indexes taken earlier invalid.
    routes_.erase(routes_.begin() + static_cast<ptrdiff_t>(index));
}

void tFabric::breakRoutesWhere(const auto& touches)
{
    // Runs from the back, so that a release shifts just the routes that were already looked at.
    for (size_t route = routes_.size(); route-- > 0;) {
        if (std::ranges::any_of(routes_[route].connection.path, touches))
            release(route);
    }
}

void tFabric::reset(const tFabricPoint& terminal, bool floating)
{
    // Routes through the terminal are broken before the reset is recorded, reserved ones included;
    // their tickets are unknown to the fabric from then on.
    breakRoutesWhere([&](const tFabricPoint& point) { return point == terminal; });
    resets_.push_back({terminal, floating});
}

std::vector<int32_t> tFabric::snapshot(const tKernelDevice& device) const
{
    // An entry of -1 means that the setting selects nothing.
    std::vector<int32_t> entries(device.settings.size(), -1);
    for (size_t i = 0; i < device.settings.size(); ++i) {
        const tKernelSetting& setting = device.settings[i];
        const auto driver = drivers_.find({device.id, setting.vertex});
        if (driver == drivers_.end())
            continue;
        // The entry is the driver's position in the setting's list: with drivers 4, 7, 9 and
        // vertex 7 driving, it is 1. A driver that is not listed, such as the 0 of a held
        // terminal, leaves -1 unless the list names it.
        const auto option = std::ranges::find(setting.drivers, static_cast<uint32_t>(driver->second));
        if (option != setting.drivers.end())
            entries[i] = static_cast<int32_t>(option - setting.drivers.begin());
    }
    return entries;
}

bool tFabric::areJoined(const tPlainGUID& a, const tPlainGUID& b) const
{
    // Tells whether one line has an end on both devices; a connection through a third device does
    // not count.
    return std::ranges::any_of(lines_, [&](const tSharedLine& line) {
        return std::ranges::find(line.ends, a, &tFabricPoint::device) != line.ends.end() &&
               std::ranges::find(line.ends, b, &tFabricPoint::device) != line.ends.end();
    });
}

uint32_t tFabric::deviceOperations(const tPlainGUID& device) const
{
    const auto found = deviceOperations_.find(device);
    return found == deviceOperations_.end() ? 0 : found->second;
}

std::vector<tClosedSwitch> tFabric::closedSwitches() const
{
    std::vector<tClosedSwitch> closed;
    for (const tRoute& route : routes_) {
        // Reserved routes occupy their vertices but close no switch until they are programmed,
        // while immediate connections appear here as soon as they are made.
        if (route.programmed)
            closed.insert(closed.end(), route.switches.begin(), route.switches.end());
    }
    return closed;
}

std::vector<tImmediateConnection> tFabric::connections() const
{
    std::vector<tImmediateConnection> made;
    for (const tRoute& route : routes_) {
        if (route.ticket == 0)
            made.push_back(route.connection);
    }
    return made;
}

std::vector<std::pair<std::string, tFabricPoint>> tFabric::drivenLines() const
{
    std::vector<std::pair<std::string, tFabricPoint>> driven;
    driven.reserve(lineDrivers_.size());
    for (const auto& [line, source] : lineDrivers_)
        driven.emplace_back(lines_[line].name, source);
    return driven;
}

} // namespace nQBSIM
