// The serving end of one network connection, as the RPC server sees it: every call arrives with the client's status
// code and a status buffer, and goes back with the server's code and, in the buffer, its whole status. What a command
// does is the derived socket's.

#pragma once

#include "platform/rpc/rpc.h"
#include "source/common/vocabulary.h"

namespace nQBYBSL100 {

class tStatus2NetworkSocket : public nQBYBRPCServer100::iNetworkSocket
{
public:
    /// Runs `handle` on a status that starts with the client's code, then sends that status back: its code as the
    /// call's result, and the status itself, when it has details, in the status buffer after the hasStatus word. A
    /// status too long for the buffer arrives cut off. An incoming error is sent straight back untouched. A buffer
    /// too small for its hasStatus word is left alone.
    void handleRequest(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                       uint32_t* replyLength, uint32_t command, uint32_t extraWord, uint32_t* statusBuffer,
                       uint32_t statusBufferSize, int32_t* status) override;

    /// One command. The reply buffer has `replyCapacity` bytes (null with 0); the socket sets *replyLength to the
    /// bytes it wrote.
    virtual void handle(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                        uint32_t* replyLength, uint32_t command, uint32_t extraWord, nQBHASK100::tStatus2& status) = 0;
};

/// Writes a status after the hasStatus word of a side-channel buffer and sets the word: 1 when the status went in,
/// perhaps cut off at the buffer's end, else 0. Nothing for a buffer too small for the word.
void writeStatusToBuffer(const nQBHASK100::tStatus2& status, uint32_t* buffer, uint32_t bufferSize);

} // namespace nQBYBSL100
