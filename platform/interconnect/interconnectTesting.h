// How tests and the simulated machine give the device interconnect manager its buses and events, watch its calls and
// make them fail. The library itself never includes this.

#pragma once

#include "platform/interconnect/deviceInterconnect.h"
#include "platform/vos/faults.h"

namespace nQBFEN {

struct tInterconnectMemberData
{
    nQBLYX100::tPlainGUID device{};
    std::vector<nQBFEN_1_4::tLinePair> linePairs{};
};

/// One owner of the buses of one kind and code, and the members of its interconnect.
struct tBusOwnerData
{
    uint32_t kind = kTriggerBusKind;
    uint32_t bus = 0;
    std::string owner{};
    std::vector<tInterconnectMemberData> members{};
};

/// Forgets every owner and ends no observer; the call log starts again.
QBPLATFORM_API void resetInterconnects();

QBPLATFORM_API void addBusOwner(const tBusOwnerData& owner);

/// Every observer alive now sees the event once.
QBPLATFORM_API void postInterconnectEvent(uint32_t eventType, std::string_view device);

/// Every observer, those made later too, answers false from now on, until `resetInterconnectEvents`.
QBPLATFORM_API void endInterconnectEvents();
QBPLATFORM_API void resetInterconnectEvents();

/// How many observers are alive, and how many of them a thread waits in now.
QBPLATFORM_API size_t interconnectObservers();
QBPLATFORM_API size_t waitingInterconnectObservers();

/// The manager's and the observers' calls: "getInstance", "getBusOwners KIND/BUS", "openInterconnect OWNER",
/// "releaseInterconnect", "getMembers", "getLinePairs", "createObserver", "waitForEvent".
QBPLATFORM_API nQBVOS::tCallLog& interconnectCalls();

} // namespace nQBFEN
