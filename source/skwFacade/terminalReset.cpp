// Returning a terminal to its reset state by its full name: through the routing coordinator for a device that the
// route redirection decision hands to it, otherwise by the kernel-side service (the facade's reset by vertex).

#include "qbskw/terminalUtilities.h"
#include "source/common/status/statusToCStatus.h"
#include "source/skwFacade/routeRedirection.h"
#include "source/skwFacade/terminalOperations.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"

namespace nQBSKW230 {

namespace {

/// The only reset that this library asks of the coordinator.
constexpr char kFloatingReset[] = "floating";

/// The coordinator's functions through their binding, which hands the records over in the coordinator's type.
constinit const qbzunaapi::dynlib::ImplicitZunaLib kCoordinator;

} // namespace

void resetTerminalThroughCoordinator(const std::string& fullName, tStatus2& status)
{
    if (status.isError())
        return;
    // A session for this reset alone, so that a reset never waits for the immediate session's lock.
    tCoordinatorStatus record;
    const qbzunaapi_tSession session = kCoordinator.createSession(record.forCoordinator());
    if (isError(record.code)) {
        cStatusToStatus(record, status);
        return;
    }
    kCoordinator.resetTerminal(session, fullName.c_str(), kFloatingReset, record.forCoordinator());
    if (record.code != 0)
        cStatusToStatus(record, status);
    kCoordinator.destroySession(session);
}

void resetTerminalRedirected(nQBSKW220::iTerminalUtilities& utilities, const std::u16string& fullName, tStatus2& status)
{
    const tDeviceTerminal terminal = splitTerminalName(utilities, fullName, status);
    // A reset acts on one device, which stands for both ends of the route that the decision judges.
    const bool redirected = isRedirectedRoute(terminal.device, terminal.device, status);
    if (status.isError())
        return;
    if (redirected) {
        std::string name;
        wideToUtf8(fullName.c_str(), name, status);
        resetTerminalThroughCoordinator(name, status);
    } else {
        resetTerminalByIndex(tResetKind::floating, terminal.localName, terminal.device, status);
    }
}

void resetTerminalLocally(nQBSKW220::iTerminalUtilities& utilities, tResetKind kind, const std::u16string& fullName,
                          tStatus2& status)
{
    const tDeviceTerminal terminal = splitTerminalName(utilities, fullName, status);
    resetTerminalByIndex(kind, terminal.localName, terminal.device, status);
}

} // namespace nQBSKW230
