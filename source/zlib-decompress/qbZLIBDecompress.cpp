#include "source/zlib-decompress/qbZLIBDecompress.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace nQBSKW230 {

std::unique_ptr<uint8_t[]> qbZLIBDecompress(std::span<const uint8_t> compressed, uint32_t size, tStatus2& status)
{
    if (status.isError())
        return nullptr;
    // Not zero-filled here: inflation writes the front, and only the rest is cleared.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!buffer) {
        setError(status, kStatusMemoryFull);
        return nullptr;
    }
    // zlib wants a readable address even for no input.
    static const Bytef nothing = 0;
    uLongf inflated = size;
    const int result = uncompress(buffer.get(), &inflated, compressed.empty() ? &nothing : compressed.data(),
                                  static_cast<uLong>(compressed.size()));
    if (result == Z_MEM_ERROR) {
        setError(status, kStatusMemoryFull);
        return nullptr;
    }
    if (result != Z_OK) {
        setError(status, kStatusMalformedData);
        return nullptr;
    }
    std::fill(buffer.get() + inflated, buffer.get() + size, uint8_t(0));
    return buffer;
}

} // namespace nQBSKW230
