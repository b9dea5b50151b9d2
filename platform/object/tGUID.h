// The identity of a device or a runtime.

#pragma once

#include "platform/object/tObject.h"

#include <array>
#include <compare>
#include <cstring>
#include <string>

namespace nQBLYX100 {

/// 16 bytes in the layout of a Windows GUID.
struct tPlainGUID
{
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    friend constexpr bool operator==(const tPlainGUID&, const tPlainGUID&) = default;

    /// Orders by the bytes as they lie in memory, not by the fields' values.
    friend std::strong_ordering operator<=>(const tPlainGUID& a, const tPlainGUID& b)
    {
        return std::memcmp(&a, &b, sizeof a) <=> 0;
    }
};

/// All zero unless given a value. Its external form is the three numbers in the stream's byte order, then the eight
/// bytes.
class QBPLATFORM_API tGUID : public tDerives<tGUID, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nQBLYX100::tGUID"};

    tGUID() = default;
    tGUID(const tPlainGUID& value) : value_(value) {}

    const tPlainGUID& value() const { return value_; }
    bool isNull() const { return value_ == tPlainGUID(); }

    /// The 36-character form, in upper case and without braces. Throws std::bad_alloc.
    std::string toString() const;

    /// Takes the 36-character form in either case, with or without braces. Anything else gives kStatusInvalidArgument
    /// and leaves the value as it is.
    void fromString(std::string_view text, int32_t& status);

    void writeExternal(iObjectWriter& writer, int32_t& status) const override;
    void readExternal(iObjectReader& reader, int32_t& status) override;

    friend bool operator==(const tGUID& a, const tGUID& b) { return a.value_ == b.value_; }
    friend std::strong_ordering operator<=>(const tGUID& a, const tGUID& b) { return a.value_ <=> b.value_; }

private:
    tPlainGUID value_;
};

} // namespace nQBLYX100
