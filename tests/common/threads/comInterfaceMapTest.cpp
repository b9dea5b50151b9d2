/*
 * Builds small interface maps over an object with two parts and checks, for each query, the result
 * code, the pointer handed out and the reference count of the part. A map entry is either a plain
 * offset to a part or a function that is asked for the answer, and the walk over the entries
 * follows their order. The parts count through comInterlockedAddRef and comInterlockedRelease,
 * which the last test also drives from several threads at once.
 */
#include "source/common/threads/comInterfaceMap.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace nQBSKW230 {
namespace {

constexpr tIID kIIDFirst = {0x11111111, 0x1111, 0x1111, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr tIID kIIDSecond = {0x22222222, 0x2222, 0x2222, {2, 2, 2, 2, 2, 2, 2, 2}};
constexpr tIID kIIDAnswered = {0x33333333, 0x3333, 0x3333, {3, 3, 3, 3, 3, 3, 3, 3}};
constexpr tIID kIIDAbsent = {0x44444444, 0x4444, 0x4444, {4, 4, 4, 4, 4, 4, 4, 4}};

/// An interface part that counts the references it is given.
class tPart : public iUnknown
{
public:
    tHResult QueryInterface(const tIID&, void**) override { return kResultNotImplemented; }
    uint32_t AddRef() override { return comInterlockedAddRef(&count); }
    uint32_t Release() override { return comInterlockedRelease(&count); }

    uint32_t count = 0;
};

/// Two interfaces, so that the second lies away from the object's start.
struct tTwoParts
{
    tPart first;
    tPart second;

    // Subtracts char pointers, so the result is in bytes: 0 for first, sizeof(tPart) for second.
    uint64_t offsetOf(const tPart& part) const
    {
        return static_cast<uint64_t>(reinterpret_cast<const char*>(&part) - reinterpret_cast<const char*>(this));
    }
};

// Counts the calls of answer. Nothing resets it by itself, so a test zeroes it before each query
// it wants to count.
int answered = 0;

// The data of the entry picks the outcome: 0 fails and leaves out alone, anything else hands out
// the object itself without adding a reference.
tHResult answer(void* object, const tIID&, void** out, uint64_t data)
{
    ++answered;
    if (data == 0)
        return kResultFail;
    *out = object;
    return kResultOk;
}

TEST(InterfaceMap, AnswersFromTheMap)
{
    tTwoParts object;
    const tInterfaceMapEntry map[] = {
        tInterfaceMapEntry::simple(kIIDFirst, object.offsetOf(object.first)),
        tInterfaceMapEntry::simple(kIIDSecond, object.offsetOf(object.second)),
        tInterfaceMapEntry::end(),
    };
    void* out = nullptr;
    // No entry names kIIDUnknown; the first entry answers for it.
    EXPECT_EQ(queryInterfaceByMap(&object, map, kIIDUnknown, &out), kResultOk);
    EXPECT_EQ(out, &object.first);
    EXPECT_EQ(object.first.count, 1u);

    EXPECT_EQ(queryInterfaceByMap(&object, map, kIIDSecond, &out), kResultOk);
    EXPECT_EQ(out, &object.second);
    EXPECT_EQ(object.second.count, 1u);

    // A miss must also overwrite the pointer that the query before it left in out.
    EXPECT_EQ(queryInterfaceByMap(&object, map, kIIDAbsent, &out), kResultNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(queryInterfaceByMap(&object, map, kIIDFirst, nullptr), kResultPointer);
    EXPECT_EQ(object.first.count, 1u);
}

TEST(InterfaceMap, AsksEntryFunctionsInOrder)
{
    tTwoParts object;
    const tInterfaceMapEntry map[] = {
        tInterfaceMapEntry::simple(kIIDFirst, 0),
        tInterfaceMapEntry::call(nullptr, answer, 0),       // any IID, but cannot answer: the walk goes on
        tInterfaceMapEntry::call(&kIIDSecond, answer, 0),   // its own IID, and cannot answer: that is the answer
        tInterfaceMapEntry::call(&kIIDAnswered, answer, 1), // answers
        tInterfaceMapEntry::end(),
    };
    void* out = nullptr;
    answered = 0;
    EXPECT_EQ(queryInterfaceByMap(&object, map, kIIDAnswered, &out), kResultOk);
    EXPECT_EQ(out, &object);
    // The wildcard entry fails, the kIIDSecond entry is passed over because its IID differs, and
    // the third function answers: two calls.
    EXPECT_EQ(answered, 2);

    answered = 0;
    EXPECT_EQ(queryInterfaceByMap(&object, map, kIIDSecond, &out), kResultFail);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(answered, 2);

    answered = 0;
    EXPECT_EQ(queryInterfaceByMap(&object, map, kIIDAbsent, &out), kResultNoInterface);
    // Only the wildcard entry is asked, as no other function entry has this IID.
    EXPECT_EQ(answered, 1);
}

TEST(InterfaceMap, CountsReferencesAtomically)
{
    // Released from 1 to 0, the count must then reach exactly 4 * 10000; an update lost between
    // threads would leave it lower.
    uint32_t count = 1;
    EXPECT_EQ(comInterlockedRelease(&count), 0u);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                comInterlockedAddRef(&count);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(count, 40000u);
    EXPECT_EQ(comInterlockedAddRef(&count), 40001u);
}

} // namespace
} // namespace nQBSKW230
