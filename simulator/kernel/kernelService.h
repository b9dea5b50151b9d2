// What the sample machine and tests see of the simulated kernel-side service: they hand it devices, shared lines and
// chassis connections as data, read back what its switch fabric holds and which calls it received, and make calls
// fail. The service itself answers the private facade through the platform's kernel transport.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/vos/faults.h"
#include "simulator/export.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nQBSIM {

using nQBLYX100::tPlainGUID;

/// A switch of a device: when it is closed, vertex `from` drives vertex `to`.
struct tKernelSwitch
{
    uint32_t from = 0;
    uint32_t to = 0;

    friend bool operator==(const tKernelSwitch&, const tKernelSwitch&) = default;
};

/// A switch setting of a device, as its topography lists it: the vertex that the setting drives and, in the order of
/// the setting's options, the vertices that may drive it.
struct tKernelSetting
{
    uint32_t vertex = 0;
    std::vector<uint32_t> drivers{};

    friend bool operator==(const tKernelSetting&, const tKernelSetting&) = default;
};

/// One device as the service knows it. The topography class and its compressed topography belong together: the
/// service names the class to the library and keeps the blob for the class to decompress. The vertex count and the
/// switches are the same graph as the service routes on it. The settings are those of the compressed topography, in the
/// order of its setting table: the reservation snapshot has one entry for each.
struct tKernelDevice
{
    tPlainGUID id{};
    std::string topographyClass{};
    std::vector<uint8_t> topography{};
    uint32_t vertexCount = 0;
    std::vector<tKernelSwitch> switches{};
    std::vector<tKernelSetting> settings{};

    uint32_t deviceMask = 0xFFFFFFFF;
    std::array<uint32_t, 6> attributes{};
    uint32_t topographyVersion = 0;
    tPlainGUID partner{};
    std::vector<std::pair<uint32_t, uint32_t>> partnerTerminals{};
    std::vector<tPlainGUID> associatedDevices{};
    std::vector<std::pair<uint32_t, uint32_t>> terminalRemap{};

    /// The device's node in the platform device tree; 0 for none.
    uint32_t deviceTreeNode = 0;
    /// Bit 0: the PXI trigger bus; bit 6: the inter-board trigger bus.
    uint32_t triggerBusMask = 0;
    bool compactChassis = false;
    bool simulated = false;
};

/// A vertex of a device.
struct tFabricPoint
{
    tPlainGUID device{};
    uint32_t vertex = 0;

    friend bool operator==(const tFabricPoint&, const tFabricPoint&) = default;
    friend auto operator<=>(const tFabricPoint&, const tFabricPoint&) = default;
};

/// A bus line that several devices share, such as a trigger line: each end is the device's own vertex for it. What
/// drives one end drives them all, so one route at a time may use the line.
struct tSharedLine
{
    std::string name{};
    std::vector<tFabricPoint> ends{};
};

/// A connection between two devices that a chassis reports, listed under the GUID of its kind.
struct tChassisConnection
{
    tPlainGUID deviceA{};
    tPlainGUID deviceB{};
    std::string endpointA{};
    std::string endpointB{};
    std::string text3{};
    std::string text4{};
};

/// A switch that the fabric holds closed.
struct tClosedSwitch
{
    tPlainGUID device{};
    tKernelSwitch closed{};

    friend bool operator==(const tClosedSwitch&, const tClosedSwitch&) = default;
};

/// An immediate connection that the service made, with the class of the settings object that came with it.
struct tImmediateConnection
{
    tFabricPoint source{};
    tFabricPoint destination{};
    uint32_t option = 0;
    std::string settingsClass{};
    /// Every vertex from the source to the destination.
    std::vector<tFabricPoint> path{};
};

struct tTerminalReset
{
    tFabricPoint terminal{};
    bool floating = false;

    friend bool operator==(const tTerminalReset&, const tTerminalReset&) = default;
};

/// A route or a terminal that one of the simulator's own supervisors holds, by the ticket that the service gave it. A
/// reserved route claims its path as an immediate connection does, but closes its switches only while it is
/// programmed; a held terminal claims its vertex alone, and programming it resets the terminal to floating.
struct tSupervisedRoute
{
    uint32_t ticket = 0;
    std::string settingsClass{};
    /// Every vertex from the source to the destination; a held terminal's vertex alone.
    std::vector<tFabricPoint> path{};
    bool programmed = false;
};

/// One request as it arrived, its transport byte included.
struct tKernelRequest
{
    uint32_t method = 0;
    std::vector<uint8_t> bytes{};
    uint32_t replyCapacity = 0;
};

class iKernelService
{
public:
    /// Forgets every device, line, connection and removal, and whatever was planned for coming calls; the call log
    /// starts again.
    virtual void reset() = 0;

    /// kStatusInvalidArgument when a device of that GUID is known already, or a switch or a setting names a vertex that
    /// the device lacks. Each device that comes or goes counts as a device change.
    virtual int32_t addDevice(const tKernelDevice& device) = 0;

    /// kStatusInvalidArgument when an end is no vertex of a known device, or lies on another line already.
    virtual int32_t addSharedLine(const tSharedLine& line) = 0;

    virtual void addChassisConnection(const tPlainGUID& kind, const tChassisConnection& connection) = 0;

    /// Breaks the device's connections, forgets it and leaves a removal record for the removal wait. The record's
    /// cookie is not 0 when the device was registered for demotion; that cookie then waits to be acknowledged.
    /// kStatusDriverDeviceGUIDNotFound for a device that is not known.
    virtual int32_t removeDevice(const tPlainGUID& device) = 0;

    /// The device's data as it was added; false when it is not known.
    virtual bool findDevice(const tPlainGUID& device, tKernelDevice& found) const = 0;

    virtual std::vector<tClosedSwitch> closedSwitches() const = 0;
    virtual std::vector<tImmediateConnection> connections() const = 0;
    /// The lines that a connection drives, each with the source that drives it.
    virtual std::vector<std::pair<std::string, tFabricPoint>> drivenLines() const = 0;
    virtual std::vector<tTerminalReset> resets() const = 0;
    virtual std::vector<uint32_t> unacknowledgedRemovals() const = 0;
    virtual uint32_t deviceOperations(const tPlainGUID& device) const = 0;

    /// Every method notes its call here under its name, with the first device argument's GUID text (two devices and
    /// their terminals as "GUID/TERMINAL GUID/TERMINAL"; the flag for the change counter) as its detail. A failure
    /// planned here makes the method do nothing and answer with that code; its results are then the empty ones.
    virtual nQBVOS::tCallLog& calls() = 0;

    /// Makes the next exchange fail in the transport itself: it sets the transport's status and sends nothing back.
    virtual void failTransport(int32_t code) = 0;

    /// The next exchange answers with these bytes as they are, size word included, and does nothing else.
    virtual void queueReply(std::vector<uint8_t> reply) = 0;

    /// The latest requests, oldest first; a few dozen are kept.
    virtual std::vector<tKernelRequest> requests() const = 0;

    // What the simulator's supervisors ask of the fabric. Each call is noted in `calls` (detail: the points or the
    // ticket), so that a test can make it fail. A route or terminal that another one claims already gives
    // kStatusRouteResourcesInUse; an unknown ticket kStatusInvalidArgument.
    virtual int32_t reserveRoute(const tFabricPoint& source, const tFabricPoint& destination,
                                 const std::string& settingsClass, uint32_t& ticket) = 0;
    virtual int32_t holdTerminal(const tFabricPoint& terminal, const std::string& settingsClass, uint32_t& ticket) = 0;
    virtual int32_t programRoute(uint32_t ticket, bool programmed) = 0;
    virtual int32_t releaseRoute(uint32_t ticket) = 0;
    virtual std::vector<tSupervisedRoute> supervisedRoutes() const = 0;

protected:
    ~iKernelService() = default;
};

QBSKW2K_API iKernelService& kernelService();

} // namespace nQBSIM
