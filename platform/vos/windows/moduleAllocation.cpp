// The platform library's own allocation operators on Windows. A Windows module binds operator new when it is linked,
// so no other module's operators serve this library's containers; these ask the allocation watch first, as every
// allocator of the platform does, so that a test can refuse this library's allocations on Windows as it can where the
// process's operators serve every module. The blocks come from the C heap that the standard operators use as well, so
// any module may free them.

#include "platform/vos/faults.h"

#include <cstdlib>
#include <new>

namespace {

void* allocate(size_t size) noexcept
{
    return nQBVOS::tAllocationWatch::refusesAllocation() ? nullptr : std::malloc(size ? size : 1);
}

void* allocateOrThrow(size_t size)
{
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t size)
{
    return allocateOrThrow(size);
}

void* operator new[](size_t size)
{
    return allocateOrThrow(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
