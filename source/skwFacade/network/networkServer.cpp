// The host's entries that serve this library to other hosts, the listener that they register, and the version class.

#include "platform/rpc/rpc.h"
#include "qbskw/remoting.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/network/networkProtocol.h"
#include "source/skwFacade/network/tNetworkSocket.h"

namespace nQBSKW220 {

static_assert(tNetworkVersion::___classID.name == nQBSKW230::kNetworkVersionClassName);

namespace {
const nQBLYX100::tClassRegistration<tNetworkVersion> networkVersionClass;
}

nQBVOS::tRZVersion tNetworkVersion::getCurrentVersion(nQBVOS::tRZVersion& version) const
{
    return version = nQBVOS::tRZVersion(nQBSKW230::kNetworkProtocolVersion);
}

nQBVOS::tRZVersion tNetworkVersion::getOldestCompatibleVersion(nQBVOS::tRZVersion& version) const
{
    return version = nQBVOS::tRZVersion(nQBSKW230::kNetworkProtocolVersion);
}

void tNetworkVersion::getComponentName(std::string& name, int32_t& status) const
{
    nQBVOS::guarded(status, [&] { name = nQBSKW230::kNetworkComponentName; });
}

} // namespace nQBSKW220

namespace nQBSKW230 {

using nQBYBRPCServer100::iNetworkSocket;
using nQBYBRPCServer100::tRPCServer;

iNetworkSocket* tNetworkSocketListener::createSocket(const char*, uint32_t, int32_t& status)
{
    return guarded(status, []() -> iNetworkSocket* { return new tNetworkSocket; });
}

void tNetworkSocketListener::destroySocket(iNetworkSocket*& socket, int32_t& status)
{
    if (isError(status))
        return;
    delete socket;
    socket = nullptr;
}

void destroyNetworkSocketListener(tNetworkSocketListener* listener)
{
    if (!listener)
        return;
    int32_t unregistering = 0;
    tRPCServer::unregisterSocketListener(kSocketListenerName, &unregistering);
    delete listener;
}

} // namespace nQBSKW230

using nQBSKW230::processWide;
using nQBSKW230::tNetworkListenerSlot;

extern "C" int32_t qbskwInitialize(void)
{
    tNetworkListenerSlot& slot = processWide<tNetworkListenerSlot>();
    // A second call must not touch the listener that serves already.
    if (slot.listener)
        return 0;
    int32_t status = 0;
    auto* listener = nQBVOS::guarded(
        status, []() -> nQBSKW230::tNetworkSocketListener* { return new nQBSKW230::tNetworkSocketListener; });
    if (!listener)
        return status;
    nQBYBRPCServer100::tRPCServer::registerSocketListener(listener, nQBSKW230::kSocketListenerName, &status);
    if (nQBVOS::isError(status)) {
        // The name may be another listener's; refusing this one must leave that one registered.
        delete listener;
        return status;
    }
    slot.listener = listener;
    return status;
}

extern "C" void qbskwCleanup(void)
{
    tNetworkListenerSlot& slot = processWide<tNetworkListenerSlot>();
    nQBSKW230::destroyNetworkSocketListener(slot.listener);
    slot.listener = nullptr;
}
