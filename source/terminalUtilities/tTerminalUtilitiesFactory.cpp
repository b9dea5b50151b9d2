// Making terminal utilities, each with a device identifier manager of its own. Making them is cheap: no device is
// looked at, and the registry is read only when a question first needs the coordinator.

#include "platform/text/unicode.h"
#include "source/terminalUtilities/tTerminalUtilities.h"

namespace nQBSKW220 {

using nQBSKW230::DeviceIdentifierManagerTEVAndZuna;
using nQBSKW230::tTerminalUtilities;

iTerminalUtilities* tTerminalUtilitiesFactory::createTerminalUtilities(tStatus2& status)
{
    return guarded(status, static_cast<iTerminalUtilities*>(nullptr), [&]() -> iTerminalUtilities* {
        auto manager = std::make_unique<DeviceIdentifierManagerTEVAndZuna>(status);
        return new tTerminalUtilities(0, {}, std::move(manager), status);
    });
}

iTerminalUtilities* tTerminalUtilitiesFactory::createTerminalUtilities(uint32_t remote, const std::u16string& host,
                                                                       tStatus2& status)
{
    return guarded(status, static_cast<iTerminalUtilities*>(nullptr), [&]() -> iTerminalUtilities* {
        auto manager = std::make_unique<DeviceIdentifierManagerTEVAndZuna>(remote, host, status);
        const std::string narrowHost = remote != 0 ? narrowed(host) : std::string();
        return new tTerminalUtilities(remote, narrowHost, std::move(manager), status);
    });
}

void tTerminalUtilitiesFactory::destroyTerminalUtilities(iTerminalUtilities*& utilities, tStatus2& status)
{
    if (status.isError())
        return;
    delete utilities;
    utilities = nullptr;
}

} // namespace nQBSKW220
