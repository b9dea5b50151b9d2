/*
 * Tests a string that reports failure through a status argument. assign, reserve and the copying
 * constructor do nothing when the status already holds an error, so calls can follow one another
 * and be checked once at the end. A string that has not yet needed a buffer has null data, which
 * callers must allow for.
 */
#include "source/common/containers/noThrowString.h"

#include "tests/support/allocation.h"

#include <gtest/gtest.h>

#include <string>

namespace nQBSKW230 {
namespace {

constexpr int32_t kMemoryFull = -50352;

TEST(NoThrowString, GrowsByHalfItsCapacityButAtLeastToTheRequest)
{
    const struct
    {
        uint64_t first;
        uint64_t second;
        uint64_t capacity;
    } cases[] = {
        {1, 1, 127},     // the first buffer is never smaller
        {1, 128, 190},   // half again
        {1, 200, 200},   // the request, when that is more
        {300, 301, 450}, // half of a larger capacity
    };
    for (const auto& c : cases) {
        int32_t status = 0;
        tNoThrowString text;
        text.reserve(c.first, status);
        // Half is rounded down: from 127, a request for 128 gives 127 + 63 = 190, while 200
        // exceeds that and is met exactly. From 300, a request for 301 gives 300 + 150 = 450.
        text.reserve(c.second, status);
        EXPECT_EQ(text.capacity(), c.capacity) << c.first << ", " << c.second;
        EXPECT_EQ(status, 0);
    }
}

TEST(NoThrowString, AssignsIntoAnExactBufferWhenItMustGrow)
{
    int32_t status = 0;
    tNoThrowString text;
    text.assign("abc", 3, status);
    EXPECT_EQ(text.capacity(), 127u);
    EXPECT_EQ(text.view(), "abc");

    const std::string longer(300, 'x');
    text.assign(longer.data(), longer.size(), status);
    EXPECT_EQ(text.capacity(), 300u);
    EXPECT_EQ(text.view(), longer);
    // The terminator sits at index 300, so the capacity does not count it and the buffer is one
    // character longer.
    EXPECT_EQ(text.data()[300], '\0');

    // A shorter text stays in the buffer it has, and may come from that buffer itself.
    text.assign(text.data() + 290, 10, status);
    EXPECT_EQ(text.capacity(), 300u);
    EXPECT_EQ(text.view(), std::string(10, 'x'));
    text.assign("", 0, status);
    EXPECT_STREQ(text.data(), "");

    // An empty text does not make a string allocate: data() stays null without any error, unlike
    // the string above, which keeps its buffer and holds just a terminator.
    tNoThrowString empty;
    empty.assign("", 0, status);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(status, 0);
}

TEST(NoThrowString, CopiesHaveABufferOfTheirOwn)
{
    int32_t status = 0;
    tNoThrowString original;
    original.assign("seed", 4, status);
    tNoThrowString copy(original, status);
    EXPECT_EQ(copy.view(), "seed");
    EXPECT_NE(copy.data(), original.data());

    tNoThrowString empty;
    // Copying goes further than assigning an empty text: the copy gets a first buffer of 127 even
    // though its source has none.
    tNoThrowString emptyCopy(empty, status);
    EXPECT_EQ(emptyCopy.capacity(), 127u);
    EXPECT_STREQ(emptyCopy.data(), "");
    EXPECT_EQ(status, 0);
}

TEST(NoThrowString, AnErrorBeforeOrDuringAnOperationChangesNothing)
{
    int32_t status = -7;
    tNoThrowString text;
    text.assign("abc", 3, status);
    text.reserve(10, status);
    tNoThrowString copy(text, status);
    EXPECT_EQ(text.data(), nullptr);
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_EQ(status, -7);

    status = 0;
    // Adding room for the terminator to UINT64_MAX would wrap to zero, so the request has to be
    // refused before that sum reaches the allocation.
    text.reserve(UINT64_MAX, status);
    EXPECT_EQ(status, kMemoryFull);
    EXPECT_EQ(text.data(), nullptr);

    const std::string longer(200, 'y');
    nTest::failEachAllocation([&] {
        int32_t code = 0;
        tNoThrowString grown;
        grown.assign("abc", 3, code);
        // The first assignment failed, so there must be no half-made buffer.
        if (code != 0) {
            EXPECT_EQ(grown.data(), nullptr);
            return code;
        }
        grown.assign(longer.data(), longer.size(), code);
        tNoThrowString copy(grown, code);
        if (code != 0) {
            // Either step may have failed. If it was the second assignment, the old "abc" is still
            // there; if that one succeeded, the copy failed and has no buffer.
            EXPECT_TRUE(grown.view() == "abc" || copy.data() == nullptr) << grown.view();
            return code;
        }
        EXPECT_EQ(copy.view(), longer);
        return code;
    });
}

} // namespace
} // namespace nQBSKW230
