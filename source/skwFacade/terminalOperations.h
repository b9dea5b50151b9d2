// The facade's work on single terminals: returning one to its reset state, and making or breaking an immediate
// connection between two. Each request goes to the kernel-side service, to another host or to the routing coordinator,
// as the route redirection decision says. Nothing here keeps state between calls or takes a lock of its own.
//
// Names are full terminal names (a slash, the device name, a slash and the terminal name) in UTF-16, split by the
// terminal utilities that the caller gives; a host is a host name, empty for this host. Every operation takes the
// caller's status last and does nothing when it already holds an error.

#pragma once

#include "qbskw/terminalUtilities.h"
#include "source/common/vocabulary.h"
#include "source/skwFacade/tDeviceTerminal.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nQBSKW230 {

using tTerminalUtilitiesHandle = std::unique_ptr<nQBSKW220::iTerminalUtilities>;

/// Terminal utilities for one call, for the host (this host when it is empty). The facade makes them per call rather
/// than sharing one object, which keeps the device of its last lookup: a redirected request may lead the coordinator
/// back into the facade, and a lock held across it would never be let go. Null when the status holds an error
/// already or there is no memory; an object that was built with an error in the status is handed out all the same.
tTerminalUtilitiesHandle terminalUtilitiesFor(const std::string& host, tStatus2& status);

/// A full name split into its device and its terminal. A name that is not full fails in the utilities.
tDeviceTerminal splitTerminalName(nQBSKW220::iTerminalUtilities& utilities, const std::u16string& fullName,
                                  tStatus2& status);

/// The states that the kernel-side service can return a terminal to.
enum class tResetKind
{
    /// Undriven.
    floating,
    /// The device's default for the terminal.
    defaultState,
};

/// The kernel-side reset of one terminal of a device. A name that the device does not have, or hides, replaces
/// whatever the status held (a warning too) with kStatusTerminalNotFound, described by the device and the name.
void resetTerminalByIndex(tResetKind kind, const std::string& terminal, const tGUID& device, tStatus2& status);

/// The coordinator's floating reset of a terminal, by its full name in UTF-8, on a coordinator session of its own.
void resetTerminalThroughCoordinator(const std::string& fullName, tStatus2& status);

/// The reset that decides: a device that the route redirection decision hands to the coordinator is reset there,
/// any other by the kernel-side service, to the floating state either way.
void resetTerminalRedirected(nQBSKW220::iTerminalUtilities& utilities, const std::u16string& fullName,
                             tStatus2& status);

/// The kernel-side reset of a terminal by its full name, with no redirection decision.
void resetTerminalLocally(nQBSKW220::iTerminalUtilities& utilities, tResetKind kind, const std::u16string& fullName,
                          tStatus2& status);

/// Drives the destination from the source at once. For this host a redirected route goes to the coordinator's
/// immediate session; any other goes through an immediate routing context, to the kernel-side service or to the
/// host's network facade. `option` may hold the inversion bit (2) alone.
void connectImmediate(nQBSKW220::iTerminalUtilities& utilities, const std::string& host, const std::u16string& source,
                      const std::u16string& destination, uint32_t option, tStatus2& status);

/// Undoes an immediate connection, by the same way as it was made.
void disconnectImmediate(nQBSKW220::iTerminalUtilities& utilities, const std::string& host,
                         const std::u16string& source, const std::u16string& destination, tStatus2& status);

/// Refuses a connection from a terminal of a runtime device to itself, under any of its names, with
/// kStatusIdenticalTerminals described by both ends. Terminals of other devices are left to the coordinator.
void checkIdenticalTerminals(const tDeviceTerminal& source, const tDeviceTerminal& destination, tStatus2& status);

/// The terminal of a device of this host, through the process facade's topographies.
tTerminalIdentifier resolveTerminal(const tDeviceTerminal& terminal, tStatus2& status);

} // namespace nQBSKW230
