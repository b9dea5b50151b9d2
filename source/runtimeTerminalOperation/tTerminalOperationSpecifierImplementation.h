// What an exported terminal-operation specifier holds: the request in terminal-operation primitive settings, whether
// it changed since the last compile, what is committed through the caller's manager, and the objects that resolve
// terminal names and tell the kinds of devices.

#pragma once

#include "platform/runtime/tControlOperation.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/terminalUtilities.h"
#include "source/routeExperts/tPrimitiveAttachment.h"
#include "source/runtimeTerminalOperation/tTerminalOperationPrimitiveSettings.h"
#include "source/skwFacade/tDeviceTopographyReference.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nQBSKW230 {

/// The supervisor of operations that stay with the driver framework; it lives outside this library.
inline constexpr std::string_view kLocalTerminalOperationSupervisor =
    "nQBSKW230::tTerminalOperationPrimitiveSupervisor";
/// This library's supervisor of operations that the coordinator carries out.
inline constexpr std::string_view kRedirectTerminalOperationSupervisor =
    "nQBSKW230::tTerminalOperationRedirectSupervisor";

/// Whether the terminals of the settings go to the coordinator, by the redirection level: level 0 never; any other
/// level when a terminal is on a device that only the coordinator knows. Then a simulated device keeps the operation
/// local unless simulated devices may be redirected, and the level decides: 2 unless a compact chassis is involved, 3
/// always, any other never. The flavour is not looked at. False on an error status.
bool isTerminalOperationRedirectable(const tTerminalOperationPrimitiveSettings& settings, tStatus2& status);

/// Used by one thread at a time. Every operation does nothing when the status holds an error. Until it is bound to a
/// manager, the operations that name terminals or compile report kStatusResourceNotInitialized.
class tTerminalOperationSpecifierImplementation
{
public:
    tTerminalOperationSpecifierImplementation();
    tTerminalOperationSpecifierImplementation(const tTerminalOperationSpecifierImplementation&) = delete;
    tTerminalOperationSpecifierImplementation& operator=(const tTerminalOperationSpecifierImplementation&) = delete;
    /// Uncommits a committed primitive, dropping any failure.
    ~tTerminalOperationSpecifierImplementation();

    /// Makes the objects for the manager's host and binds to the manager.
    void initialize(nQBSKW220::iPrimitiveSettingsManager& manager, tStatus2& status);
    /// Binds to the manager and takes the objects over. A primitive committed through another manager is
    /// uncommitted first.
    void bind(nQBSKW220::iPrimitiveSettingsManager& manager, uint32_t remote,
              std::unique_ptr<DeviceIdentifierManagerInterface> identifiers,
              std::unique_ptr<nQBSKW220::iTerminalUtilities> utilities, tStatus2& status);

    void setWhatToDo(tTerminalOperationFlavor flavor, tStatus2& status);
    void setDefaultDevice(const std::u16string& device, tStatus2& status);
    void setDefaultDevice(const tGUID& device, tStatus2& status);

    void setTerminal(const std::u16string& terminal, tStatus2& status);
    void setTerminal(const tGUID& device, const std::string& terminal, tStatus2& status);
    /// Each name on the default device.
    void setTerminals(const std::vector<std::string>& terminals, tStatus2& status);
    void setTerminals(const std::vector<std::u16string>& terminals, tStatus2& status);
    void setTerminals(const std::vector<tGUID>& devices, const std::vector<std::string>& terminals, tStatus2& status);
    void setErrorOnReservationFailure(uint32_t error, tStatus2& status);

    void compile(tStatus2& status);
    void uncommit(tStatus2& status);

    uint32_t expectsCommitControlOperation(const tStatus2& status) const;
    uint32_t expectsUncommitControlOperation(const tStatus2& status) const;
    nQBTEV100::tControlOperation getCommitControlOperation(tStatus2& status) const;
    nQBTEV100::tControlOperation getUncommitControlOperation(tStatus2& status) const;

    const tGUID& defaultDevice() const { return defaultDevice_; }
    uint32_t changed() const { return changed_; }
    uint32_t terminalsSet() const { return terminalsSet_; }
    const tTerminalOperationPrimitiveSettings& settings() const { return settings_; }
    const nQBSKW220::tPrimitiveAttachment& attachment() const { return attachment_; }
    const tDeviceTopographyReference& topographyReference() const { return topographyReference_; }

private:
    bool refusesUnbound(tStatus2& status) const;
    uint32_t kindOf(const tGUID& device) const;
    std::string uriOf(const tGUID& device, const std::string& terminal, tStatus2& status) const;
    /// Whether the operation is to go to the coordinator: flavours 0 and 1 of a local manager may.
    bool shouldRedirect(tStatus2& status);
    void clearTerminals(tStatus2& status);
    nQBTEV100::tControlOperation controlOperation(uint32_t kind, tStatus2& status) const;
    bool isCommittedWith(std::initializer_list<int32_t> flavors, const tStatus2& status) const;

    uint32_t terminalsSet_ = 0;
    uint32_t changed_ = 0;
    tGUID defaultDevice_;
    /// The manager, what is committed through it and the environment passed with each commit.
    nQBSKW220::tPrimitiveAttachment attachment_;
    tTerminalOperationPrimitiveSettings settings_;
    std::unique_ptr<DeviceIdentifierManagerInterface> identifiers_;
    std::unique_ptr<nQBSKW220::iTerminalUtilities> utilities_;
    /// Keeps the device of a local terminal cached while the request names it.
    tDeviceTopographyReference topographyReference_;
};

} // namespace nQBSKW230
