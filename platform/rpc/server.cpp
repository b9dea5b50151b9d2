// The server end of the transport. One thread accepts; each connection has a thread of its own that reads a frame,
// serves it and writes the reply, so a connection that stalls or sends rubbish holds up nothing but itself. The
// registry of listeners and sockets is process-wide and lives whether or not the server runs.

#include "platform/object/tClass.h"
#include "platform/rpc/frames.h"
#include "platform/rpc/transport.h"

#include <atomic>
#include <condition_variable>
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

class tConnection
{
public:
    tConnection() : socket_(io_), runner_(io_) {}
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
    void serve();
    /// Reads until the inbox holds `needed` bytes; false when the connection ended.
    bool fill(size_t needed, std::optional<tClock::time_point> deadline);
    /// The next frame; its body lies in the inbox until the next call.
    bool readFrame(nF::tHeader& header, nF::tBytes& body);
    std::vector<uint8_t> answer(const nF::tHeader& header, nF::tBytes body);
    std::vector<uint8_t> answerCall(uint32_t tag, nF::tBytes body);

    asio::io_context io_;
    tcp::socket socket_;
    tSerialRunner runner_;
    std::string peer_;
    std::vector<uint8_t> inbox_;
    size_t received_ = 0;
    size_t consumed_ = 0;
    std::thread thread_;
    std::atomic<bool> finished_{false};
};

void tConnection::serve()
{
    try {
        peer_ = peerText(socket_);
        tError ignored;
        socket_.set_option(tcp::no_delay(true), ignored);
        nF::tHeader header;
        nF::tBytes body;
        while (readFrame(header, body)) {
            const std::vector<uint8_t> reply = answer(header, body);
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
    finished_ = true;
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

bool tConnection::readFrame(nF::tHeader& header, nF::tBytes& body)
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
    // A connection may wait for its next frame as long as it likes, but a frame that has begun must end in time.
    if (!fill(1, std::nullopt))
        return false;
    const tClock::time_point deadline = deadlineFromNow();
    if (!fill(nF::kHeaderBytes, deadline))
        return false;
    int32_t code = 0;
    header = nF::readHeader(inbox_, code);
    // A client sends requests only.
    if (nQBVOS::isError(code) || (header.kind & nF::kReplyFlag) != 0)
        return false;
    consumed_ = nF::kHeaderBytes + size_t{header.bodyLength};
    if (!fill(consumed_, deadline))
        return false;
    body = nF::tBytes(inbox_).subspan(nF::kHeaderBytes, header.bodyLength);
    return true;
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
    // The socket sees exactly what the client offered: zeros stand for the status buffer's trailing zeros, and the
    // reply's bytes start as zeros, so that nothing of this process can travel.
    std::vector<uint8_t> reply(request.replyCapacity);
    std::vector<uint32_t> status((request.statusBufferSize + 3) / 4);
    std::ranges::copy(request.status, reinterpret_cast<uint8_t*>(status.data()));
    nF::tCallReply answer{request.code, true, request.replyLength, {}, {}};
    const bool served = registry().use(this, request.socket, [&](iNetworkSocket& socket) {
        socket.handleRequest(request.request.empty() ? nullptr : request.request.data(),
                             static_cast<uint32_t>(request.request.size()), reply.empty() ? nullptr : reply.data(),
                             request.replyCapacity, &answer.replyLength, request.command, request.extraWord,
                             status.empty() ? nullptr : status.data(), request.statusBufferSize, &answer.code);
    });
    if (!served)
        return nF::frame(tag, nF::tCallReply{nQBVOS::kStatusRPCSocketNotFound, false, 0, {}, {}});
    answer.reply = nF::tBytes(reply).first(std::min(answer.replyLength, request.replyCapacity));
    answer.status =
        nF::withoutTrailingZeros(nF::tBytes(reinterpret_cast<const uint8_t*>(status.data()), request.statusBufferSize));
    return nF::frame(tag, answer);
}

/// A running server: its acceptor and the connections it accepted.
class tListening
{
public:
    tListening() : acceptor_(io_), retryTimer_(io_) {}
    ~tListening();

    void open(const tRPCServerOptions& options, int32_t& status);
    uint16_t port() const { return port_; }

private:
    /// Runs the accepting until the server stops.
    void run();
    void acceptNext();
    void acceptLater();
    void reap();

    asio::io_context io_;
    tcp::acceptor acceptor_;
    asio::steady_timer retryTimer_;
    std::thread thread_;
    uint16_t port_ = 0;
    // Touched by the accepting thread alone while it runs.
    std::unique_ptr<tConnection> next_;
    std::list<std::unique_ptr<tConnection>> connections_;
};

void tListening::open(const tRPCServerOptions& options, int32_t& status)
{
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
    for (;;) {
        try {
            io_.run();
            return;
        } catch (...) {
            // A handler ran out of memory, and with it the accepting: start it again a little later.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            try {
                asio::post(io_, [this] { acceptNext(); });
            } catch (...) {
            }
        }
    }
}

void tListening::acceptNext()
{
    reap();
    next_ = nQBVOS::catchMemoryFull([] { return std::make_unique<tConnection>(); },
                                    [] { return std::unique_ptr<tConnection>(); });
    if (!next_) {
        acceptLater();
        return;
    }
    acceptor_.async_accept(next_->socket(), [this](const tError& error) {
        if (error == asio::error::operation_aborted || !acceptor_.is_open())
            return;
        if (error) {
            acceptLater();
            return;
        }
        std::unique_ptr<tConnection> accepted = std::move(next_);
        try {
            accepted->start();
            connections_.push_back(std::move(accepted));
        } catch (...) {
            // Without a thread or memory for it the connection cannot be served: it is closed again.
            if (accepted)
                accepted->stop();
        }
        acceptNext();
    });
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
        auto listening = std::make_unique<tListening>();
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
