// The runtime's devices, and the one conversion between the RFC 4122 bytes of the interface and the object library's
// GUID.

#include "platform/text/unicode.h"
#include "source/common/status/tStatusAdapters.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"

namespace nQBSKW230 {
namespace {

using nQBTEV120::tDeviceIdentifier;
using nQBTEV120::tDeviceIdentifierManager;

/// This host, as the runtime names it in a session.
constexpr std::string_view kLocalHost = "";

} // namespace

tUuidBytes uuidBytesOf(const tGUID& guid)
{
    const tPlainGUID& value = guid.value();
    tUuidBytes bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value.data1 >> (24 - 8 * i));
    bytes[4] = static_cast<uint8_t>(value.data2 >> 8);
    bytes[5] = static_cast<uint8_t>(value.data2);
    bytes[6] = static_cast<uint8_t>(value.data3 >> 8);
    bytes[7] = static_cast<uint8_t>(value.data3);
    std::copy(value.data4.begin(), value.data4.end(), bytes.begin() + 8);
    return bytes;
}

tGUID guidOfUuidBytes(const tUuidBytes& bytes)
{
    tPlainGUID value;
    value.data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    value.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    value.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::copy(bytes.begin() + 8, bytes.end(), value.data4.begin());
    return value;
}

DeviceIdentifierManagerTEV::DeviceIdentifierManagerTEV(tStatus2& status)
{
    session_ = tDeviceIdentifierManager::openRemoteSession(kLocalHost, status);
}

DeviceIdentifierManagerTEV::DeviceIdentifierManagerTEV(uint32_t remote, const std::u16string& host, tStatus2& status)
{
    if (status.isError())
        return;
    const std::string narrowHost = remote == 0 ? std::string() : guarded(status, [&] { return narrowed(host); });
    session_ = tDeviceIdentifierManager::openRemoteSession(narrowHost, status);
}

DeviceIdentifierManagerTEV::~DeviceIdentifierManagerTEV()
{
    tStatus2 closing;
    tDeviceIdentifierManager::closeRemoteSession(session_, closing);
}

std::string DeviceIdentifierManagerTEV::getDeviceName(const tUuidBytes& device, tCStatus& status)
{
    tStatus2ForCStatus adapter(status, kFromTarget);
    tStatus2& asked = adapter.status;
    tDeviceIdentifier identifier(guidOfUuidBytes(device), asked);
    tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(session_, identifier, asked);
    return guarded(asked, [&] { return toUtf8(identifier.getDeviceName(asked)); });
}

tUuidBytes DeviceIdentifierManagerTEV::getDeviceGUID(const std::string& name, tCStatus& status)
{
    tStatus2ForCStatus adapter(status, kFromTarget);
    const std::u16string wide = guarded(adapter.status, [&] { return toUtf16(name.c_str()); });
    tDeviceIdentifier identifier(wide, adapter.status);
    tDeviceIdentifierManager::queryDeviceIdentifierByDeviceName(session_, identifier, adapter.status);
    return uuidBytesOf(identifier.getDeviceGUID(adapter.status));
}

uint32_t DeviceIdentifierManagerTEV::getDeviceKind(const tUuidBytes& device)
{
    if (confirmed_.contains(device))
        return kDeviceKindRuntime;
    tStatus2 asked;
    tDeviceIdentifier identifier(guidOfUuidBytes(device), asked);
    tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(session_, identifier, asked);
    if (asked.isError())
        return kDeviceKindUnknown;
    // A device that cannot be remembered is still the runtime's; it is only asked about again.
    guarded(asked, [&] { confirmed_.insert(device); });
    return kDeviceKindRuntime;
}

} // namespace nQBSKW230
