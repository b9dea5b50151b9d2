// The direct use of malloc by the code under test, seen by the allocation watch. The test programs are linked with
// --wrap=malloc; a Windows program needs no export for the linker to find the wrapper.

#include "platform/vos/faults.h"

#include <cstddef>

extern "C" void* __real_malloc(size_t size);

extern "C" void* __wrap_malloc(size_t size)
{
    return nQBVOS::tAllocationWatch::refusesAllocation() ? nullptr : __real_malloc(size);
}
