// The server at the edge of what its process may hold: a server that ran out of descriptors serves again once they
// are free, and calls that name no socket make it hold nothing for their replies. Each test serves from a child
// process of its own, the shipped example, so that its descriptor limit and its memory are the server's alone. Windows
// has neither a descriptor limit to lower nor a process to fork, so these run on POSIX systems only.

#include "platform/os/module.h"
#include "platform/rpc/asio.h"
#include "platform/rpc/rpc.h"
#include "platform/vos/statusCodes.h"
#include "tests/support/waiting.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace nQBYBRPCServer100 {
namespace {

using nTest::within;

using namespace std::chrono_literals;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr std::string_view kListenerName = "nQBSKW220::tNetworkSocketListener";

size_t entriesOf(const std::filesystem::path& folder)
{
    std::error_code error;
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder, error), {}));
}

/// The folder of this program, where the example programs are built too.
std::filesystem::path programFolder()
{
    char path[4096] = {};
    EXPECT_TRUE(nQBOS::getModulePath(reinterpret_cast<const void*>(&programFolder), path));
    return std::filesystem::path(path).parent_path();
}

/// The shipped server of the sample machine in a child process, which ends when the object goes.
class tServingChild
{
public:
    /// `descriptorLimit`, when not 0, is the most descriptors the child may have open.
    explicit tServingChild(rlim_t descriptorLimit = 0)
        : limit_(descriptorLimit),
          portFile_(std::filesystem::temp_directory_path() / ("serverLimits-" + std::to_string(::getpid())))
    {
        const std::string program = (programFolder() / "serveMachine").string();
        const std::string file = portFile_.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            const rlimit lowered{descriptorLimit, descriptorLimit};
            if (descriptorLimit && ::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
                ::_exit(126);
            ::execl(program.c_str(), program.c_str(), "--port", "0", "--port-file", file.c_str(), "--max-connections",
                    "1000", nullptr);
            ::_exit(127);
        }
        EXPECT_GT(pid_, 0);
        const bool said = within(std::chrono::seconds(60), [&] { return std::filesystem::exists(portFile_); });
        EXPECT_TRUE(said) << "the server never said where it listens";
        std::ifstream(portFile_) >> port_;
        EXPECT_NE(port_, 0);
    }
    tServingChild(const tServingChild&) = delete;

    ~tServingChild()
    {
        std::error_code ignored;
        std::filesystem::remove(portFile_, ignored);
        int ended = 0;
        ::waitpid(pid_, &ended, 0);
        EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << "the server ends cleanly";
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    uint16_t port() const { return port_; }
    size_t descriptorLimit() const { return limit_; }
    size_t descriptors() const { return entriesOf("/proc/" + std::to_string(pid_) + "/fd"); }

    /// The most memory that the child has held at once, in KiB.
    size_t peakResidentKiB() const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string field; status >> field;) {
            size_t value = 0;
            if (field == "VmHWM:" && status >> value)
                return value;
        }
        ADD_FAILURE() << "no peak in the child's status";
        return 0;
    }

private:
    pid_t pid_ = 0;
    size_t limit_ = 0;
    std::filesystem::path portFile_;
    uint16_t port_ = 0;
};

TEST(RpcServerLimits, aServerThatRanOutOfDescriptorsServesAgainOnceTheyAreFree)
{
    tServingChild server(200);
    ASSERT_NE(server.descriptorLimit(), 0u);

    // Silent peers, each of which costs the server a thread and some descriptors, until it has none left.
    asio::io_context io;
    std::vector<std::unique_ptr<tcp::socket>> silent;
    for (int i = 0; i < 60; ++i) {
        silent.push_back(std::make_unique<tcp::socket>(io));
        silent.back()->connect({asio::ip::address_v4::loopback(), server.port()});
    }
    EXPECT_TRUE(within(20s, [&] { return server.descriptors() + 4 >= server.descriptorLimit(); }))
        << server.descriptors() << " of " << server.descriptorLimit() << " descriptors in use";
    // The server tries again and again to accept while it has nothing left to accept with.
    std::this_thread::sleep_for(1s);
    silent.clear();

    setTimeLimit(1000);
    const bool served = within(20s, [&] {
        int32_t status = 0;
        iRPCClient* client = tRPCClientFactory::createRPCClient(server.host(), &status, 0);
        const uint32_t socket = client ? client->openSocket(kListenerName, nullptr, 0, &status) : 0;
        tRPCClientFactory::destroyRPCClient(client, &status);
        return socket != 0 && status == 0;
    });
    setTimeLimit(0);
    EXPECT_TRUE(served) << "a new client is served once the silent ones have gone";
}

TEST(RpcServerLimits, callsOnAMissingSocketMakeTheServerHoldNothingForTheirReplies)
{
    tServingChild server;
    const size_t before = server.peakResidentKiB();
    // The largest reply that a call may offer, alongside a status buffer of the facade's size.
    constexpr uint32_t kStatusBytes = 3072;
    constexpr uint32_t kCapacity = kMaxFrameBytes - kStatusBytes - 64;
    const std::vector<uint8_t> offered(kCapacity);
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int connection = 0; connection < 20; ++connection) {
        clients.emplace_back([&] {
            int32_t status = 0;
            iRPCClient* client = tRPCClientFactory::createRPCClient(server.host(), &status, 0);
            uint32_t statusBuffer[kStatusBytes / 4] = {};
            const uint32_t request = 0;
            for (int i = 0; client && i < 50; ++i) {
                int32_t code = 0;
                uint32_t length = 0;
                // Not written to: the call finds no socket.
                client->call(0, &request, sizeof request, const_cast<uint8_t*>(offered.data()), kCapacity, &length, 1,
                             0, statusBuffer, kStatusBytes, &code);
                wrong += code == nQBVOS::kStatusRPCSocketNotFound ? 0 : 1;
            }
            wrong += client ? 0 : 1;
            tRPCClientFactory::destroyRPCClient(client, &status);
        });
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(wrong, 0);
    // A server that made room for the replies would hold one for each connection at once; the threads alone cost a
    // few MiB, more under a sanitizer.
    const size_t grown = server.peakResidentKiB() - before;
    EXPECT_LT(grown, 4 * (kCapacity / 1024)) << "KiB more at the peak than before the calls";
}

} // namespace
} // namespace nQBYBRPCServer100
