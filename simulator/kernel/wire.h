// The service's own reading and writing of private-facade messages: numbers least significant byte first, texts as a
// u32 count of units, the units and one zero unit that the count leaves out, GUIDs as their 16 bytes. The object
// library's readers and writers run over these streams for objects and statuses.

#pragma once

#include "platform/object/dataStreams.h"
#include "platform/object/tGUID.h"
#include "simulator/export.h"

#include <span>
#include <vector>

namespace nQBSIM {

/// Reads a request. Whatever the remaining bytes cannot hold is not read: it reads as 0 or empty, with
/// kStatusMalformedData.
class QBSKW2K_API tWireReader final : public nQBLYX100::iDataReader
{
public:
    explicit tWireReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t remaining() const { return bytes_.size() - position_; }

    nQBLYX100::tPlainGUID readGuid(int32_t& status);

    std::string readString(int32_t& status) override;
    std::u16string readWString(int32_t& status) override;
    int8_t readI8(int32_t& status) override { return static_cast<int8_t>(number(1, status)); }
    uint8_t readU8(int32_t& status) override { return static_cast<uint8_t>(number(1, status)); }
    int16_t readI16(int32_t& status) override { return static_cast<int16_t>(number(2, status)); }
    uint16_t readU16(int32_t& status) override { return static_cast<uint16_t>(number(2, status)); }
    int32_t readI32(int32_t& status) override { return static_cast<int32_t>(number(4, status)); }
    uint32_t readU32(int32_t& status) override { return static_cast<uint32_t>(number(4, status)); }
    int64_t readI64(int32_t& status) override { return static_cast<int64_t>(number(8, status)); }
    uint64_t readU64(int32_t& status) override { return number(8, status); }
    float readF32(int32_t& status) override;
    double readF64(int32_t& status) override;

private:
    const uint8_t* take(size_t count, int32_t& status);
    uint64_t number(size_t size, int32_t& status);

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

/// Appends to a reply.
class QBSKW2K_API tWireWriter final : public nQBLYX100::iDataWriter
{
public:
    explicit tWireWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    void writeGuid(const nQBLYX100::tPlainGUID& guid, int32_t& status);

    void writeString(std::string_view value, int32_t& status) override;
    void writeWString(std::u16string_view value, int32_t& status) override;
    void writeI8(int8_t value, int32_t& status) override { number(uint8_t(value), 1, status); }
    void writeU8(uint8_t value, int32_t& status) override { number(value, 1, status); }
    void writeI16(int16_t value, int32_t& status) override { number(uint16_t(value), 2, status); }
    void writeU16(uint16_t value, int32_t& status) override { number(value, 2, status); }
    void writeI32(int32_t value, int32_t& status) override { number(uint32_t(value), 4, status); }
    void writeU32(uint32_t value, int32_t& status) override { number(value, 4, status); }
    void writeI64(int64_t value, int32_t& status) override { number(uint64_t(value), 8, status); }
    void writeU64(uint64_t value, int32_t& status) override { number(value, 8, status); }
    void writeF32(float value, int32_t& status) override;
    void writeF64(double value, int32_t& status) override;

private:
    void number(uint64_t value, size_t size, int32_t& status);

    std::vector<uint8_t>& bytes_;
};

} // namespace nQBSIM
