// The fields of the route settings, for the library's own code: the route specifier fills them, the redirect
// supervisor and the immediate connections read and adjust them. Callers outside the library see only the accessors
// of qbskw/primitiveSettings.h.

#pragma once

#include "qbskw/primitiveSettings.h"
#include "source/common/tProbablyOnlyN.h"
#include "source/common/vocabulary.h"
#include "source/terminalUtilities/terminalURIs.h"

namespace nQBSKW220 {

struct tRoutePrimitiveSettings::tFields
{
    nQBLYX100::tGUID sourceDevice;
    nQBSKW230::tTerminalIdentifier sourceTerminal;
    /// UTF-8 full name of a source on a device that only the coordinator knows; else empty.
    std::string sourceURI;
    uint32_t sourceCoordinatorFlag = 0;

    // One entry per destination, in all four lists. An identifier {0, 0} is no terminal (and what a coordinator
    // destination set by list keeps); vertex 0xFFFFFFFF an unresolved one.
    nQBSKW230::tProbablyOnlyN<nQBLYX100::tGUID> destinationDevices;
    nQBSKW230::tProbablyOnlyN<nQBSKW230::tTerminalIdentifier> destinationTerminals;
    nQBSKW230::tProbablyOnlyN<std::string> destinationURIs;
    nQBSKW230::tProbablyOnlyN<uint32_t> destinationCoordinatorFlags;

    uint32_t signalModifiers = 0;
    uint32_t attributeMode = kAttributeModeNone;
    uint32_t hasPreferredTriggerGroup = 0;
    /// Found again by every writeExternal.
    mutable uint32_t destinationsOnSourceDevice = 0;
    uint32_t bounceOffPreferredTriggerGroup = 0;
    std::string preferredTriggerGroupName{kAnyTriggerGroup};
    std::string passthroughTerminalGroupName;
    int32_t attributeID = kNoAttribute;
    int32_t polarityAttributeID = kNoAttribute;
    int32_t descriptiveID = 0;
    std::u16string descriptiveName;
    nQBSKW230::t210DeviceTopographies deviceTopographies;
    nQBHASK100::tStatus2 constructionStatus;

    /// The full name of destination `index`, which the coordinator is sent: built from its device and terminal
    /// identifier on first use (an empty entry is not built yet) and kept in destinationURIs, then read as kept. An
    /// index from the count of destinations on gives kStatusInvalidArgument. The reference is to the kept text.
    const std::string& getCachedDestinationName(uint32_t index, nQBHASK100::tStatus2& status)
    {
        static const std::string kNone;
        if (index >= destinationDevices.size()) {
            setError(status, kStatusInvalidArgument, redirectHelpersOrigin());
            return kNone;
        }
        if (!destinationURIs[index].empty() || status.isError())
            return destinationURIs[index];
        std::string fullName;
        buildFullTerminalName(destinationDevices[index], destinationTerminals[index], fullName, status);
        guarded(
            status, [&] { destinationURIs[index] = fullName; }, redirectHelpersOrigin());
        return destinationURIs[index];
    }
};

} // namespace nQBSKW220
