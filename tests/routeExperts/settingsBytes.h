// What the tests of the settings classes share: expected external forms spelt out byte by byte (little-endian, as a
// control parameter block holds them, and as a peer reads them), writing and reading settings through real blocks,
// and a reader that reports the end of the data as the error instead of the warning.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/runtime/controlParameterBlocks.h"
#include "platform/status/tStatus2.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace nTest {

/// An expected external form, built item by item.
struct tBytes
{
    std::vector<uint8_t> bytes;

    tBytes& u8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    tBytes& u16(uint16_t value) { return u8(value & 0xFF).u8(value >> 8); }
    tBytes& u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    tBytes& i32(int32_t value) { return u32(static_cast<uint32_t>(value)); }
    tBytes& string(std::string_view text)
    {
        u32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    tBytes& wstring(std::u16string_view text)
    {
        u32(static_cast<uint32_t>(text.size()));
        for (const char16_t unit : text)
            u16(unit);
        return *this;
    }
    tBytes& guid(const nQBLYX100::tPlainGUID& value)
    {
        u32(value.data1).u16(value.data2).u16(value.data3);
        for (const uint8_t byte : value.data4)
            u8(byte);
        return *this;
    }
    /// The embedded device-topography set as every writer writes it.
    tBytes& emptyDeviceTopographies() { return u32(4).u32(0); }

    size_t size() const { return bytes.size(); }
};

/// The external form that `writeExternal` gives, and the code it ends with.
template <class tSettings>
std::vector<uint8_t> writtenForm(const tSettings& settings, int32_t& code)
{
    nQBHASK100::tStatus2 blockStatus;
    nQBTEV100::tGrowableControlParameterBlock block(64, blockStatus);
    settings.writeExternal(block, code);
    const uint8_t* data = block.getBufferPtr();
    return data ? std::vector<uint8_t>(data, data + block.getBufferSize()) : std::vector<uint8_t>();
}

template <class tSettings>
std::vector<uint8_t> writtenForm(const tSettings& settings)
{
    int32_t code = 0;
    return writtenForm(settings, code);
}

/// Passes every read on, and turns the stream's end (the warning) into the error that some readers give instead.
class tErrorAtEndReader : public nQBLYX100::iObjectReader
{
public:
    explicit tErrorAtEndReader(nQBLYX100::iObjectReader& inner) : inner_(inner) {}

    std::string readString(int32_t& status) override { return pass(status, &iObjectReader::readString); }
    std::u16string readWString(int32_t& status) override { return pass(status, &iObjectReader::readWString); }
    int8_t readI8(int32_t& status) override { return pass(status, &iObjectReader::readI8); }
    uint8_t readU8(int32_t& status) override { return pass(status, &iObjectReader::readU8); }
    int16_t readI16(int32_t& status) override { return pass(status, &iObjectReader::readI16); }
    uint16_t readU16(int32_t& status) override { return pass(status, &iObjectReader::readU16); }
    int32_t readI32(int32_t& status) override { return pass(status, &iObjectReader::readI32); }
    uint32_t readU32(int32_t& status) override { return pass(status, &iObjectReader::readU32); }
    int64_t readI64(int32_t& status) override { return pass(status, &iObjectReader::readI64); }
    uint64_t readU64(int32_t& status) override { return pass(status, &iObjectReader::readU64); }
    float readF32(int32_t& status) override { return pass(status, &iObjectReader::readF32); }
    double readF64(int32_t& status) override { return pass(status, &iObjectReader::readF64); }

private:
    template <class T>
    T pass(int32_t& status, T (nQBLYX100::iDataReader::*read)(int32_t&))
    {
        if (nQBVOS::isError(status))
            return T();
        int32_t code = 0;
        T value = (inner_.*read)(code);
        nQBVOS::setError(status, code == nQBVOS::kWarningEndOfData ? nQBVOS::kStatusEndOfData : code);
        return value;
    }

    nQBLYX100::iObjectReader& inner_;
};

/// How the data ends for the reader under test.
enum class tDataEnd
{
    warning, ///< as the streams end: kWarningEndOfData
    error,   ///< as some readers end: kStatusEndOfData
};

/// A block that holds `bytes`, to be read again and again (rewind it first).
inline std::unique_ptr<nQBTEV100::tReconstructedControlParameterBlock> blockOf(std::span<const uint8_t> bytes)
{
    nQBHASK100::tStatus2 status;
    return std::make_unique<nQBTEV100::tReconstructedControlParameterBlock>(
        bytes.data(), static_cast<uint32_t>(bytes.size()), status);
}

/// Reads `bytes` into the settings, starting from the code `code`; gives the code the read ends with.
template <class tSettings>
int32_t readForm(tSettings& settings, std::span<const uint8_t> bytes, tDataEnd end = tDataEnd::warning,
                 int32_t code = 0)
{
    nQBHASK100::tStatus2 blockStatus;
    nQBTEV100::tReconstructedControlParameterBlock block(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                         blockStatus);
    if (end == tDataEnd::error) {
        tErrorAtEndReader reader(block);
        settings.readExternal(reader, code);
    } else {
        settings.readExternal(block, code);
    }
    return code;
}

} // namespace nTest
