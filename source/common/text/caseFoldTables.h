// The case-folding tables that names are compared under: six ranges of UTF-16 units, each with one entry per unit.
// tools/makeFoldTables.py writes them from the Unicode Character Database; every unit outside them folds to itself.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nQBSKW230 {

struct tFoldRange
{
    char16_t first;
    char16_t last;
    /// Units per entry; a shorter folding is padded with 0.
    uint8_t width;
    /// (last - first + 1) entries, indexed by the unit minus `first`.
    const char16_t* entries;
};

inline constexpr size_t kFoldRangeCount = 6;

/// In ascending order; the ranges do not overlap.
extern const std::array<tFoldRange, kFoldRangeCount> kFoldRanges;

} // namespace nQBSKW230
