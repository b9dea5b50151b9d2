// Turns a compressed device topography into its record. Topography classes keep their device's graph as a compressed
// blob and call these functions; docs/topography-format.md describes the bytes.

#pragma once

#include "platform/vos/tRZVersion.h"
#include "qbskw/export.h"
#include "qbskw/topographyInformation.h"

#include <cstdint>

namespace nQBSKW230 {

class QBSKW_API tDecompressor
{
public:
    /// Inflates `compressed` into exactly `decompressedSize` bytes and reads the topography from them. `idTable` gives
    /// the values that the stream's id, kind and bus indexes select. `terminalSetNames` is a null-terminated array that
    /// the record points at: the caller keeps it alive as long as the record.
    ///
    /// Returns the record and sets `handle` to what owns it, or returns null and leaves `handle` alone. A stream that
    /// is damaged, ends early or breaks a bound gives kStatusMalformedData; a lack of memory kStatusMemoryFull; no
    /// `terminalSetNames`, or no `compressed` or `idTable` for a count that is not 0, kStatusNullPointer. With an
    /// error in `status` nothing happens; a warning stays unless an error replaces it.
    static const nQBSKW210::tTopographyInformation*
    decompressTopography(const nQBVOS::tRZVersion& version, uint32_t decompressedSize, const uint8_t* compressed,
                         uint32_t compressedSize, const uint32_t* idTable, uint32_t idCount,
                         const char* const* terminalSetNames, void*& handle, int32_t& status);

    /// Frees what `handle` owns and sets both arguments to null. With an error in `status` it does nothing.
    static void cleanupTopographyDecompression(const nQBSKW210::tTopographyInformation*& information, void*& handle,
                                               int32_t& status);
};

} // namespace nQBSKW230
