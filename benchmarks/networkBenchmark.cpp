// A small command on an open network facade against a bare round trip of a few bytes over a loopback TCP connection.
// The facade's command adds its blocks, the RPC frame, the status side channel and the serving facade's work to that
// round trip; together they may take three times as long, never more.
//
// A command to a host that nothing holds open makes the host's connection, negotiates and is answered, then closes it
// again. Against a bare connect, one round trip and a close, it may cost the connection and two round trips: two and
// a half times as long, never more.

#include "benchmarks/tRatio.h"
#include "platform/rpc/asio.h"
#include "platform/rpc/rpc.h"
#include "qbskw/remoting.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/skwFacade/network/tNetworkSKWFacade.h"
#include "source/skwFacade/tTopographyCache.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace nBenchmarks {
namespace {

using boost::asio::ip::tcp;

/// This process serves its own sample machine while the object lives, with the device's entry held in the cache so
/// that a command finds it at once.
struct tServedMachine
{
    tServedMachine()
    {
        int32_t code = qbsim_installSampleMachine();
        nQBYBRPCServer100::tRPCServer::start({.address = "", .port = 0}, &code);
        if (code == 0)
            code = qbskwInitialize();
        status = nQBSKW230::tStatus2(code);
        held = std::make_unique<nQBSKW230::tCachedTopography>(nQBSIM::kDigitizerId, status);
        host = "127.0.0.1:" + std::to_string(nQBYBRPCServer100::tRPCServer::port());
    }
    tServedMachine(const tServedMachine&) = delete;
    ~tServedMachine()
    {
        held.reset();
        qbskwCleanup();
        nQBYBRPCServer100::tRPCServer::stop();
    }

    nQBSKW230::tStatus2 status;
    std::unique_ptr<nQBSKW230::tCachedTopography> held;
    std::string host;
};

void facadeCommand(benchmark::State& state)
{
    tServedMachine served;
    nQBSKW230::tNetworkSKWFacade facade(served.host, served.status);
    if (served.status.isError())
        return state.SkipWithError("the machine cannot be served");
    for (auto _ : state) {
        nQBSKW230::tStatus2 status;
        benchmark::DoNotOptimize(facade.getDeviceAttribute5(nQBSIM::kDigitizerId, status));
        if (status.isError())
            return state.SkipWithError("the command failed");
    }
}

/// A facade made for one command to a host that no registration and no other facade holds.
void unregisteredCommand(benchmark::State& state)
{
    tServedMachine served;
    if (served.status.isError())
        return state.SkipWithError("the machine cannot be served");
    for (auto _ : state) {
        nQBSKW230::tStatus2 status;
        nQBSKW230::tNetworkSKWFacade facade(served.host, status);
        benchmark::DoNotOptimize(facade.getDeviceAttribute5(nQBSIM::kDigitizerId, status));
        if (status.isError())
            return state.SkipWithError("the command failed");
    }
}

/// Echoes every 64 bytes it reads back on one loopback connection.
void echo(tcp::acceptor& acceptor)
{
    tcp::socket socket(acceptor.get_executor());
    acceptor.accept(socket);
    socket.set_option(tcp::no_delay(true));
    std::array<char, 64> buffer{};
    boost::system::error_code error;
    while (boost::asio::read(socket, boost::asio::buffer(buffer), error) == buffer.size())
        boost::asio::write(socket, boost::asio::buffer(buffer), error);
}

void tcpRoundTrip(benchmark::State& state)
{
    boost::asio::io_context context;
    tcp::acceptor acceptor(context, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
    std::thread server(echo, std::ref(acceptor));
    tcp::socket socket(context);
    socket.connect(acceptor.local_endpoint());
    socket.set_option(tcp::no_delay(true));
    std::array<char, 64> buffer{};
    for (auto _ : state) {
        boost::asio::write(socket, boost::asio::buffer(buffer));
        boost::asio::read(socket, boost::asio::buffer(buffer));
    }
    socket.close();
    server.join();
}

/// Answers one round trip of 64 bytes on each connection it accepts, until the client closes it. The first connection
/// accepted once `stopping` is set ends it.
void echoEach(tcp::acceptor& acceptor, const std::atomic<bool>& stopping)
{
    for (;;) {
        tcp::socket socket(acceptor.get_executor());
        boost::system::error_code error;
        acceptor.accept(socket, error);
        if (error || stopping)
            return;
        socket.set_option(tcp::no_delay(true), error);
        std::array<char, 64> buffer{};
        if (boost::asio::read(socket, boost::asio::buffer(buffer), error) == buffer.size())
            boost::asio::write(socket, boost::asio::buffer(buffer), error);
        boost::asio::read(socket, boost::asio::buffer(buffer), error); // until the client closes
    }
}

void tcpConnectRoundTrip(benchmark::State& state)
{
    boost::asio::io_context context;
    tcp::acceptor acceptor(context, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
    std::atomic<bool> stopping{false};
    std::thread server(echoEach, std::ref(acceptor), std::cref(stopping));
    std::array<char, 64> buffer{};
    for (auto _ : state) {
        tcp::socket socket(context);
        socket.connect(acceptor.local_endpoint());
        socket.set_option(tcp::no_delay(true));
        boost::asio::write(socket, boost::asio::buffer(buffer));
        boost::asio::read(socket, boost::asio::buffer(buffer));
        socket.close();
    }
    stopping = true;
    tcp::socket last(context);
    last.connect(acceptor.local_endpoint());
    server.join();
}

BENCHMARK(facadeCommand);
BENCHMARK(tcpRoundTrip);
BENCHMARK(unregisteredCommand);
BENCHMARK(tcpConnectRoundTrip);

const tRatio networkRatio("facadeCommand", "tcpRoundTrip", 3.0);
const tRatio unregisteredRatio("unregisteredCommand", "tcpConnectRoundTrip", 2.5);

} // namespace
} // namespace nBenchmarks
