// The state of a route information table: the host it reads (its facade and its session of the runtime's device
// identifier manager), and the device it was set to (graph state, terminals, table and viewer).

#pragma once

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/graphState.h"
#include "qbskw/routeInfoTable.h"
#include "source/routeInfo/tRouteInfoTableViewerStrategy.h"
#include "source/routeInfo/tRouteInfoTerminalTranslator.h"
#include "source/skwFacade/tSKWFacade.h"

#include <memory>
#include <string>

namespace nQBSKW230 {

/// Always has a facade and a session; it has a device exactly when it has a viewer.
class tRouteInfoTableImplementation
{
public:
    /// A table of this host, with no device; null with the reason in `status`.
    static std::unique_ptr<tRouteInfoTableImplementation> create(tStatus2& status);

    tRouteInfoTableImplementation(const tRouteInfoTableImplementation&) = delete;
    tRouteInfoTableImplementation& operator=(const tRouteInfoTableImplementation&) = delete;
    ~tRouteInfoTableImplementation();

    void setString(nQBSKW220::tRouteInfoStringID id, const std::u16string& value, tStatus2& status);
    void setU32(nQBSKW220::tRouteInfoU32ID id, uint32_t value, tStatus2& status);
    /// Builds the table first, when it is not built.
    uint32_t getU32(nQBSKW220::tRouteInfoU32ID id, tStatus2& status);
    void getString(nQBSKW220::tRouteInfoStringID id, std::u16string& out, tStatus2& status);

private:
    using tSession = nQBTEV120::tDeviceIdentifierManager::tRemoteSession;

    tRouteInfoTableImplementation() = default;

    void setHost(const std::u16string& host, tStatus2& status);
    void setDevice(const std::u16string& name, tStatus2& status);
    std::u16string deviceNameOf(const tGUID& device, tStatus2& status) const;
    void keepKnownDevices(std::vector<tGUID>& devices, tStatus2& status) const;
    void dropDevice();

    std::unique_ptr<tRouteInfoTableViewerStrategy> viewer_;
    tRemotableFacadeHandle facade_;
    /// Whether the facade is a network facade, whose topographies this host's cache does not hold.
    bool remote_ = false;
    tSession* session_ = nullptr;
    std::unique_ptr<nQBSKW210::tGraphState> graphState_;
    tRouteInfoTerminalTranslator translator_;
};

} // namespace nQBSKW230
