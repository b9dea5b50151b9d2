// The fields of the terminal-operation settings, for the library's own code: the terminal-operation specifier fills
// them and its redirect supervisor reads them. Callers outside the library see only the accessors of
// qbskw/primitiveSettings.h.

#pragma once

#include "qbskw/primitiveSettings.h"
#include "source/common/tProbablyOnlyN.h"
#include "source/common/vocabulary.h"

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
};

} // namespace nQBSKW230
