// Using and serving this library over the network. A host program that lets other hosts use its devices starts the
// RPC server and calls `qbskwInitialize`; another host's facade then reaches them by the host's name. The protocol
// has no login: whoever can reach the server's port can use the devices, so the server listens on the loopback
// address unless the host program gives it another.

#pragma once

#include "platform/status/tStatus2.h"
#include "qbskw/export.h"

#include <cstdint>
#include <string>

extern "C" {

/// Registers the library's socket listener with the process's RPC server, running or not. 0 when it is registered,
/// or was already; otherwise the code of the failure, and nothing is registered: kStatusMemoryFull, or
/// kStatusRPCListenerExists when another listener holds the library's name. Not to be called at the same time as
/// qbskwCleanup.
QBSKW_API int32_t qbskwInitialize(void);

/// Unregisters the listener, once the calls it is serving are done, and closes the sockets that other hosts opened
/// on it. Nothing when there is none. Not to be called from a call that the listener serves.
QBSKW_API void qbskwCleanup(void);

} // extern "C"

namespace nQBSKW230 {

/// Keeps the connection to a host open between the facades made for it, so that each new facade does not connect
/// anew. Every registration is undone by one unregistration; one too many changes nothing. Both operations take the
/// caller's status last, do nothing when it already holds an error, and may be called from any thread.
class QBSKW_API tRemoteHostRegistrar
{
public:
    tRemoteHostRegistrar() = delete;

    /// Connects to the host unless it is connected already, and holds the connection. A host that cannot be reached
    /// gives the transport's code (kStatusRPCHostNotFound, kStatusRPCTransportFailure, or kStatusRPCListenerNotFound
    /// when the host does not serve this library), and nothing is held.
    static void registerRemoteHost(const std::string& host, nQBHASK100::tStatus2& status);

    /// Lets one registration of the host go; the connection closes when no facade uses it either. A host that is not
    /// registered changes nothing.
    static void unregisterRemoteHost(const std::string& host, nQBHASK100::tStatus2& status);
};

} // namespace nQBSKW230
