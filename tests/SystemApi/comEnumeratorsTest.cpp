/*
 * Runs the two enumerator classes, one over names and one over property tags, through the COM
 * interfaces their callers see. `namesOf` builds a list, hands it to a new enumerator and returns
 * it with one counted reference, and `take` copies and frees each string that Next gives out. The
 * tests share no state. They cover the position that Next, Skip, Reset and Clone work on, the
 * lifetime of the list behind a clone, and what callers get when an allocation fails.
 */
#include "source/SystemApi/comEnumerators.h"

#include "tests/SystemApi/comResults.h"
#include "tests/support/allocation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nQBSKW230::nSystemApi {
namespace {

using nQBSYSAPI::IybSysEnumPropertyTag;
using nQBSYSAPI::IybSysEnumStringList;
using tNamesObject = CQBComObject<CybSysEnumItemNamesSTL>;
using tTagsObject = CQBComObject<CybSysEnumPropertyTagsSTL>;

/// An owning enumerator over the names, with one reference.
tReference<IybSysEnumStringList> namesOf(std::initializer_list<const char16_t*> names)
{
    // The unique_ptr owns the list only while it is being filled; `release()` below passes it to
    // the enumerator through `initOwning`.
    auto list = std::make_unique<tItemNames>();
    for (const char16_t* name : names)
        list->emplace_back(name);
    tNamesObject* enumerator = nullptr;
    EXPECT_EQ(tNamesObject::createInstance(&enumerator), kResultOk);
    enumerator->initOwning(nullptr, list.release());
    return tReference<IybSysEnumStringList>(addReference(enumerator));
}

// Frees the string it is given, so each string may be taken only once. A null text comes back as
// an empty string, so a test that must tell the two apart compares the pointer itself.
std::u16string take(nQBOS::tBStr text)
{
    std::u16string copy = text ? text : u"";
    nQBOS::sysFreeString(text);
    return copy;
}

TEST(ComEnumerator, NextCopiesWhatIsLeftAndSaysWhenItRanShort)
{
    const auto one = namesOf({u"only"});
    nQBOS::tBStr name = nullptr;
    EXPECT_EQ(one->Next(1, &name, nullptr), kResultOk);
    EXPECT_EQ(take(name), u"only");
    // `take` has freed the string, so the old pointer is cleared first; otherwise the null check
    // below would see a stale value.
    name = nullptr;
    EXPECT_EQ(one->Next(1, &name, nullptr), kResultFalse);
    EXPECT_EQ(name, nullptr);

    const auto three = namesOf({u"a", u"b", u"c"});
    nQBOS::tBStr names[5] = {};
    // Starts at a value that no correct answer has, so the 3 below must have been written by Next.
    uint32_t fetched = 9;
    EXPECT_EQ(three->Next(5, names, &fetched), kResultFalse);
    ASSERT_EQ(fetched, 3u);
    EXPECT_EQ(take(names[0]), u"a");
    EXPECT_EQ(take(names[1]), u"b");
    EXPECT_EQ(take(names[2]), u"c");

    EXPECT_EQ(three->Next(2, names, nullptr), kResultPointer) << "only a single element may go without a count";
    EXPECT_EQ(three->Next(1, nullptr, &fetched), kResultPointer);
}

TEST(ComEnumerator, SkipAndResetMoveThePosition)
{
    const auto two = namesOf({u"a", u"b"});
    EXPECT_EQ(two->Skip(0), kResultOk);
    // Skipping three of two elements still moves to the end, whereas Skip(2) after the Reset below
    // lands exactly there and succeeds.
    EXPECT_EQ(two->Skip(3), kResultFalse);
    nQBOS::tBStr name = nullptr;
    EXPECT_EQ(two->Next(1, &name, nullptr), kResultFalse) << "Skip left the position at the end";
    EXPECT_EQ(two->Reset(), kResultOk);
    EXPECT_EQ(two->Skip(2), kResultOk);

    // `initOwning` is never called on this object, so it has no list to walk.
    tNamesObject* bare = nullptr;
    ASSERT_EQ(tNamesObject::createInstance(&bare), kResultOk);
    const tReference<IybSysEnumStringList> empty(addReference(bare));
    EXPECT_EQ(empty->Reset(), kResultFail) << "no container";
    EXPECT_EQ(empty->Next(1, &name, nullptr), kResultFail);
}

TEST(ComEnumerator, ACloneGoesOnFromWhereItWasTakenAndKeepsTheNamesAlive)
{
    // Declared outside the block so that it outlives `names`. It is a raw pointer with a reference
    // of its own, which the last line of the test gives back.
    IybSysEnumStringList* clone = nullptr;
    {
        const auto names = namesOf({u"first", u"second", u"third"});
        nQBOS::tBStr name = nullptr;
        ASSERT_EQ(names->Next(1, &name, nullptr), kResultOk);
        take(name);
        ASSERT_EQ(names->Clone(&clone), kResultOk);
        ASSERT_EQ(clone->Next(1, &name, nullptr), kResultOk);
        EXPECT_EQ(take(name), u"second");
        EXPECT_EQ(clone->Reset(), kResultOk);
        ASSERT_EQ(names->Next(1, &name, nullptr), kResultOk);
        EXPECT_EQ(take(name), u"second") << "resetting the clone leaves the original where it was";
    }
    // The original's last reference is gone; its clone still reads the names.
    nQBOS::tBStr names[3] = {};
    uint32_t fetched = 0;
    EXPECT_EQ(clone->Next(3, names, &fetched), kResultOk);
    ASSERT_EQ(fetched, 3u);
    EXPECT_EQ(take(names[0]), u"first");
    take(names[1]);
    take(names[2]);
    EXPECT_EQ(clone->Release(), 0u);
}

TEST(ComEnumerator, AnswersOnlyItsOwnInterface)
{
    // The tags go in as 3, 1, 2 and are read back below as 1, 2, 3: the container orders them, not
    // the caller.
    auto tags = std::make_unique<tPropertyTags>(tPropertyTags{3, 1, 2});
    tTagsObject* object = nullptr;
    ASSERT_EQ(tTagsObject::createInstance(&object), kResultOk);
    object->initOwning(nullptr, tags.release());
    const tReference<IybSysEnumPropertyTag> enumerator(addReference(object));

    // Points at itself only to be non-null, so the refused query must have cleared it.
    void* out = &out;
    EXPECT_EQ(enumerator->QueryInterface(nQBOS::comIID(nQBSYSAPI::kIIDSysEnumStringList), &out), kResultNoInterface);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(enumerator->QueryInterface(nQBOS::comIID(nQBSYSAPI::kIIDSysEnumPropertyTag), &out), kResultOk);
    EXPECT_EQ(out, enumerator.get());
    // The successful query added a reference; giving it back leaves the one that `enumerator`
    // holds.
    EXPECT_EQ(enumerator->Release(), 1u);

    uint32_t read[3] = {};
    uint32_t fetched = 0;
    EXPECT_EQ(enumerator->Next(3, read, &fetched), kResultOk);
    EXPECT_EQ(std::vector<uint32_t>(read, read + 3), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(ComEnumerator, NextAndCloneWithoutMemoryLeaveNothingBehind)
{
    const auto names = namesOf({u"a", u"b", u"c"});
    nTest::failEachAllocation([&] {
        // The action can run many times on the same enumerator, so each run must start again from
        // the first name.
        names->Reset();
        nQBOS::tBStr copied[3] = {};
        uint32_t fetched = 9;
        const tHResult result = names->Next(3, copied, &fetched);
        for (uint32_t index = 0; index < fetched; ++index)
            take(copied[index]);
        // A Next that fails halfway reports no elements, so the loop above frees nothing; strings
        // already copied are for Next itself to give back.
        if (result == kResultOutOfMemory) {
            EXPECT_EQ(fetched, 0u);
        }
        return nTest::asStatus(result);
    });
    nTest::failEachAllocation([&] {
        IybSysEnumStringList* clone = nullptr;
        const tHResult result = names->Clone(&clone);
        if (clone) {
            clone->Release();
        } else {
            EXPECT_EQ(result, kResultOutOfMemory);
        }
        return nTest::asStatus(result);
    });
}

} // namespace
} // namespace nQBSKW230::nSystemApi
