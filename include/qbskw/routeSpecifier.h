// The route specifier: how a driver library describes one route and has it made. A route runs from one source
// terminal to one or more destination terminals, with signal modifiers, trigger-group preferences and at most one
// attribute bound to the source, the destination or the polarity. Compiling the specifier turns the request into
// primitive settings, which it commits, updates or uncommits through the caller's primitive settings manager under the
// name of the supervisor that is to carry the route out; the caller then runs the commit and uncommit control
// operations on its runtime.
//
// Terminals are named in full (a slash, the device name, a slash and the terminal name), or bare on the default
// device, or by a device GUID and a bare name. A name that the device does not have is refused when compiling, with a
// description of the failure.
//
// Every operation takes the caller's status last and does nothing when it already holds an error. The specifier is
// used by one thread at a time. The manager is the caller's, and must outlive the specifier.
//
// The codes that the specifier sets itself are kStatusResourceNotInitialized, kStatusInvalidArgument and, when
// compiling, those of a terminal that cannot be used (below), each with a description that names the route's
// terminals and attribute IDs. A device name that nobody knows gives the device lookup's error
// (kStatusDeviceNameNotFound); kStatusMemoryFull, the manager's failures and those of the coordinator and the
// kernel-side service arrive as they report them.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/runtime/tControlOperation.h"
#include "platform/status/tStatus2.h"
#include "qbskw/export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQBSKW220 {

class iPrimitiveSettingsManager;
class tRouteSpecifierImplementation;

/// Specifiers cannot be copied: each one stands for the primitive it has committed.
///
/// Until it is bound to a manager (by the constructor that takes one, or by `initialize`), the specifier refuses the
/// operations that name terminals or need the primitive ID, with kStatusResourceNotInitialized; a default-built one
/// has nowhere to keep a request and refuses every setter so. Compiling and releasing an unbound specifier do nothing.
///
/// A setter that gives the value held already does not count as a change of the request.
class QBSKW_API tRouteSpecifier
{
public:
    /// A specifier with no request; `initialize` makes it usable.
    tRouteSpecifier();
    /// A specifier that can keep a request but is not bound to a manager.
    explicit tRouteSpecifier(nQBHASK100::tStatus2& status);
    /// A specifier bound to the manager.
    tRouteSpecifier(iPrimitiveSettingsManager& manager, nQBHASK100::tStatus2& status);
    tRouteSpecifier(const tRouteSpecifier&) = delete;
    tRouteSpecifier& operator=(const tRouteSpecifier&) = delete;
    /// Uncommits a committed primitive (unless compiling is disabled), dropping any failure.
    ~tRouteSpecifier();

    /// Binds the specifier to the manager: it asks where the manager works and which primitive ID it gives. While
    /// compiling is disabled the binding is not made. A primitive committed through an earlier manager is uncommitted
    /// first.
    void initialize(iPrimitiveSettingsManager& manager, nQBHASK100::tStatus2& status);

    /// The device of names given without a device part. Setting it does not count as a change of the request. The
    /// wide form looks the device up by name and keeps the one held when the lookup fails.
    void setDefaultDevice(const std::u16string& device, nQBHASK100::tStatus2& status);
    void setDefaultDevice(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status);

    /// A wide name is split when full, else taken on the default device. A name that the device lacks is kept, and
    /// refused when compiling; on a device that only the routing coordinator knows, the coordinator is asked at once
    /// (while redirection is on), and a terminal that it does not know gives kStatusSourceNotFound. An empty name
    /// clears the source.
    void setSource(const std::string& terminal, nQBHASK100::tStatus2& status);
    void setSource(const std::u16string& terminal, nQBHASK100::tStatus2& status);
    void setSource(const nQBLYX100::tGUID& device, const std::string& terminal, nQBHASK100::tStatus2& status);

    /// Makes the terminal the route's only destination, under the rules of `setSource`; a terminal that the coordinator
    /// does not know gives kStatusDestinationNotFound. An empty name clears the destinations.
    void setDestination(const std::string& terminal, nQBHASK100::tStatus2& status);
    void setDestination(const std::u16string& terminal, nQBHASK100::tStatus2& status);
    void setDestination(const nQBLYX100::tGUID& device, const std::string& terminal, nQBHASK100::tStatus2& status);

    /// Replaces the destinations, each under the rules of `setDestination`; a list whose first name is empty clears
    /// them. Device and name lists of different lengths are refused with kStatusInvalidArgument.
    void setDestinations(const std::vector<std::string>& terminals, nQBHASK100::tStatus2& status);
    void setDestinations(const std::vector<std::u16string>& terminals, nQBHASK100::tStatus2& status);
    void setDestinations(const std::vector<nQBLYX100::tGUID>& devices, const std::vector<std::string>& terminals,
                         nQBHASK100::tStatus2& status);

    void setSignalModifiers(uint32_t modifiers, nQBHASK100::tStatus2& status);
    /// "Triggerx" stands for no preference.
    void setPreferredTriggerGroupName(const std::string& group, nQBHASK100::tStatus2& status);
    void setPassthroughTerminalGroupName(const std::string& group, nQBHASK100::tStatus2& status);
    void bounceOffPreferredTriggerGroup(uint32_t bounce, nQBHASK100::tStatus2& status);

    /// At most one attribute, bound to the source or to the destination, and a polarity attribute beside it.
    void attachAttributeToSource(int32_t attributeID, nQBHASK100::tStatus2& status);
    void attachAttributeToDestination(int32_t attributeID, nQBHASK100::tStatus2& status);
    void attachAttributeToPolarity(int32_t attributeID, nQBHASK100::tStatus2& status);
    void detachAttributeFromSource(nQBHASK100::tStatus2& status);
    void detachAttributeFromDestination(nQBHASK100::tStatus2& status);
    void detachAttributeFromPolarity(nQBHASK100::tStatus2& status);

    /// When non-zero, compiling refuses a destination that is the source itself (kStatusIdenticalTerminals).
    void setErrorOnIdenticalTerminals(uint32_t refuse, nQBHASK100::tStatus2& status);

    /// 0 freezes the specifier: every operation that would change it, binding, compiling and releasing included, does
    /// nothing until compiling is enabled again; the queries still answer. On by default.
    void setCompileEnabled(uint32_t enabled, nQBHASK100::tStatus2& status);

    /// 1 when the request changed, or was released, since the last compile that succeeded; 0 on an error.
    uint32_t getChangedSinceLastCompile(nQBHASK100::tStatus2& status) const;

    /// Checks the terminals and commits the request, or updates what is committed, when it changed since the last
    /// compile. An incomplete request (no source or no destination) is not committed; once committed, a request is
    /// updated however it changes. The supervisor is the routing coordinator's when the redirection settings hand the
    /// route to it (never for an immediate route or a remote manager), else the local one; a change of supervisor
    /// uncommits and commits again.
    ///
    /// A terminal that its device lacks gives kStatusSourceNotFound or kStatusDestinationNotFound, or for a
    /// back-plane terminal the code of qbskw/statusCodes.h that says why the device lacks it; with
    /// `setErrorOnIdenticalTerminals` on, a destination that is the source gives kStatusIdenticalTerminals. After a
    /// failure the request still counts as changed.
    void compile(nQBHASK100::tStatus2& status);

    /// Uncommits the primitive; nothing when none is committed or compiling is disabled. When the manager fails, the
    /// primitive counts as committed still.
    void release(nQBHASK100::tStatus2& status);

    /// 1 while a primitive is committed, else 0 (0 on an error too).
    uint32_t expectsControlOperations(nQBHASK100::tStatus2& status) const;
    uint32_t expectsCommitControlOperation(nQBHASK100::tStatus2& status) const;
    /// Always 0, whatever the status holds.
    uint32_t expectsUncommitControlOperation(nQBHASK100::tStatus2& status) const;

    /// The operations for the caller's runtime: the primitive ID with kControlCommit or kControlUncommit, whether or
    /// not a primitive is committed; unbound, kStatusResourceNotInitialized and an empty operation.
    nQBTEV100::tControlOperation getCommitControlOperation(nQBHASK100::tStatus2& status) const;
    nQBTEV100::tControlOperation getUncommitControlOperation(nQBHASK100::tStatus2& status) const;

private:
    tRouteSpecifierImplementation* implementation_;
};

} // namespace nQBSKW220
