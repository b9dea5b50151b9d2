// COM task memory and BSTRs from Windows' COM libraries. Every allocation asks the tests' allocation watch first.

#include "platform/os/comMemory.h"

#include "platform/vos/faults.h"

#include <objbase.h>
#include <oleauto.h>

namespace nQBOS {

namespace {

// Task memory and BSTRs come straight from the system's allocators, so either side of a COM call
// may free what the other allocated. A refusal by the watch looks to the caller like exhausted
// memory: a null result.
static_assert(sizeof(OLECHAR) == sizeof(char16_t));

BSTR asSystem(tBStr text)
{
    return reinterpret_cast<BSTR>(text);
}

bool isRefused()
{
    return nQBVOS::tAllocationWatch::refusesAllocation();
}

} // namespace

void* taskMemAlloc(size_t size) noexcept
{
    // A request for 0 bytes takes 1.
    return isRefused() ? nullptr : CoTaskMemAlloc(size ? size : 1);
}

void* taskMemRealloc(void* block, size_t size) noexcept
{
    if (!block)
        return taskMemAlloc(size);
    // Size 0 frees the block, so this null means success and the block is gone.
    if (size == 0) {
        CoTaskMemFree(block);
        return nullptr;
    }
    // On null here the old block is untouched and still the caller's to free.
    return isRefused() ? nullptr : CoTaskMemRealloc(block, size);
}

void taskMemFree(void* block) noexcept
{
    CoTaskMemFree(block);
}

tBStr sysAllocString(const char16_t* text) noexcept
{
    if (!text || isRefused())
        return nullptr;
    return reinterpret_cast<tBStr>(SysAllocString(reinterpret_cast<const OLECHAR*>(text)));
}

tBStr sysAllocStringLen(const char16_t* text, uint32_t length) noexcept
{
    if (isRefused())
        return nullptr;
    // The length counts UTF-16 units, so the text may hold NULs; a null text gives a string of
    // that length with its content unset.
    return reinterpret_cast<tBStr>(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text), length));
}

void sysFreeString(tBStr text) noexcept
{
    SysFreeString(asSystem(text));
}

uint32_t sysStringLen(tBStr text) noexcept
{
    return SysStringLen(asSystem(text));
}

} // namespace nQBOS
