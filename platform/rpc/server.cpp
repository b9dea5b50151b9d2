// The server end of the transport. One thread accepts; each connection has a thread of its own that reads a frame,
// serves it and writes the reply, so a connection that stalls or sends rubbish holds up nothing but itself. The
// registry of listeners and sockets is process-wide and lives whether or not the server runs.
//
// What peers may make the server hold is bounded: the connections served at once, the time a new connection has to
// send its first frame, and the bytes that the frames and calls in flight hold across all connections. A peer that
// reaches a bound is refused at once rather than waited for, and the server goes on accepting whatever the system
// refused it meanwhile (memory, threads, descriptors).

#include "platform/object/tClass.h"
#include "platform/rpc/frames.h"
#include "platform/rpc/transport.h"
#include "platform/vos/eventLog.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

namespace nQBYBRPCServer100 {

using namespace nTransport;
namespace nF = nFrames;

namespace {

/// One registered listener. It outlives its registration while sockets or calls of it remain.
struct tListenerEntry
{
    iNetworkSocketListener* listener = nullptr;
    /// Calls, socket creations and destructions running on the listener.
    uint32_t uses = 0;
    bool unregistering = false;
};

struct tSocketRecord
{
    const void* connection = nullptr;
    std::shared_ptr<tListenerEntry> owner;
    iNetworkSocket* socket = nullptr;
};

/// Who may use which listener and socket. Listener code runs outside the lock, counted in the listener's `uses` from
/// the moment that its socket is looked up or taken out, so that unregistering can wait for it.
class tRegistry
{
public:
    void add(iNetworkSocketListener* listener, std::string_view name, int32_t& status);
    void remove(std::string_view name, int32_t& status);

    nF::tOpenReply open(const void* connection, std::string_view name, const std::string& peer);
    /// Runs `serve(socket)` when the connection has the socket; false when it has not.
    template <class tServe>
    bool use(const void* connection, uint32_t handle, tServe&& serve);
    int32_t close(const void* connection, uint32_t handle);
    /// Gives back every socket of a connection that went away.
    void closeAll(const void* connection);

private:
    /// Takes out the first socket that `chosen(handle, record)` picks and gives it back to its listener; false when
    /// there was none.
    template <class tChosen>
    bool destroyOne(tChosen&& chosen);
    void release(tListenerEntry& entry);
    uint32_t freeHandle();

    std::mutex lock_;
    std::condition_variable idle_;
    std::map<std::string, std::shared_ptr<tListenerEntry>, std::less<>> listeners_;
    std::map<uint32_t, tSocketRecord> sockets_;
    uint32_t lastHandle_ = 0;
};

tRegistry& registry()
{
    // Never destroyed, so that no order of shut-down can find it gone.
    static tRegistry& instance = *new tRegistry;
    return instance;
}

void tRegistry::add(iNetworkSocketListener* listener, std::string_view name, int32_t& status)
{
    if (!nQBVOS::isError(status) && (!listener || name.empty()))
        nQBVOS::setError(status, nQBVOS::kStatusInvalidArgument);
    nQBVOS::guarded(status, [&] {
        auto entry = std::make_shared<tListenerEntry>();
        entry->listener = listener;
        const std::lock_guard lock(lock_);
        if (!listeners_.try_emplace(std::string(name), std::move(entry)).second)
            nQBVOS::setError(status, nQBVOS::kStatusRPCListenerExists);
    });
}

void tRegistry::remove(std::string_view name, int32_t& status)
{
    if (nQBVOS::isError(status))
        return;
    std::shared_ptr<tListenerEntry> entry;
    {
        std::unique_lock lock(lock_);
        const auto found = listeners_.find(name);
        if (found == listeners_.end()) {
            nQBVOS::setError(status, nQBVOS::kStatusRPCListenerNotFound);
            return;
        }
        entry = found->second;
        listeners_.erase(found);
        entry->unregistering = true;
        idle_.wait(lock, [&] { return entry->uses == 0; });
    }
    while (destroyOne([&](uint32_t, const tSocketRecord& record) { return record.owner == entry; }))
        ;
    std::unique_lock lock(lock_);
    idle_.wait(lock, [&] { return entry->uses == 0; });
}

uint32_t tRegistry::freeHandle()
{
    // Never 0, and never one in use.
    do
        lastHandle_ = lastHandle_ == UINT32_MAX ? 1 : lastHandle_ + 1;
    while (sockets_.contains(lastHandle_));
    return lastHandle_;
}

nF::tOpenReply tRegistry::open(const void* connection, std::string_view name, const std::string& peer)
{
    std::shared_ptr<tListenerEntry> entry;
    uint32_t handle = 0;
    {
        const std::lock_guard lock(lock_);
        const auto found = listeners_.find(name);
        if (found == listeners_.end())
            return {nQBVOS::kStatusRPCListenerNotFound, 0, nF::kWireVersion};
        entry = found->second;
        ++entry->uses;
        handle = freeHandle();
        // Reserved at once, so that no other socket is given the same handle meanwhile; no connection owns it yet.
        sockets_[handle] = tSocketRecord{nullptr, entry, nullptr};
    }
    int32_t code = 0;
    iNetworkSocket* socket = entry->listener->createSocket(peer.c_str(), handle, code);
    if (!socket && !nQBVOS::isError(code))
        code = nQBVOS::kStatusMemoryFull;
    {
        const std::lock_guard lock(lock_);
        if (!nQBVOS::isError(code) && entry->unregistering)
            code = nQBVOS::kStatusRPCListenerNotFound;
        if (nQBVOS::isError(code))
            sockets_.erase(handle);
        else
            sockets_[handle] = tSocketRecord{connection, entry, socket};
    }
    if (nQBVOS::isError(code) && socket) {
        int32_t ignored = 0;
        entry->listener->destroySocket(socket, ignored);
    }
    const std::lock_guard lock(lock_);
    release(*entry);
    return {code, nQBVOS::isError(code) ? 0 : handle, nF::kWireVersion};
}

void tRegistry::release(tListenerEntry& entry)
{
    if (--entry.uses == 0)
        idle_.notify_all();
}

template <class tServe>
bool tRegistry::use(const void* connection, uint32_t handle, tServe&& serve)
{
    tSocketRecord record;
    {
        const std::lock_guard lock(lock_);
        const auto found = sockets_.find(handle);
        if (found == sockets_.end() || found->second.connection != connection || found->second.owner->unregistering)
            return false;
        record = found->second;
        ++record.owner->uses;
    }
    struct tRelease
    {
        tRegistry& registry;
        tListenerEntry& entry;
        ~tRelease()
        {
            const std::lock_guard lock(registry.lock_);
            registry.release(entry);
        }
    } done{*this, *record.owner};
    serve(*record.socket);
    return true;
}

template <class tChosen>
bool tRegistry::destroyOne(tChosen&& chosen)
{
    tSocketRecord record;
    {
        const std::lock_guard lock(lock_);
        const auto found = std::ranges::find_if(
            sockets_, [&](const auto& socket) { return socket.second.socket && chosen(socket.first, socket.second); });
        if (found == sockets_.end())
            return false;
        record = std::move(found->second);
        sockets_.erase(found);
        ++record.owner->uses;
    }
    int32_t ignored = 0;
    record.owner->listener->destroySocket(record.socket, ignored);
    const std::lock_guard lock(lock_);
    release(*record.owner);
    return true;
}

int32_t tRegistry::close(const void* connection, uint32_t handle)
{
    const bool found = destroyOne([&](uint32_t socket, const tSocketRecord& record) {
        return socket == handle && record.connection == connection;
    });
    return found ? 0 : nQBVOS::kStatusRPCSocketNotFound;
}

void tRegistry::closeAll(const void* connection)
{
    while (destroyOne([&](uint32_t, const tSocketRecord& record) { return record.connection == connection; }))
        ;
}

/// Makes an object of the version class by name and reads its range. The class is checked before any object is made,
/// so that a peer cannot have objects of other classes made here.
nF::tVersionReply answerVersion(std::string_view className)
{
    int32_t code = 0;
    const nQBLYX100::tClass versionClass = nQBLYX100::tClass::forName(className, code);
    if (!nQBVOS::isError(code) && !versionClass.isA(&iNetworkVersion::___classID))
        code = nQBVOS::kStatusWrongClass;
    const nQBLYX100::tOwned<iNetworkVersion> version =
        nQBVOS::isError(code) ? nullptr : nQBLYX100::adoptAs<iNetworkVersion>(versionClass.newInstance(code), code);
    if (nQBVOS::isError(code))
        return {code, 0, 0};
    nQBVOS::tRZVersion current;
    nQBVOS::tRZVersion oldest;
    version->getCurrentVersion(current);
    version->getOldestCompatibleVersion(oldest);
    return {code, current.packed(), oldest.packed()};
}

constexpr size_t kInboxBytes = 64 * 1024;

/// The bytes that the frames and calls in flight of all connections may hold together beyond their own shares.
class tCallBudget
{
public:
    explicit tCallBudget(uint64_t bytes) : free_(bytes) {}

    bool take(uint64_t bytes)
    {
        const std::lock_guard lock(lock_);
        if (bytes > free_)
            return false;
        free_ -= bytes;
        return true;
    }

    void give(uint64_t bytes)
    {
        const std::lock_guard lock(lock_);
        free_ += bytes;
    }

private:
    std::mutex lock_;
    uint64_t free_;
};

/// What one connection's frame and call hold: the first kConnectionCallBytes are the connection's own, the rest is
/// drawn from the shared budget until the frame has been answered.
class tHold
{
public:
    explicit tHold(tCallBudget& budget) : budget_(budget) {}
    tHold(const tHold&) = delete;
    ~tHold() { clear(); }

    /// False, holding nothing more, when the budget has not that much left.
    bool add(uint64_t bytes)
    {
        const uint64_t drawn = shared(held_ + bytes) - shared(held_);
        if (drawn != 0 && !budget_.take(drawn))
            return false;
        held_ += bytes;
        return true;
    }

    void clear()
    {
        budget_.give(shared(held_));
        held_ = 0;
    }

private:
    static uint64_t shared(uint64_t held) { return held > kConnectionCallBytes ? held - kConnectionCallBytes : 0; }

    tCallBudget& budget_;
    uint64_t held_ = 0;
};

class tConnection
{
public:
    /// `ended` is called on the connection's own thread as its last act, once its socket and sockets are given back.
    tConnection(tCallBudget& budget, std::function<void()> ended)
        : socket_(io_), runner_(io_), hold_(budget), ended_(std::move(ended))
    {}
    tConnection(const tConnection&) = delete;
    ~tConnection() { join(); }

    tcp::socket& socket() { return socket_; }
    void start()
    {
        thread_ = std::thread([this] { serve(); });
    }
    void stop() { runner_.stop(); }
    bool finished() const { return finished_; }

    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    enum class tRead
    {
        kEnded,
        kFrame,
        /// A frame beyond the budget, whose body was read and dropped.
        kRefused,
    };

    void serve();
    /// Reads until the inbox holds `needed` bytes; false when the connection ended.
    bool fill(size_t needed, std::optional<tClock::time_point> deadline);
    /// Drops the body of `length` bytes that follows the header at the front of the inbox.
    bool skip(size_t length, tClock::time_point deadline);
    /// The next frame; its body lies in the inbox until the next call.
    tRead readFrame(nF::tHeader& header, nF::tBytes& body);
    std::vector<uint8_t> answer(const nF::tHeader& header, nF::tBytes body);
    std::vector<uint8_t> answerCall(uint32_t tag, nF::tBytes body);

    asio::io_context io_;
    tcp::socket socket_;
    tSerialRunner runner_;
    tHold hold_;
    std::function<void()> ended_;
    std::string peer_;
    std::vector<uint8_t> inbox_;
    size_t received_ = 0;
    size_t consumed_ = 0;
    /// By when a new connection must have sent its first frame whole.
    std::optional<tClock::time_point> firstFrameDeadline_;
    std::thread thread_;
    std::atomic<bool> finished_{false};
};

/// The answer to a frame that would hold more than the budget has left, in the reply of its kind.
std::vector<uint8_t> busyAnswer(const nF::tHeader& header)
{
    constexpr int32_t kBusy = nQBVOS::kStatusRPCServerBusy;
    switch (static_cast<nF::tKind>(header.kind)) {
    case nF::tKind::kOpenSocket:
        return nF::frame(header.tag, nF::tOpenReply{kBusy, 0, nF::kWireVersion});
    case nF::tKind::kCall:
        return nF::frame(header.tag, nF::tCallReply{kBusy, false, 0, {}, {}});
    case nF::tKind::kCloseSocket:
        return nF::frame(header.tag, nF::tCloseReply{kBusy});
    case nF::tKind::kVersion:
        return nF::frame(header.tag, nF::tVersionReply{kBusy, 0, 0});
    }
    return {};
}

void tConnection::serve()
{
    try {
        firstFrameDeadline_ = deadlineFromNow();
        peer_ = peerText(socket_);
        tError ignored;
        socket_.set_option(tcp::no_delay(true), ignored);
        nF::tHeader header;
        nF::tBytes body;
        for (tRead read = readFrame(header, body); read != tRead::kEnded; read = readFrame(header, body)) {
            const std::vector<uint8_t> reply = read == tRead::kFrame ? answer(header, body) : busyAnswer(header);
            if (reply.empty() ||
                runner_.run([&](auto handler) { asio::async_write(socket_, asio::buffer(reply), handler); }, socket_,
                            deadlineFromNow()))
                break;
        }
    } catch (...) {
        // Nothing may leave the thread; the connection ends.
    }
    registry().closeAll(this);
    tError ignored;
    socket_.close(ignored);
    // What the last frame held goes back now, not when the connection is freed.
    hold_.clear();
    inbox_ = {};
    finished_ = true;
    ended_();
}

bool tConnection::fill(size_t needed, std::optional<tClock::time_point> deadline)
{
    while (received_ < needed) {
        // Room for several small frames at once; beyond that the inbox grows with what has arrived, never ahead of
        // it by more than it holds, so that a frame that only announces a large body costs little until its bytes
        // come.
        if (received_ == inbox_.size())
            inbox_.resize(std::max(kInboxBytes, std::min(needed, 2 * inbox_.size())));
        size_t count = 0;
        const tError error = runner_.run(
            [&](auto handler) {
                socket_.async_read_some(asio::buffer(inbox_.data() + received_, inbox_.size() - received_),
                                        [&count, handler](const tError& error, size_t n) {
                                            count = n;
                                            handler(error);
                                        });
            },
            socket_, deadline);
        if (error)
            return false;
        received_ += count;
    }
    return true;
}

bool tConnection::skip(size_t length, tClock::time_point deadline)
{
    consumed_ = nF::kHeaderBytes;
    for (;;) {
        const size_t here = std::min(length, received_ - consumed_);
        consumed_ += here;
        length -= here;
        if (length == 0)
            return true;
        // All that the inbox holds is dropped; the standing inbox takes the rest a piece at a time.
        received_ = 0;
        consumed_ = 0;
        if (!fill(std::min(length, inbox_.size()), deadline))
            return false;
    }
}

tConnection::tRead tConnection::readFrame(nF::tHeader& header, nF::tBytes& body)
{
    // Takes out the frame that was handed on last.
    std::copy(inbox_.begin() + static_cast<ptrdiff_t>(consumed_), inbox_.begin() + static_cast<ptrdiff_t>(received_),
              inbox_.begin());
    received_ -= consumed_;
    consumed_ = 0;
    // A large frame's room is not kept for the small ones after it.
    if (inbox_.size() > 4 * kInboxBytes && received_ <= kInboxBytes) {
        inbox_.resize(kInboxBytes);
        inbox_.shrink_to_fit();
    }
    hold_.clear();
    // A connection may wait between frames as long as it likes, but its first frame must come, and a frame that has
    // begun must end, within the time limit.
    if (!fill(1, firstFrameDeadline_))
        return tRead::kEnded;
    const tClock::time_point deadline = firstFrameDeadline_.value_or(deadlineFromNow());
    if (!fill(nF::kHeaderBytes, deadline))
        return tRead::kEnded;
    int32_t code = 0;
    header = nF::readHeader(inbox_, code);
    // A client sends requests only.
    if (nQBVOS::isError(code) || (header.kind & nF::kReplyFlag) != 0)
        return tRead::kEnded;
    if (!hold_.add(header.bodyLength)) {
        if (!skip(header.bodyLength, deadline))
            return tRead::kEnded;
        firstFrameDeadline_.reset();
        return tRead::kRefused;
    }
    consumed_ = nF::kHeaderBytes + size_t{header.bodyLength};
    if (!fill(consumed_, deadline))
        return tRead::kEnded;
    body = nF::tBytes(inbox_).subspan(nF::kHeaderBytes, header.bodyLength);
    firstFrameDeadline_.reset();
    return tRead::kFrame;
}

std::vector<uint8_t> tConnection::answer(const nF::tHeader& header, nF::tBytes body)
{
    int32_t code = 0;
    switch (static_cast<nF::tKind>(header.kind)) {
    case nF::tKind::kOpenSocket: {
        const nF::tOpenRequest request = nF::readOpenRequest(body, code);
        return nQBVOS::isError(code) ? std::vector<uint8_t>()
                                     : nF::frame(header.tag, registry().open(this, request.listenerName, peer_));
    }
    case nF::tKind::kCall:
        return answerCall(header.tag, body);
    case nF::tKind::kCloseSocket: {
        const nF::tCloseRequest request = nF::readCloseRequest(body, code);
        return nQBVOS::isError(code) ? std::vector<uint8_t>()
                                     : nF::frame(header.tag, nF::tCloseReply{registry().close(this, request.socket)});
    }
    case nF::tKind::kVersion: {
        const nF::tVersionRequest request = nF::readVersionRequest(body, code);
        return nQBVOS::isError(code) ? std::vector<uint8_t>() : nF::frame(header.tag, answerVersion(request.className));
    }
    }
    return {};
}

std::vector<uint8_t> tConnection::answerCall(uint32_t tag, nF::tBytes body)
{
    int32_t code = 0;
    const nF::tCallRequest request = nF::readCallRequest(body, code);
    if (nQBVOS::isError(code))
        return {};
    std::vector<uint8_t> reply;
    std::vector<uint32_t> status;
    nF::tCallReply answer{request.code, true, request.replyLength, {}, {}};
    const bool found = registry().use(this, request.socket, [&](iNetworkSocket& socket) {
        // Room is made only for a socket that exists, and within the budget: the socket's buffers, and as much again
        // for the reply frame.
        const uint64_t buffers = uint64_t{request.replyCapacity} + request.statusBufferSize;
        answer.code = !hold_.add(2 * buffers) ? nQBVOS::kStatusRPCServerBusy
                                              : nQBVOS::catchMemoryFull(
                                                    [&] {
                                                        // The socket sees exactly what the client offered: zeros stand
                                                        // for the status buffer's trailing zeros, and the reply's bytes
                                                        // start as zeros, so that nothing of this process can travel.
                                                        reply.resize(request.replyCapacity);
                                                        status.resize((request.statusBufferSize + 3) / 4);
                                                        return request.code;
                                                    },
                                                    [] { return nQBVOS::kStatusMemoryFull; });
        if (nQBVOS::isError(answer.code)) {
            answer.served = false;
            answer.replyLength = 0;
            return;
        }
        std::ranges::copy(request.status, reinterpret_cast<uint8_t*>(status.data()));
        socket.handleRequest(request.request.empty() ? nullptr : request.request.data(),
                             static_cast<uint32_t>(request.request.size()), reply.empty() ? nullptr : reply.data(),
                             request.replyCapacity, &answer.replyLength, request.command, request.extraWord,
                             status.empty() ? nullptr : status.data(), request.statusBufferSize, &answer.code);
    });
    if (!found)
        return nF::frame(tag, nF::tCallReply{nQBVOS::kStatusRPCSocketNotFound, false, 0, {}, {}});
    if (!answer.served)
        return nF::frame(tag, answer);
    answer.reply = nF::tBytes(reply).first(std::min(answer.replyLength, request.replyCapacity));
    answer.status =
        nF::withoutTrailingZeros(nF::tBytes(reinterpret_cast<const uint8_t*>(status.data()), request.statusBufferSize));
    return nF::frame(tag, answer);
}

/// A running server: its acceptor and the connections it accepted.
class tListening
{
public:
    explicit tListening(const tRPCServerOptions& options)
        : acceptor_(io_), retryTimer_(io_), maxConnections_(options.maxConnections), budget_(options.callBytes)
    {}
    ~tListening();

    void open(const tRPCServerOptions& options, int32_t& status);
    uint16_t port() const { return port_; }

private:
    /// Runs the accepting until the server stops.
    void run();
    void acceptNext();
    void acceptLater();
    void accepted();
    /// Closes the connection that was just accepted, since the server serves as many as it may.
    void refuse();
    /// Frees the connections that have ended.
    void reap();

    asio::io_context io_;
    tcp::acceptor acceptor_;
    asio::steady_timer retryTimer_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    uint16_t port_ = 0;
    const uint32_t maxConnections_;
    tCallBudget budget_;
    // Touched by the accepting thread alone while it runs.
    std::unique_ptr<tConnection> next_;
    std::list<std::unique_ptr<tConnection>> connections_;
    /// Whether the server has said that it is full since it last had room.
    bool saidFull_ = false;
};

void tListening::open(const tRPCServerOptions& options, int32_t& status)
{
    if (options.maxConnections == 0) {
        nQBVOS::setError(status, nQBVOS::kStatusInvalidArgument);
        return;
    }
    tError error;
    tcp::resolver resolver(io_);
    const std::string address = options.address.empty() ? "127.0.0.1" : options.address;
    const auto endpoints =
        resolver.resolve(address, std::to_string(options.port), tcp::resolver::numeric_service, error);
    if (error || endpoints.empty()) {
        nQBVOS::setError(status, nQBVOS::kStatusRPCHostNotFound);
        return;
    }
    const tcp::endpoint endpoint = *endpoints.begin();
    acceptor_.open(endpoint.protocol(), error);
    if (!error)
        prepareListening(acceptor_, error);
    if (!error)
        acceptor_.bind(endpoint, error);
    if (!error)
        acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (!error)
        port_ = acceptor_.local_endpoint(error).port();
    if (error) {
        nQBVOS::setError(status, nQBVOS::kStatusRPCTransportFailure);
        return;
    }
    acceptNext();
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        nQBVOS::setError(status, nQBVOS::kStatusMemoryFull);
    }
}

void tListening::run()
{
    while (!stopping_) {
        try {
            io_.run();
        } catch (...) {
            // A handler found no memory or descriptors, and the context stopped with it.
        }
        if (stopping_)
            return;
        // The accepting must not end before the server does: it starts again a little later.
        io_.restart();
        try {
            asio::post(io_, [this] { acceptLater(); });
        } catch (...) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

void tListening::acceptNext()
{
    reap();
    try {
        // Kept from a refused connection, so that refusing costs nothing anew.
        if (!next_)
            next_ = std::make_unique<tConnection>(budget_, [this] {
                // The accepting thread frees it at once, rather than at the next accept.
                try {
                    asio::post(io_, [this] { reap(); });
                } catch (...) {
                }
            });
        acceptor_.async_accept(next_->socket(), [this](const tError& error) {
            if (error == asio::error::operation_aborted || !acceptor_.is_open())
                return;
            if (error)
                acceptLater();
            else
                accepted();
        });
    } catch (const std::exception&) {
        // Out of memory, or out of descriptors for the connection's own I/O (std::system_error).
        acceptLater();
    }
}

void tListening::accepted()
{
    reap();
    if (connections_.size() >= maxConnections_) {
        refuse();
        acceptNext();
        return;
    }
    saidFull_ = false;
    std::unique_ptr<tConnection> connection = std::move(next_);
    try {
        connection->start();
        connections_.push_back(std::move(connection));
    } catch (...) {
        // Without a thread or memory for it the connection cannot be served: it is closed again.
        if (connection)
            connection->stop();
    }
    acceptNext();
}

void tListening::refuse()
{
    tError ignored;
    next_->socket().close(ignored);
    if (saidFull_)
        return;
    saidFull_ = true;
    nQBVOS::_vosLogEvent("rpcServer", "", 1, "",
                         "The RPC server serves as many connections as it may (%u) and closes new ones until one "
                         "ends.\n",
                         maxConnections_);
}

void tListening::acceptLater()
{
    // Out of memory or of descriptors, say: trying again at once would only spin.
    retryTimer_.expires_after(std::chrono::milliseconds(100));
    retryTimer_.async_wait([this](const tError& error) {
        if (!error)
            acceptNext();
    });
}

void tListening::reap()
{
    connections_.remove_if([](const std::unique_ptr<tConnection>& connection) { return connection->finished(); });
}

tListening::~tListening()
{
    stopping_ = true;
    io_.stop();
    if (thread_.joinable())
        thread_.join();
    for (const auto& connection : connections_)
        connection->stop();
    connections_.clear(); // joins each
}

struct tServerState
{
    std::mutex lock;
    std::unique_ptr<tListening> running;
};

tServerState& serverState()
{
    static tServerState& state = *new tServerState;
    return state;
}

} // namespace

void tRPCServer::registerSocketListener(iNetworkSocketListener* listener, std::string_view name, int32_t* status)
{
    registry().add(listener, name, *status);
}

void tRPCServer::unregisterSocketListener(std::string_view name, int32_t* status)
{
    registry().remove(name, *status);
}

void tRPCServer::start(const tRPCServerOptions& options, int32_t* status)
{
    tServerState& state = serverState();
    const std::lock_guard lock(state.lock);
    if (!nQBVOS::isError(*status) && state.running)
        nQBVOS::setError(*status, nQBVOS::kStatusRPCServerRunning);
    nQBVOS::guarded(*status, [&] {
        auto listening = std::make_unique<tListening>(options);
        listening->open(options, *status);
        if (!nQBVOS::isError(*status))
            state.running = std::move(listening);
    });
}

void tRPCServer::stop()
{
    tServerState& state = serverState();
    std::unique_ptr<tListening> stopped;
    {
        const std::lock_guard lock(state.lock);
        stopped = std::move(state.running);
    }
    stopped.reset();
}

uint16_t tRPCServer::port()
{
    tServerState& state = serverState();
    const std::lock_guard lock(state.lock);
    return state.running ? state.running->port() : 0;
}

} // namespace nQBYBRPCServer100
