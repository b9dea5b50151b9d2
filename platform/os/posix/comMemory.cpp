// The POSIX stand-in for COM task memory and BSTRs, over the process's heap. A BSTR is laid out as Windows lays it
// out: its length in bytes as four bytes before the text, and a NUL after it.

#include "platform/os/comMemory.h"

#include "platform/vos/faults.h"

#include <cstdlib>
#include <cstring>

namespace nQBOS {

namespace {

using tBStrLength = uint32_t;

constexpr uint32_t kLongestBStr = (UINT32_MAX - sizeof(tBStrLength) - sizeof(char16_t)) / sizeof(char16_t);

char* blockOf(tBStr text)
{
    return reinterpret_cast<char*>(text) - sizeof(tBStrLength);
}

} // namespace

void* taskMemAlloc(size_t size) noexcept
{
    return nQBVOS::tAllocationWatch::refusesAllocation() ? nullptr : std::malloc(size ? size : 1);
}

void* taskMemRealloc(void* block, size_t size) noexcept
{
    if (!block)
        return taskMemAlloc(size);
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return nQBVOS::tAllocationWatch::refusesAllocation() ? nullptr : std::realloc(block, size);
}

void taskMemFree(void* block) noexcept
{
    std::free(block);
}

tBStr sysAllocString(const char16_t* text) noexcept
{
    if (!text)
        return nullptr;
    size_t length = 0;
    while (text[length])
        ++length;
    return length > kLongestBStr ? nullptr : sysAllocStringLen(text, static_cast<uint32_t>(length));
}

tBStr sysAllocStringLen(const char16_t* text, uint32_t length) noexcept
{
    if (length > kLongestBStr || nQBVOS::tAllocationWatch::refusesAllocation())
        return nullptr;
    const tBStrLength bytes = length * sizeof(char16_t);
    auto* block = static_cast<char*>(std::malloc(sizeof bytes + bytes + sizeof(char16_t)));
    if (!block)
        return nullptr;
    std::memcpy(block, &bytes, sizeof bytes);
    auto* units = reinterpret_cast<char16_t*>(block + sizeof bytes);
    if (text)
        std::memcpy(units, text, bytes);
    units[length] = 0;
    return units;
}

void sysFreeString(tBStr text) noexcept
{
    if (text)
        std::free(blockOf(text));
}

uint32_t sysStringLen(tBStr text) noexcept
{
    if (!text)
        return 0;
    tBStrLength bytes;
    std::memcpy(&bytes, blockOf(text), sizeof bytes);
    return bytes / sizeof(char16_t);
}

} // namespace nQBOS
