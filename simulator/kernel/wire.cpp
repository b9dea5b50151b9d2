// Numbers, texts and GUIDs in the private facade's byte order.

#include "simulator/kernel/wire.h"

#include "platform/vos/status.h"
#include "qbskw/statusCodes.h"

#include <bit>

namespace nQBSIM {

const uint8_t* tWireReader::take(size_t count, int32_t& status)
{
    if (nQBVOS::isError(status))
        return nullptr;
    if (count > remaining()) {
        nQBVOS::setError(status, nQBSKW230::kStatusMalformedData);
        return nullptr;
    }
    const uint8_t* taken = bytes_.data() + position_;
    position_ += count;
    return taken;
}

uint64_t tWireReader::number(size_t size, int32_t& status)
{
    const uint8_t* bytes = take(size, status);
    uint64_t value = 0;
    for (size_t i = 0; bytes && i < size; ++i)
        value |= uint64_t(bytes[i]) << (8 * i);
    return value;
}

float tWireReader::readF32(int32_t& status)
{
    return std::bit_cast<float>(readU32(status));
}

double tWireReader::readF64(int32_t& status)
{
    return std::bit_cast<double>(readU64(status));
}

nQBLYX100::tPlainGUID tWireReader::readGuid(int32_t& status)
{
    nQBLYX100::tPlainGUID guid;
    guid.data1 = readU32(status);
    guid.data2 = readU16(status);
    guid.data3 = readU16(status);
    for (uint8_t& byte : guid.data4)
        byte = readU8(status);
    return guid;
}

std::string tWireReader::readString(int32_t& status)
{
    const uint32_t length = readU32(status);
    if (nQBVOS::isError(status))
        return {};
    // The count comes first, so a length beyond the data is refused before any text is made.
    if (uint64_t(length) + 1 > remaining()) {
        nQBVOS::setError(status, nQBSKW230::kStatusMalformedData);
        return {};
    }
    const uint8_t* text = take(size_t(length) + 1, status);
    if (text[length] != 0) {
        nQBVOS::setError(status, nQBSKW230::kStatusMalformedData);
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text), length);
}

std::u16string tWireReader::readWString(int32_t& status)
{
    const uint32_t length = readU32(status);
    if (nQBVOS::isError(status))
        return {};
    if ((uint64_t(length) + 1) * 2 > remaining()) {
        nQBVOS::setError(status, nQBSKW230::kStatusMalformedData);
        return {};
    }
    std::u16string text(length, u'\0');
    for (char16_t& unit : text)
        unit = readU16(status);
    if (readU16(status) != 0)
        nQBVOS::setError(status, nQBSKW230::kStatusMalformedData);
    return nQBVOS::isError(status) ? std::u16string() : text;
}

void tWireWriter::number(uint64_t value, size_t size, int32_t& status)
{
    if (nQBVOS::isError(status))
        return;
    for (size_t i = 0; i < size; ++i)
        bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void tWireWriter::writeF32(float value, int32_t& status)
{
    writeU32(std::bit_cast<uint32_t>(value), status);
}

void tWireWriter::writeF64(double value, int32_t& status)
{
    writeU64(std::bit_cast<uint64_t>(value), status);
}

void tWireWriter::writeGuid(const nQBLYX100::tPlainGUID& guid, int32_t& status)
{
    writeU32(guid.data1, status);
    writeU16(guid.data2, status);
    writeU16(guid.data3, status);
    for (const uint8_t byte : guid.data4)
        writeU8(byte, status);
}

void tWireWriter::writeString(std::string_view value, int32_t& status)
{
    writeU32(static_cast<uint32_t>(value.size()), status);
    for (const char byte : value)
        writeU8(static_cast<uint8_t>(byte), status);
    writeU8(0, status);
}

void tWireWriter::writeWString(std::u16string_view value, int32_t& status)
{
    writeU32(static_cast<uint32_t>(value.size()), status);
    for (const char16_t unit : value)
        writeU16(unit, status);
    writeU16(0, status);
}

} // namespace nQBSIM
