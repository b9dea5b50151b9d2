// The serving end of the network protocol: the listener that the host registers with the RPC server, the socket it
// makes for each connection, which answers every command from this process's facade, and the version class through
// which version negotiation learns the protocol range that this host offers.

#pragma once

#include "platform/rpc/rpc.h"
#include "source/skwFacade/network/tStatus2NetworkSocket.h"

namespace nQBSKW230 {

/// Keeps nothing between calls: every command reads its request, asks the facade and writes its reply. Calls of
/// several connections run at once; what they call guards itself.
class tNetworkSocket final : public nQBYBSL100::tStatus2NetworkSocket
{
public:
    void handle(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity, uint32_t* replyLength,
                uint32_t command, uint32_t extraWord, tStatus2& status) override;
};

/// Accepts every connection that the RPC server offers.
class tNetworkSocketListener final : public nQBYBRPCServer100::iNetworkSocketListener
{
public:
    nQBYBRPCServer100::iNetworkSocket* createSocket(const char* peer, uint32_t handle, int32_t& status) override;
    void destroySocket(nQBYBRPCServer100::iNetworkSocket*& socket, int32_t& status) override;
};

/// Unregisters the listener's name, whatever that gives, and frees the listener. Null does nothing.
void destroyNetworkSocketListener(tNetworkSocketListener* listener);

/// The listener that qbskwInitialize registered, until qbskwCleanup. A process-wide object: at unload a listener that
/// the host left registered is unregistered, so that the server never calls into a library that is gone.
struct tNetworkListenerSlot
{
    tNetworkListenerSlot() = default;
    tNetworkListenerSlot(const tNetworkListenerSlot&) = delete;
    ~tNetworkListenerSlot() { destroyNetworkSocketListener(listener); }

    tNetworkSocketListener* listener = nullptr;
};

} // namespace nQBSKW230

namespace nQBSKW220 {

/// Offers exactly the one protocol version that this library speaks.
class tNetworkVersion final : public nQBLYX100::tDerives<tNetworkVersion, nQBYBRPCServer100::iNetworkVersion>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW220::tNetworkVersion"};

    nQBVOS::tRZVersion getCurrentVersion(nQBVOS::tRZVersion& version) const override;
    nQBVOS::tRZVersion getOldestCompatibleVersion(nQBVOS::tRZVersion& version) const override;
    void getComponentName(std::string& name, int32_t& status) const override;
};

} // namespace nQBSKW220
