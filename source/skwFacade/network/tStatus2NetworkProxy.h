// The client end of one host connection: an RPC client and the socket that it opened on the host's listener. One
// exchange sends a command with the caller's status code and brings back the reply and the server's whole status.

#pragma once

#include "platform/rpc/rpc.h"
#include "source/common/vocabulary.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace nQBYBSL100 {

/// Shared by every facade of its host. Calls from several threads overlap, each on its own buffers, and the RPC client
/// keeps their replies apart. A connection that broke can be made again in place, so that the facades that share it
/// are answered again; calls that run meanwhile end on the old one.
class tStatus2NetworkProxy
{
public:
    /// Connects to the host, negotiates the protocol version over that connection and opens a socket on the listener
    /// of that name. A failure stays in the status, and the caller deletes the proxy again.
    tStatus2NetworkProxy(std::string_view host, std::string_view listenerName, nQBHASK100::tStatus2& status);
    tStatus2NetworkProxy(const tStatus2NetworkProxy&) = delete;
    /// Closes the socket and the connection; failures are not reported.
    virtual ~tStatus2NetworkProxy();

    /// Whether the connection has broken: then every call fails until it is renewed.
    bool isBroken() const;

    /// Connects again as construction does, in place of the connection it holds. A failure stays in the status and
    /// leaves the old connection.
    void renew(nQBHASK100::tStatus2& status);

    /// The version word that negotiation gave; the first field of most commands.
    uint32_t negotiatedVersion() const;

    /// Runs one command on the host. Afterwards the status is the server's when it failed or warned, with the
    /// server's details; the transport's own failure comes with this end's. `replyLength` gets the bytes of the reply
    /// that the server wrote, never more than `replyCapacity`. Pointers may be null with a size of 0.
    void call(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity, uint32_t* replyLength,
              uint32_t command, nQBHASK100::tStatus2& status);

private:
    /// One connection with its socket on the listener; it closes them when the last call that uses it is done.
    struct tLink;

    std::shared_ptr<tLink> link() const;

    std::string host_;
    std::string listenerName_;
    /// Guards `link_` alone, so that a call takes the link and lets the lock go before it waits for its reply.
    mutable std::mutex linkLock_;
    std::shared_ptr<tLink> link_;
};

/// Folds what came back from a call into the caller's status: the server's code `code` and the side-channel buffer
/// it wrote. The server's status is taken whole when it was sent and reads back with that very code; otherwise the
/// code alone arrives, marked as coming from over the network. A status the caller already holds an error in stays.
void takeServerStatus(int32_t code, const void* statusBuffer, uint32_t statusBufferSize, nQBHASK100::tStatus2& status);

} // namespace nQBYBSL100
