// The terminal-operation specifier: how a driver library asks for something to be done to one or more terminals (what
// is done is given by a flavour). Compiling the specifier turns the request into terminal-operation primitive
// settings, which it commits, updates or uncommits through the caller's primitive settings manager under the name of
// the supervisor that is to carry the operation out; the caller then runs the commit and uncommit control operations
// on its runtime.
//
// Terminals are named in full (a slash, the device name, a slash and the terminal name), or bare on the default
// device, or by a device GUID and a bare name. An empty name stands for no terminal. Names are passed on as they are
// given: the supervisor, not the specifier, finds a terminal that the device lacks.
//
// Every operation takes the caller's status last and does nothing when it already holds an error. The specifier is
// used by one thread at a time. The manager is the caller's, and must outlive the specifier.
//
// The codes that the specifier sets itself are kStatusResourceNotInitialized and kStatusInvalidArgument. A device
// name that nobody knows gives the device lookup's error (kStatusDeviceNameNotFound); kStatusMemoryFull, the
// manager's failures and those of the coordinator and the kernel-side service arrive as they report them.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/runtime/tControlOperation.h"
#include "platform/status/tStatus2.h"
#include "qbskw/export.h"
#include "qbskw/primitiveSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQBSKW220 {
class iPrimitiveSettingsManager;
}

namespace nQBSKW230 {

class tTerminalOperationSpecifierImplementation;

/// Specifiers cannot be copied: each one stands for the primitive it has committed.
///
/// Until it is bound to a manager (by the constructor that takes one, or by `initialize`), every operation that needs
/// the binding reports kStatusResourceNotInitialized, and so does releasing one that was never initialized; the
/// answering operations answer as for a request never made. `setWhatToDo`, `setErrorOnReservationFailure` and the
/// GUID form of `setDefaultDevice` need only an initialization, even one that failed.
class QBSKW_API tTerminalOperationSpecifier
{
public:
    /// An unbound specifier; `initialize` makes it usable.
    tTerminalOperationSpecifier();
    /// The same; `status` is not used.
    explicit tTerminalOperationSpecifier(nQBHASK100::tStatus2& status);
    /// A specifier bound to the manager. A failure is reported through `status`.
    tTerminalOperationSpecifier(nQBSKW220::iPrimitiveSettingsManager& manager, nQBHASK100::tStatus2& status);
    tTerminalOperationSpecifier(const tTerminalOperationSpecifier&) = delete;
    tTerminalOperationSpecifier& operator=(const tTerminalOperationSpecifier&) = delete;
    /// Uncommits a committed primitive, dropping any failure.
    ~tTerminalOperationSpecifier();

    /// Binds the specifier to the manager: it asks where the manager works and which primitive ID it gives. A
    /// primitive committed through an earlier manager is uncommitted first. After a failure the specifier keeps the
    /// manager it had, though what it committed there may be uncommitted by then.
    void initialize(nQBSKW220::iPrimitiveSettingsManager& manager, nQBHASK100::tStatus2& status);

    /// What is done to the terminals. This alone does not count as a change of the request: a committed primitive
    /// gets the new flavour with the next change or commit.
    void setWhatToDo(const tTerminalOperationFlavor& flavor, nQBHASK100::tStatus2& status);

    /// The device of names given without a device part. Unlike the flavour, it counts as a change of the request. The
    /// wide form looks the device up by name and keeps the one held when the lookup fails.
    void setDefaultDevice(const std::u16string& device, nQBHASK100::tStatus2& status);
    void setDefaultDevice(const nQBLYX100::tGUID& device, nQBHASK100::tStatus2& status);

    /// Makes the terminal the operation's only one. An empty name clears the terminals.
    void setTerminal(const std::string& terminal, nQBHASK100::tStatus2& status);
    void setTerminal(const std::u16string& terminal, nQBHASK100::tStatus2& status);
    void setTerminal(const nQBLYX100::tGUID& device, const std::string& terminal, nQBHASK100::tStatus2& status);

    /// Replaces the terminals; a list without any name clears them. With devices, a device list shorter than the
    /// name list is refused with kStatusInvalidArgument; devices beyond the names are dropped.
    void setTerminals(const std::vector<std::string>& terminals, nQBHASK100::tStatus2& status);
    void setTerminals(const std::vector<std::u16string>& terminals, nQBHASK100::tStatus2& status);
    void setTerminals(const std::vector<nQBLYX100::tGUID>& devices, const std::vector<std::string>& terminals,
                      nQBHASK100::tStatus2& status);

    void setErrorOnReservationFailure(uint32_t error, nQBHASK100::tStatus2& status);

    /// Commits the request, or updates what is committed when it changed since the last compile; with no terminal it
    /// uncommits what is committed. Flavours 0 and 1 go to the routing coordinator's supervisor when the redirection
    /// settings hand the terminals to it (never through a remote manager), the others to the local one; a change of
    /// supervisor uncommits and commits again. After a failure the request still counts as changed.
    void compile(nQBHASK100::tStatus2& status);

    /// Whether the caller's runtime is to run the commit (flavours 0, 1 and 3) or uncommit (flavours 1 and 3) control
    /// operation of a committed primitive.
    uint32_t expectsCommitControlOperation(nQBHASK100::tStatus2& status) const;
    uint32_t expectsUncommitControlOperation(nQBHASK100::tStatus2& status) const;

    /// The primitive ID with kControlCommit or kControlUncommit, whether or not a primitive is committed.
    nQBTEV100::tControlOperation getCommitControlOperation(nQBHASK100::tStatus2& status) const;
    nQBTEV100::tControlOperation getUncommitControlOperation(nQBHASK100::tStatus2& status) const;

    /// Uncommits the primitive; nothing when none is committed. When the manager fails, the primitive counts as
    /// committed still.
    void release(nQBHASK100::tStatus2& status);

private:
    tTerminalOperationSpecifierImplementation* implementation_;
};

} // namespace nQBSKW230
