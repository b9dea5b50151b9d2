// The shipped server under many clients at once: the library's listener served by the process's RPC server, and
// sixty-four connections of the library's own client end, each making a bounded number of calls. Every call must be
// answered, and once the clients have gone the server must hold no more threads and descriptors than before. Where
// the system cannot count one of them (Wine counts no handles), only that count is left out.

#include "platform/rpc/asio.h"
#include "platform/rpc/rpc.h"
#include "platform/runtime/controlParameterBlocks.h"
#include "qbskw/remoting.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/skwFacade/network/networkProtocol.h"
#include "source/skwFacade/network/tStatus2NetworkProxy.h"
#include "tests/support/processCounts.h"
#include "tests/support/waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace nQBSKW230 {
namespace {

using nTest::within;

using namespace std::chrono_literals;

constexpr int kClients = 64;
constexpr int kCallsEach = 20;

struct tCounts
{
    std::optional<size_t> descriptors = nTest::openDescriptors();
    std::optional<size_t> threads = nTest::runningThreads();

    bool operator==(const tCounts&) const = default;
};

std::vector<uint8_t> attributeRequest()
{
    tStatus2 status;
    nQBTEV100::tGrowableControlParameterBlock block(kSmallRequestSize, status);
    block.writeU32(kNetworkProtocolVersion, status.code());
    tGUID(nQBSIM::kDigitizerId).writeExternal(block, status.code());
    EXPECT_FALSE(status.isError());
    return {block.getBufferPtr(), block.getBufferPtr() + block.getBufferSize()};
}

/// One client connection's calls; the number that were answered as the first one was.
int callMany(const std::string& host, const std::vector<uint8_t>& request, uint32_t expected)
{
    tStatus2 status;
    nQBYBSL100::tStatus2NetworkProxy connection(host, kSocketListenerName, status);
    int answered = 0;
    for (int i = 0; i < kCallsEach && !status.isError(); ++i) {
        uint8_t reply[kAttributeBlockSize] = {};
        uint32_t length = 0;
        connection.call(request.data(), static_cast<uint32_t>(request.size()), reply, sizeof reply, &length,
                        static_cast<uint32_t>(tNetworkCommand::kGetDeviceAttribute1), status);
        uint32_t value = 0;
        std::memcpy(&value, reply, sizeof value);
        answered += !status.isError() && length == 4 && value == expected ? 1 : 0;
    }
    return answered;
}

TEST(RpcServerLoad, manyClientsOfTheShippedServerAreAllAnsweredAndLeaveNoThreadOrDescriptorBehind)
{
    ASSERT_EQ(qbsim_installSampleMachine(), 0);
    int32_t code = 0;
    nQBYBRPCServer100::tRPCServer::start({.address = "", .port = 0}, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(qbskwInitialize(), 0);
    const std::string host = "127.0.0.1:" + std::to_string(nQBYBRPCServer100::tRPCServer::port());
    const std::vector<uint8_t> request = attributeRequest();

    // What the library makes once for all its clients is made by a client that finds no server, before counting.
    {
        boost::asio::io_context context;
        boost::asio::ip::tcp::acceptor closed(context, {boost::asio::ip::address_v4::loopback(), 0});
        const uint16_t nobody = closed.local_endpoint().port();
        closed.close();
        int32_t refused = 0;
        EXPECT_EQ(
            nQBYBRPCServer100::tRPCClientFactory::createRPCClient("127.0.0.1:" + std::to_string(nobody), &refused, 0),
            nullptr);
    }
    // Then one client, so that the server has served before counting.
    const tCounts serving;
    uint32_t expected = 0;
    {
        tStatus2 status;
        nQBYBSL100::tStatus2NetworkProxy first(host, kSocketListenerName, status);
        uint8_t reply[kAttributeBlockSize] = {};
        uint32_t length = 0;
        first.call(request.data(), static_cast<uint32_t>(request.size()), reply, sizeof reply, &length,
                   static_cast<uint32_t>(tNetworkCommand::kGetDeviceAttribute1), status);
        ASSERT_FALSE(status.isError()) << status.code();
        std::memcpy(&expected, reply, sizeof expected);
    }
    // Its connection ends on the server by itself, which then holds what it held before it.
    ASSERT_TRUE(within(10s, [&] { return tCounts() == serving; }));
    const tCounts before;

    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int client = 0; client < kClients; ++client)
        clients.emplace_back([&] { answered += callMany(host, request, expected); });
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(answered, kClients * kCallsEach);

    // The clients are gone: their connections end on the server, each by itself.
    EXPECT_TRUE(within(10s, [&] { return tCounts() == before; }))
        << "descriptors " << tCounts().descriptors.value_or(0) << " (" << before.descriptors.value_or(0)
        << " before), threads " << tCounts().threads.value_or(0) << " (" << before.threads.value_or(0) << " before)";
    if (!before.descriptors)
        std::printf("This system counts no descriptors or handles: only the threads were compared.\n");

    qbskwCleanup();
    nQBYBRPCServer100::tRPCServer::stop();
}

} // namespace
} // namespace nQBSKW230
