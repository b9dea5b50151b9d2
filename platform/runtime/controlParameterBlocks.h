// Control parameter blocks: the byte buffers in which a control operation's request travels to a supervisor and its
// reply comes back, and in which the network protocol's requests and replies are built. A block is an object writer
// and an object reader over one buffer: writes append, reads start at the first byte.
//
// Every value is little-endian and carries no tag: U8 and I8 take 1 byte, U16 and I16 2, U32, I32 and F32 4, U64, I64
// and F64 8, a GUID (through its own writeExternal) 16; a string is its U32 byte count and its bytes, a wide string
// its U32 count of UTF-16 units and 2 bytes per unit, with no terminator. Peers size their replies by these rules.
//
// Reading past the data gives the warning kWarningEndOfData and a value of 0 or empty. A growable block makes room for
// whatever is written; a fixed block does not, and a write that does not fit writes nothing and gives the error
// kStatusEndOfData. The writes after that still count in getSizeNeeded, so that a reply's whole size is known.

#pragma once

#include "platform/object/objectStreams.h"
#include "platform/status/tStatus2.h"

#include <memory>
#include <span>
#include <vector>

namespace nQBTEV100 {

class QBPLATFORM_API tDelegatingControlParameterBlock : public nQBLYX100::iObjectWriter, public nQBLYX100::iObjectReader
{
public:
    tDelegatingControlParameterBlock(const tDelegatingControlParameterBlock&) = delete;
    tDelegatingControlParameterBlock& operator=(const tDelegatingControlParameterBlock&) = delete;
    ~tDelegatingControlParameterBlock() override;

    void writeString(std::string_view value, int32_t& status) override;
    void writeWString(std::u16string_view value, int32_t& status) override;
    void writeI8(int8_t value, int32_t& status) override;
    void writeU8(uint8_t value, int32_t& status) override;
    void writeI16(int16_t value, int32_t& status) override;
    void writeU16(uint16_t value, int32_t& status) override;
    void writeI32(int32_t value, int32_t& status) override;
    void writeU32(uint32_t value, int32_t& status) override;
    void writeI64(int64_t value, int32_t& status) override;
    void writeU64(uint64_t value, int32_t& status) override;
    void writeF32(float value, int32_t& status) override;
    void writeF64(double value, int32_t& status) override;

    std::string readString(int32_t& status) override;
    std::u16string readWString(int32_t& status) override;
    int8_t readI8(int32_t& status) override;
    uint8_t readU8(int32_t& status) override;
    int16_t readI16(int32_t& status) override;
    uint16_t readU16(int32_t& status) override;
    int32_t readI32(int32_t& status) override;
    uint32_t readU32(int32_t& status) override;
    int64_t readI64(int32_t& status) override;
    uint64_t readU64(int32_t& status) override;
    float readF32(int32_t& status) override;
    double readF64(int32_t& status) override;

    /// The buffer, for handing it to a transport or filling it from one. Null for a growable block that never had
    /// room.
    uint8_t* getBufferPtr() { return data_; }
    const uint8_t* getBufferPtr() const { return data_; }

    /// The bytes that the block holds: those written, or those it was told of.
    uint32_t getBufferSize() const { return size_; }

    /// The bytes that the buffer has room for.
    uint32_t getBufferCapacity() const { return capacity_; }

    /// Tells the block that the buffer holds `size` bytes, after something outside filled it. Reading starts again at
    /// the first byte. More than the capacity gives kStatusInvalidArgument and changes nothing.
    void setBufferSize(uint32_t size, int32_t& status);

    /// getBufferSize while every write fitted; after one did not, what all the writes since the block was last
    /// emptied would have taken.
    uint64_t getSizeNeeded() const { return needed_; }
    bool hasOverflowed() const { return needed_ > size_; }

    /// Reading starts again at the first byte; the content stays.
    void rewind() { readPosition_ = 0; }

    /// Empties the block, so that it holds nothing and takes writes from its first byte. The buffer's bytes stay.
    void clear();

protected:
    tDelegatingControlParameterBlock() = default;

    /// Takes the buffer that the derived block owns or was given.
    void useBuffer(uint8_t* data, uint32_t capacity);

    /// Makes room for `total` bytes in all, moving the buffer when it must, or says that there is none. A fixed block
    /// has none; a growable one reports a failed allocation in the status.
    virtual bool makeRoom(size_t total, int32_t& status);

private:
    template <class T>
    void write(T value, int32_t& status);
    template <class T>
    T read(int32_t& status);
    template <class tUnit>
    void writeText(std::basic_string_view<tUnit> text, int32_t& status);
    template <class tUnit>
    std::basic_string<tUnit> readText(int32_t& status);

    /// Room for the next item of `count` bytes, which then counts as written; null when there is none.
    uint8_t* claim(size_t count, int32_t& status);
    /// The next `count` bytes, or none with kWarningEndOfData when fewer remain; then reading is at the end.
    std::span<const uint8_t> take(size_t count, int32_t& status);

    uint8_t* data_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t size_ = 0;
    uint32_t readPosition_ = 0;
    uint64_t needed_ = 0;
};

/// A request block: it starts with room for the given size and grows as it is written.
class QBPLATFORM_API tGrowableControlParameterBlock : public tDelegatingControlParameterBlock
{
public:
    /// A failed allocation gives kStatusMemoryFull and a block that still grows.
    tGrowableControlParameterBlock(uint32_t initialSize, nQBHASK100::tStatus2& status);
    ~tGrowableControlParameterBlock() override;

protected:
    bool makeRoom(size_t total, int32_t& status) override;

private:
    std::vector<uint8_t> storage_;
};

/// A reply block: it never grows.
class QBPLATFORM_API tFixedSizeControlParameterBlock : public tDelegatingControlParameterBlock
{
public:
    /// A buffer of its own, zero-filled. A failed allocation gives kStatusMemoryFull and a block with no room.
    tFixedSizeControlParameterBlock(uint32_t size, nQBHASK100::tStatus2& status);

    /// The caller's buffer, which must outlive the block. The block starts empty whatever the buffer holds; a caller
    /// that filled it tells the block with setBufferSize.
    tFixedSizeControlParameterBlock(void* buffer, uint32_t size, nQBHASK100::tStatus2& status);

    ~tFixedSizeControlParameterBlock() override;

private:
    std::unique_ptr<uint8_t[]> storage_;
};

/// A block made from bytes that arrived, to be read: it holds a copy of them and is full.
class QBPLATFORM_API tReconstructedControlParameterBlock : public tFixedSizeControlParameterBlock
{
public:
    tReconstructedControlParameterBlock(const void* bytes, uint32_t length, nQBHASK100::tStatus2& status);
    ~tReconstructedControlParameterBlock() override;
};

} // namespace nQBTEV100
