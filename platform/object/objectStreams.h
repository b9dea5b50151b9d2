// Streams that carry whole objects beside plain values. They add no bytes to a plain value, never read ahead, and pass
// the data stream's codes on unchanged, kWarningEndOfData included.

#pragma once

#include "platform/object/dataStreams.h"
#include "platform/object/tClass.h"

namespace nQBLYX100 {

class QBPLATFORM_API iObjectWriter : public iDataWriter
{
public:
    /// Writes the name of the object's class as a string, then its external form.
    void writeObject(const iExternalizable& object, int32_t& status);
};

class QBPLATFORM_API iObjectReader : public iDataReader
{
public:
    /// Makes and reads an object; null exactly when the status holds an error afterwards. A class that is no `required`
    /// gives kStatusWrongClass before anything is created. Data that ends inside the object gives kStatusEndOfData.
    tObject* readObject(const tClassID& required, int32_t& status);

    template <class T>
    tOwned<T> readObject(int32_t& status)
    {
        return adoptAs<T>(readObject(T::___classID, status), status);
    }
};

/// Runs `read(code)` under a code of its own, so that a caller's warning cannot hide the end of the data, and reports
/// that end as the error kStatusEndOfData.
template <class tRead>
void readWhole(int32_t& status, tRead&& read)
{
    if (nQBVOS::isError(status))
        return;
    int32_t code = 0;
    nQBVOS::guarded(code, [&] { read(code); });
    nQBVOS::setError(status, code == nQBVOS::kWarningEndOfData ? nQBVOS::kStatusEndOfData : code);
}

class QBPLATFORM_API tObjectWriter : public iObjectWriter
{
public:
    explicit tObjectWriter(iDataWriter& data) : data_(data) {}

    void writeString(std::string_view value, int32_t& status) override { data_.writeString(value, status); }
    void writeWString(std::u16string_view value, int32_t& status) override { data_.writeWString(value, status); }
    void writeI8(int8_t value, int32_t& status) override { data_.writeI8(value, status); }
    void writeU8(uint8_t value, int32_t& status) override { data_.writeU8(value, status); }
    void writeI16(int16_t value, int32_t& status) override { data_.writeI16(value, status); }
    void writeU16(uint16_t value, int32_t& status) override { data_.writeU16(value, status); }
    void writeI32(int32_t value, int32_t& status) override { data_.writeI32(value, status); }
    void writeU32(uint32_t value, int32_t& status) override { data_.writeU32(value, status); }
    void writeI64(int64_t value, int32_t& status) override { data_.writeI64(value, status); }
    void writeU64(uint64_t value, int32_t& status) override { data_.writeU64(value, status); }
    void writeF32(float value, int32_t& status) override { data_.writeF32(value, status); }
    void writeF64(double value, int32_t& status) override { data_.writeF64(value, status); }

private:
    iDataWriter& data_;
};

class QBPLATFORM_API tObjectReader : public iObjectReader
{
public:
    explicit tObjectReader(iDataReader& data) : data_(data) {}

    std::string readString(int32_t& status) override { return data_.readString(status); }
    std::u16string readWString(int32_t& status) override { return data_.readWString(status); }
    int8_t readI8(int32_t& status) override { return data_.readI8(status); }
    uint8_t readU8(int32_t& status) override { return data_.readU8(status); }
    int16_t readI16(int32_t& status) override { return data_.readI16(status); }
    uint16_t readU16(int32_t& status) override { return data_.readU16(status); }
    int32_t readI32(int32_t& status) override { return data_.readI32(status); }
    uint32_t readU32(int32_t& status) override { return data_.readU32(status); }
    int64_t readI64(int32_t& status) override { return data_.readI64(status); }
    uint64_t readU64(int32_t& status) override { return data_.readU64(status); }
    float readF32(int32_t& status) override { return data_.readF32(status); }
    double readF64(int32_t& status) override { return data_.readF64(status); }

private:
    iDataReader& data_;
};

// The plain streams already check everything that they read.
using tSafeObjectWriter = tObjectWriter;
using tSafeObjectReader = tObjectReader;

} // namespace nQBLYX100
