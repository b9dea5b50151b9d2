// The host connections that facades and registrations share, and the host's entries that serve this library: who
// holds a connection open, when it closes, and what a second or failed start leaves registered.

#include "source/skwFacade/network/hostConnections.h"

#include "platform/rpc/asio.h"
#include "platform/vos/faults.h"
#include "simulator/machine/sampleDevices.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/network/networkProtocol.h"
#include "source/skwFacade/network/tNetworkSKWFacade.h"
#include "source/skwFacade/network/tNetworkSocket.h"
#include "source/skwFacade/tSKWFacade.h"
#include "tests/skwFacade/network/servedHere.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <thread>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsOk;
using tcp = boost::asio::ip::tcp;

// Checks when a shared connection to a host opens, stays and closes, by making and dropping its
// two kinds of holder, facades and registrations, and asking the process-wide table after each
// step. The fixture serves this very process on a loopback port, so calls go through a real server
// to the sample machine. The table goes by host name, so a test gets several independent hosts
// from one server by spelling its address differently or by putting a forwarding door in front of
// it. The last two tests do without the fixture and exercise only the start and cleanup of the
// library's listener.
const tGUID kDigitizer = nQBSIM::kDigitizerId;

/// A door on a loopback port of its own in front of the server: it forwards every connection that it accepts to the
/// server's port and counts them. A connection counts once a byte has come through it.
class tCountingDoor
{
public:
    // Port 0 lets the system choose a free port, which host() reads back. The door therefore has a
    // name other than the server's and stands as a separate host in the connection table.
    explicit tCountingDoor(uint16_t serverPort)
        : acceptor_(io_, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0)),
          server_(boost::asio::ip::address_v4::loopback(), serverPort)
    {
        // The first accept is queued before the thread starts: run() returns at once when the
        // context has no work, and nothing would then be forwarded.
        acceptNext();
        thread_ = std::thread([this] { io_.run(); });
    }
    tCountingDoor(const tCountingDoor&) = delete;
    ~tCountingDoor()
    {
        // Stopping makes run() return, and the join must follow before the members go, because
        // handlers on that thread use the acceptor and the counter.
        io_.stop();
        thread_.join();
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }
    int accepted() const { return accepted_; }

private:
    // One forwarded connection: the client's end is `outer`, the server's is `inner`. It is owned
    // by the handlers that wait on it, so it goes away once both directions have ended. Each
    // direction has its own buffer because both run at the same time.
    struct tLink
    {
        // `inner` takes its executor from `outer`, not from `accepted`, which has been moved from
        // by then. This relies on `outer` being declared first.
        explicit tLink(tcp::socket accepted) : outer(std::move(accepted)), inner(outer.get_executor()) {}
        tcp::socket outer;
        tcp::socket inner;
        std::array<char, 4096> up{};
        std::array<char, 4096> down{};
        bool counted = false;
    };

    void acceptNext()
    {
        acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
            if (error)
                return;
            auto link = std::make_shared<tLink>(std::move(socket));
            // Pumping starts only when the server's side is connected; what the client sends
            // before that waits in its socket. If the connect fails, the handler lets go of the
            // last reference and the client's connection closes.
            link->inner.async_connect(server_, [this, link](const boost::system::error_code& failed) {
                if (failed)
                    return;
                // Only bytes from the client count, so a connection that is opened and never used
                // leaves the counter alone.
                pump(link, link->outer, link->inner, link->up, true);
                pump(link, link->inner, link->outer, link->down, false);
            });
            // The next accept does not wait for this link's connect, so several clients can be on
            // their way at once.
            acceptNext();
        });
    }

    /// Copies from one end to the other until `from` ends, then ends the other's sending side too.
    void pump(const std::shared_ptr<tLink>& link, tcp::socket& from, tcp::socket& to, std::array<char, 4096>& buffer,
              bool counts)
    {
        // The references point into the link, and the copied shared pointer keeps it alive until
        // the handler has run. Without that copy the sockets and the buffer would be gone while a
        // read is pending.
        from.async_read_some(boost::asio::buffer(buffer), [=, this, &from, &to, &buffer](
                                                              const boost::system::error_code& error, size_t count) {
            // The end of the stream arrives here as an error too. Only the sending side of the
            // other end is shut, so an answer still under way in the opposite direction gets
            // through.
            if (error) {
                boost::system::error_code ignored;
                to.shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            // exchange returns the old flag, so a link that brings three pieces adds one, not
            // three. The count rises before the bytes are passed on: a client that has its answer
            // finds its connection already counted.
            if (counts && !std::exchange(link->counted, true))
                ++accepted_;
            // The next read starts only after the whole piece is written, because both use the
            // same buffer.
            boost::asio::async_write(to, boost::asio::buffer(buffer.data(), count),
                                     [=, this, &from, &to, &buffer](const boost::system::error_code& failed, size_t) {
                                         if (!failed)
                                             pump(link, from, to, buffer, counts);
                                     });
        });
    }

    // Declared first so that it is destroyed last: the acceptor and the sockets of waiting links
    // belong to it.
    boost::asio::io_context io_;
    tcp::acceptor acceptor_;
    tcp::endpoint server_;
    // Atomic because the door's thread raises it while the test's thread reads it.
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

class HostConnections : public testing::Test
{
protected:
    // The member `served` is built before this body runs, so the server and its listener are
    // already up when the machine is installed.
    HostConnections() { EXPECT_EQ(qbsim_installSampleMachine(), 0); }

    bool isConnected(const std::string& host) { return processWide<tHostConnections>().isConnected(host); }

    // The facade comes back in a pointer so that a test can drop it at a chosen moment with
    // reset(). It is returned even when the status is an error; the failed expectation then marks
    // the test.
    std::unique_ptr<tNetworkSKWFacade> facadeFor(const std::string& host)
    {
        tStatus2 status;
        auto made = std::make_unique<tNetworkSKWFacade>(host, status);
        EXPECT_THAT(status, IsOk());
        return made;
    }

    nTest::tServedHere served;
};

TEST_F(HostConnections, facadesOfOneHostShareOneConnectionThatTheLastOneCloses)
{
    auto first = facadeFor(served.host);
    auto second = facadeFor(served.host);
    EXPECT_TRUE(isConnected(served.host));
    first.reset();
    EXPECT_TRUE(isConnected(served.host));
    tStatus2 status;
    // A real call shows that the connection still works and is not merely still listed. The value
    // 0 says little alone, so the status is checked with it.
    EXPECT_EQ(second->getDeviceAttribute5(kDigitizer, status), 0u);
    EXPECT_THAT(status, IsOk());
    second.reset();
    EXPECT_FALSE(isConnected(served.host));
}

TEST_F(HostConnections, aRegistrationHoldsTheConnectionAndOneUnregistrationTooManyFreesNothingInUse)
{
    tStatus2 status;
    tRemoteHostRegistrar::registerRemoteHost(served.host, status);
    // A facade made and dropped at once would close the connection if it were the only holder, as
    // the test above shows.
    facadeFor(served.host).reset();
    EXPECT_TRUE(isConnected(served.host)) << "the registration holds it";
    tRemoteHostRegistrar::unregisterRemoteHost(served.host, status);
    EXPECT_FALSE(isConnected(served.host));

    auto facade = facadeFor(served.host);
    // The one registration is already balanced, so this call has nothing to take back and must not
    // count against the facade. The next one names a host that the table does not hold, which is
    // no error either.
    tRemoteHostRegistrar::unregisterRemoteHost(served.host, status);
    tRemoteHostRegistrar::unregisterRemoteHost("nowhere:1", status);
    EXPECT_THAT(status, IsOk());
    EXPECT_TRUE(isConnected(served.host)) << "a facade still uses it";
    EXPECT_EQ(facade->getDeviceAttribute6(kDigitizer, status), 0u);
    EXPECT_THAT(status, IsOk());
}

TEST_F(HostConnections, hostNamesThatDifferInLetterCaseAreTwoHosts)
{
    // Both names lead to the same server, so only their spelling can keep the two connections
    // apart.
    const std::string upper = "LOCALHOST:" + std::to_string(nQBYBRPCServer100::tRPCServer::port());
    const std::string lower = "localhost:" + std::to_string(nQBYBRPCServer100::tRPCServer::port());
    auto a = facadeFor(upper);
    auto b = facadeFor(lower);
    a.reset();
    EXPECT_FALSE(isConnected(upper));
    EXPECT_TRUE(isConnected(lower));
}

TEST_F(HostConnections, aHostThatCannotBeReachedGivesNoFacadeAndHoldsNothing)
{
    tStatus2 status;
    EXPECT_EQ(getRemotableFacade(1, nTest::kNobodyListens, status), nullptr);
    EXPECT_TRUE(status.isError());
    // The client treats these two codes specially: the first as a command that an older server
    // lacks, the second as a request for a larger buffer. A failed connection must not be mistaken
    // for either.
    EXPECT_NE(status.code(), kStatusNotSupported);
    EXPECT_NE(status.code(), kStatusReplyTooSmall);
    EXPECT_FALSE(isConnected(nTest::kNobodyListens));

    // A fresh status, since the first already holds an error that would hide what registering
    // reports.
    tStatus2 registering;
    tRemoteHostRegistrar::registerRemoteHost(nTest::kNobodyListens, registering);
    EXPECT_TRUE(registering.isError());
    EXPECT_FALSE(isConnected(nTest::kNobodyListens));
}

TEST_F(HostConnections, aTableWhoseMutexCouldNotBeOpenedSaysSo)
{
    nQBVOS::platformCalls().start();
    nQBVOS::platformCalls().fail("syncOpen", kStatusMemoryFull);
    // A table of the test's own, built while the fault is set, so the process-wide one is
    // untouched. Its constructor takes no status, so the failure has to be kept and reported by
    // the later calls.
    tHostConnections broken;
    nQBVOS::platformCalls().start();
    tStatus2 status;
    EXPECT_EQ(broken.acquire(served.host, status), nullptr);
    EXPECT_THAT(status, HasCode(kStatusMemoryFull));
    tStatus2 registering;
    broken.registerHost(served.host, registering);
    EXPECT_THAT(registering, HasCode(kStatusMemoryFull));
    // release takes no status, so on a broken table it can only return quietly.
    broken.release(served.host);
}

TEST_F(HostConnections, sixteenThreadsOnOneConnectionEachGetTheirOwnAnswers)
{
    // Each thread asks for the attributes of a device of its own, which differ from every other device's.
    std::vector<tGUID> devices;
    for (uint32_t thread = 0; thread < 16; ++thread) {
        // The digitiser serves as a template, and only the id and the attributes change. Thread 3,
        // for example, asks for device 0x16160003 and expects 3, 1003 and 2003.
        nQBSIM::tKernelDevice device;
        ASSERT_TRUE(nQBSIM::kernelService().findDevice(kDigitizer.value(), device));
        device.id = tPlainGUID{0x16160000 + thread, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
        device.attributes = {thread, 0, 0, 0, 1000 + thread, 2000 + thread};
        ASSERT_EQ(nQBSIM::kernelService().addDevice(device), 0);
        devices.push_back(device.id);
    }
    auto shared = facadeFor(served.host);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (uint32_t thread = 0; thread < 16; ++thread) {
        // The thread number is captured by value, because the loop variable changes while the
        // thread runs.
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 20; ++round) {
                tStatus2 status;
                const bool right = shared->getDeviceAttribute1(devices[thread], status) == thread &&
                                   shared->getDeviceAttribute5(devices[thread], status) == 1000 + thread &&
                                   shared->getDeviceAttribute6(devices[thread], status) == 2000 + thread;
                // The status matters most for thread 0: its first attribute is 0, which is also
                // what a failed call returns.
                if (!right || status.isError())
                    ++wrong;
            }
        });
    }
    // The threads hold the facade, the devices and the counter by reference, so they must end
    // before the counter is read and these go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(HostConnections, aPeerThatSendsRubbishOrStallsDisturbsNoOtherClient)
{
    using boost::asio::ip::tcp;
    boost::asio::io_context context;
    const tcp::endpoint server(boost::asio::ip::address_v4::loopback(), nQBYBRPCServer100::tRPCServer::port());
    // Both peers stay connected until the test ends, so the facade is made and used while they
    // occupy the server.
    tcp::socket rubbish(context);
    rubbish.connect(server);
    const std::string noise(4096, '\x5A');
    boost::asio::write(rubbish, boost::asio::buffer(noise));
    tcp::socket silent(context);
    silent.connect(server);
    boost::asio::write(silent, boost::asio::buffer(noise.data(), 3)); // a frame begun and never finished

    auto facade = facadeFor(served.host);
    tStatus2 status;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(facade->getDeviceAttribute5(kDigitizer, status), 0u);
    EXPECT_THAT(status, IsOk());
    // The limit tells an answer that is merely slow from one that waits for the stalled peer to
    // finish its frame.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST_F(HostConnections, aCommandToAHostThatNothingHoldsMakesOneConnection)
{
    tCountingDoor door(nQBYBRPCServer100::tRPCServer::port());
    for (int call = 1; call <= 3; ++call) {
        tStatus2 status;
        // The facade is a temporary that ends with this statement. The host has no holder by the
        // time the checks below run, and the next round must connect anew.
        EXPECT_EQ(tNetworkSKWFacade(door.host(), status).getDeviceAttribute5(kDigitizer, status), 0u);
        EXPECT_THAT(status, IsOk());
        // The total must equal the number of calls so far: 1, 2, 3. A separate connection for the
        // negotiation would already give 2 after the first call.
        EXPECT_EQ(door.accepted(), call) << "the negotiation goes over the host's own connection";
        EXPECT_FALSE(isConnected(door.host()));
    }
}

TEST_F(HostConnections, registeredHostsComeBackWhenTheirServerIsStartedAgain)
{
    // One server under several names: each name is a host of its own, with a connection of its own.
    const uint16_t port = nQBYBRPCServer100::tRPCServer::port();
    std::vector<std::string> hosts;
    for (size_t zeros = 0; zeros < 6; ++zeros)
        hosts.push_back("127.0.0.1:" + std::string(zeros, '0') + std::to_string(port));
    tStatus2 status;
    for (const std::string& host : hosts)
        tRemoteHostRegistrar::registerRemoteHost(host, status);
    // The first host now has two registrations, and the second gets a registration and a facade.
    tRemoteHostRegistrar::registerRemoteHost(hosts[0], status);
    ASSERT_THAT(status, IsOk());
    auto kept = facadeFor(hosts[1]);

    nQBYBRPCServer100::tRPCServer::stop();
    int32_t starting = 0;
    // The same port keeps the host names valid. The listener is not registered again, so the calls
    // below depend on its registration outlasting the stop.
    nQBYBRPCServer100::tRPCServer::start({.address = "", .port = port}, &starting);
    ASSERT_EQ(starting, 0);

    for (const std::string& host : hosts) {
        // A call that met the old connection before anything noticed that it broke fails alone: the next facade is
        // given a new connection.
        tStatus2 answered;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Each attempt needs a clean status, since a facade does nothing when the status
            // already holds an error.
            answered = tStatus2();
            EXPECT_EQ(facadeFor(host)->getDeviceAttribute5(kDigitizer, answered), 0u);
            if (!answered.isError())
                break;
        }
        EXPECT_THAT(answered, IsOk()) << host;
    }
    tStatus2 keptAnswer;
    kept->getDeviceAttribute6(kDigitizer, keptAnswer);
    EXPECT_THAT(keptAnswer, IsOk()) << "a facade of the broken connection is answered over the new one";

    // The registrations and the facade still count.
    kept.reset();
    // This takes the first host from two registrations to one, so the loop can expect the same of
    // every host: held before its unregistration, closed after it.
    tRemoteHostRegistrar::unregisterRemoteHost(hosts[0], status);
    for (const std::string& host : hosts) {
        EXPECT_TRUE(isConnected(host)) << host;
        tRemoteHostRegistrar::unregisterRemoteHost(host, status);
        EXPECT_FALSE(isConnected(host)) << host;
    }
    EXPECT_THAT(status, IsOk());
}

TEST_F(HostConnections, aHeldHostStillCountsARegistrationWhileItsServerIsAway)
{
    const uint16_t port = nQBYBRPCServer100::tRPCServer::port();
    const std::string host = "127.0.0.1:" + std::to_string(port);
    tStatus2 status;
    tRemoteHostRegistrar::registerRemoteHost(host, status);
    ASSERT_THAT(status, IsOk());

    nQBYBRPCServer100::tRPCServer::stop();
    // Once the break is seen, a facade is refused the connection, which cannot be made again now.
    tStatus2 refused;
    // Each round makes a facade and drops it again. While that still succeeds the break has not
    // been noticed, and the loop waits 10 ms; the deadline keeps it from running for ever. The
    // registration holds the host throughout.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !refused.isError() && std::chrono::steady_clock::now() < until;) {
        const tNetworkSKWFacade facade(host, refused);
        if (!refused.isError())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(refused.isError());
    // A registration counts all the same, so that its balancing unregistration takes no other holder's away.
    tRemoteHostRegistrar::registerRemoteHost(host, status);
    EXPECT_THAT(status, IsOk());

    tRemoteHostRegistrar::unregisterRemoteHost(host, status);
    // The server is stopped at this point, so isConnected tells that the host is held, not that it
    // answers.
    EXPECT_TRUE(isConnected(host)) << "the first registration still holds the host";
    tRemoteHostRegistrar::unregisterRemoteHost(host, status);
    EXPECT_FALSE(isConnected(host));
    EXPECT_THAT(status, IsOk());

    int32_t starting = 0;
    // The fixture's destructor stops the server, so the test hands it back running.
    nQBYBRPCServer100::tRPCServer::start({.address = "", .port = port}, &starting);
    EXPECT_EQ(starting, 0);
}

TEST(NetworkService, registersOnceAndLeavesTheFirstListenerToASecondStart)
{
    EXPECT_EQ(qbskwInitialize(), 0);
    EXPECT_EQ(qbskwInitialize(), 0) << "a second start keeps the first listener";
    int32_t status = 0;
    // The listener is removed directly by its name, which succeeds once for one registration. Both
    // cleanups below then run with nothing left to unregister.
    nQBYBRPCServer100::tRPCServer::unregisterSocketListener(kSocketListenerName, &status);
    EXPECT_EQ(status, 0) << "one listener was registered";
    qbskwCleanup();
    qbskwCleanup();
}

TEST(NetworkService, aFailedStartLeavesNothingOfItsOwnAndNoOtherListenerUnregistered)
{
    // Someone else's listener under the name: the start fails and must leave it.
    nQBSKW230::tNetworkSocketListener other;
    int32_t status = 0;
    nQBYBRPCServer100::tRPCServer::registerSocketListener(&other, kSocketListenerName, &status);
    ASSERT_EQ(status, 0);
    // The start must report the taken name, and the cleanup after it must not remove a listener
    // that the library did not register.
    EXPECT_EQ(qbskwInitialize(), kStatusRPCListenerExists);
    qbskwCleanup();
    nQBYBRPCServer100::tRPCServer::unregisterSocketListener(kSocketListenerName, &status);
    EXPECT_EQ(status, 0) << "the other listener was still registered";

    nTest::failEachAllocation([] {
        const int32_t code = qbskwInitialize();
        if (code != 0) {
            EXPECT_EQ(code, kStatusMemoryFull) << "a listener that cannot be made is a failure";
        }
        // Without a cleanup in each run, the next start would find the library's listener in place
        // and return 0 without making anything.
        qbskwCleanup();
        return code;
    });
}

} // namespace
} // namespace nQBSKW230
