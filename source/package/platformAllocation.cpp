// The shipped module takes its memory from the platform allocator, so that blocks may cross the module's edge.

#include "platform/vos/memory.h"
#include "source/package/allocation.h"

namespace nQBSKW230 {

void* allocateBlock(size_t size) noexcept
{
    return nQBVOS::_memNewUsingCRT(size, 0, nullptr);
}

void freeBlock(void* block) noexcept
{
    nQBVOS::_memDelete(block);
}

} // namespace nQBSKW230
