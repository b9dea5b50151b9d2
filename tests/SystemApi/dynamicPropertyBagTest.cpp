/*
 * Tests the property bag, which maps numeric tags to values of a fixed kind and remembers which
 * tags were set since their marks were cleared. Most tests set values through the bag's interface,
 * read them back and check both the result code and what happened to the out value, since a failed
 * read may clear it or leave it alone. `newBag` supplies a counted bag, while `tagsOf` and
 * `changedTags` turn enumerators into vectors and release them. Later tests cover cloning and
 * copying, timestamps, locking, use from several threads and exhausted memory.
 */
#include "source/SystemApi/dynamicPropertyBag.h"

#include "qb/vrl/localTime.h"
#include "tests/SystemApi/comResults.h"
#include "tests/support/allocation.h"

#include <gmock/gmock.h>

#include <latch>
#include <thread>
#include <vector>

namespace nQBSKW230::nSystemApi {
namespace {

using namespace nQBSYSAPI;
using testing::ElementsAre;
using testing::IsEmpty;
using tBag = CybDynamicPropertyBag::tBag;

constexpr uint32_t kTag = 0x100;
constexpr uint32_t kOtherTag = 0x200;
constexpr tPlainGUID kGuid{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

// `create` hands over a reference and the result takes it as it is, so no further one is added
// here.
tReference<tBag> newBag()
{
    tBag* bag = nullptr;
    EXPECT_EQ(CybDynamicPropertyBag::create(&bag), kResultOk);
    return tReference<tBag>(bag);
}

/// The tags of an enumerator that the caller hands over; none for null.
std::vector<uint32_t> tagsOf(IybSysEnumPropertyTag* enumerator)
{
    std::vector<uint32_t> tags;
    if (!enumerator)
        return tags;
    uint32_t tag = 0;
    while (enumerator->Next(1, &tag, nullptr) == kResultOk)
        tags.push_back(tag);
    // The enumerator belongs to this function once passed in; callers must not use or release it
    // afterwards.
    enumerator->Release();
    return tags;
}

std::vector<uint32_t> changedTags(IybSysPropertyBag2& bag)
{
    // The result code can be ignored: with no changed tag the pointer stays null, and `tagsOf`
    // turns that into an empty vector.
    IybSysEnumPropertyTag* enumerator = nullptr;
    bag.enumerateChangedTags(&enumerator);
    return tagsOf(enumerator);
}

std::u16string stringOf(IybSysPropertyBag& bag, uint32_t tag)
{
    CqbBStr text;
    EXPECT_EQ(bag.getString(tag, &text), kResultOk);
    return text.get() ? text.get() : u"";
}

TEST(PropertyBag, KeepsEachKindAndRefusesAnother)
{
    const auto bag = newBag();
    // Each tag is given the number of the kind stored under it, which lets the loop below compare
    // tag and kind directly. Any non-zero value counts as true, so the 7 is read back as 1.
    EXPECT_EQ(bag->setBool(1, 7), kResultOk);
    EXPECT_EQ(bag->setLong(2, -5), kResultOk);
    EXPECT_EQ(bag->setULong(3, 0xFFFFFFFF), kResultOk);
    EXPECT_EQ(bag->setDouble(4, 2.5), kResultOk);
    EXPECT_EQ(bag->setGuid(5, kGuid), kResultOk);
    EXPECT_EQ(bag->setString(6, u"text"), kResultOk);
    // The fraction comes first and the seconds second, so this stamp is 2 seconds.
    const ybSysAttrTimestampUTC stamp{1, 2};
    EXPECT_EQ(bag->setTimestamp(7, &stamp), kResultOk);

    for (uint32_t tag = 1; tag <= 7; ++tag) {
        uint32_t kind = 0;
        EXPECT_EQ(bag->getKind(tag, &kind), kResultOk);
        EXPECT_EQ(kind, tag);
    }
    int32_t flag = 0;
    int32_t number = 0;
    uint32_t unsignedNumber = 0;
    double real = 0;
    tPlainGUID guid;
    ybSysAttrTimestampUTC read;
    EXPECT_EQ(bag->getBool(1, &flag), kResultOk);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(bag->getLong(2, &number), kResultOk);
    EXPECT_EQ(number, -5);
    EXPECT_EQ(bag->getULong(3, &unsignedNumber), kResultOk);
    EXPECT_EQ(unsignedNumber, 0xFFFFFFFFu);
    EXPECT_EQ(bag->getDouble(4, &real), kResultOk);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(bag->getGuid(5, &guid), kResultOk);
    EXPECT_EQ(guid, kGuid);
    EXPECT_EQ(stringOf(*bag.get(), 6), u"text");
    EXPECT_EQ(bag->getTimestamp(7, &read), kResultOk);
    EXPECT_EQ(read.seconds, 2);

    // Another kind on a tag changes nothing; reading as another kind clears the out value, an unknown tag leaves it.
    EXPECT_EQ(bag->setULong(2, 9), kResultTypeMismatch);
    EXPECT_EQ(bag->getLong(2, &number), kResultOk);
    EXPECT_EQ(number, -5);
    // A non-null pointer that is no string at all: the bag must overwrite it with null without
    // trying to free it.
    nQBOS::tBStr text = reinterpret_cast<nQBOS::tBStr>(&flag);
    EXPECT_EQ(bag->getString(1, &text), kResultTypeMismatch);
    EXPECT_EQ(text, nullptr);
    flag = 5;
    EXPECT_EQ(bag->getBool(2, &flag), kResultTypeMismatch);
    EXPECT_EQ(flag, 0);
    number = 3;
    EXPECT_EQ(bag->getLong(99, &number), kResultNoSuchProperty);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(bag->getLong(2, nullptr), kResultPointer);
    EXPECT_EQ(bag->getKind(99, &unsignedNumber), kResultNoSuchProperty);
    EXPECT_EQ(bag->hasProperty(2), kResultOk);
    EXPECT_EQ(bag->hasProperty(99), kResultFalse);
    EXPECT_EQ(bag->setVariant(8, nullptr), kResultNotImplemented);

    IybSysEnumPropertyTag* all = nullptr;
    EXPECT_EQ(bag->enumerateTags(&all), kResultOk);
    EXPECT_THAT(tagsOf(all), ElementsAre(1, 2, 3, 4, 5, 6, 7));
}

TEST(PropertyBag, MarksEverySetAndUnmarksWhatIsRemoved)
{
    const auto bag = newBag();
    // An address that is never followed; it only shows that the bag writes null when it has
    // nothing to enumerate.
    IybSysEnumPropertyTag* none = reinterpret_cast<IybSysEnumPropertyTag*>(1);
    EXPECT_EQ(bag->enumerateTags(&none), kResultFalse);
    EXPECT_EQ(none, nullptr);
    // `kResultOk` means that at least one mark was cleared, `kResultFalse` that there was none.
    EXPECT_EQ(bag->clearChangedMarks(), kResultFalse);

    EXPECT_EQ(bag->setLong(kTag, 1), kResultOk);
    EXPECT_EQ(bag->clearChangedMarks(), kResultOk);
    EXPECT_EQ(bag->setLong(kTag, 1), kResultOk);
    EXPECT_THAT(changedTags(*bag.get()), ElementsAre(kTag)) << "the same value again marks the tag again";
    EXPECT_EQ(bag->clearChangedMarks(), kResultOk);
    EXPECT_EQ(bag->clearChangedMarks(), kResultFalse);

    EXPECT_EQ(bag->markChanged(kTag), kResultOk);
    EXPECT_EQ(bag->markChanged(kOtherTag), kResultNoSuchProperty);
    EXPECT_EQ(bag->removeProperty(kTag), kResultOk);
    EXPECT_EQ(bag->removeProperty(kTag), kResultNoSuchProperty);
    EXPECT_THAT(changedTags(*bag.get()), IsEmpty());
    IybSysEnumPropertyTag* changed = reinterpret_cast<IybSysEnumPropertyTag*>(1);
    EXPECT_EQ(bag->enumerateChangedTags(&changed), kResultFalse);
    EXPECT_EQ(changed, nullptr);

    EXPECT_EQ(bag->setLong(kTag, 1), kResultOk);
    EXPECT_EQ(bag->setLong(kOtherTag, 2), kResultOk);
    // The out value tells whether any tag is still marked after the call, while the result tells
    // whether this tag was. With two marked tags, clearing the first gives 1 and clearing the
    // second gives 0.
    int32_t anyMarked = 7;
    EXPECT_EQ(bag->clearChangedMark(kTag, &anyMarked), kResultOk);
    EXPECT_EQ(anyMarked, 1);
    EXPECT_EQ(bag->clearChangedMark(kTag, &anyMarked), kResultFalse);
    EXPECT_EQ(bag->clearChangedMark(kOtherTag, &anyMarked), kResultOk);
    EXPECT_EQ(anyMarked, 0) << "the last marked tag";
    EXPECT_EQ(bag->clearChangedMark(0x999, nullptr), kResultNoSuchProperty);
    // Puts one mark back, so that the call for the absent tag has something to report.
    bag->markChanged(kTag);
    EXPECT_EQ(bag->clearChangedMark(0x999, &anyMarked), kResultNoSuchProperty);
    EXPECT_EQ(anyMarked, 1) << "told for an absent tag too";

    EXPECT_EQ(bag->removeAll(), kResultOk);
    EXPECT_EQ(bag->hasProperty(kTag), kResultFalse);
}

TEST(PropertyBag, ACloneHasTheSameValuesAndNoMarks)
{
    const auto bag = newBag();
    // An empty bag, and one with values but no marks, have no changed tags to read: both clone.
    IybSysPropertyBag* clone = nullptr;
    ASSERT_EQ(bag->clone(&clone), kResultOk);
    const tReference<IybSysPropertyBag> emptyClone(clone);
    EXPECT_EQ(emptyClone->hasProperty(kTag), kResultFalse);

    bag->setString(kTag, u"name");
    bag->setGuid(kOtherTag, kGuid);
    const ybSysAttrTimestampUTC stamp{5, 6};
    bag->setTimestamp(3, &stamp);
    bag->clearChangedMarks();
    // `clone` can be used again because `emptyClone` has already taken over the reference it held.
    ASSERT_EQ(bag->clone(&clone), kResultOk);
    tReference<IybSysPropertyBag> unmarkedClone(clone);

    // Leaves exactly one marked tag in the source, so the missing marks in the copy come from
    // cloning and not from an unmarked source.
    bag->setBool(4, 1);
    ASSERT_EQ(bag->clone(&clone), kResultOk);
    tReference<IybSysPropertyBag> copy(clone);
    EXPECT_EQ(stringOf(*copy.get(), kTag), u"name");
    tPlainGUID guid;
    EXPECT_EQ(copy->getGuid(kOtherTag, &guid), kResultOk);
    EXPECT_EQ(guid, kGuid);
    // Timestamps and change marks are reached through the second interface. The query adds a
    // reference of its own, which `heldTwo` gives back.
    IybSysPropertyBag2* copyTwo = nullptr;
    ASSERT_EQ(copy->QueryInterface(nQBOS::comIID(kIIDSysPropertyBag2), reinterpret_cast<void**>(&copyTwo)), kResultOk);
    const tReference<IybSysPropertyBag2> heldTwo(copyTwo);
    ybSysAttrTimestampUTC read;
    EXPECT_EQ(copyTwo->getTimestamp(3, &read), kResultOk);
    EXPECT_EQ(read.fraction, 5u);
    EXPECT_THAT(changedTags(*copyTwo), IsEmpty());
    EXPECT_EQ(bag->clone(nullptr), kResultPointer);
}

TEST(PropertyBag, CopiesTheChangedMarksOfItsSource)
{
    const auto source = newBag();
    source->setLong(1, 10);
    source->setLong(2, 20);
    // Leaves tag 1 unmarked and tag 2 marked. Unlike a clone, `copyFrom` carries this over, so
    // only tag 2 is marked in the target, even though both values were newly written there.
    source->clearChangedMark(1, nullptr);
    const auto target = newBag();
    target->setLong(3, 30);
    EXPECT_EQ(target->copyFrom(source.get()), kResultOk);
    EXPECT_EQ(target->hasProperty(3), kResultFalse) << "the copy replaces what was there";
    EXPECT_THAT(changedTags(*target.get()), ElementsAre(2));
    EXPECT_EQ(target->copyFrom(nullptr), kResultPointer);
}

TEST(PropertyBag, ShowsTimestampsAsLocalDateAndTime)
{
    const auto bag = newBag();
    // Filled with ones so that every -1 found later was written by the bag. An absent tag
    // overwrites this out value, whereas `getLong` leaves its own as it was.
    ybSysDateTime dateTime{1, 1, 1, 1, 1, 1};
    EXPECT_EQ(bag->getDateTime(kTag, &dateTime), kResultNoSuchProperty);
    EXPECT_EQ(dateTime.year, -1);
    EXPECT_EQ(dateTime.second, -1);

    // A timestamp of zero is a stored value, so reading it succeeds, but its date has no meaning
    // and the fields are -1.
    const ybSysAttrTimestampUTC unset{};
    bag->setTimestamp(kTag, &unset);
    dateTime = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(bag->getDateTime(kTag, &dateTime), kResultOk);
    EXPECT_EQ(dateTime.month, -1);

    // `std::tm` counts years from 1900 and months from 0, so this is 29 February 2024, and the bag
    // must give month 2. A `tm_isdst` of -1 leaves it to the library to find out whether summer
    // time applies. Building the stamp from local time makes the expected fields the same in every
    // time zone.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 1;
    local.tm_mday = 29;
    local.tm_hour = 13;
    local.tm_min = 14;
    local.tm_sec = 15;
    local.tm_isdst = -1;
    qb::vrl::AbsTime time;
    qb::vrl::LocalDateTimeToAbsTime(time, local);
    const ybSysAttrTimestampUTC stamp{time.fraction, time.seconds};
    bag->setTimestamp(kOtherTag, &stamp);
    EXPECT_EQ(bag->getDateTime(kOtherTag, &dateTime), kResultOk);
    EXPECT_EQ(dateTime.year, 2024);
    EXPECT_EQ(dateTime.month, 2);
    EXPECT_EQ(dateTime.day, 29);
    EXPECT_EQ(dateTime.hour, 13);
    EXPECT_EQ(dateTime.minute, 14);
    EXPECT_EQ(dateTime.second, 15);

    // The way back restores the seconds only; a date and time has no field for the fraction.
    const ybSysAttrTimestampUTC back = dateTimeToTimestamp(dateTime);
    EXPECT_EQ(back.seconds, stamp.seconds);
    EXPECT_EQ(dateTimeToTimestamp({1903, 12, 31, 23, 59, 59}).seconds, 0) << "before the epoch: unset";
    EXPECT_EQ(dateTimeToTimestamp({}).seconds, 0);
}

TEST(PropertyBag, AnExplicitLockIsGivenBackOnlyOnce)
{
    const auto bag = newBag();
    // Nobody holds the lock yet, so there is nothing to give back, and the same is true of the
    // second `unlock` at the end.
    EXPECT_EQ(bag->unlock(), kResultFail);
    EXPECT_EQ(bag->lock(), kResultOk);
    EXPECT_EQ(bag->setLong(kTag, 1), kResultOk) << "the holder goes on using the bag";
    EXPECT_EQ(bag->unlock(), kResultOk);
    EXPECT_EQ(bag->unlock(), kResultFail);
}

TEST(PropertyBag, OneBagServesSeveralThreads)
{
    const auto bag = newBag();
    constexpr uint32_t kThreads = 4;
    constexpr uint32_t kRounds = 200;
    // Holds each thread until all four have arrived, so that their work overlaps.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (uint32_t thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            start.arrive_and_wait();
            for (uint32_t round = 0; round < kRounds; ++round) {
                // Gives each thread a range of its own: thread 2 in round 5 uses tag 405. No value
                // is overwritten by another thread, so each read must return what was just set,
                // and 800 tags remain at the end.
                const uint32_t tag = thread * kRounds + round;
                EXPECT_EQ(bag->setLong(tag, static_cast<int32_t>(round)), kResultOk);
                int32_t read = -1;
                EXPECT_EQ(bag->getLong(tag, &read), kResultOk);
                EXPECT_EQ(read, static_cast<int32_t>(round));
                // Every sixteenth round, starting with the first, also clones the bag while the
                // others write to it, and uses the explicit lock around a call that works on the
                // bag itself.
                if (round % 16 == 0) {
                    IybSysPropertyBag* clone = nullptr;
                    EXPECT_EQ(bag->clone(&clone), kResultOk);
                    clone->Release();
                    bag->lock();
                    bag->clearChangedMark(tag, nullptr);
                    bag->unlock();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read only after all threads have been joined, so the count is final.
    IybSysEnumPropertyTag* all = nullptr;
    ASSERT_EQ(bag->enumerateTags(&all), kResultOk);
    EXPECT_EQ(tagsOf(all).size(), kThreads * kRounds);
}

TEST(PropertyBag, RunningOutOfMemoryChangesNothingAndLeaksNothing)
{
    const auto bag = newBag();
    bag->setString(kOtherTag, u"kept");
    nTest::failEachAllocation(
        [&] {
            const tHResult result = bag->setString(kTag, u"a string long enough to need storage of its own");
            return nTest::asStatus(result);
        },
        [&](int32_t code) {
            // Code 0 means that the set succeeded. After a failure the tag must be absent
            // altogether, not present with an empty or partial value.
            EXPECT_EQ(bag->hasProperty(kTag), code == 0 ? kResultOk : kResultFalse);
            // Returns the bag to its state before the action, so the next run adds the tag anew.
            // After a failed run there is nothing to remove, and the result is ignored.
            bag->removeProperty(kTag);
        });
    nTest::failEachAllocation([&] {
        IybSysPropertyBag* clone = nullptr;
        const tHResult result = bag->clone(&clone);
        if (clone)
            clone->Release();
        return nTest::asStatus(result);
    });
    nTest::failEachAllocation([&] {
        IybSysEnumPropertyTag* tags = nullptr;
        const tHResult result = bag->enumerateTags(&tags);
        // The pointer and the result must agree: an enumerator comes with `kResultOk` and with
        // nothing else.
        EXPECT_EQ(tags != nullptr, result == kResultOk);
        if (tags)
            tags->Release();
        return nTest::asStatus(result);
    });
    nTest::failEachAllocation([&] {
        CqbBStr text;
        return nTest::asStatus(bag->getString(kOtherTag, &text));
    });
    // The value set before the first failure has to survive all the failing rounds.
    EXPECT_EQ(stringOf(*bag.get(), kOtherTag), u"kept");
}

} // namespace
} // namespace nQBSKW230::nSystemApi
