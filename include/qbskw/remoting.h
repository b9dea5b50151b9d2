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

/// Registers the library's socket listener with the process's RPC server. 0 when it is registered, or was already;
/// otherwise the code of the failure, and nothing is registered. Not to be called at the same time as qbskwCleanup.
QBSKW_API int32_t qbskwInitialize(void);

/// Unregisters the listener, once the calls it is serving are done. Nothing when there is none.
QBSKW_API void qbskwCleanup(void);

} // extern "C"

namespace nQBSKW230 {

/// Keeps the connection to a host open between the facades made for it, so that each new facade does not connect
/// anew. Every registration is undone by one unregistration; one too many changes nothing.
class QBSKW_API tRemoteHostRegistrar
{
public:
    tRemoteHostRegistrar() = delete;

    /// Connects to the host unless it is connected already, and holds the connection.
    static void registerRemoteHost(const std::string& host, nQBHASK100::tStatus2& status);

    /// Lets one registration of the host go; the connection closes when no facade uses it either. A host that is not
    /// registered changes nothing.
    static void unregisterRemoteHost(const std::string& host, nQBHASK100::tStatus2& status);
};

} // namespace nQBSKW230
