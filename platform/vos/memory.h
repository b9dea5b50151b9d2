// The platform allocator. Its blocks come from the process's own heap, so they may cross a module's edge.

#pragma once

#include "platform/export.h"

#include <cstddef>
#include <cstdint>

namespace nQBVOS {

/// Null when `status` holds an error, or with kStatusMemoryFull. `status` may be null and `size` may be 0.
QBPLATFORM_API void* _memNewUsingCRT(size_t size, uint32_t flags, int32_t* status) noexcept;

QBPLATFORM_API void _memDelete(void* block) noexcept;

/// The arguments of a module's reporting `operator new`: `new (tAllocation{0, &status}) T` is null on failure.
struct tAllocation
{
    uint32_t flags;
    int32_t* status;
};

} // namespace nQBVOS

QBPLATFORM_API void* operator new(size_t size, nQBVOS::tAllocation allocation) noexcept;
QBPLATFORM_API void operator delete(void* block, nQBVOS::tAllocation allocation) noexcept;
