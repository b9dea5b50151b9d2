// The objects through which a specifier turns names into devices and terminals, made for the host of the caller's
// manager. Each specifier makes them when it is initialised and keeps them once it is bound.

#pragma once

#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/terminalUtilities.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"

#include <memory>
#include <string>

namespace nQBSKW220 {

struct tTerminalNaming
{
    /// The manager's answer to `isRemote`: whose host the objects serve.
    uint32_t remote = 0;
    std::unique_ptr<nQBSKW230::DeviceIdentifierManagerInterface> identifiers;
    std::unique_ptr<iTerminalUtilities> utilities;
};

/// Asks the manager whether it is remote, and its host when it is, and makes a `tIdentifiers` device identifier manager
/// and terminal utilities for that host. Nothing on an error status; after a failure, which is in the status, an
/// object that could not be made is null.
template <class tIdentifiers>
tTerminalNaming terminalNamingFor(iPrimitiveSettingsManager& manager, tStatus2& status)
{
    tTerminalNaming naming;
    if (status.isError())
        return naming;
    naming.remote = manager.isRemote(status);
    std::u16string host;
    if (naming.remote != 0)
        manager.getHostName(host, status);
    naming.identifiers = guarded(status, [&] { return std::make_unique<tIdentifiers>(naming.remote, host, status); });
    if (!status.isError())
        naming.utilities.reset(tTerminalUtilitiesFactory::createTerminalUtilities(naming.remote, host, status));
    return naming;
}

} // namespace nQBSKW220
