// The platform allocator, over the process's own heap.

#include "platform/vos/memory.h"

#include "platform/vos/faults.h"
#include "platform/vos/status.h"

#include <cstdlib>

namespace nQBVOS {

void* _memNewUsingCRT(size_t size, uint32_t /*flags*/, int32_t* status) noexcept
{
    if (status && isError(*status))
        return nullptr;
    // Size 0 still gives a distinct block, as every caller may free what it got.
    void* block = tAllocationWatch::refusesAllocation() ? nullptr : std::malloc(size ? size : 1);
    if (!block && status)
        setError(*status, kStatusMemoryFull);
    return block;
}

void _memDelete(void* block) noexcept
{
    std::free(block);
}

} // namespace nQBVOS

void* operator new(size_t size, nQBVOS::tAllocation allocation) noexcept
{
    return nQBVOS::_memNewUsingCRT(size, allocation.flags, allocation.status);
}

void operator delete(void* block, nQBVOS::tAllocation) noexcept
{
    nQBVOS::_memDelete(block);
}
