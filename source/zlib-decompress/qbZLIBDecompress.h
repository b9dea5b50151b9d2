// Inflates a zlib blob into a buffer of a size known beforehand.

#pragma once

#include "source/common/vocabulary.h"

#include <memory>
#include <span>

namespace nQBSKW230 {

/// Exactly `size` bytes: the inflated blob, then zeros when it inflates to fewer. Null with kStatusMalformedData when
/// the blob is damaged, cut short or inflates to more; with kStatusMemoryFull when memory runs out.
std::unique_ptr<uint8_t[]> qbZLIBDecompress(std::span<const uint8_t> compressed, uint32_t size, tStatus2& status);

} // namespace nQBSKW230
