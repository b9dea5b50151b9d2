/*
 * The list keeps its first element in itself and needs heap storage only from the second on, which
 * the tests pin down by counting and failing allocations. Contents are read through elementsOf,
 * and operations report through a status they also obey: one that already holds an error makes
 * them do nothing. Shrinking leaves the storage and the first element in place, so a later growth
 * can reuse both.
 */
#include "source/common/tProbablyOnlyN.h"

#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsOk;

template <class T>
std::vector<T> elementsOf(const tProbablyOnlyN<T>& list)
{
    std::vector<T> elements;
    for (uint32_t i = 0; i < list.size(); ++i)
        elements.push_back(list[i]);
    return elements;
}

TEST(ProbablyOnlyN, OneElementNeedsNoAllocation)
{
    tStatus2 status;
    tProbablyOnlyN<std::string> list;
    EXPECT_EQ(nTest::countAllocations([&] { list.resize(1, status); }), 0u);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], "");

    list.resize(2, status);
    EXPECT_EQ(elementsOf(list), (std::vector<std::string>{"", ""}));
    EXPECT_THAT(status, IsOk());
}

TEST(ProbablyOnlyN, ShrinkingKeepsTheFirstValueAndTheVector)
{
    tStatus2 status;
    tProbablyOnlyN<uint64_t> list;
    list.resize(3, status);
    list[0] = 11;
    list[2] = 33;
    list.resize(0, status);
    EXPECT_EQ(list.size(), 0u);

    // Growing again allocates nothing up to the old size, and the first element comes back as it was.
    EXPECT_EQ(nTest::countAllocations([&] { list.resize(3, status); }), 0u);
    // The 33 written to the third element before shrinking is gone: elements after the first are
    // made afresh as 0, and only the 11 survives.
    EXPECT_EQ(elementsOf(list), (std::vector<uint64_t>{11, 0, 0}));
    EXPECT_THAT(status, IsOk());
}

TEST(ProbablyOnlyN, AssignsFromVectorsAndLists)
{
    tStatus2 status;
    const tGUID a(tPlainGUID{1, 2, 3, {}}), b(tPlainGUID{4, 5, 6, {}}), c(tPlainGUID{7, 8, 9, {}});
    tProbablyOnlyN<tGUID> list;
    list.assign(std::vector<tGUID>{a, b, c}, status);
    EXPECT_EQ(elementsOf(list), (std::vector<tGUID>{a, b, c}));

    tProbablyOnlyN<tGUID> copy;
    copy.assign(list, status);
    EXPECT_EQ(elementsOf(copy), (std::vector<tGUID>{a, b, c}));
    // Assigning a list to itself must not clear the source before it is read.
    copy.assign(copy, status);
    EXPECT_EQ(elementsOf(copy), (std::vector<tGUID>{a, b, c}));

    list.assign(std::vector<tGUID>{}, status);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_THAT(status, IsOk());
}

TEST(ProbablyOnlyN, FillsOnlyAnEmptyList)
{
    tStatus2 status;
    tProbablyOnlyN<std::string> list;
    list.resizeFilled("fill", status);
    EXPECT_EQ(elementsOf(list), (std::vector<std::string>{"fill"}));

    list.assign(std::vector<std::string>{"first", "second"}, status);
    // On a list of two, this cuts it to one element and leaves that element's value, so "fill" is
    // not used.
    list.resizeFilled("fill", status);
    EXPECT_EQ(elementsOf(list), (std::vector<std::string>{"first"}));
    EXPECT_THAT(status, IsOk());
}

TEST(ProbablyOnlyN, AnErrorStatusChangesNothing)
{
    tStatus2 status;
    tProbablyOnlyN<uint32_t> list;
    list.assign(std::vector<uint32_t>{1, 2}, status);
    tStatus2 failed(-1);
    list.resize(5, failed);
    list.assign(std::vector<uint32_t>{9}, failed);
    list.reserve(10, failed);
    EXPECT_EQ(elementsOf(list), (std::vector<uint32_t>{1, 2}));
    EXPECT_THAT(failed, HasCode(-1));
}

TEST(ProbablyOnlyN, AFailedGrowthKeepsTheList)
{
    const std::vector<std::string> source{"a", "b", "c"};
    nTest::failEachAllocation([&] {
        tStatus2 status;
        tProbablyOnlyN<std::string> list;
        list.resizeFilled("only", status);
        // One short string is held without an allocation, so growth starts to need memory here.
        list.reserve(2, status);
        if (status.isError()) {
            EXPECT_THAT(status, nTest::IsRaisedIn(-50352, "source/common/tProbablyOnlyN"));
            EXPECT_EQ(elementsOf(list), (std::vector<std::string>{"only"}));
            return status.code();
        }
        // Four elements exceed the two reserved, so growing can fail here although the reserve
        // succeeded; the old single element must survive that too.
        list.resize(4, status);
        if (status.isError()) {
            EXPECT_EQ(elementsOf(list), (std::vector<std::string>{"only"}));
            return status.code();
        }
        list.assign(source, status);
        // The code goes back to failEachAllocation; after a failed assign the contents are not
        // checked.
        return status.code();
    });
}

} // namespace
} // namespace nQBSKW230
