// Where the module's allocation operators take their memory: the shipped module from the platform allocator, and test
// programs, which link the same operators, from a heap that their allocation watch can refuse.

#pragma once

#include <cstddef>

namespace nQBSKW230 {

/// Null when there is no memory.
void* allocateBlock(size_t size) noexcept;

void freeBlock(void* block) noexcept;

} // namespace nQBSKW230
