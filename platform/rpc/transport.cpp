// Host names and the settings that the client and the server share.

#include "platform/rpc/transport.h"

#include <atomic>
#include <charconv>

namespace nQBYBRPCServer100 {

namespace {

std::atomic<uint32_t> configuredTimeLimit{0};

} // namespace

void setTimeLimit(uint32_t milliseconds)
{
    configuredTimeLimit = milliseconds;
}

uint32_t timeLimit()
{
    const uint32_t limit = configuredTimeLimit;
    return limit == 0 ? kDefaultTimeLimitMilliseconds : limit;
}

iNetworkSocket::~iNetworkSocket() = default;
iNetworkSocketListener::~iNetworkSocketListener() = default;
iRPCClient::~iRPCClient() = default;

} // namespace nQBYBRPCServer100

namespace nQBYBRPCServer100::nTransport {

namespace {

bool parsePort(std::string_view text, uint16_t& port)
{
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

tHostName parseHost(std::string_view host, int32_t& status)
{
    tHostName parsed;
    if (nQBVOS::isError(status))
        return parsed;
    if (host.empty()) {
        parsed.name = "127.0.0.1";
        return parsed;
    }
    std::string_view name = host;
    std::string_view port;
    bool valid = true;
    if (host.front() == '[') {
        const size_t close = host.find(']');
        valid = close != std::string_view::npos && close > 1;
        if (valid) {
            name = host.substr(1, close - 1);
            const std::string_view rest = host.substr(close + 1);
            valid = rest.empty() || (rest.size() > 1 && rest.front() == ':');
            port = rest.empty() ? rest : rest.substr(1);
        }
    } else if (const size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        // A second colon belongs to an IPv6 address, which needs brackets before a port.
        valid = name.find(':') == std::string_view::npos && !port.empty();
    }
    valid = valid && !name.empty() && name.find_first_of("[]") == std::string_view::npos;
    if (valid && !port.empty())
        valid = parsePort(port, parsed.port);
    if (!valid) {
        nQBVOS::setError(status, nQBVOS::kStatusInvalidArgument);
        return tHostName();
    }
    parsed.name = nQBVOS::guarded(status, [&] { return std::string(name); });
    return parsed;
}

tError connectBy(tcp::socket& socket, const tcp::endpoint& endpoint, tClock::time_point deadline)
{
    namespace nOps = asio::detail::socket_ops;
    tError error;
    socket.close(error);
    socket.open(endpoint.protocol(), error);
    if (!error)
        socket.non_blocking(true, error);
    if (error)
        return error;
    nOps::connect(socket.native_handle(), endpoint.data(), endpoint.size(), error);
    if (error != asio::error::in_progress && error != asio::error::would_block)
        return error;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - tClock::now()).count();
        if (left <= 0)
            return asio::error::timed_out;
        const int ready = nOps::poll_connect(socket.native_handle(), static_cast<int>(left), error);
        if (ready > 0)
            break;
        if (ready < 0 && error != asio::error::interrupted)
            return error;
    }
    asio::detail::socket_option::integer<BOOST_ASIO_OS_DEF(SOL_SOCKET), SO_ERROR> result;
    socket.get_option(result, error);
    if (!error && result.value() != 0)
        error = tError(result.value(), asio::error::get_system_category());
    return error;
}

std::string peerText(const tcp::socket& socket)
{
    tError error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error)
        return {};
    return peer.address().to_string(error) + ":" + std::to_string(peer.port());
}

} // namespace nQBYBRPCServer100::nTransport
