/*
 * The holder owns one system string and frees it when destroyed. Text passed in is copied unless
 * the second argument is true, and copying a holder makes a string of its own, so that no two
 * holders free the same one. Ownership can also leave by detach or arrive through the address that
 * & returns.
 */
#include "source/common/text/CqbBStr.h"

#include "platform/vos/faults.h"

#include <gtest/gtest.h>

#include <string_view>

namespace nQBSKW230 {
namespace {

std::u16string_view textOf(const CqbBStr& holder)
{
    // The length comes from the string itself, not from a search for its NUL.
    return {holder.get(), nQBOS::sysStringLen(holder.get())};
}

TEST(CqbBStr, CopiesTextUnlessToldToTakeItOver)
{
    const char16_t text[] = u"Dev1";
    const CqbBStr copy(text);
    EXPECT_NE(copy.get(), text);
    EXPECT_EQ(textOf(copy), u"Dev1");

    nQBOS::tBStr owned = nQBOS::sysAllocString(u"owned");
    const CqbBStr attached(owned, true);
    EXPECT_EQ(attached.get(), owned);

    EXPECT_EQ(CqbBStr().get(), nullptr);
    EXPECT_EQ(CqbBStr(nullptr, false).get(), nullptr);
}

TEST(CqbBStr, CopiesAreTheirOwn)
{
    CqbBStr first(u"first");
    CqbBStr second(first);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(textOf(second), u"first");

    CqbBStr third(u"third");
    third = first;
    EXPECT_NE(third.get(), first.get());
    EXPECT_EQ(textOf(third), u"first");

    const nQBOS::tBStr before = third.get();
    // Freeing the old text before copying would lose the source here; the unchanged pointer shows
    // that nothing is reallocated.
    third = third;
    EXPECT_EQ(third.get(), before);
    EXPECT_EQ(textOf(third), u"first");

    const CqbBStr empty;
    third = empty;
    EXPECT_EQ(third.get(), nullptr);
}

TEST(CqbBStr, FreeLeavesNothingForTheDestructorToFreeAgain)
{
    CqbBStr holder(u"text");
    holder.free();
    EXPECT_EQ(holder.get(), nullptr);
    // The sanitizer reports a second free when the holder is destroyed.
}

TEST(CqbBStr, DetachHandsTheTextOver)
{
    CqbBStr holder(u"text");
    nQBOS::tBStr text = holder.detach();
    EXPECT_EQ(holder.get(), nullptr);
    EXPECT_EQ(std::u16string_view(text), u"text");
    nQBOS::sysFreeString(text);
}

TEST(CqbBStr, TakesWhatAnOutParameterReturns)
{
    CqbBStr holder;
    nQBOS::tBStr* out = &holder;
    *out = nQBOS::sysAllocString(u"returned");
    EXPECT_EQ(textOf(holder), u"returned");
}

TEST(CqbBStr, HoldsNullWhenTheCopyFails)
{
    // Must stand before the holder, whose constructor then meets the refused allocation and shows
    // it only by the null pointer.
    const nQBVOS::tAllocationWatch refuseFirst(0);
    const CqbBStr holder(u"text");
    EXPECT_EQ(holder.get(), nullptr);
}

} // namespace
} // namespace nQBSKW230
