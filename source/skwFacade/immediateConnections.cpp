// Immediate connections of the facade: a route of this host that the redirection decision hands to the coordinator
// is made on the coordinator's immediate session; every other goes through an immediate routing context.

#include "qbskw/terminalUtilities.h"
#include "source/common/tProcessWide.h"
#include "source/common/text/wideText.h"
#include "source/skwFacade/immediateContextAccess.h"
#include "source/skwFacade/routeRedirection.h"
#include "source/skwFacade/tSKWFacade.h"
#include "source/skwFacade/terminalOperations.h"
#include "source/zuna-interop/redirect/binding/helpers.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"

namespace nQBSKW230 {

namespace {

/// Whether the coordinator takes the route: never for another host, whose routes its network facade serves.
bool isRedirectedOnThisHost(const std::string& host, const tDeviceTerminal& source, const tDeviceTerminal& destination,
                            tStatus2& status)
{
    return host.empty() && isRedirectedRoute(source.device, destination.device, status);
}

/// The coordinator's names of the two terminals: their full names in UTF-8.
void coordinatorNames(const std::u16string& source, const std::u16string& destination, std::string& sourceURI,
                      std::string& destinationURI, tStatus2& status)
{
    wideToUtf8(source.c_str(), sourceURI, status);
    wideToUtf8(destination.c_str(), destinationURI, status);
}

} // namespace

tTerminalUtilitiesHandle terminalUtilitiesFor(const std::string& host, tStatus2& status)
{
    if (status.isError())
        return nullptr;
    if (host.empty())
        return tTerminalUtilitiesHandle(nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(status));
    std::u16string wideHost;
    widenString(host, wideHost, status.code());
    if (status.isError())
        return nullptr;
    return tTerminalUtilitiesHandle(nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(1, wideHost, status));
}

tDeviceTerminal splitTerminalName(nQBSKW220::iTerminalUtilities& utilities, const std::u16string& fullName,
                                  tStatus2& status)
{
    tDeviceTerminal terminal;
    utilities.splitTerminalName(fullName, terminal.device, terminal.localName, status);
    return terminal;
}

tTerminalIdentifier resolveTerminal(const tDeviceTerminal& terminal, tStatus2& status)
{
    return resolveDeviceTerminal(processWide<tSKWFacade>(), terminal, status);
}

void connectImmediate(nQBSKW220::iTerminalUtilities& utilities, const std::string& host, const std::u16string& source,
                      const std::u16string& destination, uint32_t option, tStatus2& status)
{
    if (status.isError())
        return;
    const tDeviceTerminal from = splitTerminalName(utilities, source, status);
    const tDeviceTerminal to = splitTerminalName(utilities, destination, status);
    const bool redirected = isRedirectedOnThisHost(host, from, to, status);
    if (status.isError())
        return;
    if (!redirected) {
        connectThroughImmediateContext(host, from, to, option, status);
        return;
    }
    checkIdenticalTerminals(from, to, status);
    std::string sourceURI;
    std::string destinationURI;
    coordinatorNames(source, destination, sourceURI, destinationURI, status);
    if (status.isError())
        return;
    tImmediateRoutingSession::getInstance(status)->connect(host, sourceURI, destinationURI, option, status);
}

void disconnectImmediate(nQBSKW220::iTerminalUtilities& utilities, const std::string& host,
                         const std::u16string& source, const std::u16string& destination, tStatus2& status)
{
    if (status.isError())
        return;
    const tDeviceTerminal from = splitTerminalName(utilities, source, status);
    const tDeviceTerminal to = splitTerminalName(utilities, destination, status);
    const bool redirected = isRedirectedOnThisHost(host, from, to, status);
    if (status.isError())
        return;
    if (!redirected) {
        disconnectThroughImmediateContext(host, from, to, status);
        return;
    }
    std::string sourceURI;
    std::string destinationURI;
    coordinatorNames(source, destination, sourceURI, destinationURI, status);
    if (status.isError())
        return;
    tImmediateRoutingSession::getInstance(status)->disconnect(host, sourceURI, destinationURI, status);
}

} // namespace nQBSKW230
