// The client's side of each network command: how the request is written, what reply is offered, how a short answer
// is asked again, how a server of an older command set is answered for, and how the reply is read. A network facade
// holds one and forwards to it.
//
// Every operation does nothing and returns its default when the status holds an error on entry. A failed operation
// leaves its outputs as they were and returns its default. A size or count that the server sends is checked against
// the frame limit and against the bytes that came before anything is sized from it, and a reply that ends early is
// an error.

#pragma once

#include "platform/runtime/controlParameterBlocks.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/network/networkProtocol.h"
#include "source/skwFacade/network/tStatus2NetworkProxy.h"

#include <string>
#include <vector>

namespace nQBSKW230 {

class tNetworkProxy
{
public:
    /// A proxy that is not connected yet: every exchange fails until `connect`.
    tNetworkProxy() = default;
    tNetworkProxy(const tNetworkProxy&) = delete;

    /// Takes the host's shared connection, which negotiated the protocol version over itself when it was made.
    void connect(const std::string& host, tStatus2& status);

    /// Gives the shared connection back.
    void disconnect();

    const std::string& host() const { return host_; }
    bool isConnected() const { return connection_ != nullptr; }

    void getTopographyClassName(const tGUID& device, std::string& className, uint32_t& deviceMask, tStatus2& status);
    uint32_t getDeviceAttribute1(const tGUID& device, tStatus2& status); ///< 0 on failure
    uint32_t getDeviceAttribute4(const tGUID& device, tStatus2& status); ///< 0 on failure
    int32_t getDeviceAttribute2(const tGUID& device, tStatus2& status);  ///< -1 on failure
    int32_t getDeviceAttribute3(const tGUID& device, tStatus2& status);  ///< -1 on failure
    uint32_t getDeviceAttribute5(const tGUID& device, tStatus2& status); ///< 0 on failure
    uint32_t getDeviceAttribute6(const tGUID& device, tStatus2& status); ///< 0 on failure
    /// The attribute word of an older server that stands for words 1, 4 and 2; -1 on failure.
    int32_t getCombinedDeviceAttribute(const tGUID& device, tStatus2& status);
    /// 0 on failure, with the counter left alone.
    uint32_t haveTerminalsChanged(uint32_t& counter, tStatus2& status);
    void getPartnerTerminals(const tGUID& device, tGUID& partner, std::vector<tPartnerTerminalPair>& pairs,
                             tStatus2& status);
    void getAssociatedDevices(const tGUID& device, std::vector<tGUID>& devices, tStatus2& status);
    void connectImmediateByIndex(const tGUID& sourceDevice, int32_t sourceTerminal, const tGUID& destinationDevice,
                                 int32_t destinationTerminal, uint32_t option, tStatus2& status);
    void disconnectImmediateByIndex(const tGUID& sourceDevice, int32_t sourceTerminal, const tGUID& destinationDevice,
                                    int32_t destinationTerminal, tStatus2& status);
    /// `kind` 1 asks for the first kind of path, any other value for the other. The path is replaced.
    void queryTerminalPath(uint32_t kind, const tGUID& sourceDevice, uint32_t sourceTerminal,
                           const tGUID& destinationDevice, uint32_t destinationTerminal,
                           std::vector<tDeviceIdRecord>& path, uint32_t& value, tStatus2& status, uint32_t option);

private:
    class tReply;

    /// One exchange of a written request (or none) and a reply buffer (or none).
    void exchange(nQBTEV100::tDelegatingControlParameterBlock* request, tReply* reply, tNetworkCommand command,
                  tStatus2& status);

    /// Commands 1, 4 and 5, whose full reply may not fit: a short answer names the size to offer again. `read` gets
    /// the full reply after its first word.
    template <class tRead>
    void exchangeSized(const tGUID& device, tNetworkCommand command, tStatus2& status, tRead&& read);

    /// Commands 6 to 10: an attribute word, or what an older server's command 2 stands for.
    template <class tWord>
    tWord attribute(const tGUID& device, tNetworkCommand command, tWord failure, tStatus2& status);
    int32_t attributeWord(const tGUID& device, tNetworkCommand command, bool isSigned, tStatus2& status);

    void immediate(tNetworkCommand command, const tGUID& sourceDevice, int32_t sourceTerminal,
                   const tGUID& destinationDevice, int32_t destinationTerminal, uint32_t option, tStatus2& status);

    std::string host_;
    /// The host's shared connection; the proxy holds one reference on it while it is set.
    nQBYBSL100::tStatus2NetworkProxy* connection_ = nullptr;
    uint32_t version_ = 0;
};

} // namespace nQBSKW230
