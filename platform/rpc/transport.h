// What the client and the server of the remote-call transport share inside the platform library: host names, the
// running of one operation with a time limit, and the listening options that differ between systems.

#pragma once

#include "platform/rpc/asio.h"
#include "platform/rpc/rpc.h"
#include "platform/vos/status.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace nQBYBRPCServer100::nTransport {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using tClock = std::chrono::steady_clock;
using tError = boost::system::error_code;

struct tHostName
{
    std::string name;
    uint16_t port = kDefaultPort;
};

/// Splits "name", "name:port", "[address]" or "[address]:port". The empty text is the loopback address. A port that
/// is not a number from 1 to 65535, an empty name or stray brackets give kStatusInvalidArgument.
tHostName parseHost(std::string_view host, int32_t& status);

/// Makes a listening socket reusable after a restart without letting a second listener share its port.
void prepareListening(tcp::acceptor& acceptor, tError& error);

/// Waits until the socket has bytes to read, has ended or failed (true), or the time is up (false).
bool waitReadable(tcp::socket& socket, uint32_t milliseconds);

/// Waits until the socket takes bytes, has ended or failed (true), or the time is up (false).
bool waitWritable(tcp::socket& socket, uint32_t milliseconds);

/// Opens the socket anew, without blocking, and connects it to the endpoint by the deadline: timed_out when the time
/// is up first. The socket stays non-blocking.
tError connectBy(tcp::socket& socket, const tcp::endpoint& endpoint, tClock::time_point deadline);

/// "address:port" of the socket's peer; empty when it has none.
std::string peerText(const tcp::socket& socket);

/// Runs one asynchronous operation to its end on an io_context that only the calling thread runs, so that a thread
/// can read and write one socket in order with a time limit. `stop` may be called from any thread: it ends the
/// operation that runs and refuses every later one.
class tSerialRunner
{
public:
    explicit tSerialRunner(asio::io_context& io) : io_(io) {}

    /// `start(handler)` begins the operation on a socket, which is closed when the operation does not end by the
    /// deadline or the runner is stopped; the result is then timed_out or operation_aborted.
    template <class tStart>
    tError run(tStart&& start, tcp::socket& socket, std::optional<tClock::time_point> deadline)
    {
        tError result = asio::error::would_block;
        {
            const std::lock_guard lock(stopLock_);
            if (stopped_)
                return asio::error::operation_aborted;
            io_.restart();
        }
        start([&result](const tError& error, auto&&...) { result = error; });
        if (deadline)
            io_.run_until(*deadline);
        else
            io_.run();
        if (result != asio::error::would_block)
            return result;
        tError ignored;
        socket.close(ignored);
        io_.restart();
        io_.run();
        return isStopped() ? asio::error::operation_aborted : asio::error::timed_out;
    }

    void stop()
    {
        const std::lock_guard lock(stopLock_);
        stopped_ = true;
        io_.stop();
    }

    bool isStopped()
    {
        const std::lock_guard lock(stopLock_);
        return stopped_;
    }

private:
    asio::io_context& io_;
    std::mutex stopLock_;
    bool stopped_ = false;
};

inline tClock::time_point deadlineFromNow()
{
    return tClock::now() + std::chrono::milliseconds(timeLimit());
}

} // namespace nQBYBRPCServer100::nTransport
