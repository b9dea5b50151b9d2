// The remotable facade of another host. Each operation becomes one or more network commands to that host's socket
// listener, which answers from its own facade; callers use it exactly as they use this host's.

#pragma once

#include "qbskw/skwFacade.h"
#include "source/skwFacade/network/tNetworkProxy.h"

namespace nQBSKW230 {

/// Any thread may make, use and delete one. Its state does not change after construction, so one facade may be used
/// from several threads at once; all facades of a host share one connection.
class tNetworkSKWFacade final : public iSKWRemotableFacade
{
public:
    /// Takes the host's connection, which negotiates the protocol version when it is made. A failure stays in the
    /// status; such a facade holds no connection, and every operation then fails.
    tNetworkSKWFacade(const std::string& host, tStatus2& status);
    tNetworkSKWFacade(const tNetworkSKWFacade&) = delete;
    ~tNetworkSKWFacade() override;

    /// A topography object of this process, of the class that the host names for the device. The device mask is
    /// set once the host has answered, even when the object cannot be made.
    tOwned<nQBSKW210::iTopography>& getTopography(tOwned<nQBSKW210::iTopography>& topography, const tGUID& device,
                                                  uint32_t& deviceMask, tStatus2& status) override;
    void getTopographyClassName(const tGUID& device, std::string& className, uint32_t& deviceMask,
                                tStatus2& status) override;
    uint32_t getDeviceAttribute1(const tGUID& device, tStatus2& status) override;
    uint32_t getDeviceAttribute4(const tGUID& device, tStatus2& status) override;
    int32_t getDeviceAttribute2(const tGUID& device, tStatus2& status) override;
    int32_t getDeviceAttribute3(const tGUID& device, tStatus2& status) override;
    uint32_t getDeviceAttribute5(const tGUID& device, tStatus2& status) override;
    uint32_t getDeviceAttribute6(const tGUID& device, tStatus2& status) override;
    /// Whether the host's terminals changed since `counter`, which becomes the host's counter.
    uint32_t haveTerminalsChanged(uint32_t& counter, tStatus2& status) override;
    void getPartnerTerminals(const tGUID& device, tGUID& partner, std::vector<tPartnerTerminalPair>& pairs,
                             tStatus2& status) override;
    void getAssociatedDevices(const tGUID& device, std::vector<tGUID>& devices, tStatus2& status) override;
    void connectImmediateByIndex(const tGUID& sourceDevice, int32_t sourceTerminal, const tGUID& destinationDevice,
                                 int32_t destinationTerminal, uint32_t option, tStatus2& status) override;
    void disconnectImmediateByIndex(const tGUID& sourceDevice, int32_t sourceTerminal, const tGUID& destinationDevice,
                                    int32_t destinationTerminal, tStatus2& status) override;
    void queryTerminalPath1(const tGUID& sourceDevice, uint32_t sourceTerminal, const tGUID& destinationDevice,
                            uint32_t destinationTerminal, std::vector<tDeviceIdRecord>& path, uint32_t& value,
                            tStatus2& status, uint32_t option) override;
    void queryTerminalPath0(const tGUID& sourceDevice, uint32_t sourceTerminal, const tGUID& destinationDevice,
                            uint32_t destinationTerminal, std::vector<tDeviceIdRecord>& path, uint32_t& value,
                            tStatus2& status, uint32_t option) override;

private:
    tNetworkProxy proxy_;
};

} // namespace nQBSKW230
