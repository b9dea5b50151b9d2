// The remote-call transport over loopback: sockets, calls and their buffers, overlapping calls, time limits, peers
// that die, stall or send rubbish, frame limits, listeners that go while they are used, and version negotiation.

#include "platform/rpc/rpc.h"

#include "platform/object/tClass.h"
#include "platform/rpc/asio.h"
#include "platform/rpc/frames.h"
#include "platform/vos/faults.h"
#include "tests/support/allocation.h"

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace nQBYBRPCServer100 {
namespace {

using namespace nQBVOS;
using namespace std::chrono_literals;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// The values travel as the command argument of a call and are told apart in
// tTestSocket::handleRequest. A command other than kReport ends in the echo branch; kSleep and
// kWait just delay that echo, and neither turns the first word into the status, so {800, 1} sent
// with kSleep comes back with code 0.
enum tCommand : uint32_t
{
    /// Echoes the request, marks the status buffer and answers with the code that the request's first word holds.
    kEcho = 1,
    /// Tells what the socket was given: capacity, reply length, incoming code, extra word, the status buffer's size
    /// and its first word.
    kReport,
    /// Sleeps for the milliseconds in the request's first word, then echoes.
    kSleep,
    /// Waits until the test opens the listener's gate, then echoes.
    kWait,
};

// Copies the word out instead of casting the pointer, because request bytes need not be aligned
// for uint32_t. The index counts words, not bytes, and the caller has to make sure that 4 * index
// + 4 bytes are there.
uint32_t wordAt(const void* bytes, size_t index = 0)
{
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(bytes) + 4 * index, 4);
    return word;
}

// The socket that the server calls into. It keeps a reference to the listener's running counter
// and a function that blocks on the listener's gate, so the listener has to outlive it.
class tTestSocket : public iNetworkSocket
{
public:
    tTestSocket(std::atomic<int>& running, std::function<void()> wait) : running_(running), wait_(std::move(wait)) {}

    void handleRequest(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                       uint32_t* replyLength, uint32_t command, uint32_t extraWord, uint32_t* statusBuffer,
                       uint32_t statusBufferSize, int32_t* status) override
    {
        // Counted before any work and taken back as the last step, so that destroySocket and the
        // tests can tell whether a call is inside a socket at this moment.
        ++running_;
        if (command == kReport) {
            // Taken before *replyLength is overwritten below, since the length that the client
            // sent in is one of the six words reported. The status buffer is read just when its
            // size is not 0.
            const uint32_t seen[] = {replyCapacity, *replyLength,     static_cast<uint32_t>(*status),
                                     extraWord,     statusBufferSize, statusBufferSize ? statusBuffer[0] : 0};
            std::memcpy(reply, seen, std::min<size_t>(sizeof seen, replyCapacity));
            *replyLength = sizeof seen;
        } else {
            // The delay is read from the first word without a length check, so a kSleep request
            // must hold at least four bytes.
            if (command == kSleep)
                std::this_thread::sleep_for(std::chrono::milliseconds(wordAt(request)));
            if (command == kWait)
                wait_();
            // The echo is cut to the reply's capacity: a request of 12 bytes with room for 64
            // gives a length of 12, and with room for 0 it gives 0.
            const uint32_t length = std::min(requestLength, replyCapacity);
            // A call may come without a request or a reply buffer, and memcpy must not be given
            // null pointers even for a length of 0.
            if (length)
                std::memcpy(reply, request, length);
            *replyLength = length;
            // Two words are written, so the buffer needs 8 bytes; a call without a status buffer
            // arrives with a size of 0 and skips this.
            if (statusBufferSize >= 8) {
                statusBuffer[0] = 1;
                statusBuffer[1] = 0xC0DE;
            }
            // Restricted to kEcho because the first word of kSleep is a delay, which would
            // otherwise come back as a status. A request shorter than one word leaves the incoming
            // status as it was, so a warning passes through.
            if (command == kEcho && requestLength >= 4)
                *status = static_cast<int32_t>(wordAt(request));
        }
        --running_;
    }

private:
    std::atomic<int>& running_;
    std::function<void()> wait_;
};

// Makes the test sockets and keeps the counts by which the tests follow the server's work. The
// counters are atomic because the tests poll them while calls are still being served.
class tTestListener : public iNetworkSocketListener
{
public:
    iNetworkSocket* createSocket(const char* peer, uint32_t handle, int32_t& status) override
    {
        lastPeer = peer;
        handles.push_back(handle);
        // Raised before the allocation, so it counts attempts to make a socket, including one that
        // fails for want of memory.
        ++made;
        // The socket's wait function captures this listener by pointer, and running is passed by
        // reference.
        return guarded(status, [&] { return new tTestSocket(running, [this] { waitAtGate(); }); });
    }

    // Blocks a kWait call until the gate opens. The predicate covers both a spurious wake and a
    // gate that was opened before the call came. The tests read waiting without holding the lock,
    // which is why it is atomic although it changes under the lock.
    void waitAtGate()
    {
        std::unique_lock lock(gateLock_);
        ++waiting;
        gateChanged_.wait(lock, [&] { return gateOpen_; });
        --waiting;
    }

    // The gate has no way to close again, so kWait calls that come later pass at once and a second
    // opening, as in the fixture's destructor, changes nothing.
    void openGate()
    {
        const std::lock_guard lock(gateLock_);
        gateOpen_ = true;
        gateChanged_.notify_all();
    }

    // The running counter is shared by the listener's sockets, so the check also fails when one
    // socket is destroyed while a call runs on another. A new test must not close a socket during
    // a call elsewhere on this listener. The destroyed count rises last, so a test that sees it
    // knows the socket is already deleted.
    void destroySocket(iNetworkSocket*& socket, int32_t&) override
    {
        EXPECT_EQ(running, 0) << "no call runs while its socket goes";
        delete socket;
        socket = nullptr;
        ++destroyed;
    }

    std::atomic<int> made{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> running{0};
    std::atomic<int> waiting{0};
    std::string lastPeer;
    std::vector<uint32_t> handles;

private:
    std::mutex gateLock_;
    std::condition_variable gateChanged_;
    bool gateOpen_ = false;
};

constexpr std::string_view kListenerName = "nTest::tListener";

/// A server on a free loopback port with one listener registered, and a client of it.
class Rpc : public testing::Test
{
protected:
    // Port 0 lets the system pick a free port, so the host string can be built only after start,
    // from port(). The results stay in code, because a fatal gtest assertion cannot be used in a
    // constructor; a test checks code itself where it matters.
    Rpc()
    {
        tRPCServer::registerSocketListener(&listener, kListenerName, &code);
        tRPCServer::start({"", 0}, &code);
        host = "127.0.0.1:" + std::to_string(tRPCServer::port());
        client = tRPCClientFactory::createRPCClient(host, &code, 0);
    }

    // The order matters. The gate opens first, because stopping waits for running calls and a call
    // held at the gate would block it for good. The listener is a member and dies after this body,
    // so it is unregistered here; the status is ignored because a test may have unregistered it
    // already. The time limit is reset so that one test's limit does not reach the next.
    ~Rpc() override
    {
        listener.openGate();
        tRPCClientFactory::destroyRPCClient(client, &code);
        tRPCServer::stop();
        int32_t ignored = 0;
        tRPCServer::unregisterSocketListener(kListenerName, &ignored);
        setTimeLimit(0);
    }

    /// Serves with other options, and connects the client anew.
    void restart(tRPCServerOptions options)
    {
        // The old client goes before its server, and handles opened through it are of no use
        // afterwards, so tests call this before they open sockets. The listener is not registered
        // again, as its registration outlasts a stop. A failed ASSERT here leaves this helper but
        // not the test that called it.
        tRPCClientFactory::destroyRPCClient(client, &code);
        tRPCServer::stop();
        options.port = 0;
        tRPCServer::start(options, &code);
        ASSERT_EQ(code, 0);
        host = "127.0.0.1:" + std::to_string(tRPCServer::port());
        client = tRPCClientFactory::createRPCClient(host, &code, 0);
        ASSERT_EQ(code, 0);
    }

    // Uses a status of its own, so the fixture's code is left alone. It returns a value, so a
    // failure is recorded with EXPECT and the test goes on with the handle it got.
    uint32_t open()
    {
        int32_t opening = 0;
        const uint32_t handle = client->openSocket(kListenerName, nullptr, 0, &opening);
        EXPECT_EQ(opening, 0);
        return handle;
    }

    /// Calls with a request of the given words and a reply of `capacity` bytes.
    struct tAnswer
    {
        int32_t code = 0;
        uint32_t length = 0;
        std::vector<uint32_t> reply;
        // 768 words are 3072 bytes, the size that the report test expects the socket to see.
        std::array<uint32_t, 768> status{};
    };

    // The reply is filled with a marker first, so a test can tell bytes that were written from
    // bytes left alone. The capacity is rounded up to whole words for the vector, (37 + 3) / 4 =
    // 10, while the call itself is told the exact byte count. An error passed as incoming would
    // make the call do nothing.
    tAnswer call(uint32_t socket, uint32_t command, std::vector<uint32_t> request, uint32_t capacity = 64,
                 int32_t incoming = 0)
    {
        tAnswer answer;
        answer.code = incoming;
        answer.reply.assign((capacity + 3) / 4, 0xEEEEEEEE);
        client->call(socket, request.data(), static_cast<uint32_t>(4 * request.size()), answer.reply.data(), capacity,
                     &answer.length, command, 0, answer.status.data(), sizeof answer.status, &answer.code);
        return answer;
    }

    // Polls for about five seconds, 500 rounds of 10 ms, and then evaluates the condition once
    // more for the result. A condition that came true is therefore run a second time and must
    // still hold then, which matters for conditions that do work themselves.
    template <class tCondition>
    static bool eventually(tCondition&& condition)
    {
        for (int i = 0; i < 500 && !condition(); ++i)
            std::this_thread::sleep_for(10ms);
        return condition();
    }

    tTestListener listener;
    int32_t code = 0;
    std::string host;
    iRPCClient* client = nullptr;
};

TEST_F(Rpc, aCallBringsBackTheReplyItsLengthTheStatusBufferAndTheCode)
{
    ASSERT_EQ(code, 0);
    uint32_t word = 0;
    const uint32_t socket = client->openSocket(kListenerName, &word, 0, &code);
    ASSERT_EQ(code, 0);
    EXPECT_NE(socket, 0u);
    EXPECT_EQ(word, nFrames::kWireVersion);
    EXPECT_THAT(listener.lastPeer, testing::StartsWith("127.0.0.1:"));
    EXPECT_EQ(listener.handles, std::vector<uint32_t>{socket}) << "the listener learns the handle";

    const tAnswer ok = call(socket, kEcho, {0, 11, 12});
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.length, 12u);
    // The reply is three words long in a buffer of sixteen, so the fourth word must still hold the
    // marker that call() put there.
    EXPECT_THAT(std::vector(ok.reply.begin(), ok.reply.begin() + 4), testing::ElementsAre(0, 11, 12, 0xEEEEEEEE))
        << "bytes past the reply's length are left alone";
    EXPECT_EQ(ok.status[0], 1u);
    EXPECT_EQ(ok.status[1], 0xC0DEu);

    // An error brings the buffers back all the same.
    const tAnswer failed = call(socket, kEcho, {static_cast<uint32_t>(-12345), 7});
    EXPECT_EQ(failed.code, -12345);
    EXPECT_EQ(failed.length, 8u);
    EXPECT_EQ(failed.reply[1], 7u);
    EXPECT_EQ(failed.status[1], 0xC0DEu);

    client->closeSocket(socket, &code);
    EXPECT_EQ(code, 0);
    // Polled, so the test does not depend on the socket being destroyed by the time closeSocket
    // returns.
    EXPECT_TRUE(eventually([&] { return listener.destroyed == 1; }));
    EXPECT_EQ(call(socket, kEcho, {0}).code, kStatusRPCSocketNotFound);
    // The code is still 0 here, so this second close really goes out and is answered as an unknown
    // socket.
    client->closeSocket(socket, &code);
    EXPECT_EQ(code, kStatusRPCSocketNotFound);
}

TEST_F(Rpc, theSocketSeesTheClientsExactCapacityWarningAndBuffers)
{
    const uint32_t socket = open();
    tAnswer answer;
    answer.code = 4321; // a warning travels
    answer.length = 5;
    // Ten words give 40 bytes for a stated capacity of 37. The odd number shows that the socket
    // gets the exact capacity and not one rounded to whole words.
    answer.reply.assign(10, 0);
    answer.status[0] = 0xABCD;
    client->call(socket, nullptr, 0, answer.reply.data(), 37, &answer.length, kReport, 9, answer.status.data(), 3072,
                 &answer.code);
    EXPECT_EQ(answer.code, 4321);
    // Six words of four bytes. The 5 passed in as the length has reached the socket, as the second
    // reported word shows, and is then replaced by this value.
    EXPECT_EQ(answer.length, 24u);
    EXPECT_THAT(std::vector(answer.reply.begin(), answer.reply.begin() + 6),
                testing::ElementsAre(37, 5, 4321, 9, 3072, 0xABCD));

    // No reply buffer at all, as for a command that answers with its status alone.
    int32_t alone = 0;
    client->call(socket, nullptr, 0, nullptr, 0, nullptr, kEcho, 0, nullptr, 0, &alone);
    EXPECT_EQ(alone, 0);
    int32_t invalid = 0;
    // A length of 4 with a null request contradicts itself and is refused, whereas null with a
    // length of 0 in the call above is valid.
    client->call(socket, nullptr, 4, nullptr, 0, nullptr, kEcho, 0, nullptr, 0, &invalid);
    EXPECT_EQ(invalid, kStatusInvalidArgument);
    int32_t error = -1;
    client->call(socket, nullptr, 0, nullptr, 0, nullptr, kEcho, 0, nullptr, 0, &error);
    EXPECT_EQ(error, -1) << "an error makes the call do nothing";
}

TEST_F(Rpc, openingWithoutAListenerAndRegisteringTwiceAreRefused)
{
    int32_t status = 0;
    EXPECT_EQ(client->openSocket("nTest::nobody", nullptr, 0, &status), 0u);
    EXPECT_EQ(status, kStatusRPCListenerNotFound);

    tTestListener second;
    // Cleared because the failed opening above left an error in it, which could be mistaken for
    // the result of the registration.
    status = 0;
    tRPCServer::registerSocketListener(&second, kListenerName, &status);
    EXPECT_EQ(status, kStatusRPCListenerExists);
    open();
    EXPECT_EQ(listener.made, 1) << "the first listener stays";
    EXPECT_EQ(second.made, 0);

    // A null listener and an empty name are each paired with an otherwise valid partner, so that
    // each row fails for one reason alone.
    const struct
    {
        iNetworkSocketListener* listener;
        std::string_view name;
    } invalid[] = {{nullptr, "nTest::x"}, {&second, ""}};
    for (const auto& registration : invalid) {
        status = 0;
        tRPCServer::registerSocketListener(registration.listener, registration.name, &status);
        EXPECT_EQ(status, kStatusInvalidArgument);
    }
    status = 0;
    tRPCServer::unregisterSocketListener("nTest::nobody", &status);
    EXPECT_EQ(status, kStatusRPCListenerNotFound);
}

TEST_F(Rpc, sixteenThreadsOnOneClientEachGetTheirOwnAnswers)
{
    const uint32_t socket = open();
    // Failures are counted in an atomic and checked once after the joins, so the threads share
    // nothing else but the client and its socket.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (uint32_t thread = 0; thread < 16; ++thread) {
        threads.emplace_back([&, thread] {
            for (uint32_t i = 0; i < 40; ++i) {
                // The thread number fills the high half and the round the low half: thread 3 in
                // round 5 gives 0x00030005. The 640 calls thus have distinct marks, and a reply
                // handed to the wrong caller shows up in words 1 and 2. The delays of 0 to 2 ms
                // vary how long the calls take.
                const uint32_t mark = thread << 16 | i;
                const tAnswer answer = call(socket, kSleep, {i % 3, mark, ~mark});
                if (answer.code != 0 || answer.length != 12 || answer.reply[1] != mark || answer.reply[2] != ~mark)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(Rpc, aLateReplyIsNeverTakenForTheNextCalls)
{
    const uint32_t socket = open();
    // The socket sleeps for 800 ms, so the client gives up about 500 ms before the reply is sent.
    // The next call gets 5000 ms, enough to wait out the first. Had it taken the late reply, its
    // second word would be 1 instead of 2.
    setTimeLimit(300);
    EXPECT_EQ(call(socket, kSleep, {800, 1}).code, kStatusTimeout);
    // The socket serves this call after the first one, whose late reply comes while this one waits.
    setTimeLimit(5000);
    const tAnswer next = call(socket, kSleep, {0, 2});
    EXPECT_EQ(next.code, 0);
    EXPECT_EQ(next.reply[1], 2u);
}

TEST_F(Rpc, aServerThatGoesAwayGivesATransportFailure)
{
    const uint32_t socket = open();
    int32_t calling = 0;
    std::thread caller([&] { calling = call(socket, kSleep, {300}).code; });
    // Gives the call time to reach the socket, which then sleeps for 300 ms, so that the stop
    // falls into the middle of it.
    std::this_thread::sleep_for(100ms);
    tRPCServer::stop(); // waits for the running call, then ends the connection
    caller.join();
    EXPECT_EQ(listener.destroyed, 1) << "stopping gives the sockets back";
    // The client is still tied to the ended connection, and the call fails without touching the
    // reply, which keeps its marker.
    const tAnswer after = call(socket, kEcho, {0});
    EXPECT_EQ(after.code, kStatusRPCTransportFailure);
    EXPECT_EQ(after.reply[0], 0xEEEEEEEEu) << "a failed exchange leaves the buffers alone";

    int32_t status = 0;
    EXPECT_EQ(tRPCClientFactory::createRPCClient(host, &status, 0), nullptr);
    EXPECT_EQ(status, kStatusRPCTransportFailure) << "nobody listens there now";

    // A restarted server is reached by a new client.
    status = 0;
    tRPCServer::start({"", 0}, &status);
    // The restarted server may have another port, so the address is built anew. The listener was
    // not unregistered, which is why the opening below succeeds without a new registration.
    iRPCClient* fresh =
        tRPCClientFactory::createRPCClient("127.0.0.1:" + std::to_string(tRPCServer::port()), &status, 0);
    ASSERT_EQ(status, 0);
    EXPECT_NE(fresh->openSocket(kListenerName, nullptr, 0, &status), 0u);
    EXPECT_EQ(status, 0);
    tRPCClientFactory::destroyRPCClient(fresh, &status);
    EXPECT_EQ(fresh, nullptr);
}

TEST(RpcPeers, aSilentServerGivesATimeoutWithinTheLimit)
{
    asio::io_context io;
    // This acceptor listens but accept is not called on it, so the client connects, sends its
    // request and gets no answer.
    tcp::acceptor silent(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    setTimeLimit(300);
    int32_t status = 0;
    iRPCClient* client =
        tRPCClientFactory::createRPCClient("127.0.0.1:" + std::to_string(silent.local_endpoint().port()), &status, 0);
    ASSERT_EQ(status, 0) << "the connection is made by the system's backlog";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client->openSocket("any", nullptr, 0, &status), 0u);
    EXPECT_EQ(status, kStatusTimeout);
    // Far above the limit of 300 ms, so a slow machine passes, while a client that ignored the
    // limit would not.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    tRPCClientFactory::destroyRPCClient(client, &status);
    setTimeLimit(0);
}

/// A server that answers the first request with the given bytes.
class tScriptedServer
{
public:
    // The acceptor listens as soon as the members are built, before the thread starts, so a client
    // may connect right after construction. The destructor joins the thread, which ends after a
    // client has connected and its connection has closed; the client must therefore go before this
    // object does.
    explicit tScriptedServer(std::vector<uint8_t> answer)
        : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), answer_(std::move(answer))
    {
        thread_ = std::thread([this] {
            tcp::socket socket(io_);
            acceptor_.accept(socket);
            uint8_t request[256];
            // Errors go into this variable because an exception that left the thread would end the
            // whole process, for instance when the client hangs up during the write.
            boost::system::error_code error;
            socket.read_some(asio::buffer(request), error);
            asio::write(socket, asio::buffer(answer_), error);
            // Keeps the connection open after the answer. The failure that the client reports then
            // comes from the bytes it read and not from the server hanging up.
            socket.read_some(asio::buffer(request), error); // until the client goes
        });
    }
    ~tScriptedServer() { thread_.join(); }

    std::string host() const { return "127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }

private:
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::vector<uint8_t> answer_;
    std::thread thread_;
};

TEST(RpcPeers, aServerThatBreaksTheFormatBreaksTheConnection)
{
    std::vector<uint8_t> wrongKind = nFrames::frame(1, nFrames::tCloseReply{0}); // the first tag, another kind
    std::vector<uint8_t> request = nFrames::frame(1, nFrames::tOpenRequest{"x"});
    std::vector<uint8_t> badMagic = nFrames::frame(1, nFrames::tOpenReply{0, 1, 1});
    badMagic[0] = 'X';
    std::vector<uint8_t> shortBody = nFrames::frame(1, nFrames::tOpenReply{0, 1, 1});
    // Bytes 12 to 15 of a frame hold the body's length with the highest byte first, so this makes
    // it one less than the bytes that follow.
    shortBody[15] -= 1; // the body's last byte counts as the next frame's first
    // The status says success but the handle is 0, the value openSocket returns for a failure, so
    // the client must not accept it.
    std::vector<uint8_t> noHandle = nFrames::frame(1, nFrames::tOpenReply{0, 0, 1});
    const struct
    {
        const char* what;
        std::vector<uint8_t> answer;
    } cases[] = {
        {"a reply of another kind", wrongKind}, {"a request in place of a reply", request}, {"a wrong magic", badMagic},
        {"a body that ends early", shortBody},  {"a socket handle of 0", noHandle},
    };
    // Waiting until this limit would end in kStatusTimeout, as with a silent server. The transport
    // failure expected below shows that the client rejected the bytes themselves.
    setTimeLimit(500);
    for (const auto& test : cases) {
        tScriptedServer server(test.answer);
        int32_t status = 0;
        iRPCClient* client = tRPCClientFactory::createRPCClient(server.host(), &status, 0);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(client->openSocket("x", nullptr, 0, &status), 0u) << test.what;
        EXPECT_EQ(status, kStatusRPCTransportFailure) << test.what;
        // Must come before the end of the round, where the server's destructor waits for the
        // connection to close.
        tRPCClientFactory::destroyRPCClient(client, &status);
    }
    setTimeLimit(0);
}

TEST(RpcPeers, malformedHostsAreRefusedBeforeAnyConnection)
{
    // The rows cover an empty port, port 0, a port above 65535, trailing characters, several
    // colons without brackets, an unclosed bracket, an empty name in brackets, text after the
    // bracket and a missing name.
    for (const char* host : {"host:", "host:0", "host:70000", "host:12x", "a:b:c", "[::1", "[]:5", "[::1]x", ":80"}) {
        int32_t status = 0;
        EXPECT_EQ(tRPCClientFactory::createRPCClient(host, &status, 0), nullptr) << host;
        EXPECT_EQ(status, kStatusInvalidArgument) << host;
    }
    int32_t status = 0;
    // This host is well formed, so it passes the check above and fails in the name lookup instead;
    // names under .invalid are reserved and do not resolve.
    EXPECT_EQ(tRPCClientFactory::createRPCClient("no-such-host.invalid", &status, 0), nullptr);
    EXPECT_EQ(status, kStatusRPCHostNotFound);
}

/// Writes raw bytes to the server, as a broken or hostile client would.
class tRawClient
{
public:
    explicit tRawClient(uint16_t port) : socket_(io_) { socket_.connect({asio::ip::address_v4::loopback(), port}); }

    void send(std::span<const uint8_t> bytes) { asio::write(socket_, asio::buffer(bytes.data(), bytes.size())); }

    /// Whether the server closes the connection within the time.
    bool closedWithin(std::chrono::milliseconds time)
    {
        // Without this, read_some would block past the deadline on a quiet connection. Any error
        // other than would_block counts as closed, be it an orderly end or a reset. Bytes that
        // still arrive are dropped one per round, so frames that matter have to be read with
        // readFrame first.
        socket_.non_blocking(true);
        const auto end = std::chrono::steady_clock::now() + time;
        uint8_t byte = 0;
        while (std::chrono::steady_clock::now() < end) {
            boost::system::error_code error;
            socket_.read_some(asio::buffer(&byte, 1), error);
            if (error && error != asio::error::would_block)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    /// The tag and body of the next whole frame that comes within the time; a tag of 0 when none does.
    std::pair<uint32_t, std::vector<uint8_t>> readFrame(std::chrono::milliseconds time)
    {
        // One read may bring several frames or a part of one, so the bytes gather in received_ and
        // what follows a frame stays there for the next call. Buffered bytes are looked at before
        // the clock, so a frame that is already whole is returned even when the time is up. The
        // tag 0 also stands for a closed connection.
        socket_.non_blocking(true);
        const auto end = std::chrono::steady_clock::now() + time;
        for (;;) {
            int32_t code = 0;
            if (received_.size() >= nFrames::kHeaderBytes) {
                const nFrames::tHeader header = nFrames::readHeader(received_, code);
                // Widened to size_t before the addition, so that a very large body length cannot
                // wrap around in 32 bits.
                const size_t whole = nFrames::kHeaderBytes + size_t{header.bodyLength};
                if (code == 0 && received_.size() >= whole) {
                    std::vector<uint8_t> body(received_.begin() + nFrames::kHeaderBytes, received_.begin() + whole);
                    received_.erase(received_.begin(), received_.begin() + static_cast<ptrdiff_t>(whole));
                    return {header.tag, std::move(body)};
                }
            }
            if (std::chrono::steady_clock::now() >= end)
                return {0, {}};
            uint8_t bytes[4096];
            boost::system::error_code error;
            const size_t count = socket_.read_some(asio::buffer(bytes), error);
            // After an error the count is 0, so nothing is appended and the error is dealt with
            // next.
            received_.insert(received_.end(), bytes, bytes + count);
            if (error == asio::error::would_block)
                std::this_thread::sleep_for(5ms);
            else if (error)
                return {0, {}};
        }
    }

private:
    asio::io_context io_;
    tcp::socket socket_;
    std::vector<uint8_t> received_;
};

TEST_F(Rpc, clientsThatSendRubbishOrStallAreCutOffWithoutDisturbingOthers)
{
    // Must stay above the 300 ms allowed for the good client's call further down. A server that
    // waited for the stalling client before serving others would then fail that check.
    setTimeLimit(400);
    const uint32_t socket = open();

    tRawClient rubbish(tRPCServer::port());
    // Twenty bytes, the unset ones zero, are more than one header, so the server has a whole
    // header to judge and need not wait for the rest.
    const uint8_t garbage[20] = {'G', 'E', 'T', ' ', '/'};
    rubbish.send(garbage);

    tRawClient stalling(tRPCServer::port());
    const std::vector<uint8_t> frame = nFrames::frame(1, nFrames::tOpenRequest{kListenerName});
    stalling.send(std::span(frame).first(10)); // a header that never ends

    tRawClient oversized(tRPCServer::port());
    std::vector<uint8_t> huge = frame;
    // This is the highest byte of the body length, which becomes more than 0x7F000000, about 2
    // GiB. Only the header is sent, so the server has to refuse it from the announced length
    // alone.
    huge[12] = 0x7F; // a body far above the frame limit
    oversized.send(std::span(huge).first(nFrames::kHeaderBytes));

    tRawClient replying(tRPCServer::port());
    std::vector<uint8_t> reply = nFrames::frame(1, nFrames::tCloseReply{0});
    replying.send(reply); // a client sends no replies

    // The good client is served at once while the stalling one is still waited for.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(call(socket, kEcho, {0, 5}).reply[1], 5u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 300ms);

    EXPECT_TRUE(rubbish.closedWithin(2s));
    EXPECT_TRUE(oversized.closedWithin(2s));
    EXPECT_TRUE(replying.closedWithin(2s));
    EXPECT_TRUE(stalling.closedWithin(3s)) << "after the time limit";
    EXPECT_EQ(call(socket, kEcho, {0, 6}).reply[1], 6u);
}

TEST_F(Rpc, framesAboveTheLimitAreRefusedAndLargeOnesBelowItTravel)
{
    const uint32_t socket = open();
    // A request that fills the limit by itself leaves no room for the rest of its frame. The
    // second call puts the same size into the reply's capacity, which is refused as well.
    std::vector<uint8_t> big(kMaxFrameBytes);
    int32_t status = 0;
    uint32_t length = 0;
    client->call(socket, big.data(), kMaxFrameBytes, nullptr, 0, &length, kEcho, 0, nullptr, 0, &status);
    EXPECT_EQ(status, kStatusRPCFrameTooLarge);
    status = 0;
    client->call(socket, nullptr, 0, big.data(), kMaxFrameBytes, &length, kEcho, 0, nullptr, 0, &status);
    EXPECT_EQ(status, kStatusRPCFrameTooLarge);

    const uint32_t size = 4u << 20;
    std::vector<uint8_t> request(size);
    // The pattern differs between neighbouring bytes and repeats after 256, so most shifts or lost
    // pieces within the 4 MiB show up in the comparison.
    for (uint32_t i = 0; i < size; ++i)
        request[i] = static_cast<uint8_t>(i * 7 + 1);
    // kEcho returns the first word as its status, so the pattern's first bytes 1, 8, 15 and 22
    // would come back as a nonzero code.
    std::fill_n(request.begin(), 4, uint8_t{0}); // the echoed code: success
    std::vector<uint8_t> reply(size);
    status = 0;
    client->call(socket, request.data(), size, reply.data(), size, &length, kEcho, 0, nullptr, 0, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(length, size);
    // Compared inside EXPECT_TRUE, so that a mismatch does not try to print two vectors of 4 MiB.
    EXPECT_TRUE(reply == request);
}

TEST_F(Rpc, connectionsBeyondTheCapAreClosedAtOnceAndTheRefusalIsLoggedOnce)
{
    // The fixture's client takes one of the three places, and the two clients made below take the
    // others.
    restart({.address = "", .port = 0, .maxConnections = 3});
    open();
    // Two more clients that are served: the cap is full.
    iRPCClient* served[2] = {};
    for (iRPCClient*& other : served) {
        other = tRPCClientFactory::createRPCClient(host, &code, 0);
        ASSERT_EQ(code, 0);
        EXPECT_NE(other->openSocket(kListenerName, nullptr, 0, &code), 0u);
        ASSERT_EQ(code, 0);
    }
    // The recording starts after the served clients are connected, so the count below covers the
    // four refusals.
    nQBVOS::platformCalls().start();
    for (int refused = 0; refused < 4; ++refused) {
        tRawClient beyond(tRPCServer::port());
        const std::vector<uint8_t> frame = nFrames::frame(1, nFrames::tOpenRequest{kListenerName});
        // Sends a complete, valid opening, so the connection is closed for being one too many and
        // not for what it sent.
        beyond.send(frame);
        EXPECT_TRUE(beyond.closedWithin(2s)) << "refused connection " << refused;
    }
    EXPECT_EQ(listener.made, 3) << "no refused connection got a socket";
    EXPECT_EQ(nQBVOS::platformCalls().count("logEvent"), 1u) << "the refusal is logged once, not per connection";
    EXPECT_EQ(call(open(), kEcho, {0, 4}).reply[1], 4u) << "the connections within the cap are served on";

    // Once a connection ends there is room again.
    tRPCClientFactory::destroyRPCClient(served[0], &code);
    iRPCClient* later = nullptr;
    bool servedLater = false;
    // The place becomes free when the server has noticed the lost connection, so a refused attempt
    // is thrown away and made again with a new client. The flag is needed because eventually
    // evaluates the condition once more after success; without it that last round would destroy
    // the client that was just served.
    EXPECT_TRUE(eventually([&] {
        int32_t status = 0;
        if (!servedLater) {
            tRPCClientFactory::destroyRPCClient(later, &status);
            later = tRPCClientFactory::createRPCClient(host, &status, 0);
            servedLater = later && later->openSocket(kListenerName, nullptr, 0, &status) != 0;
        }
        return servedLater;
    }));
    tRPCClientFactory::destroyRPCClient(later, &code);
    tRPCClientFactory::destroyRPCClient(served[1], &code);
}

TEST_F(Rpc, aConnectionThatSendsNoFrameWithinTheTimeLimitIsClosed)
{
    setTimeLimit(400);
    restart({});
    const uint32_t socket = open();
    tRawClient silent(tRPCServer::port());
    tRawClient unfinished(tRPCServer::port());
    const std::vector<uint8_t> frame = nFrames::frame(1, nFrames::tOpenRequest{kListenerName});
    // Three bytes are less than a header. They show that merely sending something does not count
    // as having sent a frame.
    unfinished.send(std::span(frame).first(3));
    EXPECT_TRUE(silent.closedWithin(3s));
    EXPECT_TRUE(unfinished.closedWithin(3s));
    // A connection that has sent a frame may wait as long as it likes.
    EXPECT_EQ(call(socket, kEcho, {0, 8}).reply[1], 8u);
}

TEST_F(Rpc, callsBeyondTheBoundForCallsInFlightAreAnsweredBusyWhileTheOthersRun)
{
    // Each call holds about 2 MiB (its reply buffer twice): two fit the bound, a third does not.
    constexpr uint32_t kCapacity = 1u << 20;
    // With a bound of 4 MiB and five callers, two calls run and three are answered busy.
    restart({.address = "", .port = 0, .maxConnections = kDefaultMaxConnections, .callBytes = 4u << 20});
    struct tCaller
    {
        iRPCClient* client = nullptr;
        uint32_t socket = 0;
        // Starts at 1, which is neither success nor busy, so count does not take a caller that is
        // still waiting for one that has finished.
        std::atomic<int32_t> code{1};
        std::vector<uint8_t> reply = std::vector<uint8_t>(kCapacity);
        std::thread thread;
    };
    std::array<tCaller, 5> callers;
    for (tCaller& caller : callers) {
        // Each caller has a connection of its own. On a shared one, replies leave in the order of
        // their requests, and the calls held at the gate would keep back the busy answers.
        caller.client = tRPCClientFactory::createRPCClient(host, &code, 0);
        ASSERT_EQ(code, 0);
        caller.socket = caller.client->openSocket(kListenerName, nullptr, 0, &code);
        ASSERT_EQ(code, 0);
    }
    const auto callOn = [](tCaller& caller, uint32_t command) {
        const uint32_t request[] = {0, 77};
        uint32_t length = 0;
        int32_t result = 0;
        caller.client->call(caller.socket, request, sizeof request, caller.reply.data(), kCapacity, &length, command, 0,
                            nullptr, 0, &result);
        return result;
    };
    // The loop variable refers to an element of the array, so what the thread captures stays valid
    // after the round ends.
    for (tCaller& caller : callers)
        caller.thread = std::thread([&] { caller.code = callOn(caller, kWait); });
    const auto count = [&](int32_t code) {
        return std::ranges::count_if(callers, [&](const tCaller& caller) { return caller.code == code; });
    };
    // The three answers arrive while the gate is still closed, so they cannot have waited for the
    // two running calls to finish.
    EXPECT_TRUE(eventually([&] { return count(kStatusRPCServerBusy) == 3; })) << "not queued";
    EXPECT_TRUE(eventually([&] { return listener.waiting == 2; }));

    // A missing socket is found missing before any room is asked for, and a frame beyond the bound is read and
    // answered without breaking its connection.
    std::vector<uint8_t> big(16u << 20);
    int32_t status = 0;
    // The capacity of 15 MiB is far beyond the bound of 4 MiB, so a server that asked for room
    // first would answer busy here.
    client->call(0, nullptr, 0, big.data(), 15u << 20, nullptr, kEcho, 0, nullptr, 0, &status);
    EXPECT_EQ(status, kStatusRPCSocketNotFound);
    const uint32_t socket = open();
    status = 0;
    client->call(socket, big.data(), 8u << 20, nullptr, 0, nullptr, kEcho, 0, nullptr, 0, &status);
    EXPECT_EQ(status, kStatusRPCServerBusy);
    // Uses the same client as the refused frame of 8 MiB. Its small buffers still fit beside the
    // two calls at the gate.
    EXPECT_EQ(call(socket, kEcho, {0, 9}).reply[1], 9u);

    // Has to come before the joins, as two of the threads are blocked until the gate opens.
    listener.openGate();
    for (tCaller& caller : callers)
        caller.thread.join();
    EXPECT_EQ(count(0), 2);
    for (tCaller& caller : callers) {
        // The calls run one after another at the full 1 MiB of reply. Room not given back by the
        // earlier calls would make them come back busy.
        EXPECT_EQ(callOn(caller, kEcho), 0) << "the bound is given back";
        tRPCClientFactory::destroyRPCClient(caller.client, &code);
    }
}

TEST_F(Rpc, unregisteringWaitsForRunningCallsAndEndsTheSockets)
{
    const uint32_t socket = open();
    // A second socket without a call, to show that idle sockets are ended by the unregistering
    // too.
    const uint32_t unused = open();
    (void)unused;
    tAnswer during;
    std::thread caller([&] { during = call(socket, kSleep, {400, 3}); });
    // Without this wait the listener could be unregistered before the call arrived, and nothing
    // would be left to wait for.
    ASSERT_TRUE(eventually([&] { return listener.running == 1; }));

    int32_t status = 0;
    tRPCServer::unregisterSocketListener(kListenerName, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listener.running, 0) << "returned only after the call";
    EXPECT_EQ(listener.destroyed, 2) << "both sockets given back before it returned";
    caller.join();
    // Read after the join, because the other thread writes this answer. The call that was already
    // running gets its full reply despite the unregistering.
    EXPECT_EQ(during.code, 0);
    EXPECT_EQ(during.reply[1], 3u);

    EXPECT_EQ(call(socket, kEcho, {0}).code, kStatusRPCSocketNotFound);
    // The server still runs and the connection is sound, so the refusal comes from the missing
    // listener and not from the transport.
    EXPECT_EQ(client->openSocket(kListenerName, nullptr, 0, &status), 0u);
    EXPECT_EQ(status, kStatusRPCListenerNotFound);
}

TEST_F(Rpc, aClientThatGoesAwayGivesItsSocketsBack)
{
    open();
    open();
    tRPCClientFactory::destroyRPCClient(client, &code);
    EXPECT_EQ(client, nullptr);
    EXPECT_TRUE(eventually([&] { return listener.destroyed == 2; }));
}

TEST_F(Rpc, aCallWithoutMemoryFailsAloneAndLeavesTheConnectionSound)
{
    const uint32_t socket = open();
    const uint32_t request[] = {0, 9};
    uint32_t reply[16] = {};
    uint32_t status[768] = {};
    // The buffers are fixed arrays outside the lambda, unlike the vectors in call(), so the
    // allocations counted and failed below do not include any for the test's own buffers.
    const auto oneCall = [&] {
        int32_t code = 0;
        uint32_t length = 0;
        client->call(socket, request, sizeof request, reply, sizeof reply, &length, kEcho, 0, status, sizeof status,
                     &code);
        return code;
    };
    // The frame and the reply's copy, at least: the platform library's allocations are watched on both targets.
    ASSERT_GT(nTest::countAllocations([&] { oneCall(); }), 0u);
    // The check after a failure goes through the same client and socket, so a connection left out
    // of step by the failed call would show at once.
    nTest::failEachAllocation(oneCall, [&](int32_t) {
        EXPECT_EQ(call(socket, kEcho, {0, 10}).reply[1], 10u) << "the next call is served";
    });
    EXPECT_EQ(reply[1], 9u);
}

/// A version class of the serving host.
class tTestVersion : public nQBLYX100::tDerives<tTestVersion, iNetworkVersion>
{
public:
    // The name that compareVersion and openSocketAskingVersion pass to find this class on the
    // host.
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tTestVersion"};

    // Together with the oldest version below this gives the host a range from 0x01002000 to
    // 0x01004000, against which the negotiation cases are set.
    nQBVOS::tRZVersion getCurrentVersion(nQBVOS::tRZVersion& version) const override
    {
        return version = nQBVOS::tRZVersion(0x01004000);
    }
    nQBVOS::tRZVersion getOldestCompatibleVersion(nQBVOS::tRZVersion& version) const override
    {
        return version = nQBVOS::tRZVersion(0x01002000);
    }
    void getComponentName(std::string& name, int32_t&) const override { name = "test"; }
};

/// Counts its objects, so that a test can see that none was made.
class tNotAVersion : public nQBLYX100::tDerives<tNotAVersion, nQBLYX100::tVirtualObject>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tNotAVersion"};
    tNotAVersion() { ++made; }
    static inline std::atomic<int> made{0};
};

// Objects at namespace scope, so both classes are registered before the tests run. tNotAVersion
// has to be registered too, as it would otherwise give kStatusClassNotFound instead of
// kStatusWrongClass.
const nQBLYX100::tClassRegistration<tTestVersion> versionClass;
const nQBLYX100::tClassRegistration<tNotAVersion> otherClass;

TEST_F(Rpc, versionNegotiationComparesTheHostsRangeWithTheCallers)
{
    // The result is the lower of the two current versions, provided it is not below either side's
    // oldest. Caller 0x01008000 with oldest 0x01003000 meets the host's 0x01004000, which is
    // taken. With oldest 0x01008000 the host's current is too low, and a caller at 0x01001000 lies
    // below the host's oldest 0x01002000. The 7 is the value set before the call and shows that a
    // failure leaves it alone.
    const struct
    {
        std::string_view className;
        uint32_t current;
        uint32_t oldest;
        int32_t code;
        uint32_t negotiated;
    } cases[] = {
        {"nTest::tTestVersion", 0x01004000, 0x01004000, 0, 0x01004000},
        {"nTest::tTestVersion", 0x01008000, 0x01003000, 0, 0x01004000},
        {"nTest::tTestVersion", 0x01003000, 0x01001000, 0, 0x01003000},
        {"nTest::tTestVersion", 0x01009000, 0x01008000, kStatusVersionMismatch, 7},
        {"nTest::tTestVersion", 0x01001000, 0x01000000, kStatusVersionMismatch, 7},
        {"nTest::nowhere", 0x01004000, 0x01004000, kStatusClassNotFound, 7},
        {"nTest::tNotAVersion", 0x01004000, 0x01004000, kStatusWrongClass, 7},
    };
    for (const auto& test : cases) {
        int32_t status = 0;
        uint32_t negotiated = 7;
        tNetworkVersionTester::compareVersion(test.className, host, nQBVOS::tRZVersion(test.current),
                                              nQBVOS::tRZVersion(test.oldest), negotiated, &status);
        EXPECT_EQ(status, test.code) << test.className << " " << std::hex << test.current;
        EXPECT_EQ(negotiated, test.negotiated) << test.className << " " << std::hex << test.current;
    }
    EXPECT_EQ(tNotAVersion::made, 0) << "the class is checked before an object is made";

    int32_t status = 0;
    uint32_t negotiated = 0;
    tRPCServer::stop();
    tNetworkVersionTester::compareVersion("nTest::tTestVersion", host, nQBVOS::tRZVersion(1), nQBVOS::tRZVersion(1),
                                          negotiated, &status);
    EXPECT_EQ(status, kStatusRPCTransportFailure);
}

TEST_F(Rpc, aSocketOpensTogetherWithTheVersionQuestionAndNotWithoutItsAnswer)
{
    nQBVOS::tRZVersion current;
    nQBVOS::tRZVersion oldest;
    const uint32_t socket =
        client->openSocketAskingVersion(kListenerName, "nTest::tTestVersion", current, oldest, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(current.packed(), 0x01004000u);
    EXPECT_EQ(oldest.packed(), 0x01002000u);
    // Two words were echoed, so the handle that came with the version answer works like one from
    // openSocket.
    EXPECT_EQ(call(socket, kEcho, {0, 5}).length, 8u);

    // A class that the host lacks leaves no socket open, and the connection serves on.
    int32_t asking = 0;
    EXPECT_EQ(client->openSocketAskingVersion(kListenerName, "nTest::nowhere", current, oldest, &asking), 0u);
    EXPECT_EQ(asking, kStatusClassNotFound);
    // The count has gone from 1 to 2, so the host did make a socket for this request and then had
    // to give it back, which the next line waits for.
    EXPECT_EQ(listener.made, 2);
    EXPECT_TRUE(eventually([&] { return listener.destroyed == 1; }));
    asking = 0;
    EXPECT_EQ(client->openSocketAskingVersion("nTest::nobody", "nTest::tTestVersion", current, oldest, &asking), 0u);
    EXPECT_EQ(asking, kStatusRPCListenerNotFound);
    EXPECT_EQ(call(socket, kEcho, {0, 5}).code, 0);
}

TEST_F(Rpc, repliesToFramesThatCameTogetherLeaveInOrderAndNoneWaitsForACallBehindIt)
{
    namespace nF = nFrames;
    tRawClient raw(tRPCServer::port());
    raw.send(nF::frame(1, nF::tOpenRequest{kListenerName}));
    // The frames are written and read by hand here because the client offers no way to put several
    // requests into one write.
    auto [tag, body] = raw.readFrame(2s);
    ASSERT_EQ(tag, 1u);
    int32_t status = 0;
    const uint32_t socket = nF::readOpenReply(body, status).handle;
    ASSERT_EQ(status, 0);

    // A version question, a call that waits at the gate and another question, in one write.
    const uint8_t request[4] = {};
    // The tags 2, 3 and 4 identify the replies, so the order in which they leave can be checked.
    std::vector<uint8_t> together = nF::frame(2, nF::tVersionRequest{"nTest::tTestVersion"});
    const auto append = [&](const std::vector<uint8_t>& frame) {
        together.insert(together.end(), frame.begin(), frame.end());
    };
    append(nF::frame(3, nF::tCallRequest{socket, kWait, 0, 0, 4, 0, 0, request, {}}));
    append(nF::frame(4, nF::tVersionRequest{"nTest::tTestVersion"}));
    raw.send(together);
    std::tie(tag, body) = raw.readFrame(2s);
    EXPECT_EQ(tag, 2u) << "the first answer leaves while the call behind it waits";
    EXPECT_EQ(nF::readVersionReply(body, status).current, 0x01004000u);
    ASSERT_TRUE(eventually([&] { return listener.waiting == 1; }));
    // The second question needs nothing from the gate, yet its answer must stay behind the call's
    // reply. A tag of 0 here means that no frame came within the 100 ms.
    EXPECT_EQ(raw.readFrame(100ms).first, 0u) << "nothing passes the call";
    listener.openGate();
    EXPECT_EQ(raw.readFrame(2s).first, 3u);
    EXPECT_EQ(raw.readFrame(2s).first, 4u);

    // Answers held for the frames behind them still leave when a malformed frame ends the connection.
    together = nF::frame(5, nF::tVersionRequest{"nTest::tTestVersion"});
    append(nF::frame(6, nF::tOpenRequest{kListenerName}));
    append(nF::frame(7, nF::tCloseRequest{socket}));
    // The close's body length counts one byte more than a socket handle, and that byte comes: the body is malformed.
    together[together.size() - 5] = 5;
    together.push_back(0);
    raw.send(together);
    EXPECT_EQ(raw.readFrame(2s).first, 5u);
    EXPECT_EQ(raw.readFrame(2s).first, 6u);
    EXPECT_TRUE(raw.closedWithin(2s));
}

TEST_F(Rpc, aClientSeesThatItsHostEndedTheConnectionWithoutACall)
{
    const uint32_t socket = open();
    EXPECT_EQ(client->brokenWith(), 0);
    EXPECT_EQ(call(socket, kEcho, {0}).code, 0);
    EXPECT_EQ(client->brokenWith(), 0) << "a sound connection with nothing to read is not broken";
    tRPCServer::stop();
    // Polled, because the end of the connection reaches the client on its own time. No call is
    // made in between, so brokenWith has to notice it by itself.
    EXPECT_TRUE(eventually([&] { return client->brokenWith() == kStatusRPCTransportFailure; }));
    EXPECT_EQ(call(socket, kEcho, {0}).code, kStatusRPCTransportFailure);
}

TEST(RpcServer, startsOnceAndTellsItsPort)
{
    // Holds only while no server runs in this process, so tests that start one have to stop it
    // again, as the fixture does.
    EXPECT_EQ(tRPCServer::port(), 0) << "loading opens no port";
    int32_t status = 0;
    tRPCServer::start({"", 0}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(tRPCServer::port(), 0);
    tRPCServer::start({"", 0}, &status);
    EXPECT_EQ(status, kStatusRPCServerRunning);
    tRPCServer::stop();
    EXPECT_EQ(tRPCServer::port(), 0);
    // Stopping a server that is already stopped is allowed; the fixture's destructor relies on
    // this after tests that stop it themselves.
    tRPCServer::stop();

    status = 0;
    tRPCServer::start({"no-such-host.invalid", 0}, &status);
    EXPECT_EQ(status, kStatusRPCHostNotFound);
    status = 0;
    tRPCServer::start({.address = "", .port = 0, .maxConnections = 0}, &status);
    EXPECT_EQ(status, kStatusInvalidArgument);
    // Neither of the two failed starts may leave a port open behind it.
    EXPECT_EQ(tRPCServer::port(), 0);
}

} // namespace
} // namespace nQBYBRPCServer100
