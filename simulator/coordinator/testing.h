// What tests see of the simulated coordinator: they give it devices of its own with terminals and the links between
// them, read back what it has connected and reset and which calls it received, and make calls fail.

#pragma once

#include "platform/vos/faults.h"
#include "qbskw/routingPlugin.h"
#include "simulator/export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nQBSIM {

/// One entry of a device's terminal list, its attributes as the coordinator hands them out. An entry without a name
/// is listed but cannot be named in a URI. An alias stands for the entry that its canonical name names; an entry that
/// is no alias is its own canonical name unless it says otherwise.
struct tCoordinatorTerminal
{
    std::optional<std::string> name{};
    bool isAlias = false;
    std::optional<std::string> canonicalName{};
};

/// A device that only the coordinator knows.
struct tCoordinatorDevice
{
    std::string name{};
    std::vector<tCoordinatorTerminal> terminals{};
};

/// A way for a signal from one terminal to another (full names, aliases allowed). A link on a trigger bus names the
/// bus ("PXI_Trig", "VSYN"); an invertible link can invert the signal.
struct tCoordinatorLink
{
    std::string from{};
    std::string to{};
    std::string triggerBus{};
    bool invertible = false;
};

/// A route that the coordinator has programmed, or an immediate route that it connected, by canonical full names.
struct tConnectedRoute
{
    std::string source{};
    std::string destination{};
    /// The trigger bus of a link on the route; empty when it uses none.
    std::string triggerBus{};
    bool inverted = false;
    bool immediate = false;

    friend bool operator==(const tConnectedRoute&, const tConnectedRoute&) = default;
};

/// A terminal reset that the coordinator carried out: at once, or by programming a reset route.
struct tTerminalResetDone
{
    std::string terminal{};
    std::string type{};

    friend bool operator==(const tTerminalResetDone&, const tTerminalResetDone&) = default;
};

struct tCoordinatorSession
{
    uint64_t handle = 0;
    bool immediate = false;
    /// Routes that hold a ticket, and immediate routes.
    size_t routes = 0;
    size_t immediateRoutes = 0;
};

/// A route that a session holds under a ticket, with what its calculation was asked for.
struct tHeldRoute
{
    uint64_t session = 0;
    uint32_t ticket = 0;
    /// The type of a reset route ("default", "floating"); empty for a route from a source.
    std::string resetType{};
    /// Canonical full names; a reset route has only its terminal, as the destination.
    std::string source{};
    std::string destination{};
    /// "calculated", "reserved" or "programmed".
    std::string state{};
    std::string triggerBus{};
    bool inverted = false;
    /// Whether the required modifier "supportscVELOversampleClk" was set.
    bool oversampled = false;
    std::string owner{};
    /// The group of a compatible wired-OR, whose routes may share their resources; else empty.
    std::string wiredOrGroup{};
};

/// The status codes that the simulated coordinator reports besides those of its function header.
inline constexpr int32_t kCoordinatorInvalidArgument = -50003;
inline constexpr int32_t kCoordinatorIdenticalTerminals = -89131;
inline constexpr int32_t kCoordinatorInversionNotPossible = -89122;
inline constexpr int32_t kCoordinatorResourcesInUse = -89123;
inline constexpr int32_t kCoordinatorNoRoute = -89124;
/// A route asked to do what its state does not allow, such as programming before reserving.
inline constexpr int32_t kCoordinatorWrongRouteState = -89125;

/// Every coordinator function notes its call here, under its name without the "qbzunaapi_" prefix. A failure planned
/// here makes the call do nothing and report that code (a function without a status returns its empty result).
QBZUNAAPI_API nQBVOS::tCallLog& coordinatorCalls();

/// Forgets every device, link, session, route and reset, and starts the call log again.
QBZUNAAPI_API void resetCoordinator();

/// kCoordinatorInvalidArgument when a device of that name (in any case) is known already.
QBZUNAAPI_API int32_t addCoordinatorDevice(const tCoordinatorDevice& device);

/// Fails with the code that a route naming such an end would get, when an end is not a terminal.
QBZUNAAPI_API int32_t addCoordinatorLink(const tCoordinatorLink& link);

/// As if the coordinator had restarted: every session is gone with what it held, and its handle is no longer valid.
QBZUNAAPI_API void dropCoordinatorSessions();

QBZUNAAPI_API std::vector<tCoordinatorSession> coordinatorSessions();
QBZUNAAPI_API std::vector<tConnectedRoute> connectedRoutes();
QBZUNAAPI_API std::vector<tTerminalResetDone> terminalResets();

/// Every route that holds a ticket, session by session and in ticket order.
QBZUNAAPI_API std::vector<tHeldRoute> heldRoutes();

/// The number of route-attributes objects made and not yet destroyed.
QBZUNAAPI_API size_t liveRouteAttributes();

/// The routing-algorithm plug-in functions that the coordinator calls, as whoever loads the plug-in hands them over.
struct tRoutingPlugin
{
    decltype(&qbzuna_ra_qbskw2u_getAPIVersion) getAPIVersion = nullptr;
    decltype(&qbzuna_ra_qbskw2u_createSessionWithDemotionFunc) createSessionWithDemotionFunc = nullptr;
    decltype(&qbzuna_ra_qbskw2u_destroySession) destroySession = nullptr;
    decltype(&qbzuna_ra_qbskw2u_calculateRoute) calculateRoute = nullptr;
    decltype(&qbzuna_ra_qbskw2u_reserveRoute) reserveRoute = nullptr;
    decltype(&qbzuna_ra_qbskw2u_programRoute) programRoute = nullptr;
    decltype(&qbzuna_ra_qbskw2u_unprogramRoute) unprogramRoute = nullptr;
    decltype(&qbzuna_ra_qbskw2u_unreserveRoute) unreserveRoute = nullptr;
    decltype(&qbzuna_ra_qbskw2u_destroyRoute) destroyRoute = nullptr;
    decltype(&qbzuna_ra_qbskw2u_getAllTerminals) getAllTerminals = nullptr;
    decltype(&qbzuna_ra_qbskw2u_TerminalIterator_next) terminalIteratorNext = nullptr;
    decltype(&qbzuna_ra_qbskw2u_TerminalIterator_isEnd) terminalIteratorIsEnd = nullptr;
    decltype(&qbzuna_ra_qbskw2u_TerminalIterator_destroy) terminalIteratorDestroy = nullptr;
    decltype(&qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute) terminalIteratorGetStringAttribute = nullptr;
    decltype(&qbzuna_ra_qbskw2u_TerminalIterator_getBoolAttribute) terminalIteratorGetBoolAttribute = nullptr;
};

/// From now on the coordinator calculates the routes of its plug-in devices with these functions. A table that lacks
/// one of them, or that speaks another version of the interface, is refused with kCoordinatorInvalidArgument.
QBZUNAAPI_API int32_t useRoutingPlugin(const tRoutingPlugin& plugin);

/// A device whose routes the plug-in calculates, under its name and its GUID text. The coordinator learns its
/// terminals from a plug-in session when it first needs them (a device whose listing fails has none until a later
/// listing succeeds); a plug-in device offered again is learnt afresh, and a device of the coordinator's own of that
/// name stays (kCoordinatorInvalidArgument). Within one device a route is the plug-in's; between two it runs over a PXI
/// trigger line (PXI_Trig0 to PXI_Trig7) that both have and that no other source drives, as two routes of the plug-in
/// that meet on that line.
QBZUNAAPI_API int32_t addPluginDevice(const std::string& name, const std::string& guid);

/// The plug-in sessions that the coordinator holds open: one for each session and device that routes were
/// calculated on.
QBZUNAAPI_API size_t openPluginSessions();

/// How many times a plug-in session told the coordinator that its device is no longer usable.
QBZUNAAPI_API size_t pluginDemotions();

} // namespace nQBSIM
