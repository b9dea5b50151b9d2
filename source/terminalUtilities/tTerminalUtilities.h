// The terminal utilities of one host. A device that the routing coordinator alone knows is served by the coordinator
// and its terminal-ID map; every other device by its terminal map, which the utilities load when a call needs it and
// keep until a call needs another device.

#pragma once

#include "qbskw/terminalUtilities.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"
#include "source/terminalUtilities/tTerminalMap.h"

#include <memory>
#include <string>
#include <string_view>

namespace nQBSKW230 {

/// Not safe for concurrent use: even a query may load another device's map.
class tTerminalUtilities final : public nQBSKW220::iTerminalUtilities
{
public:
    /// Serves the devices of `host` when `remote` is non-zero, else those of this host. The host is kept only when the
    /// status holds no error.
    tTerminalUtilities(uint32_t remote, std::string_view host,
                       std::unique_ptr<DeviceIdentifierManagerInterface> manager, tStatus2& status);
    tTerminalUtilities(const tTerminalUtilities&) = delete;
    tTerminalUtilities& operator=(const tTerminalUtilities&) = delete;
    ~tTerminalUtilities() override;

    std::u16string& fullyQualifiedName(const tGUID& device, const std::string& name, std::u16string& out,
                                       tStatus2& status) override;
    std::u16string& fullyQualifiedName(const std::u16string& name, const tGUID& device, std::u16string& out,
                                       tStatus2& status) override;
    void resolveTerminal(const std::u16string& name, const tGUID& defaultDevice, tGUID& device, std::string& terminal,
                         tStatus2& status) override;
    void splitTerminalName(const std::u16string& name, tGUID& device, std::string& terminal, tStatus2& status) override;
    uint32_t areTerminalsEquivalent(const std::u16string& a, const std::u16string& b, const tGUID& defaultDevice,
                                    tStatus2& status) override;
    std::u16string& canonicalName(const std::string& name, const tGUID& defaultDevice, std::u16string& out,
                                  uint32_t qualify, tStatus2& status) override;
    std::u16string& canonicalName(const std::u16string& name, const tGUID& defaultDevice, std::u16string& out,
                                  uint32_t qualify, tStatus2& status) override;
    std::vector<std::string>::const_iterator findEquivalent(const std::u16string& name, const tGUID& defaultDevice,
                                                            const std::vector<std::string>& names,
                                                            tStatus2& status) override;
    tTerminalIdentifier terminalId(const tGUID& device, const std::string& name, tStatus2& status) override;
    void terminalName(const tGUID& device, const tTerminalIdentifier& id, std::string& name, tStatus2& status) override;
    bool isTerminalInGroup(const tGUID& device, uint32_t vertex, const std::string& group, tStatus2& status) override;

    /// Makes the device's terminal map the current one; nothing when it is already. The null GUID is refused with
    /// kStatusDriverDeviceGUIDNotFound. After a failed load no device is current, so the next call loads again.
    void selectDevice(const tGUID& device, tStatus2& status);

    /// Whether two terminal names of one device denote one terminal: the same name ignoring ASCII case, the
    /// coordinator's judgement for a device that only it knows (when redirection is on), and otherwise the same vertex.
    bool sameDeviceEquivalent(const tGUID& device, const std::string& terminalB, const std::string& terminalA,
                              tStatus2& status);

    /// Whether the coordinator answers for a device of this host, by its name.
    bool isHandledByCoordinator(const std::u16string& deviceName, tStatus2& status);

    const tGUID& currentDevice() const { return currentDevice_; }

private:
    uint32_t kindOf(const tGUID& device);
    /// UTF-8, as the manager gives it; empty on failure.
    std::string deviceNameOf(const tGUID& device, tStatus2& status);
    /// The null GUID on failure.
    tGUID deviceGuidOf(const std::string& name, tStatus2& status);
    /// The identifier in the current device's map.
    tTerminalIdentifier identifierOf(const std::string& terminal, tStatus2& status);
    /// Whether the two devices' partner lists pair the two terminals.
    bool arePartnerTerminals(const tGUID& deviceA, const std::string& terminalA, const tGUID& deviceB,
                             const std::string& terminalB, tStatus2& status);
    std::u16string& canonicalNameOfBareName(const std::u16string& name, const tGUID& defaultDevice, std::u16string& out,
                                            uint32_t qualify, tStatus2& status);
    std::u16string& canonicalNameOfFullName(const std::u16string& name, size_t separator, std::u16string& out,
                                            uint32_t qualify, tStatus2& status);

    tGUID currentDevice_;
    tTerminalMap map_;
    std::unique_ptr<DeviceIdentifierManagerInterface> manager_;
    uint32_t remote_;
    /// Empty for this host.
    std::string host_;
};

/// Whether the redirection level hands this one device to the coordinator. With redirection on, a device that the
/// runtime does not know always goes; a runtime device never when it is simulated (unless simulated devices may be
/// redirected), at level 2 unless it is a compact chassis, at level 3 always, at any other level never. False on an
/// error status.
bool isDeviceRedirected(DeviceIdentifierManagerInterface& manager, const tGUID& device,
                        const nQBTEV120::tDeviceIdentifier& identifier, tStatus2& status);

} // namespace nQBSKW230
