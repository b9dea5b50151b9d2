// Comparing and searching UTF-16 names under the Unicode full case folding of the Latin letters, the Roman numerals,
// the circled and full-width capitals and the Latin ligatures (so "Straße" equals "STRASSE"). Every other unit,
// Greek and Cyrillic included, is compared as it is. Only where two raw units differ is anything folded.

#pragma once

#include <cstddef>
#include <cstdint>

namespace nQBSKW230 {

inline constexpr size_t kMaxFoldedUnits = 3;

/// The folding of one code point; gives how many of `out` it used, 1 to 3.
uint32_t caseFoldChar(char32_t codePoint, char32_t (&out)[kMaxFoldedUnits]);

/// The folding of one UTF-16 unit. Surrogates fold to themselves: pairs are never combined.
uint32_t caseFoldUnit(char16_t unit, char16_t (&out)[kMaxFoldedUnits]);

/// -1, 0 or 1 as the folded units of a sort before, equal to or after those of b, by unsigned value and with a prefix
/// first.
int32_t caseFoldCompare(const char16_t* aBegin, const char16_t* aEnd, const char16_t* bBegin, const char16_t* bEnd);

/// Tries to match the units at two positions that differ by folding one side: the smaller unit's folding against the
/// raw units of the other side or, when the smaller unit folds to itself, the larger unit's folding against the raw
/// units of the smaller's side. On a match both positions move past what matched. Never reads past either end.
bool caseFoldMatchStep(const char16_t*& a, const char16_t* aEnd, const char16_t*& b, const char16_t* bEnd);

/// The first index at or after `start` where the text, folded, begins with the folded pattern; -1 when there is none
/// or `start` is not inside the text. A match starts where a text unit starts, and only at a unit whose whole folding
/// fits the pattern's first folded units; it may end inside a unit's folding. An empty pattern matches at `start`.
int64_t caseFoldFind(const char16_t* text, size_t textLength, size_t start, const char16_t* pattern,
                     size_t patternLength);

} // namespace nQBSKW230
