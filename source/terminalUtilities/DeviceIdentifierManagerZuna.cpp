// The coordinator's devices: names from the coordinator's terminal lists, GUIDs from the process's GUID map.

#include "source/terminalUtilities/deviceIdentifierManagers.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaGuidMap.h"

namespace nQBSKW230 {
namespace {

constexpr const char* kGUIDNotFound = "nQBTEV::kStatusDriverDeviceGUIDNotFound";
constexpr const char* kNameNotFound = "nQBTEV::kStatusDeviceNameNotFound";

/// Whether the coordinator lists the device's terminals, which is how it tells that it knows the device. The
/// coordinator's own account of a failure is not kept.
bool coordinatorKnows(const qbzunaapi::dynlib::ZunaLibInterface& coordinator, const std::string& name)
{
    tCoordinatorStatus asked;
    const qbzunaapi_tSession session = coordinator.createSession(asked.forCoordinator());
    const qbzunaapi_tTerminalContainer terminals =
        coordinator.getTerminalNamesAndAttributesForDevice(session, name.c_str(), nullptr, asked.forCoordinator());
    coordinator.TerminalContainer_destroy(terminals);
    coordinator.destroySession(session);
    return !isError(asked.code);
}

} // namespace

DeviceIdentifierManagerZuna::DeviceIdentifierManagerZuna(const qbzunaapi::dynlib::ZunaLibInterface* coordinator,
                                                         tZunaGuidMap& guidMap)
    : coordinator_(coordinator), guidMap_(&guidMap), levelRead_(coordinator == nullptr)
{}

bool DeviceIdentifierManagerZuna::isOn()
{
    // Only a computed level of exactly 0 switches the manager off: -1 (this library not installed, or redirection
    // forbidden by it) leaves the coordinator's devices to the coordinator. A level read without memory is no answer:
    // the manager is off for this question only, and reads the level again for the next.
    if (!levelRead_) {
        const int32_t level = computeRedirectionLevel();
        if (lastLevelReadRanOutOfMemory())
            return false;
        if (level == 0)
            coordinator_ = nullptr;
        levelRead_ = true;
    }
    return coordinator_ != nullptr;
}

bool DeviceIdentifierManagerZuna::isOff(tCStatus& status, int32_t offCode, const char* offConstant)
{
    if (isOn())
        return false;
    if (levelRead_)
        setCStatusWithErrorConstant(status, offCode, statusLocationHere(offConstant));
    else
        setCStatusWithLocation(status, kStatusMemoryFull, statusLocationHere());
    return true;
}

std::string DeviceIdentifierManagerZuna::getDeviceName(const tUuidBytes& device, tCStatus& status)
{
    std::string name;
    if (isOff(status, kStatusDriverDeviceGUIDNotFound, kGUIDNotFound))
        return name;
    guidMap_->getNameForGuid(device, name, status);
    return name;
}

tUuidBytes DeviceIdentifierManagerZuna::getDeviceGUID(const std::string& name, tCStatus& status)
{
    tUuidBytes guid{};
    if (isOff(status, kStatusDeviceNameNotFound, kNameNotFound))
        return guid;
    const qbzunaapi::dynlib::ZunaLibInterface& coordinator = *coordinator_;
    if (!coordinator.hasCreateSession() || !coordinator.hasDestroySession() ||
        !coordinator.hasGetTerminalNamesAndAttributesForDevice() || !coordinator.hasTerminalContainer_destroy()) {
        setCStatusWithErrorConstant(status, kStatusDeviceNameNotFound, statusLocationHere(kNameNotFound));
        return guid;
    }
    if (isError(status.code))
        return guid;
    if (!coordinatorKnows(coordinator, name)) {
        setCStatusWithErrorConstant(status, kStatusDeviceNameNotFound, statusLocationHere(kNameNotFound));
        return guid;
    }
    // The name counts up to its first NUL, as the coordinator read it.
    catchMemoryFull([&] { guidMap_->getGuidForName(std::string(name.c_str()), guid, status); },
                    [&] { setCStatusWithLocation(status, kStatusMemoryFull, statusLocationHere()); });
    return guid;
}

uint32_t DeviceIdentifierManagerZuna::getDeviceKind(const tUuidBytes& device)
{
    if (!isOn())
        return kDeviceKindUnknown;
    std::string name;
    tCoordinatorStatus asked;
    guidMap_->getNameForGuid(device, name, asked);
    return isError(asked.code) ? kDeviceKindUnknown : kDeviceKindCoordinatorOnly;
}

} // namespace nQBSKW230
