// The environment of a primitive.

#include "platform/runtime/tEnvironmentID.h"

#include "platform/object/objectStreams.h"

namespace nQBTEV100 {

tEnvironmentID::~tEnvironmentID() = default;

void tEnvironmentID::setHostname(std::string_view hostname, nQBHASK100::tStatus2& status)
{
    nQBHASK100::guarded(status, [&] { hostname_ = hostname; });
}

void tEnvironmentID::writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const
{
    writer.writeU32(first, status);
    writer.writeU32(kind, status);
    writer.writeString(hostname_, status);
}

void tEnvironmentID::readExternal(nQBLYX100::iObjectReader& reader, int32_t& status)
{
    if (nQBVOS::isError(status))
        return;
    first = reader.readU32(status);
    kind = reader.readU32(status);
    std::string hostname = reader.readString(status);
    nQBVOS::guarded(status, [&] { hostname_ = std::move(hostname); });
}

} // namespace nQBTEV100
