// The server end of the transport. Each connection is served by a worker, a thread of its own that reads a frame,
// serves it and writes the reply, so a connection that stalls or sends rubbish holds up nothing but itself. The worker
// that is to serve the next connection accepts it, and a worker outlives its connection to serve a later one, so that
// a client that connects for one call costs the server no new thread as a rule. The registry of listeners and sockets
// is process-wide and lives whether or not the server runs.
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

class tWorker;

/// One accepted connection, served from its first frame to its end by one worker.
class tConnection
{
public:
    tConnection(tWorker& worker, tCallBudget& budget);
    tConnection(const tConnection&) = delete;

    tcp::socket& socket() { return socket_; }
    /// Serves frames until the connection ends, then gives back its sockets and closes it.
    void serve();

private:
    enum class tRead
    {
        kEnded,
        kFrame,
        /// A frame beyond the budget, whose body was read and dropped.
        kRefused,
    };

    /// Whether the frame after the one just answered is already here whole and needs no socket's work. Its reply then
    /// leaves together with the ones before it: a version question and an open that came together go back in one
    /// write, while no reply waits for a call.
    bool quickFrameWaits() const;
    /// Writes the bytes whole within the time limit; false when the connection ended.
    bool send(const std::vector<uint8_t>& bytes);
    /// Reads until the inbox holds `needed` bytes; false when the connection ended.
    bool fill(size_t needed, std::optional<tClock::time_point> deadline);
    /// Drops the body of `length` bytes that follows the header at the front of the inbox.
    bool skip(size_t length, tClock::time_point deadline);
    /// The next frame; its body lies in the inbox until the next call.
    tRead readFrame(nF::tHeader& header, nF::tBytes& body);
    std::vector<uint8_t> answer(const nF::tHeader& header, nF::tBytes body);
    std::vector<uint8_t> answerCall(uint32_t tag, nF::tBytes body);

    tcp::socket socket_;
    tSerialRunner& runner_;
    tHold hold_;
    std::string peer_;
    std::vector<uint8_t> inbox_;
    size_t received_ = 0;
    size_t consumed_ = 0;
    /// By when a new connection must have sent its first frame whole.
    std::optional<tClock::time_point> firstFrameDeadline_;
};

class tListening;

/// A thread with an I/O context of its own, which serves one connection at a time, one after another: a new
/// connection costs neither a thread nor an I/O context while a worker waits for it.
class tWorker
{
public:
    explicit tWorker(tListening& listening) : runner_(io_), listening_(listening)
    {
        // The context makes what its sockets need with its first one. A worker holds that from its start, so that
        // what the server holds at rest does not depend on which of its workers have served.
        const tcp::socket first(io_);
    }
    tWorker(const tWorker&) = delete;
    ~tWorker() { join(); }

    asio::io_context& io() { return io_; }
    tSerialRunner& runner() { return runner_; }
    /// Throws std::system_error when the system has no thread for it.
    void start()
    {
        thread_ = std::thread([this] { run(); });
    }
    /// Ends the connection that it serves and refuses every later operation; the listening marks it finished.
    void stop() { runner_.stop(); }
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    friend class tListening;

    enum class tState
    {
        /// Waits for a connection, and no accepting holds it.
        kWaiting,
        /// Accepts the next connection, which it is then to serve: it runs the listening's I/O context meanwhile.
        kClaimed,
        kServing,
        /// Has ended, or is about to: no connection is given to it any more.
        kFinished,
    };

    void run();

    asio::io_context io_;
    tSerialRunner runner_;
    tListening& listening_;
    std::thread thread_;
    // Guarded by the listening's lock.
    std::unique_ptr<tConnection> connection_;
    tState state_ = tState::kClaimed;
    std::condition_variable handed_;
};

tConnection::tConnection(tWorker& worker, tCallBudget& budget)
    : socket_(worker.io()), runner_(worker.runner()), hold_(budget)
{}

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
        // Read and written without waiting first, and waited for only when there is nothing to read or no room.
        socket_.non_blocking(true);
        nF::tHeader header;
        nF::tBytes body;
        std::vector<uint8_t> replies;
        for (tRead read = readFrame(header, body); read != tRead::kEnded; read = readFrame(header, body)) {
            const std::vector<uint8_t> reply = read == tRead::kFrame ? answer(header, body) : busyAnswer(header);
            // An empty reply ends the connection, once the replies before it have left.
            const bool ending = reply.empty();
            replies.insert(replies.end(), reply.begin(), reply.end());
            if (!ending && quickFrameWaits())
                continue;
            if (!replies.empty() && !send(replies))
                break;
            replies.clear();
            if (ending)
                break;
        }
    } catch (...) {
        // Nothing may leave the thread; the connection ends.
    }
    registry().closeAll(this);
    tError ignored;
    socket_.close(ignored);
}

bool tConnection::send(const std::vector<uint8_t>& bytes)
{
    // What the socket takes at once leaves without a wait; the rest within the time limit.
    if (runner_.isStopped())
        return false;
    tError error;
    const size_t written = socket_.write_some(asio::buffer(bytes), error);
    if (error && error != asio::error::would_block)
        return false;
    if (written == bytes.size())
        return true;
    const auto rest = asio::buffer(bytes.data() + written, bytes.size() - written);
    return !runner_.run([&](auto handler) { asio::async_write(socket_, rest, handler); }, socket_, deadlineFromNow());
}

bool tConnection::quickFrameWaits() const
{
    const nF::tBytes waiting = nF::tBytes(inbox_).subspan(consumed_, received_ - consumed_);
    if (waiting.size() < nF::kHeaderBytes)
        return false;
    int32_t code = 0;
    const nF::tHeader next = nF::readHeader(waiting, code);
    return !nQBVOS::isError(code) && next.kind != static_cast<uint32_t>(nF::tKind::kCall) &&
           waiting.size() >= nF::kHeaderBytes + size_t{next.bodyLength};
}

bool tConnection::fill(size_t needed, std::optional<tClock::time_point> deadline)
{
    while (received_ < needed) {
        // Room for several small frames at once; beyond that the inbox grows with what has arrived, never ahead of
        // it by more than it holds, so that a frame that only announces a large body costs little until its bytes
        // come.
        if (received_ == inbox_.size())
            inbox_.resize(std::max(kInboxBytes, std::min(needed, 2 * inbox_.size())));
        // What has come already is taken without a wait.
        if (runner_.isStopped())
            return false;
        tError error;
        size_t count = socket_.read_some(asio::buffer(inbox_.data() + received_, inbox_.size() - received_), error);
        if (error == asio::error::would_block)
            error = runner_.run(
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

/// A running server: its acceptor and the workers that serve what it accepted. No thread of its own accepts: the
/// worker that is to serve the next connection accepts it, and hands the accepting on to another one before it serves,
/// so that a new connection waits for no thread but the one that serves it.
class tListening
{
public:
    explicit tListening(const tRPCServerOptions& options)
        : acceptor_(io_),
          retryTimer_(io_),
          work_(io_.get_executor()),
          maxConnections_(options.maxConnections),
          budget_(options.callBytes)
    {}
    ~tListening();

    void open(const tRPCServerOptions& options, int32_t& status);
    uint16_t port() const { return port_; }

    /// On a worker's thread: accepts while it is the one to, and gives the connection that it is to serve once it has
    /// one; null when it is to end.
    std::unique_ptr<tConnection> waitForConnection(tWorker& worker);
    /// On a worker's thread, once its connection has ended and been freed.
    void served(tWorker& worker);
    /// On a worker's thread as its last act.
    void ended();

private:
    /// Runs the listening's I/O context on the worker's thread for as long as it is the one that accepts.
    void accept(tWorker& worker);
    /// Makes a worker that waits, or a new one, the one that accepts. When the system has no memory, thread or
    /// descriptor for a new one, the accepting waits for the next worker that comes free (false).
    bool handOnAccepting();
    /// Starts accepting the next connection for the worker that accepts; when that fails, it tries again later.
    void acceptNext();
    void acceptLater();
    void accepted();
    /// Closes the connection that was just accepted, since the server serves as many as it may.
    void refuse();
    /// A worker that waits, or a new one, marked as the one that accepts. Throws when the system has no memory,
    /// thread or descriptor for a new one.
    tWorker& claimWorker();
    /// A new worker in that state. Throws when the system has no memory, thread or descriptor for it.
    tWorker& addWorker(tWorker::tState state);
    /// Frees the workers that have ended.
    void reap();

    asio::io_context io_;
    tcp::acceptor acceptor_;
    asio::steady_timer retryTimer_;
    /// Keeps the context running while it waits for nothing, between one accepting and the next.
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::atomic<bool> stopping_{false};
    uint16_t port_ = 0;
    const uint32_t maxConnections_;
    tCallBudget budget_;

    /// Guards the workers' states and connections, and what follows.
    std::mutex lock_;
    uint32_t serving_ = 0;
    uint32_t waiting_ = 0;
    /// No worker accepts, since the system had none to give: the next worker that comes free does.
    bool paused_ = false;
    std::list<std::unique_ptr<tWorker>> workers_;
    // What follows is touched by the worker that accepts alone, and by the one that takes the accepting up again
    // after a pause.
    /// The worker that accepts; null while none does.
    tWorker* accepting_ = nullptr;
    /// The connection being accepted, for the worker that accepts.
    std::unique_ptr<tConnection> next_;
    /// Whether the server has said that it is full since it last had room.
    bool saidFull_ = false;
};

void tWorker::run()
{
    for (std::unique_ptr<tConnection> connection = listening_.waitForConnection(*this); connection;
         connection = listening_.waitForConnection(*this)) {
        connection->serve();
        // Its descriptors and buffers go back now, not when the next connection comes.
        connection.reset();
        listening_.served(*this);
    }
    listening_.ended();
}

std::unique_ptr<tConnection> tListening::waitForConnection(tWorker& worker)
{
    std::unique_lock lock(lock_);
    for (;;) {
        if (worker.connection_ || worker.state_ == tWorker::tState::kFinished || stopping_)
            return std::move(worker.connection_);
        if (worker.state_ == tWorker::tState::kClaimed) {
            lock.unlock();
            accept(worker);
            lock.lock();
        } else {
            worker.handed_.wait(lock);
        }
    }
}

void tListening::accept(tWorker& worker)
{
    for (;;) {
        try {
            io_.run_one();
        } catch (...) {
            // A handler found no memory or descriptors: the accepting starts again a little later.
            try {
                acceptLater();
            } catch (...) {
            }
        }
        const std::lock_guard lock(lock_);
        if (worker.state_ != tWorker::tState::kClaimed || stopping_)
            return;
    }
}

void tListening::served(tWorker& worker)
{
    bool resume = false;
    {
        const std::lock_guard lock(lock_);
        --serving_;
        tWorker::tState& state = worker.state_;
        if (state != tWorker::tState::kServing || stopping_)
            return; // stopped meanwhile
        if (paused_) {
            // Nobody accepts: this worker does.
            paused_ = false;
            state = tWorker::tState::kClaimed;
            resume = true;
        } else if (waiting_ == 0) {
            // One worker waits besides the one that accepts, so that connections that come one after another reuse
            // the two, while a burst of connections leaves no more behind than a single one does.
            state = tWorker::tState::kWaiting;
            ++waiting_;
        } else {
            state = tWorker::tState::kFinished;
        }
    }
    if (resume) {
        accepting_ = &worker;
        acceptNext();
    }
}

void tListening::ended()
{
    // The worker that accepts frees it at once, rather than at the next accept.
    try {
        asio::post(io_, [this] { reap(); });
    } catch (...) {
    }
}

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
    if (!handOnAccepting()) {
        nQBVOS::setError(status, nQBVOS::kStatusMemoryFull);
        return;
    }
    acceptNext();
    // A second worker waits from the start, as one does after any connection, so that the server holds as much at
    // rest before its first connection as after its last. A server without it serves all the same.
    try {
        addWorker(tWorker::tState::kWaiting);
    } catch (...) {
    }
}

tWorker& tListening::claimWorker()
{
    {
        const std::lock_guard lock(lock_);
        for (const std::unique_ptr<tWorker>& worker : workers_) {
            tWorker::tState& state = worker->state_;
            if (state == tWorker::tState::kWaiting) {
                state = tWorker::tState::kClaimed;
                --waiting_;
                worker->handed_.notify_one();
                return *worker;
            }
        }
    }
    return addWorker(tWorker::tState::kClaimed);
}

tWorker& tListening::addWorker(tWorker::tState state)
{
    auto worker = std::make_unique<tWorker>(*this);
    worker->state_ = state;
    worker->start();
    const std::lock_guard lock(lock_);
    waiting_ += state == tWorker::tState::kWaiting ? 1 : 0;
    workers_.push_back(std::move(worker));
    return *workers_.back();
}

bool tListening::handOnAccepting()
{
    try {
        accepting_ = &claimWorker();
        return true;
    } catch (const std::exception&) {
        // Out of memory, or out of threads or descriptors for a new worker (std::system_error).
        const std::lock_guard lock(lock_);
        paused_ = true;
        return false;
    }
}

void tListening::acceptNext()
{
    reap();
    try {
        // Kept from a refused connection, so that refusing costs nothing anew.
        if (!next_)
            next_ = std::make_unique<tConnection>(*accepting_, budget_);
        acceptor_.async_accept(next_->socket(), [this](const tError& error) {
            if (error == asio::error::operation_aborted || !acceptor_.is_open())
                return;
            if (error)
                acceptLater();
            else
                accepted();
        });
    } catch (const std::exception&) {
        // The worker that accepts tries again a little later.
        acceptLater();
    }
}

void tListening::accepted()
{
    bool full = false;
    {
        const std::lock_guard lock(lock_);
        full = serving_ >= maxConnections_;
        if (!full) {
            tWorker& worker = *accepting_;
            worker.state_ = tWorker::tState::kServing;
            ++serving_;
            worker.connection_ = std::move(next_);
            accepting_ = nullptr;
        }
    }
    if (full) {
        refuse();
        acceptNext();
        return;
    }
    saidFull_ = false;
    // Another worker accepts from now on, and starts the accepting itself, so that this one serves at once.
    if (!handOnAccepting())
        return;
    try {
        asio::post(io_, [this] { acceptNext(); });
    } catch (...) {
        acceptNext();
    }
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
    std::list<std::unique_ptr<tWorker>> ended;
    {
        const std::lock_guard lock(lock_);
        // Stopping joins every worker itself.
        if (stopping_)
            return;
        for (auto worker = workers_.begin(); worker != workers_.end();) {
            const auto next = std::next(worker);
            if ((*worker)->state_ == tWorker::tState::kFinished)
                ended.splice(ended.end(), workers_, worker);
            worker = next;
        }
    }
    // Joined without the lock, which their threads may still take on their way out.
    ended.clear();
}

tListening::~tListening()
{
    {
        const std::lock_guard lock(lock_);
        stopping_ = true;
    }
    io_.stop();
    // A worker that was accepting may still make one more before it sees the stop: each round takes what is there.
    std::list<std::unique_ptr<tWorker>> stopped;
    for (;;) {
        std::list<std::unique_ptr<tWorker>> round;
        {
            const std::lock_guard lock(lock_);
            round.splice(round.end(), workers_);
            for (const std::unique_ptr<tWorker>& worker : round) {
                worker->state_ = tWorker::tState::kFinished;
                worker->handed_.notify_one();
            }
        }
        if (round.empty())
            break;
        for (const std::unique_ptr<tWorker>& worker : round) {
            worker->stop();
            worker->join();
        }
        stopped.splice(stopped.end(), round);
    }
    tError ignored;
    acceptor_.close(ignored);
    // Before the workers, whose I/O contexts its socket belongs to.
    next_.reset();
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
