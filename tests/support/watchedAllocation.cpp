// Test programs take their memory straight from the C heap. They are linked with malloc wrapped by the allocation
// watch, and the platform allocator comes back to these operators, so every allocation of the code under test passes
// the watch once.

#include "source/package/allocation.h"

#include <cstdlib>

namespace nQBSKW230 {

void* allocateBlock(size_t size) noexcept
{
    return std::malloc(size ? size : 1);
}

void freeBlock(void* block) noexcept
{
    std::free(block);
}

} // namespace nQBSKW230
