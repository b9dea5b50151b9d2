// The fields of the terminal-operation settings, for the library's own code: the terminal-operation specifier fills
// them and its redirect supervisor reads them. Callers outside the library see only the accessors of
// qbskw/primitiveSettings.h.

#pragma once

#include "qbskw/primitiveSettings.h"
#include "source/common/tProbablyOnlyN.h"
#include "source/common/vocabulary.h"
#include "source/terminalUtilities/terminalURIs.h"

namespace nQBSKW230 {

struct tTerminalOperationPrimitiveSettings::tFields
{
    tTerminalOperationFlavor whatToDo = kNoTerminalOperationFlavor;

    // One entry per terminal, in all four lists; the external form counts them by `devices`.
    /// The null GUID for a terminal given only by its URI.
    tProbablyOnlyN<tGUID> devices;
    /// 1 for a terminal of a device that only the coordinator knows, given by its URI.
    tProbablyOnlyN<uint32_t> coordinatorFlags;
    tProbablyOnlyN<std::string> terminalURIs;
    tProbablyOnlyN<std::string> terminalNames;

    uint32_t errorOnReservationFailure = 1;
    int32_t descriptiveID = 0;
    std::u16string descriptiveName;
    t210DeviceTopographies deviceTopographies;
    tStatus2 constructionStatus;

    /// The URI of terminal `index`, which the coordinator is sent: built from its device and local name on first use
    /// (an empty entry is not built yet) and kept in terminalURIs, then read as kept. An index from the count of
    /// terminals on gives kStatusInvalidArgument. The reference is to the kept text.
    const std::string& getCachedTerminalURI(uint32_t index, tStatus2& status)
    {
        static const std::string kNone;
        if (index >= devices.size()) {
            setError(status, kStatusInvalidArgument, redirectHelpersOrigin());
            return kNone;
        }
        std::string& cached = terminalURIs[index];
        if (!cached.empty() || status.isError())
            return cached;
        std::string uri;
        getTerminalURI(devices[index], terminalNames[index], uri, status);
        if (!status.isError())
            cached = std::move(uri);
        return cached;
    }
};

} // namespace nQBSKW230
