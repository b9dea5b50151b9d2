// The simulated switch fabric of the machine: its devices, the lines they share and the immediate connections routed
// over them. A connection is searched breadth-first over the devices' switches and the shared lines, may use only
// vertices and lines that no other connection uses, and closes the switches along its path. It is not thread-safe:
// the service serialises every use.

#pragma once

#include "simulator/kernel/kernelService.h"

#include <map>
#include <optional>

namespace nQBSIM {

class tFabric
{
public:
    void clear();

    int32_t addDevice(const tKernelDevice& device);
    int32_t addSharedLine(const tSharedLine& line);

    /// Breaks every connection that touches the device, takes the device off its lines and forgets it.
    void removeDevice(const tPlainGUID& device);

    const tKernelDevice* find(const tPlainGUID& device) const;
    const std::vector<tKernelDevice>& devices() const { return devices_; }

    /// 0 for a vertex that a known device has (vertex 0 is never a terminal), else the code that refuses it.
    int32_t check(const tFabricPoint& point) const;

    /// The path of a connection: every vertex from the source to the destination, and how many switches it closes.
    struct tPath
    {
        std::vector<tFabricPoint> points;
        /// For each point after the first: whether it is reached over a shared line rather than through a switch.
        std::vector<bool> overLine;
        uint32_t switches = 0;
    };

    /// The shortest path, through free vertices and lines only when `freeOnly`.
    std::optional<tPath> findPath(const tFabricPoint& source, const tFabricPoint& destination, bool freeOnly) const;

    int32_t connect(const tFabricPoint& source, const tFabricPoint& destination, uint32_t option,
                    const std::string& settingsClass);
    int32_t disconnect(const tFabricPoint& source, const tFabricPoint& destination);

    /// The routes and terminals of the simulator's supervisors, each under a ticket of its own (never 0). Reserving
    /// claims what an immediate connection would; the switches close once the route is programmed, and a held
    /// terminal is reset to floating when it is programmed.
    int32_t reserve(const tFabricPoint& source, const tFabricPoint& destination, const std::string& settingsClass,
                    uint32_t& ticket);
    int32_t hold(const tFabricPoint& terminal, const std::string& settingsClass, uint32_t& ticket);
    int32_t program(uint32_t ticket, bool programmed);
    int32_t releaseTicket(uint32_t ticket);
    std::vector<tSupervisedRoute> supervisedRoutes() const;

    /// Breaks every connection that passes the terminal, and notes the reset.
    void reset(const tFabricPoint& terminal, bool floating);

    /// One entry per setting of the device, in the order of its setting table: the index of the option whose driver
    /// drives the setting's vertex now, or -1 when the vertex is free or driven by none of the options (over a shared
    /// line from another device, say).
    std::vector<int32_t> snapshot(const tKernelDevice& device) const;

    /// Whether a line joins the two devices, so that the fabric can route between them.
    bool areJoined(const tPlainGUID& a, const tPlainGUID& b) const;

    void noteDeviceOperation(const tPlainGUID& device) { ++deviceOperations_[device]; }
    uint32_t deviceOperations(const tPlainGUID& device) const;

    std::vector<tClosedSwitch> closedSwitches() const;
    std::vector<tImmediateConnection> connections() const;
    std::vector<std::pair<std::string, tFabricPoint>> drivenLines() const;
    const std::vector<tTerminalReset>& resets() const { return resets_; }

private:
    struct tRoute
    {
        tImmediateConnection connection;
        std::vector<tClosedSwitch> switches;
        std::vector<size_t> lines;
        /// 0 for an immediate connection.
        uint32_t ticket = 0;
        bool programmed = true;
        /// A supervisor's hold on one terminal, whose path is that terminal alone.
        bool isHold = false;
    };

    int32_t claim(const tFabricPoint& source, const tFabricPoint& destination, uint32_t option,
                  const std::string& settingsClass, uint32_t ticket);
    std::optional<size_t> routeOf(uint32_t ticket) const;
    bool isInUse(const tFabricPoint& point) const;
    std::optional<size_t> lineOf(const tFabricPoint& point) const;
    void release(size_t route);
    void breakRoutesWhere(const auto& touches);

    std::vector<tKernelDevice> devices_;
    std::vector<tSharedLine> lines_;
    std::vector<tRoute> routes_;
    std::map<tFabricPoint, int32_t> drivers_;
    std::map<size_t, tFabricPoint> lineDrivers_;
    /// How many routes start at each source: no other route may pass through a vertex that drives one.
    std::map<tFabricPoint, uint32_t> sourceUses_;
    std::vector<tTerminalReset> resets_;
    std::map<tPlainGUID, uint32_t> deviceOperations_;
    uint32_t nextTicket_ = 1;
};

} // namespace nQBSIM
