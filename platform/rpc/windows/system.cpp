// The socket calls that differ between systems, for Windows. A reused address would let another program take over
// the port, so the port is held exclusively; a restarted server can listen at once all the same, since lingering
// connections do not block the port there.

#include "platform/rpc/transport.h"

#include <winsock2.h>

namespace nQBYBRPCServer100::nTransport {

void prepareListening(tcp::acceptor& acceptor, tError& error)
{
    using tExclusive = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
    acceptor.set_option(tExclusive(true), error);
}

bool waitReadable(tcp::socket& socket, uint32_t milliseconds)
{
    WSAPOLLFD descriptor{socket.native_handle(), POLLRDNORM, 0};
    return ::WSAPoll(&descriptor, 1, static_cast<INT>(milliseconds)) != 0;
}

bool waitWritable(tcp::socket& socket, uint32_t milliseconds)
{
    WSAPOLLFD descriptor{socket.native_handle(), POLLWRNORM, 0};
    return ::WSAPoll(&descriptor, 1, static_cast<INT>(milliseconds)) != 0;
}

} // namespace nQBYBRPCServer100::nTransport
