// The coordinator-interop settings: copies and the external form.

#include "source/zuna-interop/routing-adaptor/tZunaInteropPrimitiveSettings.h"

namespace nQBSKW230 {

namespace {

const tClassRegistration<tZunaInteropPrimitiveSettings> interopSettingsClass;

} // namespace

tZunaInteropPrimitiveSettings::~tZunaInteropPrimitiveSettings() = default;

tObject* tZunaInteropPrimitiveSettings::clone(int32_t& status) const
{
    return cloneByAssignment(*this, status);
}

void tZunaInteropPrimitiveSettings::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    if (isError(status))
        return;
    // A code of its own, so that a warning already held cannot make the three parts skip.
    int32_t code = 0;
    tPrimitiveSettings::writeExternal(writer, code);
    device.writeExternal(writer, code);
    writer.writeU64(sessionAddress, code);
    setError(status, code);
}

void tZunaInteropPrimitiveSettings::readExternal(iObjectReader& reader, int32_t& status)
{
    if (isError(status))
        return;
    int32_t code = 0;
    tPrimitiveSettings::readExternal(reader, code);
    device.readExternal(reader, code);
    sessionAddress = reader.readU64(code);
    setError(status, code);
}

} // namespace nQBSKW230
