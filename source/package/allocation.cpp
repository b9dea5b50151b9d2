// The module's allocation operators. The plain forms throw std::bad_alloc, as the standard containers rely on; the
// no-throw forms return null.

#include "source/package/allocation.h"

#include <new>

namespace {

void* allocate(size_t size)
{
    if (void* block = nQBSKW230::allocateBlock(size))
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
    return nQBSKW230::allocateBlock(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return nQBSKW230::allocateBlock(size);
}

void operator delete(void* block) noexcept
{
    nQBSKW230::freeBlock(block);
}

void operator delete[](void* block) noexcept
{
    nQBSKW230::freeBlock(block);
}

void operator delete(void* block, size_t) noexcept
{
    nQBSKW230::freeBlock(block);
}

void operator delete[](void* block, size_t) noexcept
{
    nQBSKW230::freeBlock(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    nQBSKW230::freeBlock(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    nQBSKW230::freeBlock(block);
}
