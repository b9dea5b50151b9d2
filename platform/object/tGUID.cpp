// GUID text and external form.

#include "platform/object/tGUID.h"

#include "platform/object/objectStreams.h"

#include <cstdio>

namespace nQBLYX100 {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string tGUID::toString() const
{
    char text[37];
    const auto& d = value_.data4;
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", value_.data1, value_.data2,
                  value_.data3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
    return text;
}

void tGUID::fromString(std::string_view text, int32_t& status)
{
    if (nQBVOS::isError(status))
        return;
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);

    // The 32 digits in order, skipping the hyphens at their fixed places.
    uint8_t bytes[16] = {};
    bool valid = text.size() == 36;
    for (size_t at = 0, digit = 0; valid && at < text.size(); ++at) {
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            valid = text[at] == '-';
            continue;
        }
        const int value = hexDigit(text[at]);
        valid = value >= 0;
        bytes[digit / 2] = static_cast<uint8_t>(bytes[digit / 2] << 4 | (value & 0xF));
        ++digit;
    }
    if (!valid) {
        nQBVOS::setError(status, nQBVOS::kStatusInvalidArgument);
        return;
    }
    value_.data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    value_.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    value_.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::copy(bytes + 8, bytes + 16, value_.data4.begin());
}

void tGUID::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    writer.writeU32(value_.data1, status);
    writer.writeU16(value_.data2, status);
    writer.writeU16(value_.data3, status);
    for (const uint8_t byte : value_.data4)
        writer.writeU8(byte, status);
}

void tGUID::readExternal(iObjectReader& reader, int32_t& status)
{
    // The reads would give zeros, which must not replace the value.
    if (nQBVOS::isError(status))
        return;
    value_.data1 = reader.readU32(status);
    value_.data2 = reader.readU16(status);
    value_.data3 = reader.readU16(status);
    for (uint8_t& byte : value_.data4)
        byte = reader.readU8(status);
}

} // namespace nQBLYX100
