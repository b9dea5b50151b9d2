/*
 * Cuts a text to its field and zeroes the rest.
 */
#include "source/common/text/fixedField.h"

#include <algorithm>
#include <cstring>

namespace nQBSKW230 {

void copyField(char* to, size_t toSize, const char* from, size_t fromSize)
{
    // With toSize 4, "abcdef" gives length 3, leaving one byte for the NUL.
    const size_t length = from ? strnlen(from, std::min(fromSize, toSize - 1)) : 0;
    if (length)
        std::memcpy(to, from, length);
    std::memset(to + length, 0, toSize - length);
}

} // namespace nQBSKW230
