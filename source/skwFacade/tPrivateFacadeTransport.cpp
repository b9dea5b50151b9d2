// Opening and closing the kernel transport at the module's first and last stage.

#include "source/skwFacade/tPrivateFacadeTransport.h"

#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"

#include <new>

namespace nQBSKW230 {

namespace {

constexpr tLibLoadParameters kLoadParameters{1, kKernelServiceURL, 0};

/// Gives back the interface and the library, dropping their failures, and frees the holder.
void tearDown(tPrivateFacadeTransport*& transport)
{
    if (!transport)
        return;
    int32_t dropped = 0;
    if (transport->facadeInterface)
        transport->library->releaseInterface(&transport->facadeInterface, &dropped);
    dropped = 0;
    if (transport->library)
        libUnload(transport->library, &dropped);
    delete transport;
    transport = nullptr;
}

int32_t open(tTransportState& state)
{
    int32_t status = 0;
    state.transport = new (std::nothrow) tPrivateFacadeTransport;
    if (!state.transport) {
        setError(status, kStatusMemoryFull);
    } else {
        tPrivateFacadeTransport& transport = *state.transport;
        transport.library = libLoad(kLoadParameters, &status);
        if (transport.library) {
            transport.facadeInterface = transport.library->getInterface(kPrivateFacadeInterfaceName, 0, 0, &status);
            if (!transport.facadeInterface) {
                libUnload(transport.library, nullptr);
                transport.library = nullptr;
                // A library that offers no facade leaves the transport closed, even when it said nothing.
                setError(status, kStatusInterfaceNotFound);
            }
        }
        if (isError(status))
            tearDown(state.transport);
    }

    tRedirectionLevels& levels = processWide<tRedirectionLevels>();
    tImmediateRoutingSession& immediate = processWide<tImmediateRoutingSession>();
    levels.openSync(status);
    immediate.openSync(status);
    if (isError(status)) {
        // Whichever step failed, nothing of the opening stays open.
        tearDown(state.transport);
        levels.closeSync(nullptr);
        immediate.closeSync();
    }
    return status;
}

int32_t close(tTransportState& state)
{
    int32_t status = 0;
    tRedirectionLevels& levels = processWide<tRedirectionLevels>();
    if (levels.isSyncOpen()) {
        int32_t closing = 0;
        levels.closeSync(&closing);
        setError(status, closing);
    }
    tearDown(state.transport);
    tImmediateRoutingSession& immediate = processWide<tImmediateRoutingSession>();
    immediate.end();
    immediate.closeSync();
    return status;
}

} // namespace

int32_t privateFacadeTransportEntry(uint32_t reason)
{
    tTransportState& state = processWide<tTransportState>();
    switch (reason) {
    case kTransportOpen:
        return open(state);
    case kTransportClose:
        return close(state);
    default:
        return 0;
    }
}

iKernelTransport* privateFacadeInterface()
{
    const tPrivateFacadeTransport* transport = processWide<tTransportState>().transport;
    return transport ? static_cast<iKernelTransport*>(transport->facadeInterface) : nullptr;
}

} // namespace nQBSKW230
