// Primitive settings: the serialisable description of one primitive that a runtime runs. Every settings class derives
// from tPrimitiveSettings, which carries the primitive's ID within its runtime, and is registered by class name so
// that runtimes and peers can clone it and read it back.

#pragma once

#include "platform/object/tClass.h"
#include "platform/status/tStatus2.h"

namespace nQBTEV100 {

/// The ID of no primitive.
inline constexpr uint32_t kNoPrimitiveID = 0xFFFFFFFF;

class QBPLATFORM_API iPrimitiveSettings : public nQBLYX100::tDerives<iPrimitiveSettings, nQBLYX100::tVirtualObject>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBTEV100::iPrimitiveSettings"};

    virtual void setRuntimePrimitiveID(uint32_t id, nQBHASK100::tStatus2& status) = 0;
    /// kNoPrimitiveID when the status holds an error.
    virtual uint32_t getRuntimePrimitiveID(nQBHASK100::tStatus2& status) const = 0;
};

/// The base part of every settings class. A derived class writes and reads this part first, then its own fields, and
/// implements `clone`.
class QBPLATFORM_API tPrimitiveSettings
    : public nQBLYX100::tDerives<tPrimitiveSettings, iPrimitiveSettings, nQBLYX100::iCloneableExternalizable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBTEV100::tPrimitiveSettings"};

    tPrimitiveSettings() = default;
    tPrimitiveSettings(const tPrimitiveSettings&) = default;
    tPrimitiveSettings& operator=(const tPrimitiveSettings&) = default;
    ~tPrimitiveSettings() override;

    void setRuntimePrimitiveID(uint32_t id, nQBHASK100::tStatus2& status) override;
    uint32_t getRuntimePrimitiveID(nQBHASK100::tStatus2& status) const override;

    /// The base part is the primitive ID as one U32.
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override;
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override;

private:
    uint32_t runtimePrimitiveID_ = kNoPrimitiveID;
};

/// A clone made through the settings' class; null, with kStatusWrongClass when they cannot be cloned.
QBPLATFORM_API nQBLYX100::tOwned<iPrimitiveSettings> cloneSettings(const iPrimitiveSettings& settings, int32_t& status);

} // namespace nQBTEV100
