// The frames in which the remote-call transport carries its requests and replies, and their checked readers. Both
// ends and the tests use these; docs/rpc-transport.md describes the bytes.
//
// Every number is big-endian. A frame is a 16-byte header (magic, kind, tag, body length) and its body. A reader
// checks every count against the bytes that remain before it takes any, and refuses a body with bytes left over.

#pragma once

#include "platform/export.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nQBYBRPCServer100::nFrames {

inline constexpr uint32_t kMagic = 0x51425231; // "QBR1"
/// The transport's protocol version, which openSocket hands back as its connection word.
inline constexpr uint32_t kWireVersion = 1;
inline constexpr uint32_t kHeaderBytes = 16;
/// Room in a frame for everything but a call's request, reply and status bytes.
inline constexpr uint32_t kCallOverheadBytes = 64;

enum class tKind : uint32_t
{
    kOpenSocket = 1,
    kCall = 2,
    kCloseSocket = 3,
    kVersion = 4,
};

/// Set in the kind of a reply, which bears the tag of its request.
inline constexpr uint32_t kReplyFlag = 0x8000;

struct tHeader
{
    uint32_t kind = 0;
    uint32_t tag = 0;
    uint32_t bodyLength = 0;
};

using tBytes = std::span<const uint8_t>;

struct tOpenRequest
{
    std::string_view listenerName;
};

struct tOpenReply
{
    int32_t code = 0;
    uint32_t handle = 0;
    uint32_t connectionWord = 0;
};

struct tCallRequest
{
    uint32_t socket = 0;
    uint32_t command = 0;
    uint32_t extraWord = 0;
    int32_t code = 0;
    uint32_t replyCapacity = 0;
    uint32_t replyLength = 0;
    uint32_t statusBufferSize = 0;
    tBytes request;
    /// The front of the client's status buffer; the rest of it is zero.
    tBytes status;
};

struct tCallReply
{
    int32_t code = 0;
    /// Whether the socket ran the call; only then do the buffers and the reply length come back.
    bool served = false;
    uint32_t replyLength = 0;
    /// The first min(replyLength, capacity) bytes of the reply.
    tBytes reply;
    /// The front of the status buffer; the rest of it is zero.
    tBytes status;
};

struct tCloseRequest
{
    uint32_t socket = 0;
};

struct tCloseReply
{
    int32_t code = 0;
};

struct tVersionRequest
{
    std::string_view className;
};

struct tVersionReply
{
    int32_t code = 0;
    uint32_t current = 0;
    uint32_t oldestCompatible = 0;
};

/// The header at the front of `bytes` (at least kHeaderBytes). A wrong magic, an unknown kind or a body above
/// kMaxFrameBytes gives kStatusRPCTransportFailure, or kStatusRPCFrameTooLarge for the body.
QBPLATFORM_API tHeader readHeader(tBytes bytes, int32_t& status);

// Each reader takes a whole body; a body that ends early or has bytes left over gives kStatusRPCTransportFailure. The
// views point into `body`.
QBPLATFORM_API tOpenRequest readOpenRequest(tBytes body, int32_t& status);
QBPLATFORM_API tOpenReply readOpenReply(tBytes body, int32_t& status);
/// Also refuses a status front longer than the status buffer, and a request, capacity or status buffer that
/// breaks the frame limit (kStatusRPCFrameTooLarge).
QBPLATFORM_API tCallRequest readCallRequest(tBytes body, int32_t& status);
/// Also refuses reply or status bytes beyond what the request offered.
QBPLATFORM_API tCallReply readCallReply(tBytes body, uint32_t replyCapacity, uint32_t statusBufferSize,
                                        int32_t& status);
QBPLATFORM_API tCloseRequest readCloseRequest(tBytes body, int32_t& status);
QBPLATFORM_API tCloseReply readCloseReply(tBytes body, int32_t& status);
QBPLATFORM_API tVersionRequest readVersionRequest(tBytes body, int32_t& status);
QBPLATFORM_API tVersionReply readVersionReply(tBytes body, int32_t& status);

// Each writer gives a whole frame, header included. They throw std::bad_alloc.
QBPLATFORM_API std::vector<uint8_t> frame(uint32_t tag, const tOpenRequest& body);
QBPLATFORM_API std::vector<uint8_t> frame(uint32_t tag, const tOpenReply& body);
QBPLATFORM_API std::vector<uint8_t> frame(uint32_t tag, const tCallRequest& body);
QBPLATFORM_API std::vector<uint8_t> frame(uint32_t tag, const tCallReply& body);
QBPLATFORM_API std::vector<uint8_t> frame(uint32_t tag, const tCloseRequest& body);
QBPLATFORM_API std::vector<uint8_t> frame(uint32_t tag, const tCloseReply& body);
QBPLATFORM_API std::vector<uint8_t> frame(uint32_t tag, const tVersionRequest& body);
QBPLATFORM_API std::vector<uint8_t> frame(uint32_t tag, const tVersionReply& body);

/// The bytes up to the last non-zero one: what of a status buffer needs to travel.
QBPLATFORM_API tBytes withoutTrailingZeros(tBytes bytes);

} // namespace nQBYBRPCServer100::nFrames
