// What an exported route specifier holds: the request in route primitive settings, whether it changed since the last
// compile, what is committed through the caller's manager, and the objects that turn terminal names into terminal
// identifiers. The immediate routing context uses it directly, beside the exported class.

#pragma once

#include "platform/runtime/tControlOperation.h"
#include "qbskw/primitiveSettingsManager.h"
#include "qbskw/terminalUtilities.h"
#include "source/routeExperts/tPrimitiveAttachment.h"
#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "source/skwFacade/tDeviceTopographyReference.h"
#include "source/terminalUtilities/deviceIdentifierManagers.h"

#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace nQBSKW220 {

using nQBSKW230::DeviceIdentifierManagerInterface;
using nQBSKW230::tDeviceTopographyReference;
using nQBSKW230::tTerminalIdentifier;

/// Used by one thread at a time. Every operation does nothing when the status holds an error, and, but for
/// `setCompileEnabled`, while compiling is disabled. Until it is bound to a manager, the operations that name
/// terminals or need the primitive ID report kStatusResourceNotInitialized. Compiling and releasing report nothing
/// then: no terminal can have been named, so the request is incomplete and compiling only clears the changed flag.
class tRouteSpecifierImplementation
{
public:
    tRouteSpecifierImplementation();
    tRouteSpecifierImplementation(const tRouteSpecifierImplementation&) = delete;
    tRouteSpecifierImplementation& operator=(const tRouteSpecifierImplementation&) = delete;
    /// Uncommits a committed primitive while compiling is enabled, dropping any failure.
    ~tRouteSpecifierImplementation();

    /// Makes the objects for the manager's host and binds to the manager.
    void initialize(iPrimitiveSettingsManager& manager, nQBHASK100::tStatus2& status);

    /// Binds to the manager and takes the objects over; with compiling disabled they are dropped. A primitive
    /// committed through another manager is uncommitted first.
    void bind(iPrimitiveSettingsManager& manager, uint32_t remote,
              std::unique_ptr<DeviceIdentifierManagerInterface> identifiers,
              std::unique_ptr<iTerminalUtilities> utilities, nQBHASK100::tStatus2& status);

    void setDefaultDevice(const std::u16string& device, nQBHASK100::tStatus2& status);
    void setDefaultDevice(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status);

    void setSource(const std::string& terminal, nQBHASK100::tStatus2& status);
    void setSource(const std::u16string& terminal, nQBHASK100::tStatus2& status);
    void setSource(const nQBLYX100::tGUID& device, const std::string& terminal, nQBHASK100::tStatus2& status);

    void setDestination(const std::string& terminal, nQBHASK100::tStatus2& status);
    void setDestination(const std::u16string& terminal, nQBHASK100::tStatus2& status);
    void setDestination(const nQBLYX100::tGUID& device, const std::string& terminal, nQBHASK100::tStatus2& status);

    void setDestinations(const std::vector<std::string>& terminals, nQBHASK100::tStatus2& status);
    void setDestinations(const std::vector<std::u16string>& terminals, nQBHASK100::tStatus2& status);
    void setDestinations(const std::vector<nQBLYX100::tGUID>& devices, const std::vector<std::string>& terminals,
                         nQBHASK100::tStatus2& status);

    void setSignalModifiers(uint32_t modifiers, nQBHASK100::tStatus2& status);
    void setPreferredTriggerGroupName(const std::string& group, nQBHASK100::tStatus2& status);
    void setPassthroughTerminalGroupName(const std::string& group, nQBHASK100::tStatus2& status);
    void bounceOffPreferredTriggerGroup(uint32_t bounce, nQBHASK100::tStatus2& status);

    void attachAttributeToSource(int32_t attributeID, nQBHASK100::tStatus2& status);
    void attachAttributeToDestination(int32_t attributeID, nQBHASK100::tStatus2& status);
    void attachAttributeToPolarity(int32_t attributeID, nQBHASK100::tStatus2& status);
    void detachAttributeFromSource(nQBHASK100::tStatus2& status);
    void detachAttributeFromDestination(nQBHASK100::tStatus2& status);
    void detachAttributeFromPolarity(nQBHASK100::tStatus2& status);

    void setErrorOnIdenticalTerminals(uint32_t refuse, nQBHASK100::tStatus2& status);
    void setCompileEnabled(uint32_t enabled, nQBHASK100::tStatus2& status);

    uint32_t getChangedSinceLastCompile(const nQBHASK100::tStatus2& status) const;

    /// Checks the terminals and commits, re-commits or updates the primitive when the request changed.
    void compile(nQBHASK100::tStatus2& status);
    void release(nQBHASK100::tStatus2& status);

    uint32_t expectsControlOperations(const nQBHASK100::tStatus2& status) const;
    uint32_t expectsCommitControlOperation(const nQBHASK100::tStatus2& status) const;
    nQBTEV100::tControlOperation getCommitControlOperation(nQBHASK100::tStatus2& status) const;
    nQBTEV100::tControlOperation getUncommitControlOperation(nQBHASK100::tStatus2& status) const;

    /// The request. The immediate routing context writes its own modifiers and attribute mode here; the setters
    /// above are the way for everyone else.
    tRoutePrimitiveSettings& settings() { return settings_; }
    const tRoutePrimitiveSettings& settings() const { return settings_; }
    const tPrimitiveAttachment& attachment() const { return attachment_; }

private:
    /// One destination as the list setters gather it before storing.
    struct tDestinationList;

    /// Whether the status holds an error or compiling is disabled: then every operation but `setCompileEnabled` does
    /// nothing.
    bool refusesFrozen(const nQBHASK100::tStatus2& status) const { return status.isError() || compileEnabled_ == 0; }
    /// True, doing nothing else, on an error status or while compiling is disabled; true with
    /// kStatusResourceNotInitialized while unbound.
    bool refusesUnboundOrFrozen(nQBHASK100::tStatus2& status) const;
    uint32_t kindOf(const nQBLYX100::tGUID& device) const;
    std::string uriOf(const nQBLYX100::tGUID& device, const std::string& terminal, nQBHASK100::tStatus2& status) const;

    void setCoordinatorSource(const nQBLYX100::tGUID& device, const std::string& terminal,
                              nQBHASK100::tStatus2& status);
    /// Whether the settings hold that source already, as a coordinator terminal or not as `coordinatorFlag` says.
    bool holdsSource(const nQBLYX100::tGUID& device, const tTerminalIdentifier& id, uint32_t coordinatorFlag) const;
    void storeSource(const nQBLYX100::tGUID& device, const tTerminalIdentifier& id, bool holdsTopography,
                     nQBHASK100::tStatus2& status);
    void setCoordinatorDestination(const nQBLYX100::tGUID& device, const std::string& terminal,
                                   nQBHASK100::tStatus2& status);
    bool holdsCoordinatorDestination(const std::string& uri, nQBHASK100::tStatus2& status);
    void storeDestination(const nQBLYX100::tGUID& device, const tTerminalIdentifier& id, bool holdsTopography,
                          nQBHASK100::tStatus2& status);
    void gatherDestination(const nQBLYX100::tGUID& device, const std::string& terminal, tDestinationList& list,
                           nQBHASK100::tStatus2& status);
    bool equalsStoredDestinations(const tDestinationList& list, nQBHASK100::tStatus2& status);
    void storeDestinations(const tDestinationList& list, nQBHASK100::tStatus2& status);
    void setAttributes(uint32_t mode, int32_t attributeID, int32_t polarityAttributeID, nQBHASK100::tStatus2& status);

    /// Compiling, whose refusals are raised at `raisedAt`.
    void compileRequest(const std::source_location& raisedAt, nQBHASK100::tStatus2& status);
    void checkTerminals(const std::source_location& raisedAt, nQBHASK100::tStatus2& status);
    /// A coordinator terminal's URI, the name given for a terminal that did not resolve, or the terminal's name;
    /// empty when that cannot be had.
    std::string nameForDescription(const nQBLYX100::tGUID& device, const tTerminalIdentifier& id, std::string_view uri,
                                   uint32_t coordinatorFlag, const std::optional<std::string>& unresolvedName) const;
    /// Refuses the source (`ofSource`) or a destination, describing the source and that destination. The code
    /// kStatusTerminalNotResolved, for a terminal that did not resolve, is refined first.
    void reportTerminalError(int32_t code, bool ofSource, uint32_t destination, const std::source_location& raisedAt,
                             nQBHASK100::tStatus2& status);
    nQBTEV100::tControlOperation controlOperation(uint32_t kind, nQBHASK100::tStatus2& status) const;
    void uncommit(nQBHASK100::tStatus2& status);

    uint32_t sourceSet_ = 0;
    uint32_t destinationSet_ = 0;
    uint32_t changed_ = 0;
    uint32_t compileEnabled_ = 1;
    uint32_t errorOnIdenticalTerminals_ = 0;
    nQBLYX100::tGUID defaultDevice_;
    /// The manager, what is committed through it and the environment passed with each commit.
    tPrimitiveAttachment attachment_;
    tRoutePrimitiveSettings settings_;
    std::unique_ptr<DeviceIdentifierManagerInterface> identifiers_;
    std::unique_ptr<iTerminalUtilities> utilities_;
    /// The names that did not resolve, for the descriptions of compile's errors.
    std::optional<std::string> unresolvedSourceName_;
    std::optional<std::string> unresolvedDestinationName_;
    /// Keep the source device's topography and one destination device's cached while the request names them.
    tDeviceTopographyReference sourceTopography_;
    tDeviceTopographyReference destinationTopography_;
};

} // namespace nQBSKW220
