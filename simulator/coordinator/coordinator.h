// The simulated coordinator's state and the helpers that its functions share. One lock guards the whole state; every
// function takes it for the whole of its work, calls of the routing plug-in included. The lock is recursive, so that
// the plug-in may ask the coordinator about terminals meanwhile; nothing that the plug-in's own threads call takes it.
// Every function works in a peer scope: the coordinator's memory is its own, which no allocation watch of its caller
// sees.

#pragma once

#include "simulator/coordinator/qbzunaapi.h"
#include "simulator/coordinator/testing.h"

#include <atomic>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nQBSIM::nCoordinator {

enum class tRouteState
{
    kCalculated,
    kReserved,
    kProgrammed
};

/// What a route needs while it is reserved: resource name -> the source that drives it. Routes of one source may
/// share their resources; a reset drives its terminal with no source.
using tResources = std::vector<std::string>;

/// A route of the plug-in that makes up (part of) a coordinator route: the device it runs on and its ticket there.
struct tPluginPiece
{
    std::string device;
    uint32_t ticket = 0;
};

struct tRoute
{
    std::string source;
    std::string destination;
    tResources resources;
    std::string triggerBus;
    bool inverted = false;
    /// Who drives the route's resources: its source, or the group of a compatible wired-OR, whose routes may share
    /// them.
    std::string driver;
    /// What the calculation was asked for besides the path.
    bool oversampled = false;
    std::string owner;
    std::string wiredOrGroup;
    /// A reset route: `destination` is the terminal and `resetType` what programming does to it.
    bool reset = false;
    std::string resetType;
    tRouteState state = tRouteState::kCalculated;
    /// Routes of the plug-in devices are made of the plug-in's routes, in the order from source to destination.
    std::vector<tPluginPiece> pieces;
};

/// What a plug-in session hands to the watchers of its device, with the two operations that the plug-in calls on it
/// first. It counts its holders and goes with the last; it takes no lock, so that a notice never waits for the
/// coordinator.
class tDemotionContext final
{
public:
    virtual void retain() noexcept;
    virtual void release() noexcept;

    /// Set by a notice: the plug-in session's device is no longer usable.
    std::atomic<bool> demoted{false};

private:
    std::atomic<size_t> holders_{1};
};

/// A plug-in session that a coordinator session opened on one device.
struct tPluginSession
{
    qbzuna_ra_tSession* handle = nullptr;
    tDemotionContext* context = nullptr;
};

struct tSession
{
    bool immediate = false;
    std::map<qbzunaapi_tTicket, tRoute> routes;
    /// Keyed by their canonical source and destination.
    std::map<std::pair<std::string, std::string>, tRoute> immediateRoutes;
    /// By device name, as the devices spell it.
    std::map<std::string, tPluginSession> plugins;
};

enum class tSettingsKind
{
    kConstraints,
    kModifiers
};

/// A set of named constraints or modifiers, owned by route attributes; a value is "true", "false" or a string.
struct tSettings
{
    tSettingsKind kind = tSettingsKind::kConstraints;
    uint64_t attributes = 0;
    std::map<std::string, std::string> values;
};

struct tAttributes
{
    uint32_t lifetime = QBZUNAAPI_LIFETIME_SESSION;
    uint32_t targetState = QBZUNAAPI_TARGET_CALCULATED;
    bool forceMultiDevice = false;
    std::string owner;
    /// The handles of the constraint and modifier sets that belong to these attributes.
    uint64_t constraints = 0;
    uint64_t sourceConstraints = 0;
    uint64_t destinationConstraints = 0;
    uint64_t optionalModifiers = 0;
    uint64_t requiredModifiers = 0;
};

/// A terminal list that getTerminalNamesAndAttributesForDevice handed out; the strings it returns are its own.
struct tContainer
{
    std::vector<tCoordinatorTerminal> terminals;
    std::set<std::string> attributes;
};

/// A link with both ends resolved to their canonical full names.
struct tLink
{
    std::string from;
    std::string to;
    std::string triggerBus;
    bool invertible = false;
};

struct tState
{
    std::recursive_mutex mutex;
    std::vector<tCoordinatorDevice> devices;
    std::vector<tLink> links;
    std::map<uint64_t, tSession> sessions;
    std::map<uint64_t, tAttributes> attributes;
    /// Every constraint and modifier set, keyed by its own handle.
    std::map<uint64_t, tSettings> settings;
    std::map<uint64_t, tContainer> containers;
    /// Reserved resources: name -> {driving source, number of routes holding it}.
    std::map<std::string, std::pair<std::string, size_t>> holds;
    std::vector<tTerminalResetDone> resets;
    std::optional<tRoutingPlugin> plugin;
    /// The plug-in devices, by device name as the devices spell it: their GUID texts, and whether their terminals
    /// were learnt.
    std::map<std::string, std::pair<std::string, bool>> pluginDevices;
    uint64_t nextHandle = 1;
    qbzunaapi_tTicket nextTicket = 1;
};

tState& state();

/// The frame of every function: notes the call and says whether the function may work. It may not under an error
/// status, nor when a failure was planned for it, which it then reports.
bool enter(qbzunaapi_tStatus* status, std::string_view name, std::string_view detail = {},
           const std::source_location& where = std::source_location::current());

/// Sets a code by the precedence rule, with the coordinator's place in the JSON, written through the record's own
/// callback. A null record is ignored.
void report(qbzunaapi_tStatus* status, int32_t code,
            const std::source_location& where = std::source_location::current());

/// "(null)" for a missing text, for the call log.
std::string_view shown(const char* text);

/// The details of a call, its parts separated by blanks.
std::string detailOf(std::initializer_list<std::string_view> parts);

/// The session of a handle: null for 0, and null with QBZUNAAPI_STATUS_SESSION_NOT_VALID for a handle that the
/// coordinator does not know (or no longer knows).
tSession* findSession(tState& state, qbzunaapi_tSession handle, qbzunaapi_tStatus* status);

/// A terminal as the coordinator names it: its device's spelling and, for an alias, the canonical terminal.
struct tResolved
{
    const tCoordinatorDevice* device = nullptr;
    std::string uri;
};

/// 0 and the canonical full name, or the code of what is wrong with the name.
int32_t resolveTerminal(tState& state, const char* uri, tResolved& resolved);

/// The device of that name in any letter case. A plug-in device learns its terminals from a plug-in session the first
/// time it is looked for, so that offering it costs nothing until the coordinator is used.
const tCoordinatorDevice* findDevice(tState& state, std::string_view name);

/// Finds a path over the links. 0, or kCoordinatorNoRoute, kCoordinatorInversionNotPossible.
int32_t findRoute(const tState& state, const tResolved& source, const tResolved& destination,
                  const std::string& triggerBus, bool inverted, tRoute& route);

/// 0 when the route's resources could all be taken, else kCoordinatorResourcesInUse and nothing is taken.
int32_t takeResources(tState& state, const tRoute& route);
void giveResourcesBack(tState& state, const tRoute& route);

/// Gives back whatever the route holds, on the plug-in's devices too, and leaves it calculated.
void dropRoute(tState& state, tSession& session, tRoute& route);

/// Drops the route and destroys its routes of the plug-in.
void forgetRoute(tState& state, tSession& session, tRoute& route);

/// Forgets every route of the session and closes its plug-in sessions.
void forgetSession(tState& state, tSession& session);

/// The reset that a programmed reset route does.
void programRoute(tState& state, tRoute& route);

/// Whether the plug-in calculates the device's routes.
bool isPluginDevice(const tState& state, const tCoordinatorDevice& device);

/// Has a plug-in device learn its terminals when it has not yet.
void learnPluginTerminals(tState& state, tCoordinatorDevice& device);

/// A route between terminals of plug-in devices, made of the plug-in's routes: 0, or the code of the failure, and then
/// the route holds nothing of the plug-in.
int32_t calculatePluginRoute(tState& state, tSession& session, const tResolved& source, const tResolved& destination,
                             const std::string& triggerBus, bool inverted, bool oversampled,
                             const std::string& passthroughGroup, tRoute& route);

/// The steps of a route's plug-in pieces. Reserving and programming take all pieces or none, and return a code; the
/// steps back report nothing.
int32_t reservePieces(tState& state, tSession& session, tRoute& route);
int32_t programPieces(tState& state, tSession& session, tRoute& route);
void unprogramPieces(tState& state, tSession& session, tRoute& route);
void unreservePieces(tState& state, tSession& session, tRoute& route);
void destroyPieces(tState& state, tSession& session, tRoute& route);

/// Destroys every plug-in session of the coordinator session.
void closePluginSessions(tState& state, tSession& session);

} // namespace nQBSIM::nCoordinator
