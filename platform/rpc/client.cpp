// The client end of the transport. One TCP connection per client. A caller writes its frame itself when the socket
// takes it whole, which it nearly always does; otherwise the connection's own thread, started on that first need,
// writes the rest, and every frame after it, in order. The waiting callers read the replies themselves, one at a
// time: the reader hands each reply to the call with its tag and passes the reading on when its own has come, so that
// a lone call costs no more thread switches than a plain round trip. A caller waits for its own reply alone, within
// the time limit; a reply that comes after its caller gave up finds no tag and is dropped. Connecting, reading and
// writing wait on the socket itself, so a connection costs no I/O context, and no thread while its frames leave at
// once.

#include "platform/rpc/frames.h"
#include "platform/rpc/transport.h"
#include "platform/status/tStatus2.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <system_error>
#include <thread>

namespace nQBYBRPCServer100 {

using namespace nTransport;
namespace nF = nFrames;

namespace {

/// The I/O context that every client's socket belongs to. Nothing runs it, since a client waits on its socket by
/// itself. Never destroyed, so that no order of shut-down can find it gone.
asio::io_context& clientSockets()
{
    static asio::io_context& context = *new asio::io_context;
    return context;
}

class tClient final : public iRPCClient
{
public:
    tClient() : socket_(clientSockets()) {}
    ~tClient() override;

    void connect(std::string_view host, int32_t& status);

    uint32_t openSocket(std::string_view listenerName, uint32_t* connectionWord, uint32_t reserved,
                        int32_t* status) override;
    void call(uint32_t socket, const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
              uint32_t* replyLength, uint32_t command, uint32_t extraWord, void* statusBuffer,
              uint32_t statusBufferSize, int32_t* status) override;
    void closeSocket(uint32_t socket, int32_t* status) override;
    void askVersion(std::string_view versionClassName, nQBVOS::tRZVersion& current,
                    nQBVOS::tRZVersion& oldestCompatible, int32_t* status) override;
    uint32_t openSocketAskingVersion(std::string_view listenerName, std::string_view versionClassName,
                                     nQBVOS::tRZVersion& current, nQBVOS::tRZVersion& oldestCompatible,
                                     int32_t* status) override;
    int32_t brokenWith() override;

private:
    class tInFlight;

    struct tPending
    {
        uint32_t kind = 0;
        std::vector<uint8_t> body;
        int32_t failure = 0;
        bool done = false;
        std::condition_variable ready;
    };

    /// Sends the frame `build(tag)` and gives the body of its reply, or sets the status.
    template <class tBuild>
    std::vector<uint8_t> exchange(nF::tKind kind, tBuild&& build, int32_t& status);

    uint32_t nextTag();
    void send(std::vector<uint8_t> frame);
    /// The connection's thread: writes the frames that callers left to it, in order, until the client goes or the
    /// connection breaks.
    void writeQueued();
    /// Writes the frame whole within the time limit; the code that the connection breaks with when it cannot.
    int32_t writeWhole(const std::vector<uint8_t>& frame);
    /// Waits for the reply of `pending` until the deadline, reading whenever no other caller reads.
    void await(tPending& pending, tClock::time_point deadline, std::unique_lock<std::mutex>& lock);
    /// Reads and hands on replies until `pending`'s has come or the deadline has passed.
    void read(tPending& pending, tClock::time_point deadline);
    /// Hands on every whole frame at the front of the inbox; false when the connection failed.
    bool dispatchReceived();
    /// Hands a reply to the call with its tag; false when it is a reply of another kind.
    bool dispatch(const nF::tHeader& header, nF::tBytes body);
    /// Marks the connection broken, ends it for the host and wakes every waiting call.
    void fail(int32_t code);
    /// The same under `lock_`.
    void failLocked(int32_t code);

    /// Closed when the client goes, once nothing else uses it.
    tcp::socket socket_;

    /// Guards the socket's writing, the frames left to the connection's thread and the thread itself.
    std::mutex writeLock_;
    std::condition_variable writesLeft_;
    std::deque<std::vector<uint8_t>> writes_;
    bool handedOver_ = false;
    std::thread thread_;
    /// Set once the client is being destroyed: no thread is started after that, and the thread stops writing.
    std::atomic<bool> stopping_{false};

    // Touched by the caller that reads alone.
    std::vector<uint8_t> inbox_;
    size_t received_ = 0;

    std::mutex lock_;
    std::map<uint32_t, tPending*> pending_;
    /// Whether a caller reads.
    bool reading_ = false;
    uint32_t lastTag_ = 0;
    /// The code of every operation once the connection broke.
    int32_t broken_ = 0;
};

void tClient::connect(std::string_view host, int32_t& status)
{
    const tHostName name = parseHost(host, status);
    if (nQBVOS::isError(status))
        return;
    tError error;
    tcp::resolver resolver(clientSockets());
    const auto endpoints =
        resolver.resolve(name.name, std::to_string(name.port), tcp::resolver::numeric_service, error);
    if (error || endpoints.empty()) {
        nQBVOS::setError(status, nQBVOS::kStatusRPCHostNotFound);
        return;
    }
    // Each address in turn, all within one time limit.
    const tClock::time_point deadline = deadlineFromNow();
    for (const auto& endpoint : endpoints) {
        error = connectBy(socket_, endpoint.endpoint(), deadline);
        if (!error || error == asio::error::timed_out)
            break;
    }
    if (error == asio::error::timed_out)
        nQBVOS::setError(status, nQBVOS::kStatusTimeout);
    else if (error)
        nQBVOS::setError(status, nQBVOS::kStatusRPCTransportFailure);
    if (!nQBVOS::isError(status))
        socket_.set_option(tcp::no_delay(true), error);
}

tClient::~tClient()
{
    {
        const std::lock_guard lock(writeLock_);
        stopping_ = true;
    }
    writesLeft_.notify_all();
    // Joined without the lock, which the thread takes on its way out.
    if (thread_.joinable())
        thread_.join();
}

uint32_t tClient::nextTag()
{
    lastTag_ = lastTag_ == UINT32_MAX ? 1 : lastTag_ + 1;
    return lastTag_;
}

/// One request on its way: it is known by its tag before its frame leaves, so that its reply finds it however soon it
/// comes, and forgotten when it goes, so that a reply after that is dropped.
class tClient::tInFlight
{
public:
    tInFlight(tClient& client, nF::tKind kind) : client_(client)
    {
        pending_.kind = static_cast<uint32_t>(kind) | nF::kReplyFlag;
    }
    tInFlight(const tInFlight&) = delete;
    ~tInFlight()
    {
        const std::lock_guard lock(client_.lock_);
        if (tag_ != 0)
            client_.pending_.erase(tag_);
    }

    /// The frame `build(tag)`, whose reply is awaited from now on; nothing when the status holds an error or the
    /// connection has broken.
    template <class tBuild>
    std::vector<uint8_t> enter(tBuild&& build, int32_t& status)
    {
        if (nQBVOS::isError(status))
            return {};
        {
            const std::lock_guard lock(client_.lock_);
            if (client_.broken_ != 0) {
                nQBVOS::setError(status, client_.broken_);
                return {};
            }
            tag_ = client_.nextTag();
            client_.pending_.emplace(tag_, &pending_);
        }
        return build(tag_);
    }

    /// Sends the frame `build(tag)`; nothing when the status holds an error or the connection has broken.
    template <class tBuild>
    void send(tBuild&& build, int32_t& status)
    {
        std::vector<uint8_t> frame = enter(build, status);
        if (!frame.empty())
            client_.send(std::move(frame));
    }

    /// The body of the reply, once it has come within the time limit; otherwise the status says why not.
    std::vector<uint8_t> take(int32_t& status)
    {
        if (nQBVOS::isError(status))
            return {};
        std::unique_lock lock(client_.lock_);
        client_.await(pending_, deadlineFromNow(), lock);
        nQBVOS::setError(status, pending_.done ? pending_.failure : nQBVOS::kStatusTimeout);
        return nQBVOS::isError(status) ? std::vector<uint8_t>() : std::move(pending_.body);
    }

private:
    tClient& client_;
    tPending pending_;
    uint32_t tag_ = 0;
};

template <class tBuild>
std::vector<uint8_t> tClient::exchange(nF::tKind kind, tBuild&& build, int32_t& status)
{
    tInFlight request(*this, kind);
    request.send(build, status);
    return request.take(status);
}

void tClient::await(tPending& pending, tClock::time_point deadline, std::unique_lock<std::mutex>& lock)
{
    while (!pending.done && tClock::now() < deadline) {
        if (reading_) {
            pending.ready.wait_until(lock, deadline, [&] { return pending.done || !reading_; });
            continue;
        }
        reading_ = true;
        lock.unlock();
        read(pending, deadline);
        lock.lock();
        reading_ = false;
        // Whoever still waits may read next. Each is woken, so that none is missed that is about to give up.
        for (const auto& [tag, waiting] : pending_)
            waiting->ready.notify_one();
    }
}

void tClient::read(tPending& pending, tClock::time_point deadline)
{
    constexpr size_t kInboxBytes = 64 * 1024;
    int32_t code = 0;
    nQBVOS::guarded(code, [&] {
        if (inbox_.size() < kInboxBytes)
            inbox_.resize(kInboxBytes);
    });
    if (nQBVOS::isError(code)) {
        // Nothing was read, so the connection is sound: only this call fails.
        const std::lock_guard lock(lock_);
        pending.failure = code;
        pending.done = true;
        return;
    }
    for (;;) {
        {
            const std::lock_guard lock(lock_);
            if (pending.done || broken_ != 0)
                return;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - tClock::now());
        if (left.count() <= 0 || !waitReadable(socket_, static_cast<uint32_t>(left.count())))
            return;
        tError error;
        const size_t count =
            socket_.read_some(asio::buffer(inbox_.data() + received_, inbox_.size() - received_), error);
        if (error == asio::error::would_block)
            continue;
        if (error) {
            fail(nQBVOS::kStatusRPCTransportFailure);
            return;
        }
        received_ += count;
        if (!dispatchReceived())
            return;
    }
}

void tClient::send(std::vector<uint8_t> frame)
{
    std::unique_lock lock(writeLock_);
    // Queued before its first byte leaves, so that no failure can leave part of a frame on the wire.
    writes_.push_back(std::move(frame));
    if (handedOver_) {
        writesLeft_.notify_one();
        return;
    }
    std::vector<uint8_t>& mine = writes_.back();
    tError error;
    const size_t written = socket_.write_some(asio::buffer(mine), error);
    if (written == mine.size()) {
        writes_.pop_back();
        return;
    }
    if (error && error != asio::error::would_block) {
        writes_.pop_back();
        lock.unlock();
        fail(nQBVOS::kStatusRPCTransportFailure);
        return;
    }
    mine.erase(mine.begin(), mine.begin() + static_cast<ptrdiff_t>(written));
    handedOver_ = true;
    try {
        // A client whose frames all leave at once and whose connection stays sound needs no thread.
        if (!thread_.joinable())
            thread_ = std::thread([this] { writeQueued(); });
        writesLeft_.notify_one();
    } catch (const std::system_error&) {
        // Nobody would write the rest: the connection is given up.
        lock.unlock();
        fail(nQBVOS::kStatusMemoryFull);
    } catch (...) {
        // Nobody would write the rest: the connection is given up.
        lock.unlock();
        fail(nQBVOS::kStatusMemoryFull);
        throw;
    }
}

void tClient::writeQueued()
{
    std::unique_lock lock(writeLock_);
    for (;;) {
        writesLeft_.wait(lock, [&] { return stopping_ || !writes_.empty(); });
        if (stopping_)
            return;
        // A deque's elements stay where they are while callers add others.
        const std::vector<uint8_t>& front = writes_.front();
        lock.unlock();
        const int32_t failure = writeWhole(front);
        if (failure != 0) {
            // The frames behind it stay queued and unsent: every call fails from now on.
            fail(failure);
            return;
        }
        lock.lock();
        writes_.pop_front();
        handedOver_ = !writes_.empty();
    }
}

int32_t tClient::writeWhole(const std::vector<uint8_t>& frame)
{
    // A host that stops taking our bytes is as dead as one that stops answering. The socket is waited for a little at
    // a time, so that a client that goes never waits long for its thread.
    constexpr uint32_t kSliceMilliseconds = 100;
    const tClock::time_point deadline = deadlineFromNow();
    size_t written = 0;
    while (written < frame.size()) {
        tError error;
        written += socket_.write_some(asio::buffer(frame.data() + written, frame.size() - written), error);
        if (error && error != asio::error::would_block)
            return nQBVOS::kStatusRPCTransportFailure;
        if (!error)
            continue;
        for (;;) {
            if (stopping_)
                return nQBVOS::kStatusRPCTransportFailure;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - tClock::now()).count();
            if (left <= 0)
                return nQBVOS::kStatusTimeout;
            if (waitWritable(socket_, std::min(static_cast<uint32_t>(left), kSliceMilliseconds)))
                break;
        }
    }
    return 0;
}

bool tClient::dispatchReceived()
{
    size_t used = 0;
    int32_t code = 0;
    while (received_ - used >= nF::kHeaderBytes) {
        const nF::tBytes rest = nF::tBytes(inbox_).subspan(used, received_ - used);
        const nF::tHeader header = nF::readHeader(rest, code);
        if (!nQBVOS::isError(code) && (header.kind & nF::kReplyFlag) == 0)
            code = nQBVOS::kStatusRPCTransportFailure;
        const size_t frameBytes = nF::kHeaderBytes + size_t{header.bodyLength};
        if (nQBVOS::isError(code) || rest.size() < frameBytes) {
            // The frame is not all here yet: make room for it.
            nQBVOS::guarded(code, [&] { inbox_.resize(std::max(inbox_.size(), used + frameBytes)); });
            break;
        }
        if (!dispatch(header, rest.subspan(nF::kHeaderBytes, header.bodyLength))) {
            code = nQBVOS::kStatusRPCTransportFailure;
            break;
        }
        used += frameBytes;
    }
    if (nQBVOS::isError(code)) {
        fail(code);
        return false;
    }
    std::copy(inbox_.begin() + static_cast<ptrdiff_t>(used), inbox_.begin() + static_cast<ptrdiff_t>(received_),
              inbox_.begin());
    received_ -= used;
    return true;
}

bool tClient::dispatch(const nF::tHeader& header, nF::tBytes body)
{
    const std::lock_guard lock(lock_);
    const auto found = pending_.find(header.tag);
    if (found == pending_.end())
        return true; // its caller has given up
    tPending& pending = *found->second;
    if (pending.kind != header.kind)
        return false;
    // Without room for its copy only this call fails.
    pending.failure = nQBVOS::catchMemoryFull([&] { return pending.body.assign(body.begin(), body.end()), 0; },
                                              [] { return nQBVOS::kStatusMemoryFull; });
    pending.done = true;
    pending.ready.notify_one();
    pending_.erase(found);
    return true;
}

void tClient::fail(int32_t code)
{
    const std::lock_guard lock(lock_);
    failLocked(code);
}

void tClient::failLocked(int32_t code)
{
    if (broken_ == 0) {
        broken_ = code;
        // The host sees the end at once. The descriptor itself stays until the client goes, since other threads may
        // still wait on it.
        tError ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
    }
    for (auto& [tag, pending] : pending_) {
        pending->failure = broken_;
        pending->done = true;
        pending->ready.notify_one();
    }
    pending_.clear();
}

uint32_t tClient::openSocket(std::string_view listenerName, uint32_t* connectionWord, uint32_t, int32_t* status)
{
    int32_t code = *status;
    const nF::tOpenReply reply = nQBVOS::guarded(code, [&] {
        const auto body = exchange(
            nF::tKind::kOpenSocket, [&](uint32_t tag) { return nF::frame(tag, nF::tOpenRequest{listenerName}); }, code);
        return nF::readOpenReply(body, code);
    });
    nQBVOS::setError(code, reply.code);
    if (!nQBVOS::isError(code) && reply.handle == 0)
        nQBVOS::setError(code, nQBVOS::kStatusRPCTransportFailure);
    if (connectionWord && !nQBVOS::isError(code))
        *connectionWord = reply.connectionWord;
    *status = code;
    return nQBVOS::isError(code) ? 0 : reply.handle;
}

void tClient::call(uint32_t socket, const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                   uint32_t* replyLength, uint32_t command, uint32_t extraWord, void* statusBuffer,
                   uint32_t statusBufferSize, int32_t* status)
{
    if (nQBVOS::isError(*status))
        return;
    if ((!request && requestLength) || (!reply && replyCapacity) || (!statusBuffer && statusBufferSize)) {
        *status = nQBVOS::kStatusInvalidArgument;
        return;
    }
    const nF::tBytes statusBytes(static_cast<const uint8_t*>(statusBuffer), statusBufferSize);
    nF::tCallRequest sent{socket,
                          command,
                          extraWord,
                          *status,
                          replyCapacity,
                          replyLength ? *replyLength : 0,
                          statusBufferSize,
                          nF::tBytes(static_cast<const uint8_t*>(request), requestLength),
                          nF::withoutTrailingZeros(statusBytes)};
    const uint64_t largest = std::max(uint64_t{requestLength}, uint64_t{replyCapacity}) + statusBufferSize;
    if (largest + nF::kCallOverheadBytes > kMaxFrameBytes) {
        *status = nQBVOS::kStatusRPCFrameTooLarge;
        return;
    }
    int32_t code = 0;
    const std::vector<uint8_t> body = nQBVOS::guarded(code, [&] {
        return exchange(
            nF::tKind::kCall, [&](uint32_t tag) { return nF::frame(tag, sent); }, code);
    });
    const nF::tCallReply answer = nF::readCallReply(body, replyCapacity, statusBufferSize, code);
    if (nQBVOS::isError(code)) {
        *status = code;
        return;
    }
    if (answer.served) {
        if (!answer.reply.empty())
            std::memcpy(reply, answer.reply.data(), answer.reply.size());
        if (replyLength)
            *replyLength = answer.replyLength;
        // The status buffer travels without its trailing zeros.
        if (statusBufferSize > 0) {
            auto* statusOut = static_cast<uint8_t*>(statusBuffer);
            std::ranges::copy(answer.status, statusOut);
            std::fill(statusOut + answer.status.size(), statusOut + statusBufferSize, uint8_t{0});
        }
    }
    *status = answer.code;
}

void tClient::closeSocket(uint32_t socket, int32_t* status)
{
    int32_t code = *status;
    const nF::tCloseReply reply = nQBVOS::guarded(code, [&] {
        const auto body = exchange(
            nF::tKind::kCloseSocket, [&](uint32_t tag) { return nF::frame(tag, nF::tCloseRequest{socket}); }, code);
        return nF::readCloseReply(body, code);
    });
    nQBVOS::setError(code, reply.code);
    *status = code;
}

void tClient::askVersion(std::string_view versionClassName, nQBVOS::tRZVersion& current,
                         nQBVOS::tRZVersion& oldestCompatible, int32_t* status)
{
    if (nQBVOS::isError(*status))
        return;
    int32_t code = *status;
    const nF::tVersionReply reply = nQBVOS::guarded(code, [&] {
        const auto body = exchange(
            nF::tKind::kVersion, [&](uint32_t tag) { return nF::frame(tag, nF::tVersionRequest{versionClassName}); },
            code);
        return nF::readVersionReply(body, code);
    });
    nQBVOS::setError(code, reply.code);
    if (!nQBVOS::isError(code)) {
        current = nQBVOS::tRZVersion(reply.current);
        oldestCompatible = nQBVOS::tRZVersion(reply.oldestCompatible);
    }
    *status = code;
}

uint32_t tClient::openSocketAskingVersion(std::string_view listenerName, std::string_view versionClassName,
                                          nQBVOS::tRZVersion& current, nQBVOS::tRZVersion& oldestCompatible,
                                          int32_t* status)
{
    int32_t code = *status;
    int32_t asking = *status;
    nF::tOpenReply opened;
    nF::tVersionReply range;
    nQBVOS::guarded(code, [&] {
        // Both frames leave together before either reply is awaited: the two cost one round trip and one write.
        tInFlight version(*this, nF::tKind::kVersion);
        tInFlight open(*this, nF::tKind::kOpenSocket);
        std::vector<uint8_t> frames =
            version.enter([&](uint32_t tag) { return nF::frame(tag, nF::tVersionRequest{versionClassName}); }, asking);
        const std::vector<uint8_t> openFrame =
            open.enter([&](uint32_t tag) { return nF::frame(tag, nF::tOpenRequest{listenerName}); }, code);
        frames.insert(frames.end(), openFrame.begin(), openFrame.end());
        if (!frames.empty())
            send(std::move(frames));
        const std::vector<uint8_t> openBody = open.take(code);
        opened = nF::readOpenReply(openBody, code);
        const std::vector<uint8_t> versionBody = version.take(asking);
        range = nF::readVersionReply(versionBody, asking);
    });
    nQBVOS::setError(code, opened.code);
    if (!nQBVOS::isError(code) && opened.handle == 0)
        nQBVOS::setError(code, nQBVOS::kStatusRPCTransportFailure);
    nQBVOS::setError(asking, range.code);
    if (!nQBVOS::isError(code) && nQBVOS::isError(asking)) {
        // The socket is of no use without the range: it goes again.
        int32_t closing = 0;
        closeSocket(opened.handle, &closing);
    }
    nQBVOS::setError(code, asking);
    *status = code;
    if (nQBVOS::isError(code))
        return 0;
    current = nQBVOS::tRZVersion(range.current);
    oldestCompatible = nQBVOS::tRZVersion(range.oldestCompatible);
    return opened.handle;
}

int32_t tClient::brokenWith()
{
    const std::lock_guard lock(lock_);
    // A caller that reads sees the end itself; otherwise nobody reads while the lock is held, and a peek takes nothing
    // from the socket, not even a late reply.
    if (broken_ != 0 || reading_)
        return broken_;
    uint8_t byte = 0;
    tError error;
    const size_t count = socket_.receive(asio::buffer(&byte, 1), tcp::socket::message_peek, error);
    if (error == asio::error::would_block || error == asio::error::try_again || error == asio::error::interrupted)
        return 0;
    if (error || count == 0)
        failLocked(nQBVOS::kStatusRPCTransportFailure);
    return broken_;
}

std::unique_ptr<tClient> connectedClient(std::string_view host, int32_t& status)
{
    auto client = nQBVOS::guarded(status, [] { return std::make_unique<tClient>(); });
    nQBVOS::guarded(status, [&] { client->connect(host, status); });
    if (nQBVOS::isError(status))
        client.reset();
    return client;
}

} // namespace

iRPCClient* tRPCClientFactory::createRPCClient(std::string_view host, int32_t* status, uint32_t)
{
    return connectedClient(host, *status).release();
}

void tRPCClientFactory::destroyRPCClient(iRPCClient*& client, int32_t*)
{
    delete client;
    client = nullptr;
}

void tNetworkVersionTester::compareVersion(std::string_view versionClassName, std::string_view host,
                                           const nQBVOS::tRZVersion& current,
                                           const nQBVOS::tRZVersion& oldestCompatible, uint32_t& negotiated,
                                           int32_t* status)
{
    const std::unique_ptr<tClient> client = connectedClient(host, *status);
    if (!nQBVOS::isError(*status))
        compareVersion(*client, versionClassName, current, oldestCompatible, negotiated, status);
}

void tNetworkVersionTester::compareVersion(iRPCClient& client, std::string_view versionClassName,
                                           const nQBVOS::tRZVersion& current,
                                           const nQBVOS::tRZVersion& oldestCompatible, uint32_t& negotiated,
                                           int32_t* status)
{
    nQBVOS::tRZVersion hostCurrent;
    nQBVOS::tRZVersion hostOldest;
    client.askVersion(versionClassName, hostCurrent, hostOldest, status);
    compareRange(current, oldestCompatible, hostCurrent, hostOldest, negotiated, status);
}

void tNetworkVersionTester::compareRange(const nQBVOS::tRZVersion& current, const nQBVOS::tRZVersion& oldestCompatible,
                                         const nQBVOS::tRZVersion& hostCurrent,
                                         const nQBVOS::tRZVersion& hostOldestCompatible, uint32_t& negotiated,
                                         int32_t* status)
{
    int32_t& code = *status;
    if (nQBVOS::isError(code))
        return;
    nQBVOS::setError(code, nQBVOS::tRZVersion::check(current, oldestCompatible, hostCurrent, hostOldestCompatible));
    if (!nQBVOS::isError(code))
        negotiated = std::min(current, hostCurrent).packed();
}

} // namespace nQBYBRPCServer100
