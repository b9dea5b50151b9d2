// Hands the process's RPC server a stream of arbitrary bytes on one connection, as a hostile client would send them:
// several frames in a row, a frame cut anywhere, the connection closed at any point. The first byte says whether the
// client closes at once after its last byte or first reads what the server answers. Whatever the server answers must
// be whole reply frames, and the server must go on serving.

#include "fuzz/require.h"
#include "platform/rpc/asio.h"
#include "platform/rpc/frames.h"
#include "platform/rpc/rpc.h"

#include <cstring>
#include <vector>

namespace {

using namespace nQBYBRPCServer100;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

using nFuzz::require;

class tEchoSocket final : public iNetworkSocket
{
public:
    void handleRequest(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                       uint32_t* replyLength, uint32_t command, uint32_t, uint32_t* statusBuffer,
                       uint32_t statusBufferSize, int32_t* status) override
    {
        const uint32_t length = std::min(requestLength, replyCapacity);
        if (length)
            std::memcpy(reply, request, length);
        if (command & 1)
            *replyLength = length;
        if (statusBufferSize >= 4)
            statusBuffer[0] = command;
        *status = static_cast<int32_t>(command >> 1);
    }
};

class tEchoListener final : public iNetworkSocketListener
{
public:
    iNetworkSocket* createSocket(const char*, uint32_t, int32_t&) override { return new tEchoSocket; }
    void destroySocket(iNetworkSocket*& socket, int32_t&) override
    {
        delete socket;
        socket = nullptr;
    }
};

/// The server, for the whole run, with a small bound for calls in flight so that the busy answers are reached too. At
/// exit it stops before its listener goes.
struct tServer
{
    tServer()
    {
        int32_t code = 0;
        tRPCServer::registerSocketListener(&listener, "f", &code);
        tRPCServer::start({.address = "", .port = 0, .maxConnections = 16, .callBytes = 1u << 20}, &code);
        require(code == 0);
        port = tRPCServer::port();
    }
    tServer(const tServer&) = delete;
    ~tServer()
    {
        tRPCServer::stop();
        int32_t ignored = 0;
        tRPCServer::unregisterSocketListener("f", &ignored);
    }

    tEchoListener listener;
    uint16_t port = 0;
};

uint16_t serverPort()
{
    static const tServer server;
    return server.port;
}

/// Checks that the server's bytes are whole reply frames.
void checkAnswers(const std::vector<uint8_t>& answers)
{
    size_t at = 0;
    while (at < answers.size()) {
        require(answers.size() - at >= nFrames::kHeaderBytes);
        int32_t status = 0;
        const nFrames::tHeader header = nFrames::readHeader(nFrames::tBytes(answers).subspan(at), status);
        require(status == 0 && (header.kind & nFrames::kReplyFlag) != 0);
        require(answers.size() - at - nFrames::kHeaderBytes >= header.bodyLength);
        at += nFrames::kHeaderBytes + header.bodyLength;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code error;
    socket.connect({asio::ip::address_v4::loopback(), serverPort()}, error);
    require(!error);
    asio::write(socket, asio::buffer(data + 1, size - 1), error);
    if (data[0] & 1) {
        socket.close(error);
        return 0;
    }
    socket.shutdown(tcp::socket::shutdown_send, error);
    std::vector<uint8_t> answers;
    uint8_t chunk[65536];
    for (;;) {
        const size_t count = socket.read_some(asio::buffer(chunk), error);
        answers.insert(answers.end(), chunk, chunk + count);
        if (error)
            break;
    }
    // A reset may cut what the server sent; only a stream that ended cleanly is all there.
    if (error == asio::error::eof)
        checkAnswers(answers);
    return 0;
}
