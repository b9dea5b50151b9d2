// The set of a route request's devices whose topography format predates the current graphs. Taking a device in loads
// its topography through a 2.1 routing session and keeps the record, and with it the topography object, for as long
// as the set holds the device.

#include "qbskw/deviceTopographies.h"
#include "qbskw/routingSession.h"
#include "qbskw/skwFacade.h"
#include "source/common/vocabulary.h"
#include "source/skwFacade/tTopographyCache.h"

namespace nQBSKW230 {
namespace {

/// The size of the external form's header, which is all that this library writes of it.
constexpr uint32_t kHeaderSize = 4;

/// Taken by a device whose topography cannot be had: older than any current format, so that making its routing
/// session reports why.
constexpr uint32_t kUnknownTopographyVersion = 0x4000;

uint32_t topographyVersionOf(const tGUID& device)
{
    tStatus2 own; // a failure here only means that the session will be asked, and will report it
    const tCachedTopography entry(device, own);
    return entry ? entry->description.topographyVersion : kUnknownTopographyVersion;
}

} // namespace

t210DeviceTopographies::t210DeviceTopographies() = default;
t210DeviceTopographies::t210DeviceTopographies(const t210DeviceTopographies& other) = default;
t210DeviceTopographies& t210DeviceTopographies::operator=(const t210DeviceTopographies& other) = default;
t210DeviceTopographies::~t210DeviceTopographies() = default;

void t210DeviceTopographies::assign(const t210DeviceTopographies& other, tStatus2& status)
{
    if (&other == this)
        return;
    guarded(status, [&] {
        auto copy = other.devices_;
        devices_.swap(copy);
    });
}

void t210DeviceTopographies::addDevice(const tGUID& device, tStatus2& status)
{
    if (status.isError() || device.isNull() || contains(device))
        return;
    if (topographyVersionOf(device) >= kCurrentTopographyFormat)
        return;
    const std::unique_ptr<nQBSKW210::tRoutingSession> session(
        nQBSKW220::iSKWFacade::getSingleton().createRoutingSession(device, 0, status));
    if (!session || status.isError())
        return;
    nQBSKW210::iTopography* topography = session->getTopography();
    if (!topography) {
        setError(status, kStatusNullPointer);
        return;
    }
    tStatus2 own;
    const tTopographyInformation* information = topography->getTopographyInformation(own.code());
    if (own.code() != 0)
        setError(status, own.code());
    if (status.isError())
        return;
    if (!information) {
        setError(status, kStatusNullPointer);
        return;
    }
    // The record shares the session's hold on the topography object, which so outlives the session.
    guarded(status, [&] { devices_.emplace(device, tTopographyRecord(session->record(), information)); });
}

void t210DeviceTopographies::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    writer.writeU32(kHeaderSize, status);
    writer.writeU32(0, status);
}

void t210DeviceTopographies::readExternal(iObjectReader& reader, int32_t& status)
{
    // Every read stops at the first shortfall, so a count from the data never runs past the data's end.
    readWhole(status, [&](int32_t& code) {
        const uint32_t size = reader.readU32(code);
        const uint32_t count = reader.readU32(code);
        for (uint32_t skipped = kHeaderSize; skipped < size && code == 0; ++skipped)
            reader.readU8(code);
        for (uint32_t entry = 0; entry < count && code == 0; ++entry) {
            tGUID device;
            device.readExternal(reader, code);
            reader.readU32(code);
        }
    });
}

} // namespace nQBSKW230
