// The exported route information table and its implementation: choosing the host and the device, and handing reads
// and selections to the viewer of the device.

#include "source/routeInfo/tRouteInfoTableImplementation.h"

#include "source/common/text/wideText.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/tDeviceTopographyReference.h"

#include <algorithm>

namespace nQBSKW230 {

using namespace nQBSKW220;
using nQBTEV120::tDeviceIdentifier;
using nQBTEV120::tDeviceIdentifierManager;

namespace {

constexpr uint32_t kNoValue = 0xFFFFFFFF;

/// Holds the devices that setting a table's device reads in this host's topography cache until it is done, so that
/// each of them is fetched from the kernel-side service once, however often it is asked about.
class tDevicePins
{
public:
    explicit tDevicePins(bool active) : active_(active) {}

    /// A device that cannot be held is fetched again when it is asked about, and that call reports the failure.
    void hold(const tGUID& device)
    {
        if (!active_ || std::ranges::find(pins_, device, &tDeviceTopographyReference::device) != pins_.end())
            return;
        catchMemoryFull(
            [&] {
                tStatus2 ignored;
                pins_.emplace_back().setDevice(device, ignored);
            },
            [] {});
    }

private:
    bool active_;
    std::vector<tDeviceTopographyReference> pins_;
};

void closeSession(tDeviceIdentifierManager::tRemoteSession*& session)
{
    tStatus2 ignored;
    tDeviceIdentifierManager::closeRemoteSession(session, ignored);
}

} // namespace

std::unique_ptr<tRouteInfoTableImplementation> tRouteInfoTableImplementation::create(tStatus2& status)
{
    std::unique_ptr<tRouteInfoTableImplementation> table = guarded(
        status, [] { return std::unique_ptr<tRouteInfoTableImplementation>(new tRouteInfoTableImplementation); });
    if (!table)
        return nullptr;
    // Until a host is set, the table reads this host; a device query needs a session, this host's too.
    table->facade_ = getRemotableFacade(0, "", status);
    table->session_ = tDeviceIdentifierManager::openRemoteSession("", status);
    return status.isError() ? nullptr : std::move(table);
}

tRouteInfoTableImplementation::~tRouteInfoTableImplementation()
{
    dropDevice();
    closeSession(session_);
}

void tRouteInfoTableImplementation::dropDevice()
{
    // The viewer reads the translator, which holds the records that the graph state reads.
    viewer_.reset();
    graphState_.reset();
    translator_.clear();
}

void tRouteInfoTableImplementation::setString(tRouteInfoStringID id, const std::u16string& value, tStatus2& status)
{
    if (status.isError())
        return;
    if (id == kRouteInfoHost)
        setHost(value, status);
    else if (id == kRouteInfoDevice)
        setDevice(value, status);
    else
        setError(status, kStatusTableStringNotSupported);
}

void tRouteInfoTableImplementation::setHost(const std::u16string& host, tStatus2& status)
{
    std::string narrow;
    int32_t code = 0;
    narrowString(host, narrow, code);
    if (code != 0) {
        setError(status, code);
        return;
    }
    // The facade and the session are taken together or not at all, so that the table never reads one host's devices
    // through the other's.
    const bool remote = !narrow.empty();
    tRemotableFacadeHandle facade = getRemotableFacade(remote, narrow, status);
    tSession* session = tDeviceIdentifierManager::openRemoteSession(narrow, status);
    if (!status.isError() && (!facade || !session))
        setError(status, kStatusNullPointer);
    if (status.isError()) {
        closeSession(session);
        return;
    }
    // The device was found through the host given before; it has to be set again on this one.
    dropDevice();
    facade_ = std::move(facade);
    remote_ = remote;
    closeSession(session_);
    session_ = session;
}

std::u16string tRouteInfoTableImplementation::deviceNameOf(const tGUID& device, tStatus2& status) const
{
    tDeviceIdentifier identifier(device, status);
    tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(session_, identifier, status);
    return identifier.getDeviceName(status);
}

void tRouteInfoTableImplementation::keepKnownDevices(std::vector<tGUID>& devices, tStatus2& status) const
{
    // A device that the host does not know is one that has gone; any other failure is the table's.
    guarded(status, [&] {
        std::vector<tGUID> known;
        for (const tGUID& device : devices) {
            tStatus2 query;
            tDeviceIdentifier identifier(device, query);
            tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(session_, identifier, query);
            if (query.code() == kStatusDeviceIdentifierNotFound)
                continue;
            status.merge(query);
            if (status.isError())
                return;
            known.push_back(device);
        }
        devices = std::move(known);
    });
}

void tRouteInfoTableImplementation::setDevice(const std::u16string& name, tStatus2& status)
{
    dropDevice();
    std::u16string deviceName;
    guarded(status, [&] { deviceName = std::u16string_view(name).substr(name.starts_with(u'/') ? 1 : 0); });
    tDeviceIdentifier identifier(deviceName, status);
    tDeviceIdentifierManager::queryDeviceIdentifierByDeviceName(session_, identifier, status);
    tGUID device = identifier.getDeviceGUID(status);
    if (status.isError())
        return;

    tDevicePins pins(!remote_);
    pins.hold(device);
    // A device that has a partner shows its partner's table.
    tGUID partner;
    std::vector<tPartnerTerminalPair> pairs;
    facade_->getPartnerTerminals(device, partner, pairs, status);
    if (!status.isError() && !partner.isNull()) {
        device = partner;
        pins.hold(device);
        std::u16string partnerName = deviceNameOf(partner, status);
        guarded(status, [&] { deviceName = std::move(partnerName); });
    }

    if (const tTopographyInformationWrapper* topography = translator_.fetchTopography(device, *facade_, status)) {
        graphState_ = guarded(status, [&] {
            return std::make_unique<nQBSKW210::tGraphState>(*topography->information(), topography->mask());
        });
    }
    std::vector<tGUID> associated;
    facade_->getAssociatedDevices(device, associated, status);
    keepKnownDevices(associated, status);
    for (const tGUID& other : associated)
        pins.hold(other);
    if (graphState_)
        translator_.collectTerminals(*graphState_, device, associated, *facade_, status);
    viewer_ = tRouteInfoTableViewerStrategy::make(translator_, session_, std::move(deviceName), status);
    if (status.isError())
        dropDevice();
}

void tRouteInfoTableImplementation::setU32(tRouteInfoU32ID id, uint32_t value, tStatus2& status)
{
    if (status.isError())
        return;
    if (!viewer_)
        setError(status, kStatusTableNotReady);
    else
        viewer_->setU32(id, value, status);
}

uint32_t tRouteInfoTableImplementation::getU32(tRouteInfoU32ID id, tStatus2& status)
{
    if (status.isError())
        return kNoValue;
    if (!viewer_) {
        setError(status, kStatusTableNotReady);
        return kNoValue;
    }
    translator_.build(status);
    return viewer_->getU32(id, status);
}

void tRouteInfoTableImplementation::getString(tRouteInfoStringID id, std::u16string& out, tStatus2& status)
{
    if (status.isError())
        return;
    if (!viewer_) {
        setError(status, kStatusTableNotReady);
        return;
    }
    translator_.build(status);
    viewer_->getString(id, out, status);
}

} // namespace nQBSKW230

// The exported table holds nothing but its implementation; one that was never initialized answers as a table without
// a device.
namespace nQBSKW220 {

using nQBSKW230::tRouteInfoTableImplementation;

tRouteInfoTable::tRouteInfoTable(tStatus2&) {}

tRouteInfoTable::~tRouteInfoTable()
{
    delete implementation_;
}

void tRouteInfoTable::initialize(tStatus2& status)
{
    guarded(status, [&] {
        std::unique_ptr<tRouteInfoTableImplementation> fresh = tRouteInfoTableImplementation::create(status);
        if (!fresh)
            return;
        delete implementation_;
        implementation_ = fresh.release();
    });
}

void tRouteInfoTable::setString(tRouteInfoStringID id, std::u16string value, tStatus2& status)
{
    guarded(status, [&] {
        if (implementation_)
            implementation_->setString(id, value, status);
        else
            setError(status, kStatusTableNotReady);
    });
}

void tRouteInfoTable::setU32(tRouteInfoU32ID id, uint32_t value, tStatus2& status)
{
    guarded(status, [&] {
        if (implementation_)
            implementation_->setU32(id, value, status);
        else
            setError(status, kStatusTableNotReady);
    });
}

uint32_t tRouteInfoTable::getU32(tRouteInfoU32ID id, tStatus2& status)
{
    return guarded(status, kNoValue, [&] {
        if (implementation_)
            return implementation_->getU32(id, status);
        setError(status, kStatusTableNotReady);
        return kNoValue;
    });
}

void tRouteInfoTable::getString(tRouteInfoStringID id, std::u16string& out, tStatus2& status)
{
    guarded(status, [&] {
        if (implementation_)
            implementation_->getString(id, out, status);
        else
            setError(status, kStatusTableNotReady);
    });
}

} // namespace nQBSKW220
