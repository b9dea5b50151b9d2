// Failing each allocation of a call in turn. Test programs link the library's allocation operators, which take their
// memory from the platform allocator, so that the platform's watch sees every allocation of the code under test.

#include "tests/support/allocation.h"

#include "platform/vos/faults.h"
#include "platform/vos/statusCodes.h"

#include <gtest/gtest.h>

namespace nTest {

size_t countAllocations(const std::function<void()>& call)
{
    const nQBVOS::tAllocationWatch watch;
    call();
    return watch.count();
}

void failEachAllocation(const std::function<int32_t()>& call, const std::function<void(int32_t)>& afterEach)
{
    for (size_t refused = 0;; ++refused) {
        int32_t code = 0;
        bool hasRefused = false;
        {
            const nQBVOS::tAllocationWatch watch(refused);
            code = call();
            hasRefused = watch.hasRefused();
        }
        if (afterEach)
            afterEach(code);
        if (!hasRefused) {
            EXPECT_EQ(code, 0) << "once every allocation works";
            return;
        }
        EXPECT_TRUE(code == 0 || code == nQBVOS::kStatusMemoryFull || code == -52000)
            << "allocation " << refused << " refused gave " << code;
        if (refused > 100000) {
            ADD_FAILURE() << "the call never stops allocating";
            return;
        }
    }
}

} // namespace nTest
