// The one encoder and decoder behind every data stream. A stream's channel supplies the bytes and names the format:
//
//     static constexpr std::endian kByteOrder;
//     static constexpr bool kTerminatesText;   // a zero unit, not counted, follows each text
//     void put(std::span<const uint8_t> bytes, int32_t& status);      // a writer's channel
//     std::span<const uint8_t> take(size_t count, int32_t& status);   // a reader's; fewer bytes come with a code
//
// A text is its u32 count of units and then the units.

#pragma once

#include "platform/object/dataStreams.h"
#include "platform/streams/byteOrder.h"
#include "platform/vos/status.h"

#include <utility>

namespace nQBYBSL100 {

/// A text that the data cuts short is padded to its announced length only when no more than this many bytes are
/// missing.
inline constexpr size_t kMaxTextPadding = 64 * 1024;

template <class tChannel, class tInterface = nQBLYX100::iDataWriter>
class tVirtualDataWriter : public tInterface
{
public:
    template <class... tArguments>
    explicit tVirtualDataWriter(tArguments&&... arguments) : channel_(std::forward<tArguments>(arguments)...)
    {}

    void writeString(std::string_view value, int32_t& status) override { writeText(value, status); }
    void writeWString(std::u16string_view value, int32_t& status) override { writeText(value, status); }
    void writeI8(int8_t value, int32_t& status) override { write(value, status); }
    void writeU8(uint8_t value, int32_t& status) override { write(value, status); }
    void writeI16(int16_t value, int32_t& status) override { write(value, status); }
    void writeU16(uint16_t value, int32_t& status) override { write(value, status); }
    void writeI32(int32_t value, int32_t& status) override { write(value, status); }
    void writeU32(uint32_t value, int32_t& status) override { write(value, status); }
    void writeI64(int64_t value, int32_t& status) override { write(value, status); }
    void writeU64(uint64_t value, int32_t& status) override { write(value, status); }
    void writeF32(float value, int32_t& status) override { write(value, status); }
    void writeF64(double value, int32_t& status) override { write(value, status); }

    /// Writes bytes as they are, without a count.
    void writeBytes(std::span<const uint8_t> bytes, int32_t& status)
    {
        if (!nQBVOS::isError(status))
            channel_.put(bytes, status);
    }

    tChannel& channel() { return channel_; }

private:
    template <class T>
    void write(T value, int32_t& status)
    {
        writeBytes(encode<tChannel::kByteOrder>(value), status);
    }

    template <class tUnit>
    void writeText(std::basic_string_view<tUnit> text, int32_t& status)
    {
        write(static_cast<uint32_t>(text.size()), status);
        if constexpr (sizeof(tUnit) == 1) {
            writeBytes(asBytes(text), status);
        } else {
            for (const tUnit unit : text)
                write(unit, status);
        }
        if constexpr (tChannel::kTerminatesText)
            write(tUnit(), status);
    }

    tChannel channel_;
};

template <class tChannel, class tInterface = nQBLYX100::iDataReader>
class tVirtualDataReader : public tInterface
{
public:
    template <class... tArguments>
    explicit tVirtualDataReader(tArguments&&... arguments) : channel_(std::forward<tArguments>(arguments)...)
    {}

    std::string readString(int32_t& status) override { return readText<char>(status); }
    std::u16string readWString(int32_t& status) override { return readText<char16_t>(status); }
    int8_t readI8(int32_t& status) override { return read<int8_t>(status); }
    uint8_t readU8(int32_t& status) override { return read<uint8_t>(status); }
    int16_t readI16(int32_t& status) override { return read<int16_t>(status); }
    uint16_t readU16(int32_t& status) override { return read<uint16_t>(status); }
    int32_t readI32(int32_t& status) override { return read<int32_t>(status); }
    uint32_t readU32(int32_t& status) override { return read<uint32_t>(status); }
    int64_t readI64(int32_t& status) override { return read<int64_t>(status); }
    uint64_t readU64(int32_t& status) override { return read<uint64_t>(status); }
    float readF32(int32_t& status) override { return read<float>(status); }
    double readF64(int32_t& status) override { return read<double>(status); }

    /// The next `count` bytes where they lie; fewer at the end of the data, none when the status holds an error.
    std::span<const uint8_t> readBytes(size_t count, int32_t& status)
    {
        return nQBVOS::isError(status) ? std::span<const uint8_t>() : channel_.take(count, status);
    }

    tChannel& channel() { return channel_; }

private:
    template <class T>
    T read(int32_t& status)
    {
        return decode<tChannel::kByteOrder, T>(readBytes(sizeof(T), status));
    }

    template <class tUnit>
    std::basic_string<tUnit> readText(int32_t& status)
    {
        return nQBVOS::guarded(status, [&] {
            std::basic_string<tUnit> text;
            const auto countBytes = readBytes(sizeof(uint32_t), status);
            if (countBytes.size() < sizeof(uint32_t))
                return text;

            const size_t announced = decode<tChannel::kByteOrder, uint32_t>(countBytes) * sizeof(tUnit);
            const auto bytes = readBytes(announced, status);
            if constexpr (tChannel::kTerminatesText)
                read<tUnit>(status);
            if (nQBVOS::isError(status))
                return text;

            text.resize((announced - bytes.size() <= kMaxTextPadding ? announced : bytes.size()) / sizeof(tUnit));
            for (size_t i = 0; i < text.size() && i * sizeof(tUnit) < bytes.size(); ++i)
                text[i] = decode<tChannel::kByteOrder, tUnit>(bytes.subspan(i * sizeof(tUnit)));
            return text;
        });
    }

    tChannel channel_;
};

} // namespace nQBYBSL100
