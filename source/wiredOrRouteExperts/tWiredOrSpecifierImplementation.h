// What an exported wired-OR specifier holds: the request in wired-OR primitive settings, whether it changed since the
// last compile, what is committed through the caller's manager, the objects that resolve member names, and the
// topography references that keep the members' devices cached.

#pragma once

#include "platform/runtime/tControlOperation.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/terminalUtilities.h"
#include "source/routeExperts/tPrimitiveAttachment.h"
#include "source/skwFacade/tDeviceTopographyReference.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"
#include "source/wiredOrRouteExperts/tWiredOrPrimitiveSettings.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nQBSKW220 {

/// The supervisor of wired-ORs that stay with the driver framework; it lives outside this library.
inline constexpr std::string_view kLocalWiredOrSupervisor = "nQBSKW220::tWiredOrPrimitiveSupervisor";
/// This library's supervisor of wired-ORs that the coordinator carries out.
inline constexpr std::string_view kRedirectWiredOrSupervisor = "nQBSKW230::tZunaRedirectWiredOrPrimitiveSupervisor";

/// Whether the wired-OR goes to the coordinator, by the redirection level: never at level 0; a simulated member
/// device keeps it local unless simulated devices may be redirected; then level 2 and 3 send it, level 1 when the
/// kernel-side service says so for some pair of a source device and a destination device, any other level never.
/// Null GUIDs take no part. False on an error status; a failed device query leaves its error in the status.
bool isWiredOrRedirectable(const tWiredOrPrimitiveSettings& settings, nQBHASK100::tStatus2& status);

/// Whether the kernel-side service counts the device of some source, or else of some destination, as simulated.
bool anyWiredOrMemberSimulated(const tWiredOrPrimitiveSettings& settings, nQBHASK100::tStatus2& status);

/// Used by one thread at a time. Every operation does nothing when the status holds an error; until `initialize`
/// succeeds, those that need the manager report kStatusResourceNotInitialized.
class tWiredOrSpecifierImplementation
{
public:
    tWiredOrSpecifierImplementation();
    tWiredOrSpecifierImplementation(const tWiredOrSpecifierImplementation&) = delete;
    tWiredOrSpecifierImplementation& operator=(const tWiredOrSpecifierImplementation&) = delete;
    /// Uncommits a committed primitive, dropping any failure.
    ~tWiredOrSpecifierImplementation();

    /// Makes the name-resolving objects for the manager's host and binds to the manager. A primitive committed
    /// through another manager is uncommitted first. After a failure the specifier is as it was.
    void initialize(iPrimitiveSettingsManager& manager, nQBHASK100::tStatus2& status);

    /// Binds to the manager, with its answer to `isRemote`, and takes the objects over.
    void bind(iPrimitiveSettingsManager& manager, uint32_t remote,
              std::unique_ptr<nQBSKW230::DeviceIdentifierManagerInterface> identifiers,
              std::unique_ptr<iTerminalUtilities> utilities, nQBHASK100::tStatus2& status);

    void setDefaultDevice(const std::u16string& device, nQBHASK100::tStatus2& status);
    void setDefaultDevice(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status);

    void addSource(const std::u16string& terminal, uint32_t memberKind, nQBHASK100::tStatus2& status);
    void addSource(const nQBLYX100::tGUID& device, const std::string& terminal, uint32_t memberKind,
                   nQBHASK100::tStatus2& status);
    void addDestination(const std::u16string& terminal, uint32_t memberKind, nQBHASK100::tStatus2& status);
    void addDestination(const nQBLYX100::tGUID& device, const std::string& terminal, uint32_t memberKind,
                        nQBHASK100::tStatus2& status);
    void clearSources(nQBHASK100::tStatus2& status);
    void clearDestinations(nQBHASK100::tStatus2& status);

    void setWiredOrMode(nQBSKW210::tWiredOrMode mode, nQBHASK100::tStatus2& status);

    void attachAttributeToPolarity(int32_t attributeID, nQBHASK100::tStatus2& status);
    void attachAttributeToSource(int32_t attributeID, nQBHASK100::tStatus2& status);
    void attachAttributeToDestination(int32_t attributeID, nQBHASK100::tStatus2& status);
    void detachAttributeFromPolarity(nQBHASK100::tStatus2& status);
    void detachAttributeFromSource(nQBHASK100::tStatus2& status);
    void detachAttributeFromDestination(nQBHASK100::tStatus2& status);

    void compile(nQBHASK100::tStatus2& status);
    void release(nQBHASK100::tStatus2& status);

    uint32_t expectsCommitControlOperation(const nQBHASK100::tStatus2& status) const;
    nQBTEV100::tControlOperation getCommitControlOperation(nQBHASK100::tStatus2& status) const;
    nQBTEV100::tControlOperation getUncommitControlOperation(nQBHASK100::tStatus2& status) const;

    const tWiredOrPrimitiveSettings& settings() const { return settings_; }
    const tPrimitiveAttachment& attachment() const { return attachment_; }
    uint32_t changed() const { return changed_; }

private:
    enum class tEnd
    {
        source,
        destination
    };

    bool refusesUnbound(nQBHASK100::tStatus2& status) const;
    void addMember(tEnd end, const std::u16string& terminal, uint32_t memberKind, nQBHASK100::tStatus2& status);
    void addMember(tEnd end, const nQBLYX100::tGUID& device, const std::string& terminal, uint32_t memberKind,
                   nQBHASK100::tStatus2& status);
    /// Keeps the member's device cached and refuses a compact chassis; only for a local manager.
    void holdLocalDevice(tEnd end, const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status);
    void setAttributes(uint32_t mode, int32_t attributeID, int32_t polarityAttributeID, nQBHASK100::tStatus2& status);

    void checkMembers(nQBHASK100::tStatus2& status);
    void reportUnknownMember(tEnd end, const tWiredOrMember& member, uint32_t remote, const std::string& host,
                             nQBHASK100::tStatus2& status) const;
    nQBTEV100::tControlOperation controlOperation(uint32_t kind, nQBHASK100::tStatus2& status) const;

    uint32_t initialized_ = 0;
    uint32_t changed_ = 0;
    nQBLYX100::tGUID defaultDevice_;
    /// The manager, what is committed through it and the environment passed with each commit.
    tPrimitiveAttachment attachment_;
    tWiredOrPrimitiveSettings settings_;
    std::unique_ptr<nQBSKW230::DeviceIdentifierManagerInterface> identifiers_;
    std::unique_ptr<iTerminalUtilities> utilities_;
    /// One per member added through a local manager, cleared members included: they stay until destruction.
    std::vector<nQBSKW230::tDeviceTopographyReference> sourceReferences_;
    std::vector<nQBSKW230::tDeviceTopographyReference> destinationReferences_;
};

} // namespace nQBSKW220
