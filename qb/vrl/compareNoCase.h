// Comparing UTF-16 text while ignoring case, as the user's default locale sorts it. Names that people gave things are
// ordered this way, so that a list reads as the user expects.

#pragma once

#include "qb/vrl/stringBase.h"

#include <cstdint>

namespace qb::vrl {

/// Negative, 0 or positive. NUL units split the texts into pieces that are compared in turn; where only one text holds
/// a NUL it sorts first, and of two texts that agree piece by piece the one with fewer units left sorts first.
int32_t compareNoCase(const char16_t* aBegin, const char16_t* aEnd, const char16_t* bBegin, const char16_t* bEnd);

/// The order of name-keyed sets and maps.
inline bool lessNoCase(const WString& a, const WString& b)
{
    return compareNoCase(a.begin(), a.end(), b.begin(), b.end()) < 0;
}

} // namespace qb::vrl
