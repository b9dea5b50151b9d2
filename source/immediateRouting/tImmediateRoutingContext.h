// The primitive settings manager of immediate routes: connections between two terminals that a caller asks the facade
// for directly, outside any runtime. A context serves one such request for one host. It compiles an ordinary route
// specifier against itself, which leaves the route's settings in a change list of its own, and sends the connection
// with that list to the kernel-side service, or to the other host's facade.

#pragma once

#include "platform/runtime/changeList.h"
#include "qbskw/primitiveSettingsManager.h"
#include "source/skwFacade/tDeviceTerminal.h"
#include "source/skwFacade/tSKWFacade.h"

#include <cstdint>
#include <string>

namespace nQBSKW220 {
class tRouteSpecifierImplementation;
}

namespace nQBSKW230 {

/// Private to the call that made it; takes no lock. It holds no primitive once `connect` returns.
class tImmediateRoutingContext final : public nQBSKW220::iPrimitiveSettingsManager
{
public:
    /// Every route compiled on a context carries this runtime primitive ID.
    static constexpr uint32_t kRuntimePrimitiveID = 66;

    /// For `host`, empty for this host. Another host is reached through a network facade of the context's own, which
    /// is not kept when building it fails.
    tImmediateRoutingContext(const std::string& host, tStatus2& status);
    tImmediateRoutingContext(const tImmediateRoutingContext&) = delete;
    tImmediateRoutingContext& operator=(const tImmediateRoutingContext&) = delete;
    ~tImmediateRoutingContext() override;

    uint32_t isRemote(tStatus2& status) override;
    /// "localhost" for this host.
    void getHostName(std::u16string& hostName, tStatus2& status) override;
    uint32_t getRuntimePrimitiveID(tStatus2& status) override;
    void commitPrimitive(const nQBTEV100::iPrimitiveSettings& settings, const std::string& supervisorClassName,
                         const nQBTEV100::tEnvironmentID& environment, tStatus2& status) override;
    void uncommitPrimitive(uint32_t& runtimePrimitiveID, const nQBTEV100::tEnvironmentID& environment,
                           tStatus2& status) override;
    void updatePrimitive(const nQBTEV100::iPrimitiveSettings& settings, const nQBTEV100::tEnvironmentID& environment,
                         uint32_t flags, tStatus2& status) override;

    /// The terminal in the topography of its device on the context's host; see resolveDeviceTerminal.
    tTerminalIdentifier resolveTerminal(const tDeviceTerminal& terminal, tStatus2& status);

    /// Refuses terminals that do not resolve (with the specific reason the device gives), a terminal connected to
    /// itself under any of its names, and an option with any bit but the inversion bit (2). Otherwise compiles the
    /// route and sends it. Nothing is sent once the status holds an error.
    void connect(const tDeviceTerminal& source, const tDeviceTerminal& destination, uint32_t option, tStatus2& status);

    /// Refuses terminals that do not resolve; otherwise asks for the connection to be broken.
    void disconnect(const tDeviceTerminal& source, const tDeviceTerminal& destination, tStatus2& status);

    /// The settings that the compiled route left, as they are sent; null when the list could not be made.
    const nQBTEV100::iRuntimeSpecificationChangeList* changeList() const { return changeList_; }

private:
    bool isLocal() const { return hostName_.empty(); }
    /// False on an error status, and with kStatusResourceNotInitialized when building the context failed.
    bool isUsable(tStatus2& status) const;
    /// Refuses what cannot be connected: see `connect`.
    void checkRequest(const tDeviceTerminal& source, const tTerminalIdentifier& from,
                      const tDeviceTerminal& destination, const tTerminalIdentifier& to, uint32_t option,
                      tStatus2& status);
    /// The facade that answers for the context's host.
    iSKWRemotableFacade& facade();
    /// Compiles the route on `specifier` into the change list, which it empties first.
    void compileRoute(nQBSKW220::tRouteSpecifierImplementation& specifier, const tDeviceTerminal& source,
                      const tDeviceTerminal& destination, uint32_t option, tStatus2& status);

    uint32_t runtimePrimitiveID_ = kRuntimePrimitiveID;
    nQBTEV100::iRuntimeSpecificationChangeList* changeList_ = nullptr;
    std::string hostName_;
    /// Empty for this host.
    tRemotableFacadeHandle networkFacade_;
};

} // namespace nQBSKW230
