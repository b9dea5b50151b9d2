// Remote calls between hosts. A client opens sockets on a host's server, each made by a listener that the serving
// process registered under a name, and calls commands on them; the server hands each call to the socket's
// handleRequest. Version negotiation asks the serving host for the protocol range of a version class made there by
// name.
//
// Every operation takes a 32-bit status code last (by pointer, or by reference where marked), does nothing when it
// already holds an error, and sets a negative code on failure. Loading the library opens no port: the hosting program
// starts the server (tRPCServer::start) and stops it again before it unloads the library.
//
// A host is "name" or "name:port", and "[address]" or "[address]:port" for an IPv6 address; without a port it is
// kDefaultPort. The empty host is the loopback address. The bytes on the wire are described in docs/rpc-transport.md.

#pragma once

#include "platform/object/tObject.h"
#include "platform/vos/tRZVersion.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nQBYBRPCServer100 {

/// The port of a host named without one, and the server's unless it is given another.
inline constexpr uint16_t kDefaultPort = 50741;

/// The most that one frame may carry: a request, a reply capacity or a status buffer larger than this is refused with
/// kStatusRPCFrameTooLarge, and so is a call whose request or reply, with its status buffer, would not fit one frame.
inline constexpr uint32_t kMaxFrameBytes = 16u << 20;

/// How long a client waits for a connection or a reply, and how long a server waits for the rest of a frame that has
/// begun or for a reply to leave: 30 seconds unless set. A client that is dead or silent past it gives kStatusTimeout.
inline constexpr uint32_t kDefaultTimeLimitMilliseconds = 30000;

/// Sets the time limit of this process's clients and servers; it counts from their next wait on. 0 restores the
/// default.
QBPLATFORM_API void setTimeLimit(uint32_t milliseconds);
QBPLATFORM_API uint32_t timeLimit();

/// The server's end of a socket: one per socket that a client opened, made by the listener it was opened on.
class QBPLATFORM_API iNetworkSocket
{
public:
    virtual ~iNetworkSocket();

    /// Serves one call. The request holds exactly the client's bytes. The reply buffer has exactly the capacity that
    /// the client offered (null when it offered none), and *replyLength starts as the client's; the client receives
    /// the first min(*replyLength, replyCapacity) bytes. The status buffer starts as the client's and comes back whole.
    /// *status starts as the client's code (0 or a warning) and goes back as the call's result; the buffers and the
    /// reply length go back whatever it holds. Calls of one client's sockets arrive in the order they were sent, one
    /// at a time; sockets of different clients are served at the same time.
    virtual void handleRequest(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                               uint32_t* replyLength, uint32_t command, uint32_t extraWord, uint32_t* statusBuffer,
                               uint32_t statusBufferSize, int32_t* status) = 0;
};

/// Makes the sockets that clients open under the name that the listener was registered with.
class QBPLATFORM_API iNetworkSocketListener
{
public:
    virtual ~iNetworkSocketListener();

    /// A socket for a client at `peer` (its address and port as text), which will know it by `handle`. Null, or an
    /// error in `status`, refuses the socket; a socket made together with an error is given back to destroySocket.
    virtual iNetworkSocket* createSocket(const char* peer, uint32_t handle, int32_t& status) = 0;

    /// Takes back a socket that createSocket made, when its client closes it or goes away, or when the listener is
    /// unregistered. No call of the socket is running then, and none follows. The pointer is cleared.
    virtual void destroySocket(iNetworkSocket*& socket, int32_t& status) = 0;
};

/// What a version class tells version negotiation about the protocol range of the host that it is made on.
class QBPLATFORM_API iNetworkVersion : public nQBLYX100::tDerives<iNetworkVersion, nQBLYX100::tVirtualObject>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBYBRPCServer100::iNetworkVersion"};

    /// Writes the newest version that the host speaks into `version` and returns it.
    virtual nQBVOS::tRZVersion getCurrentVersion(nQBVOS::tRZVersion& version) const = 0;
    /// Writes the oldest version that the host still speaks into `version` and returns it.
    virtual nQBVOS::tRZVersion getOldestCompatibleVersion(nQBVOS::tRZVersion& version) const = 0;
    /// The name of the component whose range this is.
    virtual void getComponentName(std::string& name, int32_t& status) const = 0;
};

/// A connection to one host. Its operations may be called from several threads at once; each call waits for its own
/// reply alone. After the connection breaks every operation gives the code that it broke with
/// (kStatusRPCTransportFailure, or kStatusTimeout for a host that stopped taking bytes): a new client makes a new
/// connection.
class QBPLATFORM_API iRPCClient
{
public:
    virtual ~iRPCClient();

    /// Opens a socket on the listener registered under `listenerName` on the host and returns its handle, which is
    /// never 0 (0 on failure). `connectionWord`, when not null, gets the transport's protocol version; `reserved` is
    /// 0. No such listener gives kStatusRPCListenerNotFound; a listener's refusal comes back as its code.
    virtual uint32_t openSocket(std::string_view listenerName, uint32_t* connectionWord, uint32_t reserved,
                                int32_t* status) = 0;

    /// Runs a command on a socket of this client. *status goes to the server as the incoming code (0 or a warning),
    /// `requestLength` bytes of `request`, `replyCapacity`, *replyLength (0 when the pointer is null) and the status
    /// buffer with it. Afterwards the reply bytes that the server wrote, *replyLength, the whole status buffer and
    /// *status are as the server left them, whatever the code; bytes of the reply past its length are left alone.
    /// A null pointer needs a length or capacity of 0 (kStatusInvalidArgument). When the exchange itself fails, the
    /// buffers are left alone and *status gets the transport's code: kStatusRPCTransportFailure, kStatusTimeout,
    /// kStatusRPCFrameTooLarge, or kStatusRPCSocketNotFound for a handle that this client has no socket of.
    virtual void call(uint32_t socket, const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                      uint32_t* replyLength, uint32_t command, uint32_t extraWord, void* statusBuffer,
                      uint32_t statusBufferSize, int32_t* status) = 0;

    /// Ends a socket: the server gives it back to its listener once its calls are done.
    virtual void closeSocket(uint32_t socket, int32_t* status) = 0;

    /// Asks the host over this connection for the protocol range of the version class of that name: `current` and
    /// `oldestCompatible` get the host's. A class that the host does not know, or whose objects are no
    /// iNetworkVersion, comes back as the host's code (kStatusClassNotFound, kStatusWrongClass).
    virtual void askVersion(std::string_view versionClassName, nQBVOS::tRZVersion& current,
                            nQBVOS::tRZVersion& oldestCompatible, int32_t* status) = 0;

    /// Opens a socket as openSocket does and asks for the range of the version class as askVersion does, with both
    /// requests sent before either reply is awaited, so that the two cost one round trip. When either fails the result
    /// is 0 and no socket stays open.
    virtual uint32_t openSocketAskingVersion(std::string_view listenerName, std::string_view versionClassName,
                                             nQBVOS::tRZVersion& current, nQBVOS::tRZVersion& oldestCompatible,
                                             int32_t* status) = 0;

    /// The code that the connection broke with, or 0 while it is sound. While no call waits for a reply it also looks,
    /// without waiting and without taking anything, whether the host has ended the connection meanwhile.
    virtual int32_t brokenWith() = 0;
};

class QBPLATFORM_API tRPCClientFactory
{
public:
    /// Connects to the host within the time limit. A host name that cannot be resolved gives kStatusRPCHostNotFound,
    /// a malformed one kStatusInvalidArgument, a host that cannot be reached kStatusRPCTransportFailure or
    /// kStatusTimeout. `reserved` is 0.
    static iRPCClient* createRPCClient(std::string_view host, int32_t* status, uint32_t reserved);

    /// Closes the connection, whatever `status` holds, and clears the reference; the host then gives the client's
    /// sockets back to their listeners. No call of the client may still be running. Null does nothing.
    static void destroyRPCClient(iRPCClient*& client, int32_t* status);
};

/// Connections that a server serves at once unless it is told otherwise: ample for the tools of the hosts that use one
/// machine, and well within an ordinary process's threads and descriptors (each connection served holds a thread of
/// the server's, and on Linux four descriptors).
inline constexpr uint32_t kDefaultMaxConnections = 128;

/// What one connection's frame and call may hold without drawing on the server's shared bound for calls in flight.
/// Every call of the facade's protocol fits, so a peer that takes the shared bound delays none of them.
inline constexpr uint32_t kConnectionCallBytes = 256u << 10;

/// The server's shared bound for calls in flight unless it is told otherwise: room for one call of the largest size
/// that the frame limit allows, and then some.
inline constexpr uint32_t kDefaultCallBytes = 64u << 20;

struct tRPCServerOptions
{
    /// The address to listen on, a name or a numeric address; empty for the loopback address.
    std::string address;
    /// 0 for any free port, which tRPCServer::port then tells.
    uint16_t port = kDefaultPort;
    /// Connections served at once, at least 1. One beyond them is closed as soon as it is accepted; the server logs
    /// once that it is full, and again only after it has had room again.
    uint32_t maxConnections = kDefaultMaxConnections;
    /// Bytes that the calls in flight of all connections may hold together beyond kConnectionCallBytes each. A call
    /// holds the bytes of its frame and twice its reply capacity and status buffer (the socket's buffers and the reply
    /// frame). A frame or call that would go beyond the bound is answered with kStatusRPCServerBusy at once, its body
    /// read and dropped, and the connection serves on.
    uint32_t callBytes = kDefaultCallBytes;
};

/// The process's server. Listeners may be registered whether or not the server runs; clients reach them while it does.
class QBPLATFORM_API tRPCServer
{
public:
    /// Makes sockets opened under `name` with `listener`, which must outlive its registration. A name already
    /// registered gives kStatusRPCListenerExists and leaves the first listener; a null listener or an empty name
    /// kStatusInvalidArgument.
    static void registerSocketListener(iNetworkSocketListener* listener, std::string_view name, int32_t* status);

    /// Refuses new sockets and calls under `name`, waits until the calls running on its sockets are done, and gives
    /// each of its sockets back to the listener before it returns. A name not registered gives
    /// kStatusRPCListenerNotFound. A socket's own call must not unregister its listener.
    static void unregisterSocketListener(std::string_view name, int32_t* status);

    /// Starts listening and serving. A server that already runs gives kStatusRPCServerRunning; an address that cannot
    /// be used kStatusRPCHostNotFound or kStatusRPCTransportFailure; no connections at all kStatusInvalidArgument.
    static void start(const tRPCServerOptions& options, int32_t* status);

    /// Stops listening, ends every connection and waits until their calls are done; their sockets go back to their
    /// listeners. Nothing when the server does not run.
    static void stop();

    /// The port that the server listens on; 0 while it does not run.
    static uint16_t port();
};

class QBPLATFORM_API tNetworkVersionTester
{
public:
    /// Makes an object of `versionClassName` on the host, reads its range and compares it with the caller's. When the
    /// ranges overlap, `negotiated` becomes the newer version that both speak (the older of the two current versions,
    /// packed); otherwise kStatusVersionMismatch. A class that the host does not know, or whose objects are no
    /// iNetworkVersion, comes back as the host's code (kStatusClassNotFound, kStatusWrongClass).
    static void compareVersion(std::string_view versionClassName, std::string_view host,
                               const nQBVOS::tRZVersion& current, const nQBVOS::tRZVersion& oldestCompatible,
                               uint32_t& negotiated, int32_t* status);

    /// The same over a connection that the caller holds, which stays open.
    static void compareVersion(iRPCClient& client, std::string_view versionClassName, const nQBVOS::tRZVersion& current,
                               const nQBVOS::tRZVersion& oldestCompatible, uint32_t& negotiated, int32_t* status);

    /// The comparison alone, of a range that the host gave (iRPCClient::askVersion) with the caller's.
    static void compareRange(const nQBVOS::tRZVersion& current, const nQBVOS::tRZVersion& oldestCompatible,
                             const nQBVOS::tRZVersion& hostCurrent, const nQBVOS::tRZVersion& hostOldestCompatible,
                             uint32_t& negotiated, int32_t* status);
};

} // namespace nQBYBRPCServer100
