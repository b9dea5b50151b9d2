// Byte streams of plain values. The encoding is the implementation's; every operation does nothing (a read gives 0 or
// an empty text) when the status holds an error.

#pragma once

#include "platform/export.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nQBLYX100 {

// Declares two matching interfaces that carry plain values to and from a byte stream, one
// operation for each type and width. Nothing here lets a caller ask which type comes next, so the
// reads must follow the order and types of the writes: writeU16 then writeString is read by
// readU16 then readString. The object streams extend both interfaces and forward to an
// implementation of them.
class QBPLATFORM_API iDataWriter
{
public:
    virtual ~iDataWriter() = default;
    virtual void writeString(std::string_view value, int32_t& status) = 0;
    virtual void writeWString(std::u16string_view value, int32_t& status) = 0;
    virtual void writeI8(int8_t value, int32_t& status) = 0;
    virtual void writeU8(uint8_t value, int32_t& status) = 0;
    virtual void writeI16(int16_t value, int32_t& status) = 0;
    virtual void writeU16(uint16_t value, int32_t& status) = 0;
    virtual void writeI32(int32_t value, int32_t& status) = 0;
    virtual void writeU32(uint32_t value, int32_t& status) = 0;
    virtual void writeI64(int64_t value, int32_t& status) = 0;
    virtual void writeU64(uint64_t value, int32_t& status) = 0;
    virtual void writeF32(float value, int32_t& status) = 0;
    virtual void writeF64(double value, int32_t& status) = 0;
};

// Reads answer by value, so only the status tells a stored 0 or empty text from a failed read.
class QBPLATFORM_API iDataReader
{
public:
    virtual ~iDataReader() = default;
    // Data that ends early can show as kWarningEndOfData, which readObject turns into an error.
    virtual std::string readString(int32_t& status) = 0;
    virtual std::u16string readWString(int32_t& status) = 0;
    virtual int8_t readI8(int32_t& status) = 0;
    virtual uint8_t readU8(int32_t& status) = 0;
    virtual int16_t readI16(int32_t& status) = 0;
    virtual uint16_t readU16(int32_t& status) = 0;
    virtual int32_t readI32(int32_t& status) = 0;
    virtual uint32_t readU32(int32_t& status) = 0;
    virtual int64_t readI64(int32_t& status) = 0;
    virtual uint64_t readU64(int32_t& status) = 0;
    virtual float readF32(int32_t& status) = 0;
    virtual double readF64(int32_t& status) = 0;
};

} // namespace nQBLYX100
