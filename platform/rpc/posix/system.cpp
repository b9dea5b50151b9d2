// The socket calls that differ between systems, for POSIX. A reused address lets a restarted server listen at once
// while old connections linger, and still lets no second listener share the port.

#include "platform/rpc/transport.h"

#include <poll.h>

namespace nQBYBRPCServer100::nTransport {

void prepareListening(tcp::acceptor& acceptor, tError& error)
{
    acceptor.set_option(tcp::acceptor::reuse_address(true), error);
}

bool waitReadable(tcp::socket& socket, uint32_t milliseconds)
{
    pollfd descriptor{socket.native_handle(), POLLIN, 0};
    return ::poll(&descriptor, 1, static_cast<int>(milliseconds)) != 0;
}

bool waitWritable(tcp::socket& socket, uint32_t milliseconds)
{
    pollfd descriptor{socket.native_handle(), POLLOUT, 0};
    return ::poll(&descriptor, 1, static_cast<int>(milliseconds)) != 0;
}

} // namespace nQBYBRPCServer100::nTransport
