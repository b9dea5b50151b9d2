// The wired-OR specifier: how a driver library describes a wired-OR, several source terminals that drive one or more
// destination terminals together, and has it made. Compiling checks every member terminal against its device's
// terminal map and commits the request as wired-OR primitive settings through the caller's primitive settings manager,
// under the name of the supervisor that is to carry it out; the caller then runs the commit and uncommit control
// operations on its runtime.
//
// Members are named in full (a slash, the device name, a slash and the terminal name), or bare on the default device,
// or by a device GUID and a bare name. A name that the device does not have, or hides, is refused when compiling, with
// a description of the failure. The member kind is the caller's, kept and sent unchanged.
//
// Every operation takes the caller's status last and does nothing when it already holds an error. The specifier is
// used by one thread at a time. The manager is the caller's, and must outlive the specifier.
//
// The codes that the specifier sets itself are kStatusResourceNotInitialized and, for a member that cannot be used,
// kStatusSourceNotFound, kStatusDestinationNotFound or a back-plane code of qbskw/statusCodes.h (below). A device name
// that nobody knows gives the device lookup's error (kStatusDeviceNameNotFound); kStatusMemoryFull, the manager's
// failures and those of the coordinator and the kernel-side service arrive as they report them.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/runtime/tControlOperation.h"
#include "platform/status/tStatus2.h"
#include "qbskw/export.h"
#include "qbskw/primitiveSettings.h"

#include <cstdint>
#include <string>

namespace nQBSKW220 {

class iPrimitiveSettingsManager;
class tWiredOrSpecifierImplementation;

/// Specifiers cannot be copied: each one stands for the primitive it has committed.
///
/// Until it is bound to a manager (by the constructor that takes one, or by `initialize`), every setter and compiling
/// refuse with kStatusResourceNotInitialized, and so do the two control-operation getters, which need the primitive
/// ID; releasing does nothing and the `expects` queries answer 0.
///
/// Every setter that succeeds marks the request changed, whether or not the value differs from the one held; the two
/// `clear` operations do not.
class QBSKW_API tWiredOrSpecifier
{
public:
    /// An unbound specifier; `initialize` makes it usable.
    tWiredOrSpecifier();
    /// The same; the status is there for callers that construct every object with one.
    explicit tWiredOrSpecifier(nQBHASK100::tStatus2& status);
    /// A specifier bound to the manager.
    tWiredOrSpecifier(iPrimitiveSettingsManager& manager, nQBHASK100::tStatus2& status);
    tWiredOrSpecifier(const tWiredOrSpecifier&) = delete;
    tWiredOrSpecifier& operator=(const tWiredOrSpecifier&) = delete;
    /// Uncommits a committed primitive, dropping any failure.
    ~tWiredOrSpecifier();

    /// Binds the specifier to the manager: it asks where the manager works, its host name and which primitive ID it
    /// gives. The environment of every commit names that host, a local manager's too. A primitive committed through
    /// an earlier manager is uncommitted first.
    void initialize(iPrimitiveSettingsManager& manager, nQBHASK100::tStatus2& status);

    /// The device of member names given without a device part.
    void setDefaultDevice(const std::u16string& device, nQBHASK100::tStatus2& status);
    void setDefaultDevice(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status);

    /// Adds a source. A wide name is split when full, else taken on the default device; the name itself is checked
    /// when compiling. Through a local manager the member's device topography is held while the specifier lives, and
    /// a member on a compact chassis is refused with kStatusSourceNotFound, a destination too.
    void addSource(const std::u16string& terminal, uint32_t memberKind, nQBHASK100::tStatus2& status);
    void addSource(const nQBLYX100::tGUID& device, const std::string& terminal, uint32_t memberKind,
                   nQBHASK100::tStatus2& status);
    /// Empties the source list without marking the request changed: a committed wired-OR keeps its sources until
    /// another setter runs and the specifier is compiled again.
    void clearSources(nQBHASK100::tStatus2& status);

    /// Adds a destination, under the same rules as a source.
    void addDestination(const std::u16string& terminal, uint32_t memberKind, nQBHASK100::tStatus2& status);
    void addDestination(const nQBLYX100::tGUID& device, const std::string& terminal, uint32_t memberKind,
                        nQBHASK100::tStatus2& status);
    /// Empties the destination list without marking the request changed.
    void clearDestinations(nQBHASK100::tStatus2& status);

    /// Kept unchecked.
    void setWiredOrMode(nQBSKW210::tWiredOrMode mode, nQBHASK100::tStatus2& status);

    /// At most one attribute, on the sources or on the destinations, and a polarity attribute beside it. A detach
    /// keeps the placement and sets the ID to kNoAttribute. A polarity attribute with no source or destination
    /// attribute gives the wired-OR mode 1 (kAttributeModeNone), which carries no attribute ID to the supervisor.
    void attachAttributeToPolarity(int32_t attributeID, nQBHASK100::tStatus2& status);
    void attachAttributeToSource(int32_t attributeID, nQBHASK100::tStatus2& status);
    void attachAttributeToDestination(int32_t attributeID, nQBHASK100::tStatus2& status);
    void detachAttributeFromPolarity(nQBHASK100::tStatus2& status);
    void detachAttributeFromSource(nQBHASK100::tStatus2& status);
    void detachAttributeFromDestination(nQBHASK100::tStatus2& status);

    /// Checks every member and commits the request, whatever its lists hold, when nothing is committed; afterwards it
    /// updates the committed primitive, or commits it again under the other supervisor, when the request changed
    /// since the last compile. A remote manager's wired-ORs always stay with the local supervisor.
    ///
    /// A member that its device lacks or hides gives kStatusSourceNotFound or kStatusDestinationNotFound, or for a
    /// back-plane terminal the code that says why the device lacks it, described with that member and the first
    /// member of the other end. Nothing is committed or updated then, and the request still counts as changed.
    void compile(nQBHASK100::tStatus2& status);

    /// 1 while a primitive is committed, else 0 (0 on an error too).
    uint32_t expectsControlOperations(nQBHASK100::tStatus2& status) const;
    uint32_t expectsCommitControlOperation(nQBHASK100::tStatus2& status) const;
    /// Always 0.
    uint32_t expectsUncommitControlOperation(nQBHASK100::tStatus2& status) const;

    /// The operations for the caller's runtime: the primitive ID with kControlCommit or kControlUncommit; with an
    /// error, no primitive and kind 0.
    nQBTEV100::tControlOperation getCommitControlOperation(nQBHASK100::tStatus2& status) const;
    nQBTEV100::tControlOperation getUncommitControlOperation(nQBHASK100::tStatus2& status) const;

    /// Uncommits the primitive; nothing when none is committed. When the manager fails, the primitive counts as
    /// committed still.
    void release(nQBHASK100::tStatus2& status);

private:
    tWiredOrSpecifierImplementation* implementation_;
};

} // namespace nQBSKW220
