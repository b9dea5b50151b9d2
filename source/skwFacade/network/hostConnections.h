// The process's connections to other hosts: one for each host name, shared by every network facade of that host and
// by the registrations that keep it open between facades.

#pragma once

#include "platform/vos/sync.h"
#include "source/skwFacade/network/tStatus2NetworkProxy.h"

#include <map>
#include <memory>
#include <string>

namespace nQBSKW230 {

/// A process-wide object. One mutex serialises every lookup and count, and is held while a new host is connected,
/// so that two first uses of a host make one connection. Host names are compared byte by byte: names that differ in
/// letter case are two hosts.
class tHostConnections
{
public:
    tHostConnections();
    tHostConnections(const tHostConnections&) = delete;
    /// Connections still open at unload are not closed: the RPC layer's threads cannot be waited for then.
    ~tHostConnections();

    /// The host's connection for a facade, made on first use and made again when it has broken; null with the reason
    /// in the status.
    nQBYBSL100::tStatus2NetworkProxy* acquire(const std::string& host, tStatus2& status);

    /// Gives back what `acquire` gave a facade. Failures are not reported.
    void release(const std::string& host);

    /// Holds the host's connection, made on first use or again when it has broken, until `unregisterHost`.
    void registerHost(const std::string& host, tStatus2& status);

    /// Lets one registration go. A host without registrations changes nothing, so that one unregistration too many
    /// never closes a connection that a facade uses.
    void unregisterHost(const std::string& host, tStatus2& status);

    /// Whether a connection to the host is open, for tests.
    bool isConnected(const std::string& host);

private:
    struct tEntry
    {
        std::unique_ptr<nQBYBSL100::tStatus2NetworkProxy> connection;
        uint32_t facades = 0;
        uint32_t registrations = 0;
    };
    using tEntries = std::map<std::string, tEntry, std::less<>>;

    /// What becomes of an entry whose broken connection cannot be made again: a facade is refused it, while a
    /// registration still counts, as a registration of a known host always has, and the next use tries again.
    enum class tRenewal
    {
        kMustSucceed,
        kMayFail
    };

    /// The host's entry with a sound connection, made when there is none or made again when it broke; null with the
    /// reason in the status. The mutex is held.
    tEntry* connect(const std::string& host, tRenewal renewal, tStatus2& status);

    /// Closes the entry's connection once nothing holds it. The mutex is held.
    void closeIfUnused(tEntries::iterator entry);

    int32_t mutexStatus_ = 0;
    nQBVOS::tOwnedSync mutex_;
    tEntries entries_;
};

} // namespace nQBSKW230
