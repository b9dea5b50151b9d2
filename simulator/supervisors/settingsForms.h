// The simulator's own reading of the primitive settings that a runtime hands its supervisors. A supervisor that is
// built apart from the routing library knows its settings only by their external form, so the settings are written
// out into a control parameter block and the bytes are read back here, item by item, into plain requests.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/runtime/tPrimitiveSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nQBSIM {

using nQBLYX100::tPlainGUID;

/// A route's source or destination: a vertex of a device, or a coordinator terminal by its URI.
struct tRouteEnd
{
    tPlainGUID device{};
    uint32_t vertex = 0;
    uint32_t alias = 0;
    std::string uri{};
    int32_t coordinatorFlag = 0;
};

struct tRouteRequest
{
    uint32_t primitiveID = 0;
    uint32_t signalModifiers = 0;
    uint32_t attributeMode = 0;
    int32_t attributeID = -1;
    int32_t polarityAttributeID = -1;
    std::string preferredTriggerGroup{"Triggerx"};
    bool bounceOffPreferredTriggerGroup = false;
    tRouteEnd source{};
    std::vector<tRouteEnd> destinations{};
    int32_t descriptiveID = 0;
    std::u16string descriptiveName{};
    std::string passthroughTerminalGroup{};
};

/// A terminal of a terminal operation: a local name on a device, or a coordinator terminal by its URI.
struct tOperationTerminal
{
    tPlainGUID device{};
    std::string name{};
    std::string uri{};
    int32_t coordinatorFlag = 0;
};

struct tTerminalOperationRequest
{
    uint32_t primitiveID = 0;
    int32_t flavor = -1;
    std::vector<tOperationTerminal> terminals{};
    uint32_t errorOnReservationFailure = 1;
    int32_t descriptiveID = 0;
    std::u16string descriptiveName{};
};

struct tWiredOrEnd
{
    tPlainGUID device{};
    std::string name{};
    uint32_t kind = 0;
};

struct tWiredOrRequest
{
    uint32_t primitiveID = 0;
    uint32_t attributeMode = 0;
    uint32_t wiredOrMode = 0;
    int32_t attributeID = -1;
    int32_t polarityAttributeID = -1;
    std::vector<tWiredOrEnd> sources{};
    std::vector<tWiredOrEnd> destinations{};
    int32_t descriptiveID = 0;
    std::u16string descriptiveName{};
    std::string groupName{"SKWWiredOrRoutes"};
};

/// Each reads one form and returns a status code. An optional group that the data ends before, or inside, takes its
/// defaults and the read succeeds; data that ends anywhere else gives kStatusEndOfData. A count in the data is only
/// a bound: lists hold the elements that were there. After a failure the request is as it was.
int32_t readRouteRequest(std::span<const uint8_t> bytes, tRouteRequest& request);
int32_t readTerminalOperationRequest(std::span<const uint8_t> bytes, tTerminalOperationRequest& request);
int32_t readWiredOrRequest(std::span<const uint8_t> bytes, tWiredOrRequest& request);

/// The settings' external form, as a control parameter block encodes it.
int32_t externalFormOf(const nQBTEV100::iPrimitiveSettings& settings, std::vector<uint8_t>& bytes);

} // namespace nQBSIM
