// The platform allocator. It takes its blocks from the process's own allocation operators, so that a block may be
// freed by whichever module holds it last, and tools that pair allocations with their frees see matching pairs.

#include "platform/vos/memory.h"

#include "platform/vos/faults.h"
#include "platform/vos/status.h"

#include <new>

namespace nQBVOS {

void* _memNewUsingCRT(size_t size, uint32_t /*flags*/, int32_t* status) noexcept
{
    if (status && isError(*status))
        return nullptr;
    // Size 0 still gives a distinct block, as every caller may free what it got.
    void* block = nullptr;
    if (!tAllocationWatch::refusesAllocation()) {
        // The watch has counted this allocation already; the operator that serves it must not count it again.
        const tPeerScope counted;
        block = ::operator new(size ? size : 1, std::nothrow);
    }
    if (!block && status)
        setError(*status, kStatusMemoryFull);
    return block;
}

void _memDelete(void* block) noexcept
{
    ::operator delete(block);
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
