// The process's one facade object, and the remotable facade of a host. Its local operations are thin: they read the
// topography cache or pass a request to the kernel-side service.

#pragma once

#include "qbskw/skwFacade.h"
#include "source/common/vocabulary.h"

#include <memory>

namespace nQBSKW230 {

/// A process-wide object. It holds no lock and no state: every operation may run on any thread at once. The
/// operations that resolve terminal names make terminal utilities of their own for each call, since utilities keep
/// the device of their last lookup.
class tSKWFacade final : public nQBSKW220::iSKWFacade, public iSKWRemotableFacade
{
public:
    tSKWFacade();
    tSKWFacade(const tSKWFacade&) = delete;
    ~tSKWFacade() override;

    // The operations of the exported facade.
    void resetTerminal(const std::u16string& terminal, tStatus2& status) override;
    void deviceOperation(const tGUID& device, tStatus2& status) override;
    void connectImmediate(const std::u16string& source, const std::u16string& destination, uint32_t option,
                          tStatus2& status) override;
    void disconnectImmediate(const std::u16string& source, const std::u16string& destination,
                             tStatus2& status) override;
    nQBSKW210::tRoutingSession* createRoutingSession(const tGUID& device, uint8_t integrateReservations,
                                                     tStatus2& status) override;
    uint64_t getDeviceTreeNode(const tGUID& device, tStatus2& status) override;
    tClass getPrimitiveSettingsClass() override;
    uint32_t getTopographyTrailerFlag(const tGUID& device, tStatus2& status) override;
    void connectImmediateOnHost(const std::string& host, const std::u16string& source,
                                const std::u16string& destination, uint32_t option, tStatus2& status) override;
    void disconnectImmediateOnHost(const std::string& host, const std::u16string& source,
                                   const std::u16string& destination, tStatus2& status) override;
    void queryTerminalPathOnHost1(const std::string& host, const tGUID& sourceDevice, uint32_t sourceTerminal,
                                  const tGUID& destinationDevice, uint32_t destinationTerminal,
                                  std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status,
                                  uint32_t option) override;
    void queryTerminalPathOnHost0(const std::string& host, const tGUID& sourceDevice, uint32_t sourceTerminal,
                                  const tGUID& destinationDevice, uint32_t destinationTerminal,
                                  std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status,
                                  uint32_t option) override;
    uint32_t getTriggerBusMask(const tGUID& device, tStatus2& status) override;

    // The resets that never go to the coordinator, whatever the redirection level: the kernel-side service returns
    // the terminal to its undriven or to its default state. The coordinator plug-in resets terminals so.
    void resetTerminalFloating(const std::u16string& terminal, tStatus2& status);
    void resetTerminalDefault(const std::u16string& terminal, tStatus2& status);

    /// The coordinator's floating reset of a terminal by its full name in UTF-8.
    void resetTerminalThroughCoordinator(const std::string& terminal, tStatus2& status);

    // The operations of both: the path queries of this host.
    void queryTerminalPath1(const tGUID& sourceDevice, uint32_t sourceTerminal, const tGUID& destinationDevice,
                            uint32_t destinationTerminal, std::vector<tDeviceIdRecord>& path, uint32_t& value,
                            tStatus2& status, uint32_t option) override;
    void queryTerminalPath0(const tGUID& sourceDevice, uint32_t sourceTerminal, const tGUID& destinationDevice,
                            uint32_t destinationTerminal, std::vector<tDeviceIdRecord>& path, uint32_t& value,
                            tStatus2& status, uint32_t option) override;

    // The operations of the remotable facade, for this host.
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
    uint32_t haveTerminalsChanged(uint32_t& counter, tStatus2& status) override;
    void getPartnerTerminals(const tGUID& device, tGUID& partner, std::vector<tPartnerTerminalPair>& pairs,
                             tStatus2& status) override;
    void getAssociatedDevices(const tGUID& device, std::vector<tGUID>& devices, tStatus2& status) override;
};

/// Gives a host's remotable facade back: deletes a network facade, never the process facade's own part.
struct tRemotableFacadeRelease
{
    void operator()(iSKWRemotableFacade* facade) const;
};

using tRemotableFacadeHandle = std::unique_ptr<iSKWRemotableFacade, tRemotableFacadeRelease>;

/// The process facade's own part when `remote` is 0, whatever the host; otherwise a network facade for the host.
/// Empty on failure.
tRemotableFacadeHandle getRemotableFacade(uint32_t remote, const std::string& host, tStatus2& status);

} // namespace nQBSKW230
