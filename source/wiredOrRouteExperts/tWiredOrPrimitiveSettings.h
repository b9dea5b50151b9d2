// The fields of the wired-OR settings, for the library's own code: the wired-OR specifier fills them and its redirect
// supervisor reads them. Callers outside the library see only the accessors of qbskw/primitiveSettings.h.

#pragma once

#include "qbskw/primitiveSettings.h"
#include "source/common/vocabulary.h"

namespace nQBSKW220 {

struct tWiredOrPrimitiveSettings::tFields
{
    std::vector<tWiredOrMember> sources;
    std::vector<tWiredOrMember> destinations;
    /// No operation of the wired-OR specifier changes it.
    std::string groupName{kWiredOrGroupName};
    nQBSKW210::tWiredOrMode wiredOrMode = nQBSKW210::kDefaultWiredOrMode;
    uint32_t attributeMode = kAttributeModeUnset;
    int32_t attributeID = kNoAttribute;
    int32_t polarityAttributeID = kNoAttribute;
    int32_t descriptiveID = 0;
    std::u16string descriptiveName;
    nQBSKW230::t210DeviceTopographies deviceTopographies;
    nQBHASK100::tStatus2 constructionStatus;
};

} // namespace nQBSKW220
