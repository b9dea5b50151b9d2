// The simulated coordinator's state and the helpers that its functions share. One lock guards the whole state; every
// function takes it for the whole of its work. Every function works in a peer scope: the coordinator's memory is its
// own, which no allocation watch of its caller sees.

#pragma once

#include "simulator/coordinator/qbzunaapi.h"
#include "simulator/coordinator/testing.h"

#include <initializer_list>
#include <map>
#include <mutex>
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
};

struct tSession
{
    bool immediate = false;
    std::map<qbzunaapi_tTicket, tRoute> routes;
    /// Keyed by their canonical source and destination.
    std::map<std::pair<std::string, std::string>, tRoute> immediateRoutes;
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
    std::mutex mutex;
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
int32_t resolveTerminal(const tState& state, const char* uri, tResolved& resolved);

const tCoordinatorDevice* findDevice(const tState& state, std::string_view name);

/// Finds a path over the links. 0, or kCoordinatorNoRoute, kCoordinatorInversionNotPossible.
int32_t findRoute(const tState& state, const tResolved& source, const tResolved& destination,
                  const std::string& triggerBus, bool inverted, tRoute& route);

/// 0 when the route's resources could all be taken, else kCoordinatorResourcesInUse and nothing is taken.
int32_t takeResources(tState& state, const tRoute& route);
void giveResourcesBack(tState& state, const tRoute& route);

/// Gives back whatever the route holds and forgets it.
void dropRoute(tState& state, tRoute& route);

/// The reset that a programmed reset route does.
void programRoute(tState& state, tRoute& route);

} // namespace nQBSIM::nCoordinator
