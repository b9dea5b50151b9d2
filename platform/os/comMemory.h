// COM task memory and BSTR strings, the memory that COM-style callers and callees hand each other. Windows has them
// from its COM libraries; the POSIX side keeps the same contracts over the process's heap. Every allocation asks the
// tests' allocation watch first, on both sides.

#pragma once

#include "platform/export.h"

#include <cstddef>
#include <cstdint>

namespace nQBOS {

/// Null on failure. A size of 0 still gives a block.
QBPLATFORM_API void* taskMemAlloc(size_t size) noexcept;

/// Null on failure, and the block stays as it was. A null block is allocated; a size of 0 frees the block and gives
/// null.
QBPLATFORM_API void* taskMemRealloc(void* block, size_t size) noexcept;

/// A null block is ignored.
QBPLATFORM_API void taskMemFree(void* block) noexcept;

/// A BSTR: UTF-16 text that knows its length, NUL-terminated, allocated by the system. Null is the empty text.
using tBStr = char16_t*;

/// A copy of NUL-terminated text; null for null text or on failure.
QBPLATFORM_API tBStr sysAllocString(const char16_t* text) noexcept;

/// A copy of `length` units, which may hold NULs; null text gives that many uninitialised units. Null on failure.
QBPLATFORM_API tBStr sysAllocStringLen(const char16_t* text, uint32_t length) noexcept;

/// Null is ignored.
QBPLATFORM_API void sysFreeString(tBStr text) noexcept;

/// In units; 0 for null.
QBPLATFORM_API uint32_t sysStringLen(tBStr text) noexcept;

} // namespace nQBOS
