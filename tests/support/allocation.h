// Counting the allocations of a call, and failing each of them in turn. Both see the calling thread's use of operator
// new, malloc and the platform allocator.

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace nTest {

size_t countAllocations(const std::function<void()>& call);

/// Runs `call` with its first allocation refused, then its second, and so on, until it needs no more than it gets.
/// `call` returns its status code: after a refusal it must be 0 or one that means "out of memory", and the last run
/// must succeed. `afterEach` gets that code once allocation works again; it is the place for assertions and clean-up.
/// The sanitizers find what leaks.
void failEachAllocation(const std::function<int32_t()>& call, const std::function<void(int32_t)>& afterEach = {});

} // namespace nTest
