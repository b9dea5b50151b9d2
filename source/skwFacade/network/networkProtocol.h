// What both ends of the network protocol share: the command numbers, the version word, the names under which a host
// serves the protocol, and the sizes that a reply needs. A network facade sends the commands; a host's socket listener
// answers them from its own facade. docs/protocol.md gives the fields of every request and reply.

#pragma once

#include "source/common/vocabulary.h"

#include <string_view>

namespace nQBSKW230 {

/// One command for each remotable operation. Command 2 is what servers of an older set answer in place of 6, 7 and 8.
enum class tNetworkCommand : uint32_t
{
    kGetTopographyClassName = 1,
    kGetCombinedDeviceAttribute = 2,
    kHaveTerminalsChanged = 3,
    kGetPartnerTerminals = 4,
    kGetAssociatedDevices = 5,
    kGetDeviceAttribute1 = 6,
    kGetDeviceAttribute4 = 7,
    kGetDeviceAttribute2 = 8,
    kGetDeviceAttribute5 = 9,
    kGetDeviceAttribute6 = 10,
    kGetDeviceAttribute3 = 11,
    kConnectImmediateByIndex = 12,
    kDisconnectImmediateByIndex = 13,
    kQueryTerminalPath1 = 14,
    kQueryTerminalPath0 = 15,
};

/// The protocol's version: both the current and the oldest one that either end accepts. Commands 1 to 11 carry the
/// negotiated word first; the server reads it and does not look at it.
inline constexpr uint32_t kNetworkProtocolVersion = 0x01004000;

/// The name under which a host's listener is registered and opened, whatever namespace its class lives in.
inline constexpr std::string_view kSocketListenerName = "nQBSKW220::tNetworkSocketListener";
/// The class whose objects tell version negotiation which protocol range a host offers.
inline constexpr std::string_view kNetworkVersionClassName = "nQBSKW220::tNetworkVersion";
/// The component name that the version objects give.
inline constexpr std::string_view kNetworkComponentName = "yb Driver Framework";

/// The side channel in which the server's whole status comes back: a hasStatus word in the host's byte order, then
/// the serialised status.
inline constexpr uint32_t kStatusBufferSize = 3072;
inline constexpr uint32_t kStatusHeaderSize = 4;

/// No size or count that a peer sends may take more than this, the transport's own frame limit.
inline constexpr uint32_t kFrameLimit = 16u * 1024 * 1024;

// Request blocks start with this much room; replies are offered these sizes first.
inline constexpr uint32_t kSmallRequestSize = 128;
inline constexpr uint32_t kTerminalRequestSize = 256;
inline constexpr uint32_t kFirstReplySize = 128;
inline constexpr uint32_t kAttributeBlockSize = 32;
inline constexpr uint32_t kFirstPathReplySize = 888;

// What a full reply needs. A reply buffer that is smaller (strictly) gets a short answer: the need itself, or for
// the path queries the hop count.
constexpr uint64_t classNameReplyNeed(uint64_t nameLength)
{
    return nameLength + 12;
}
constexpr uint64_t partnerTerminalsReplyNeed(uint64_t pairs)
{
    return 88 + 8 * pairs;
}
constexpr uint64_t associatedDevicesReplyNeed(uint64_t devices)
{
    return 8 + 80 * devices;
}
constexpr uint64_t pathReplyNeed(uint64_t hops)
{
    return 8 + 20 * hops;
}
/// What the client offers again after a short path answer of `hops`.
constexpr uint64_t pathRetrySize(uint64_t hops)
{
    return 88 * hops + 8;
}

// The bytes of one item in a full reply, for checking a count against the bytes that remain.
inline constexpr uint32_t kGuidBytes = 16;
inline constexpr uint32_t kPairBytes = 8;
inline constexpr uint32_t kHopBytes = kGuidBytes + 4;

} // namespace nQBSKW230
