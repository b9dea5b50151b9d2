// The simple case folding of the UTF-16 units that have one, which the POSIX side compares text under where Windows
// would ignore case. tools/makeFoldTables.py writes the table from the Unicode Character Database.

#pragma once

#include <span>

namespace nQBOS {

struct tSimpleFolding
{
    char16_t unit;
    char16_t folded;
};

/// Sorted by unit.
extern const std::span<const tSimpleFolding> kSimpleFoldings;

} // namespace nQBOS
