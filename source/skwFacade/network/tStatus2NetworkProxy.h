// The client end of one host connection: an RPC client and the socket that it opened on the host's listener. One
// exchange sends a command with the caller's status code and brings back the reply and the server's whole status.

#pragma once

#include "platform/rpc/rpc.h"
#include "source/common/vocabulary.h"

#include <string_view>

namespace nQBYBSL100 {

/// Shared by every facade of its host. It has no lock: calls from several threads overlap, each on its own buffers,
/// and the RPC client keeps their replies apart.
class tStatus2NetworkProxy
{
public:
    /// Connects to the host and opens a socket on the listener of that name. A failure stays in the status, and the
    /// caller deletes the proxy again.
    tStatus2NetworkProxy(std::string_view host, std::string_view listenerName, nQBHASK100::tStatus2& status);
    tStatus2NetworkProxy(const tStatus2NetworkProxy&) = delete;
    /// Closes the socket and the connection; failures are not reported.
    virtual ~tStatus2NetworkProxy();

    /// Runs one command on the host. Afterwards the status is the server's when it failed or warned, with the
    /// server's details; the transport's own failure comes with this end's. `replyLength` gets the bytes of the reply
    /// that the server wrote, never more than `replyCapacity`. Pointers may be null with a size of 0.
    void call(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity, uint32_t* replyLength,
              uint32_t command, nQBHASK100::tStatus2& status);

private:
    nQBYBRPCServer100::iRPCClient* client_ = nullptr;
    uint32_t socket_ = 0;
};

/// Folds what came back from a call into the caller's status: the server's code `code` and the side-channel buffer
/// it wrote. The server's status is taken whole when it was sent and reads back with that very code; otherwise the
/// code alone arrives, marked as coming from over the network. A status the caller already holds an error in stays.
void takeServerStatus(int32_t code, const void* statusBuffer, uint32_t statusBufferSize, nQBHASK100::tStatus2& status);

} // namespace nQBYBSL100
