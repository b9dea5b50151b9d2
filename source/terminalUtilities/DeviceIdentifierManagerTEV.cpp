// The runtime's devices, and the one conversion between the RFC 4122 bytes of the interface and the object library's
// GUID.

#include "platform/streams/byteOrder.h"
#include "platform/text/unicode.h"
#include "source/common/status/tStatusAdapters.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"

namespace nQBSKW230 {
namespace {

using nQBTEV120::tDeviceIdentifier;
using nQBTEV120::tDeviceIdentifierManager;
using nQBYBSL100::decode;
using nQBYBSL100::encode;

/// This host, as the runtime names it in a session.
constexpr std::string_view kLocalHost = "";

} // namespace

// Writes the three integer fields most significant byte first, whatever the machine's own order: a
// data1 of 0x01020304 becomes the bytes 01 02 03 04. The fields start at bytes 0, 4 and 6; data4
// is already a byte array and is copied as it stands from byte 8.
tUuidBytes uuidBytesOf(const tGUID& guid)
{
    const tPlainGUID& value = guid.value();
    tUuidBytes bytes{};
    std::ranges::copy(encode<std::endian::big>(value.data1), bytes.begin());
    std::ranges::copy(encode<std::endian::big>(value.data2), bytes.begin() + 4);
    std::ranges::copy(encode<std::endian::big>(value.data3), bytes.begin() + 6);
    std::ranges::copy(value.data4, bytes.begin() + 8);
    return bytes;
}

// Exact inverse of uuidBytesOf; the offsets and byte order of the two must change together, or a
// GUID would not survive the round trip.
tGUID guidOfUuidBytes(const tUuidBytes& bytes)
{
    const std::span<const uint8_t> in(bytes);
    tPlainGUID value;
    value.data1 = decode<std::endian::big, uint32_t>(in);
    value.data2 = decode<std::endian::big, uint16_t>(in.subspan(4));
    value.data3 = decode<std::endian::big, uint16_t>(in.subspan(6));
    std::ranges::copy(in.subspan(8), value.data4.begin());
    return value;
}

DeviceIdentifierManagerTEV::DeviceIdentifierManagerTEV(tStatus2& status)
{
    session_ = tDeviceIdentifierManager::openRemoteSession(kLocalHost, status);
}

DeviceIdentifierManagerTEV::DeviceIdentifierManagerTEV(uint32_t remote, const std::u16string& host, tStatus2& status)
{
    // Leaves session_ null, a state the destructor and the queries also meet.
    if (status.isError())
        return;
    // With `remote` at 0 the host argument is ignored and the empty name, meaning this host, is
    // used. Narrowing allocates, hence the guard.
    const std::string narrowHost = remote == 0 ? std::string() : guarded(status, [&] { return narrowed(host); });
    session_ = tDeviceIdentifierManager::openRemoteSession(narrowHost, status);
}

DeviceIdentifierManagerTEV::~DeviceIdentifierManagerTEV()
{
    // A destructor has no caller's status to fill, so the outcome of closing goes into a local one
    // and is dropped.
    tStatus2 closing;
    tDeviceIdentifierManager::closeRemoteSession(session_, closing);
}

std::string DeviceIdentifierManagerTEV::getDeviceName(const tUuidBytes& device, tCStatus& status)
{
    tStatus2ForCStatus adapter(status, kFromTarget);
    tStatus2& asked = adapter.status;
    // The identifier starts with the GUID alone; the query completes it from the session, and only
    // then can the name be read from it.
    tDeviceIdentifier identifier(guidOfUuidBytes(device), asked);
    tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(session_, identifier, asked);
    return guarded(asked, [&] { return toUtf8(identifier.getDeviceName(asked)); });
}

tUuidBytes DeviceIdentifierManagerTEV::getDeviceGUID(const std::string& name, tCStatus& status)
{
    tStatus2ForCStatus adapter(status, kFromTarget);
    // Conversion through c_str() stops at the first NUL, which keeps the interface's rule for
    // names.
    const std::u16string wide = guarded(adapter.status, [&] { return toUtf16(name.c_str()); });
    tDeviceIdentifier identifier(wide, adapter.status);
    tDeviceIdentifierManager::queryDeviceIdentifierByDeviceName(session_, identifier, adapter.status);
    return uuidBytesOf(identifier.getDeviceGUID(adapter.status));
}

uint32_t DeviceIdentifierManagerTEV::getDeviceKind(const tUuidBytes& device)
{
    // Only confirmed devices are remembered, so an unknown one is looked up again on each call and
    // can still become known later. A remembered device stays a runtime device for the life of
    // this manager.
    if (confirmed_.contains(device))
        return kDeviceKindRuntime;
    tStatus2 asked;
    tDeviceIdentifier identifier(guidOfUuidBytes(device), asked);
    tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(session_, identifier, asked);
    // Any error counts as unknown, a failed session included, and the composite manager then turns
    // to its secondary.
    if (asked.isError())
        return kDeviceKindUnknown;
    // A device that cannot be remembered is still the runtime's; it is only asked about again.
    guarded(asked, [&] { confirmed_.insert(device); });
    return kDeviceKindRuntime;
}

} // namespace nQBSKW230
