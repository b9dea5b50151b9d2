// The sample boards as the simulated coordinator's plug-in devices.

#include "simulator/machine/coordinatorPlugin.h"

#include "qbskw/routingPlugin.h"
#include "simulator/coordinator/testing.h"

namespace nQBSIM {

namespace {

/// The boards by name and GUID text; the other devices of the machine are not the plug-in's.
constexpr const char* kBoards[][2] = {
    {"Digitizer", "5d1a0000-0000-4000-8000-000000000001"},
    {"Generator", "5d1a0000-0000-4000-8000-000000000002"},
};

tRoutingPlugin pluginFunctions()
{
    tRoutingPlugin plugin;
    plugin.getAPIVersion = qbzuna_ra_qbskw2u_getAPIVersion;
    plugin.createSessionWithDemotionFunc = qbzuna_ra_qbskw2u_createSessionWithDemotionFunc;
    plugin.destroySession = qbzuna_ra_qbskw2u_destroySession;
    plugin.calculateRoute = qbzuna_ra_qbskw2u_calculateRoute;
    plugin.reserveRoute = qbzuna_ra_qbskw2u_reserveRoute;
    plugin.programRoute = qbzuna_ra_qbskw2u_programRoute;
    plugin.unprogramRoute = qbzuna_ra_qbskw2u_unprogramRoute;
    plugin.unreserveRoute = qbzuna_ra_qbskw2u_unreserveRoute;
    plugin.destroyRoute = qbzuna_ra_qbskw2u_destroyRoute;
    plugin.getAllTerminals = qbzuna_ra_qbskw2u_getAllTerminals;
    plugin.terminalIteratorNext = qbzuna_ra_qbskw2u_TerminalIterator_next;
    plugin.terminalIteratorIsEnd = qbzuna_ra_qbskw2u_TerminalIterator_isEnd;
    plugin.terminalIteratorDestroy = qbzuna_ra_qbskw2u_TerminalIterator_destroy;
    plugin.terminalIteratorGetStringAttribute = qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute;
    plugin.terminalIteratorGetBoolAttribute = qbzuna_ra_qbskw2u_TerminalIterator_getBoolAttribute;
    return plugin;
}

} // namespace

int32_t offerSampleBoardsToCoordinator()
{
    if (const int32_t code = useRoutingPlugin(pluginFunctions()))
        return code;
    for (const auto& [name, guid] : kBoards) {
        const int32_t code = addPluginDevice(name, guid);
        if (code != 0 && code != kCoordinatorInvalidArgument)
            return code;
    }
    return 0;
}

} // namespace nQBSIM
