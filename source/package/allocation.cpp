// The module's allocation operators. Every form takes its memory from the platform allocator, so that blocks may
// cross the module's edge. The plain forms throw std::bad_alloc, as the standard containers rely on; the no-throw forms
// return null.

#include "platform/vos/memory.h"

#include <new>

namespace {

void* allocate(size_t size)
{
    if (void* block = nQBVOS::_memNewUsingCRT(size, 0, nullptr))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t size)
{
    return allocate(size);
}

void* operator new[](size_t size)
{
    return allocate(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return nQBVOS::_memNewUsingCRT(size, 0, nullptr);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return nQBVOS::_memNewUsingCRT(size, 0, nullptr);
}

void operator delete(void* block) noexcept
{
    nQBVOS::_memDelete(block);
}

void operator delete[](void* block) noexcept
{
    nQBVOS::_memDelete(block);
}

void operator delete(void* block, size_t) noexcept
{
    nQBVOS::_memDelete(block);
}

void operator delete[](void* block, size_t) noexcept
{
    nQBVOS::_memDelete(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    nQBVOS::_memDelete(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    nQBVOS::_memDelete(block);
}
