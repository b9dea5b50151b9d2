/*
 * Inflates a compressed topography, parses it into a heap-allocated holder and returns a pointer
 * to the record inside that holder, with the holder itself as the opaque handle. The record's
 * tables live in the holder, so record and handle stay usable until the cleanup call takes the
 * handle back. Cleanup frees through the same deleter that guards the holder while it is being
 * filled.
 */
#include "platform/vos/memory.h"
#include "qbskw/decompressor.h"
#include "source/zlib-decompress/qbZLIBDecompress.h"
#include "source/zlib-decompress/topographyStream.h"

namespace nQBSKW230 {
namespace {

// The holder comes straight from the platform allocator, which reports its own failure in the caller's status.
struct tDeleteHolder
{
    void operator()(tTopographyHolder* holder) const
    {
        // Placement new built the holder, so its vectors are freed by this explicit call, while
        // the block still exists.
        holder->~tTopographyHolder();
        _memDelete(holder);
    }
};

using tHolderPointer = std::unique_ptr<tTopographyHolder, tDeleteHolder>;

tHolderPointer newHolder(int32_t& status)
{
    void* block = _memNewUsingCRT(sizeof(tTopographyHolder), 0, &status);
    return tHolderPointer(block ? new (block) tTopographyHolder : nullptr);
}

} // namespace

const nQBSKW210::tTopographyInformation*
tDecompressor::decompressTopography(const tRZVersion& version, uint32_t decompressedSize, const uint8_t* compressed,
                                    uint32_t compressedSize, const uint32_t* idTable, uint32_t idCount,
                                    const char* const* terminalSetNames, void*& handle, int32_t& status)
{
    tStatus2 working(status);
    if (working.isError())
        return nullptr;
    if (!terminalSetNames || (!compressed && compressedSize != 0) || (!idTable && idCount != 0)) {
        setError(working, kStatusNullPointer);
        status = working.code();
        return nullptr;
    }
    // A failed allocation is written straight into `working`, so the null test below has nothing
    // to report.
    tHolderPointer holder = newHolder(working.code());
    guarded(working, [&] {
        if (!holder)
            return;
        const std::unique_ptr<uint8_t[]> stream =
            qbZLIBDecompress({compressed, compressedSize}, decompressedSize, working);
        if (!stream)
            return;
        // The ids are copied into the vertices, but the record keeps the `terminalSetNames`
        // pointer itself: that array must outlive the record.
        const tStreamContext context{version.packed(), {idTable, idCount}, terminalSetNames};
        readTopographyStream({stream.get(), decompressedSize}, context, *holder, working);
    });
    status = working.code();
    if (working.isError())
        return nullptr;
    // Read before `release()`, which empties `holder`.
    handle = holder.get();
    return &holder.release()->record;
}

void tDecompressor::cleanupTopographyDecompression(const nQBSKW210::tTopographyInformation*& information, void*& handle,
                                                   int32_t& status)
{
    if (isError(status))
        return;
    // Only the handle decides what is freed, as the record lies inside its holder; a handle
    // already nulled frees nothing.
    if (handle)
        tDeleteHolder()(static_cast<tTopographyHolder*>(handle));
    handle = nullptr;
    information = nullptr;
}

} // namespace nQBSKW230
