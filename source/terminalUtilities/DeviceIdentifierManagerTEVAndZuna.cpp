// The runtime first, then the coordinator.

#include "source/common/tProcessWide.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"

namespace nQBSKW230 {
namespace {

/// The binding holds nothing but its table of functions, so one constant serves every manager.
constinit const qbzunaapi::dynlib::ImplicitZunaLib kCoordinator;

} // namespace

DeviceIdentifierManagerTEVAndZuna::DeviceIdentifierManagerTEVAndZuna(tStatus2& status)
    : runtime_(status), coordinator_(&kCoordinator, processWide<tZunaGuidMap>()), composite_(runtime_, coordinator_)
{}

DeviceIdentifierManagerTEVAndZuna::DeviceIdentifierManagerTEVAndZuna(uint32_t remote, const std::u16string& host,
                                                                     tStatus2& status)
    : runtime_(remote, host, status),
      // The empty host is this one, whatever the flag says; the coordinator serves this host only.
      coordinator_(remote == 0 || host.empty() ? &kCoordinator : nullptr, processWide<tZunaGuidMap>()),
      composite_(runtime_, coordinator_)
{}

std::string DeviceIdentifierManagerTEVAndZuna::getDeviceName(const tUuidBytes& device, tCStatus& status)
{
    return composite_.getDeviceName(device, status);
}

tUuidBytes DeviceIdentifierManagerTEVAndZuna::getDeviceGUID(const std::string& name, tCStatus& status)
{
    return composite_.getDeviceGUID(name, status);
}

uint32_t DeviceIdentifierManagerTEVAndZuna::getDeviceKind(const tUuidBytes& device)
{
    return composite_.getDeviceKind(device);
}

} // namespace nQBSKW230
