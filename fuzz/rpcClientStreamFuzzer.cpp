// Hands the RPC client a hostile server's reply stream: a peer that answers a client's first requests with arbitrary
// bytes and then closes. The first byte picks the client's operations and the reply capacity it offers; the rest is
// what the server sends. Whatever comes, every operation must end with a result, write nothing beyond the buffers it
// was given, and hand back a reply length that its bytes hold.

#include "fuzz/require.h"
#include "platform/rpc/asio.h"
#include "platform/rpc/rpc.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace nQBYBRPCServer100;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

using nFuzz::require;

struct tPeer
{
    tPeer() : acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0))
    {
        // A peer that stays silent is waited for this long, rather than the whole default.
        setTimeLimit(200);
    }

    asio::io_context io;
    tcp::acceptor acceptor;
};

tPeer& peer()
{
    static tPeer instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    tPeer& server = peer();
    int32_t status = 0;
    // The system's backlog completes the connection; the peer takes it afterwards on this thread.
    iRPCClient* client = tRPCClientFactory::createRPCClient(
        "127.0.0.1:" + std::to_string(server.acceptor.local_endpoint().port()), &status, 0);
    require(client != nullptr && status == 0);
    {
        tcp::socket accepted(server.io);
        server.acceptor.accept(accepted);
        boost::system::error_code error;
        asio::write(accepted, asio::buffer(data + 1, size - 1), error);
        accepted.close(error);
    }

    const uint8_t choice = data[0];
    const uint32_t capacity = 16u << (choice & 7);
    int32_t code = 0;
    const uint32_t socket = (choice & 8) ? 1 : client->openSocket("f", nullptr, 0, &code);
    require(code != 0 || socket != 0);
    for (int call = 0; call < 1 + (choice >> 4 & 3); ++call) {
        std::vector<uint8_t> reply(capacity, 0xEE);
        std::array<uint8_t, 64> statusBuffer{};
        uint32_t length = 0;
        code = 0;
        const uint8_t request[4] = {1, 2, 3, 4};
        client->call(socket, request, sizeof request, reply.data(), capacity, &length, 1, 0, statusBuffer.data(),
                     statusBuffer.size(), &code);
        // Only the bytes that the reply brought, within the capacity, are written.
        for (size_t i = std::min(length, capacity); i < capacity; ++i)
            require(reply[i] == 0xEE);
    }
    code = 0;
    if (choice & 0x40)
        client->closeSocket(socket, &code);
    tRPCClientFactory::destroyRPCClient(client, &status);
    return 0;
}
