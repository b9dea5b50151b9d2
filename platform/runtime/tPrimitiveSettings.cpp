// The base part of primitive settings.

#include "platform/runtime/tPrimitiveSettings.h"

#include "platform/object/objectStreams.h"

namespace nQBTEV100 {

tPrimitiveSettings::~tPrimitiveSettings() = default;

void tPrimitiveSettings::setRuntimePrimitiveID(uint32_t id, nQBHASK100::tStatus2& status)
{
    if (!status.isError())
        runtimePrimitiveID_ = id;
}

uint32_t tPrimitiveSettings::getRuntimePrimitiveID(nQBHASK100::tStatus2& status) const
{
    return status.isError() ? kNoPrimitiveID : runtimePrimitiveID_;
}

void tPrimitiveSettings::writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const
{
    writer.writeU32(runtimePrimitiveID_, status);
}

void tPrimitiveSettings::readExternal(nQBLYX100::iObjectReader& reader, int32_t& status)
{
    if (nQBVOS::isError(status))
        return;
    // The ID stays as it was when the data ends early; the stream's code tells the caller.
    int32_t code = 0;
    const uint32_t id = reader.readU32(code);
    if (code == 0)
        runtimePrimitiveID_ = id;
    nQBVOS::setError(status, code);
}

nQBLYX100::tOwned<iPrimitiveSettings> cloneSettings(const iPrimitiveSettings& settings, int32_t& status)
{
    if (nQBVOS::isError(status))
        return nullptr;
    const auto* cloneable = nQBLYX100::classCast<nQBLYX100::iCloneable>(&settings);
    if (!cloneable) {
        nQBVOS::setError(status, nQBVOS::kStatusWrongClass);
        return nullptr;
    }
    return nQBLYX100::adoptAs<iPrimitiveSettings>(cloneable->clone(status), status);
}

} // namespace nQBTEV100
