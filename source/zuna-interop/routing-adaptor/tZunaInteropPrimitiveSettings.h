// The settings of the one primitive in a plug-in session's runtime: which device the session serves and which session
// object the coordinator-interop supervisor belongs to. The supervisor is built apart from this library, so the
// serialised form is fixed (docs/plugin.md): the base part, the device GUID, the session address as U64.

#pragma once

#include "platform/object/objectStreams.h"
#include "platform/runtime/tPrimitiveSettings.h"
#include "source/common/vocabulary.h"

namespace nQBSKW230 {

class tZunaInteropPrimitiveSettings : public tDerives<tZunaInteropPrimitiveSettings, nQBTEV100::tPrimitiveSettings>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::tZunaInteropPrimitiveSettings"};

    tZunaInteropPrimitiveSettings() = default;
    tZunaInteropPrimitiveSettings(const tZunaInteropPrimitiveSettings&) = default;
    tZunaInteropPrimitiveSettings& operator=(const tZunaInteropPrimitiveSettings&) = default;
    ~tZunaInteropPrimitiveSettings() override;

    tObject* clone(int32_t& status) const override;
    void writeExternal(iObjectWriter& writer, int32_t& status) const override;
    void readExternal(iObjectReader& reader, int32_t& status) override;

    tGUID device;
    /// The owning session's address, as a number: the supervisor's business, not this library's.
    uint64_t sessionAddress = 0;
};

} // namespace nQBSKW230
