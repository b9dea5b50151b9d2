// Case-insensitive comparison in the user's locale, piece by piece between NUL units, since the system compares no
// further than a NUL.

#include "qb/vrl/compareNoCase.h"

#include "platform/os/text.h"
#include "qb/vrl/checkedIntegers.h"

namespace qb::vrl {

namespace {

int32_t compareRanges(const char16_t* a, const char16_t* aEnd, const char16_t* b, const char16_t* bEnd)
{
    return nQBOS::compareNoCase(a, checkedCastToInt32(aEnd - a), b, checkedCastToInt32(bEnd - b));
}

} // namespace

int32_t compareNoCase(const char16_t* a, const char16_t* aEnd, const char16_t* b, const char16_t* bEnd)
{
    while (a != aEnd) {
        // The piece ends at the first NUL of either text.
        const char16_t* pieceA = a;
        const char16_t* pieceB = b;
        while (a != aEnd && b != bEnd && *a != 0 && *b != 0) {
            ++a;
            ++b;
        }
        if (a == aEnd || b == bEnd)
            return compareRanges(pieceA, aEnd, pieceB, bEnd);
        if (const int32_t order = compareRanges(pieceA, a, pieceB, b))
            return order;
        if (*a != *b)
            return static_cast<int32_t>(*a) - static_cast<int32_t>(*b);
        while (a != aEnd && b != bEnd && *a == 0 && *b == 0) {
            ++a;
            ++b;
        }
        if (a == aEnd || b == bEnd) {
            if (const int32_t left = checkedCastToInt32((aEnd - a) - (bEnd - b)))
                return left;
            break;
        }
    }
    return compareRanges(a, aEnd, b, bEnd);
}

} // namespace qb::vrl
