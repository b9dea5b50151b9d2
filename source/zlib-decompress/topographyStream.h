// Reads an inflated topography stream into the tables of a holder and points the holder's record at them.

#pragma once

#include "source/common/vocabulary.h"
#include "source/zlib-decompress/tTopographyHolder.h"

#include <span>

namespace nQBSKW230 {

/// What the caller of the decompressor gives besides the stream.
struct tStreamContext
{
    uint32_t version;
    std::span<const uint32_t> ids;
    const char* const* terminalSetNames;
};

/// Fills `holder` from `stream`. A stream that breaks a bound or ends early gives kStatusMalformedData and leaves the
/// holder partly filled, for its owner to free. Throws std::bad_alloc.
void readTopographyStream(std::span<const uint8_t> stream, const tStreamContext& context, tTopographyHolder& holder,
                          tStatus2& status);

} // namespace nQBSKW230
