// The registry text of a GUID.

#include "source/common/guid/plainGuid.h"

#include <array>

namespace nQBSKW230 {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

/// Writes the value's `digits` hexadecimal digits, most significant first, and returns the position after them.
char16_t* putHex(char16_t* out, uint32_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i)
        *out++ = kHexDigits[value >> (4 * i) & 0xF];
    return out;
}

} // namespace

void guidToString(const nQBLYX100::tPlainGUID& guid, qb::vrl::WString& out)
{
    std::array<char16_t, 39> text{};
    char16_t* position = text.data();
    *position++ = u'{';
    position = putHex(position, guid.data1, 8);
    *position++ = u'-';
    position = putHex(position, guid.data2, 4);
    *position++ = u'-';
    position = putHex(position, guid.data3, 4);
    *position++ = u'-';
    for (size_t i = 0; i < guid.data4.size(); ++i) {
        if (i == 2)
            *position++ = u'-';
        position = putHex(position, guid.data4[i], 2);
    }
    *position = u'}';
    out = text.data();
}

} // namespace nQBSKW230
