// Control parameter blocks. Each item is written whole or not at all, so that a block that ran out of room still holds
// whole items.

#include "platform/runtime/controlParameterBlocks.h"

#include "platform/streams/byteOrder.h"

#include <cstring>
#include <limits>

namespace nQBTEV100 {

using nQBVOS::isError;
using nQBVOS::setError;

namespace {

constexpr std::endian kBlockOrder = std::endian::little;
constexpr size_t kMaxBlockSize = std::numeric_limits<uint32_t>::max();

} // namespace

tDelegatingControlParameterBlock::~tDelegatingControlParameterBlock() = default;

void tDelegatingControlParameterBlock::useBuffer(uint8_t* data, uint32_t capacity)
{
    data_ = data;
    capacity_ = data ? capacity : 0;
}

bool tDelegatingControlParameterBlock::makeRoom(size_t, int32_t&)
{
    return false;
}

void tDelegatingControlParameterBlock::setBufferSize(uint32_t size, int32_t& status)
{
    if (isError(status))
        return;
    if (size > capacity_) {
        setError(status, nQBVOS::kStatusInvalidArgument);
        return;
    }
    size_ = size;
    needed_ = size;
    readPosition_ = 0;
}

void tDelegatingControlParameterBlock::clear()
{
    size_ = 0;
    needed_ = 0;
    readPosition_ = 0;
}

uint8_t* tDelegatingControlParameterBlock::claim(size_t count, int32_t& status)
{
    // After a write that did not fit nothing more is written, so that the block holds no item with a gap before
    // it; the size of what follows still counts.
    if (hasOverflowed()) {
        needed_ += count;
        setError(status, nQBVOS::kStatusEndOfData);
        return nullptr;
    }
    if (isError(status))
        return nullptr;
    const size_t total = size_t(size_) + count;
    if (total > capacity_ && !makeRoom(total, status)) {
        if (!isError(status)) {
            needed_ = total;
            setError(status, nQBVOS::kStatusEndOfData);
        }
        return nullptr;
    }
    uint8_t* at = data_ + size_;
    size_ = static_cast<uint32_t>(total);
    needed_ = total;
    return at;
}

std::span<const uint8_t> tDelegatingControlParameterBlock::take(size_t count, int32_t& status)
{
    if (count > size_ - readPosition_) {
        readPosition_ = size_;
        setError(status, nQBVOS::kWarningEndOfData);
        return {};
    }
    const std::span<const uint8_t> taken(data_ + readPosition_, count);
    readPosition_ += static_cast<uint32_t>(count);
    return taken;
}

template <class T>
void tDelegatingControlParameterBlock::write(T value, int32_t& status)
{
    if (uint8_t* at = claim(sizeof(T), status)) {
        const auto bytes = nQBYBSL100::encode<kBlockOrder>(value);
        std::memcpy(at, bytes.data(), bytes.size());
    }
}

template <class T>
T tDelegatingControlParameterBlock::read(int32_t& status)
{
    if (isError(status))
        return T();
    const auto bytes = take(sizeof(T), status);
    return bytes.empty() ? T() : nQBYBSL100::decode<kBlockOrder, T>(bytes);
}

template <class tUnit>
void tDelegatingControlParameterBlock::writeText(std::basic_string_view<tUnit> text, int32_t& status)
{
    if (text.size() > kMaxBlockSize / sizeof(tUnit)) {
        setError(status, nQBVOS::kStatusOverflow);
        return;
    }
    uint8_t* at = claim(sizeof(uint32_t) + text.size() * sizeof(tUnit), status);
    if (!at)
        return;
    const auto count = nQBYBSL100::encode<kBlockOrder>(static_cast<uint32_t>(text.size()));
    at = std::copy(count.begin(), count.end(), at);
    for (const tUnit unit : text) {
        const auto bytes = nQBYBSL100::encode<kBlockOrder>(unit);
        at = std::copy(bytes.begin(), bytes.end(), at);
    }
}

template <class tUnit>
std::basic_string<tUnit> tDelegatingControlParameterBlock::readText(int32_t& status)
{
    std::basic_string<tUnit> text;
    if (isError(status))
        return text;
    const auto countBytes = take(sizeof(uint32_t), status);
    if (countBytes.empty())
        return text;
    // The count came from outside: it is held against the bytes that remain before anything is sized from it.
    const size_t count = nQBYBSL100::decode<kBlockOrder, uint32_t>(countBytes);
    const auto bytes = take(count * sizeof(tUnit), status);
    if (bytes.size() != count * sizeof(tUnit))
        return text;
    nQBVOS::guarded(status, [&] { text.resize(count); });
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = nQBYBSL100::decode<kBlockOrder, tUnit>(bytes.subspan(i * sizeof(tUnit)));
    return text;
}

void tDelegatingControlParameterBlock::writeString(std::string_view value, int32_t& status)
{
    writeText(value, status);
}
void tDelegatingControlParameterBlock::writeWString(std::u16string_view value, int32_t& status)
{
    writeText(value, status);
}
void tDelegatingControlParameterBlock::writeI8(int8_t value, int32_t& status)
{
    write(value, status);
}
void tDelegatingControlParameterBlock::writeU8(uint8_t value, int32_t& status)
{
    write(value, status);
}
void tDelegatingControlParameterBlock::writeI16(int16_t value, int32_t& status)
{
    write(value, status);
}
void tDelegatingControlParameterBlock::writeU16(uint16_t value, int32_t& status)
{
    write(value, status);
}
void tDelegatingControlParameterBlock::writeI32(int32_t value, int32_t& status)
{
    write(value, status);
}
void tDelegatingControlParameterBlock::writeU32(uint32_t value, int32_t& status)
{
    write(value, status);
}
void tDelegatingControlParameterBlock::writeI64(int64_t value, int32_t& status)
{
    write(value, status);
}
void tDelegatingControlParameterBlock::writeU64(uint64_t value, int32_t& status)
{
    write(value, status);
}
void tDelegatingControlParameterBlock::writeF32(float value, int32_t& status)
{
    write(value, status);
}
void tDelegatingControlParameterBlock::writeF64(double value, int32_t& status)
{
    write(value, status);
}

std::string tDelegatingControlParameterBlock::readString(int32_t& status)
{
    return readText<char>(status);
}
std::u16string tDelegatingControlParameterBlock::readWString(int32_t& status)
{
    return readText<char16_t>(status);
}
int8_t tDelegatingControlParameterBlock::readI8(int32_t& status)
{
    return read<int8_t>(status);
}
uint8_t tDelegatingControlParameterBlock::readU8(int32_t& status)
{
    return read<uint8_t>(status);
}
int16_t tDelegatingControlParameterBlock::readI16(int32_t& status)
{
    return read<int16_t>(status);
}
uint16_t tDelegatingControlParameterBlock::readU16(int32_t& status)
{
    return read<uint16_t>(status);
}
int32_t tDelegatingControlParameterBlock::readI32(int32_t& status)
{
    return read<int32_t>(status);
}
uint32_t tDelegatingControlParameterBlock::readU32(int32_t& status)
{
    return read<uint32_t>(status);
}
int64_t tDelegatingControlParameterBlock::readI64(int32_t& status)
{
    return read<int64_t>(status);
}
uint64_t tDelegatingControlParameterBlock::readU64(int32_t& status)
{
    return read<uint64_t>(status);
}
float tDelegatingControlParameterBlock::readF32(int32_t& status)
{
    return read<float>(status);
}
double tDelegatingControlParameterBlock::readF64(int32_t& status)
{
    return read<double>(status);
}

tGrowableControlParameterBlock::tGrowableControlParameterBlock(uint32_t initialSize, nQBHASK100::tStatus2& status)
{
    nQBHASK100::guarded(status, [&] { storage_.resize(initialSize); });
    useBuffer(storage_.data(), static_cast<uint32_t>(storage_.size()));
}

tGrowableControlParameterBlock::~tGrowableControlParameterBlock() = default;

bool tGrowableControlParameterBlock::makeRoom(size_t total, int32_t& status)
{
    if (total > kMaxBlockSize) {
        setError(status, nQBVOS::kStatusMemoryFull);
        return false;
    }
    const bool grown = nQBVOS::guarded(status, [&] {
        storage_.resize(std::max(total, std::min(2 * storage_.size(), kMaxBlockSize)));
        return true;
    });
    useBuffer(storage_.data(), static_cast<uint32_t>(storage_.size()));
    return grown;
}

tFixedSizeControlParameterBlock::tFixedSizeControlParameterBlock(uint32_t size, nQBHASK100::tStatus2& status)
{
    nQBHASK100::guarded(status, [&] { storage_ = std::make_unique<uint8_t[]>(size); });
    useBuffer(storage_.get(), size);
}

tFixedSizeControlParameterBlock::tFixedSizeControlParameterBlock(void* buffer, uint32_t size, nQBHASK100::tStatus2&)
{
    useBuffer(static_cast<uint8_t*>(buffer), size);
}

tFixedSizeControlParameterBlock::~tFixedSizeControlParameterBlock() = default;

tReconstructedControlParameterBlock::tReconstructedControlParameterBlock(const void* bytes, uint32_t length,
                                                                         nQBHASK100::tStatus2& status)
    : tFixedSizeControlParameterBlock(length, status)
{
    if (status.isError() || length == 0)
        return;
    if (!bytes) {
        nQBHASK100::setError(status, nQBVOS::kStatusNullPointer);
        return;
    }
    std::memcpy(getBufferPtr(), bytes, length);
    setBufferSize(length, status.code());
}

tReconstructedControlParameterBlock::~tReconstructedControlParameterBlock() = default;

} // namespace nQBTEV100
