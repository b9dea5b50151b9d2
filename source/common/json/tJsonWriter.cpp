/*
 * Builds members through write, which retries a put as the buffer grows and leaves pos null once
 * one has failed.
 */
#include "source/common/json/tJsonWriter.h"

namespace nQBSKW230 {

tJsonWriter& tJsonWriter::writeStringMember(const tJsonStringMember& member)
{
    return write([&](char* at) { return jsonPutString(at, member.key, member.value); });
}

tJsonWriter& tJsonWriter::openObjectMember(const tJsonKeyRef& key)
{
    return write([&](char* at) -> char* {
        char* out = jsonOpenMember(at, key.key, 2);
        if (!out)
            return nullptr;
        out[0] = '{';
        out[1] = '}';
        return out + 1;
    });
}

tJsonWriter& tJsonWriter::closeObject()
{
    // A null position must stay null, or later writes would resume after a failure.
    if (pos)
        ++pos;
    return *this;
}

char* tJsonWriter::writeUIntMember(char* at, const char* key, uint32_t value) const
{
    return putWithGrowth(at, [&](char* slot) { return jsonPutUInt(slot, key, value); });
}

} // namespace nQBSKW230
