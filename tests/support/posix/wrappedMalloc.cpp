// The library's direct use of malloc, seen by the allocation watch. The test programs are linked with --wrap=malloc.

#include "platform/vos/faults.h"

#include <cstddef>

extern "C" void* __real_malloc(size_t size);

extern "C" [[gnu::visibility("default")]] void* __wrap_malloc(size_t size)
{
    return nQBVOS::tAllocationWatch::refusesAllocation() ? nullptr : __real_malloc(size);
}
