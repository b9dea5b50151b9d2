// The device interconnect manager: which devices own the shared trigger buses of a machine, and how the members of an
// interconnect map their own lines onto a bus's lines. Its observer tells a waiting thread about interconnect events.
//
// Every operation takes a bare status code last, does nothing when it already holds an error and sets a failure once.
// Owners are texts: a device's GUID as nQBLYX100::tGUID::toString writes it, or a compact chassis's
// "cVEL chassis=" followed by the chassis's GUID in that same form.

#pragma once

#include "platform/export.h"
#include "platform/object/tGUID.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nQBFEN {

/// The four-character code of a bus kind or a bus: the first character in the top byte.
constexpr uint32_t busCode(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

inline constexpr uint32_t kTriggerBusKind = busCode("trig");
inline constexpr uint32_t kVsynBus = busCode("tvsy");
inline constexpr uint32_t kChassisTriggerBus = busCode("tcvl");

/// The prefix of a compact chassis's owner text.
inline constexpr std::string_view kChassisOwnerPrefix = "cVEL chassis=";

/// The event types that concern one device: it joined an interconnect, or left one.
inline constexpr uint32_t kDeviceJoinedEvent = 1;
inline constexpr uint32_t kDeviceLeftEvent = 2;

} // namespace nQBFEN

namespace nQBFEN_1_4 {

/// How a member's line meets a bus line: `first` is the member's own line, `second` the bus's.
struct tLinePair
{
    uint32_t first = 0;
    uint32_t second = 0;

    friend bool operator==(const tLinePair&, const tLinePair&) = default;
};

/// A device that takes part in an interconnect. It lives as long as the interconnect that listed it stays open.
class QBPLATFORM_API iInterconnectMember
{
public:
    virtual nQBLYX100::tGUID getDeviceGUID(int32_t& status) const = 0;

protected:
    ~iInterconnectMember() = default;
};

/// The interconnect of one owner, open until the manager releases it.
class QBPLATFORM_API iInterconnect
{
public:
    /// Replaces `members` with the interconnect's members, in the order they joined.
    virtual void getMembers(std::vector<const iInterconnectMember*>& members, int32_t& status) const = 0;

    /// Replaces `pairs` with the member's line pairs; kStatusInvalidArgument for a member of another interconnect.
    virtual void getLinePairs(const iInterconnectMember& member, std::vector<tLinePair>& pairs,
                              int32_t& status) const = 0;

protected:
    ~iInterconnect() = default;
};

class QBPLATFORM_API iDeviceInterconnectManager
{
public:
    /// The process's manager; it lives until the process ends. Null when the status holds an error.
    static iDeviceInterconnectManager* getInstance(int32_t& status);

    /// Closes an interconnect that `openInterconnect` gave and clears the pointer, whatever the status holds. Null
    /// does nothing.
    virtual void releaseInterconnect(iInterconnect*& interconnect, int32_t& status) = 0;

    /// The owner's interconnect; null with kStatusInvalidArgument for a text that owns nothing.
    virtual iInterconnect* openInterconnect(std::string_view owner, int32_t& status) = 0;

    /// Replaces `owners` with the owners of the buses of that kind and code, in the order they were made owners.
    virtual void getBusOwners(uint32_t kind, std::vector<std::string>& owners, int32_t& status, uint32_t bus) = 0;

protected:
    ~iDeviceInterconnectManager() = default;
};

} // namespace nQBFEN_1_4

namespace nQBFEN_1_8 {

/// Sees the interconnect events posted after it was made, each once, in order. One thread waits in it at a time.
class QBPLATFORM_API iFENObserver
{
public:
    /// A new observer; null with the failure in the status.
    static iFENObserver* create(int32_t& status);

    /// Destroy an observer only when no thread waits in it: `close` it and let the wait return first.
    virtual ~iFENObserver() = default;

    /// Blocks until an event comes and answers true with its type and the text of its device's GUID; answers false
    /// once the observer is closed or the manager has ended its events. Entered with an error, it answers false at
    /// once.
    virtual bool waitForEvent(uint32_t& eventType, std::string& device, int32_t& status) = 0;

    /// Ends the observer: a wait in progress and every later one answer false. Any thread may call it.
    virtual void close() = 0;
};

} // namespace nQBFEN_1_8
