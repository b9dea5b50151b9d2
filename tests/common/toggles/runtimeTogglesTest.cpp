/*
 * Writes toggle texts into the registry and reads them back through the boolean and integer
 * toggles of a tTogglesLibrary. A read looks in the cache first, then in the registry, and falls
 * back to the caller's default; the status tells which failure led to the default. The tests pin
 * down what gets cached, how texts are parsed, which lengths fit, and how errors, failed
 * allocations and concurrent threads are handled. Since a cached value hides the registry, the
 * order of writes, reads and cache clearing matters throughout.
 */
#include "source/common/toggles/runtimeToggles.h"

#include "platform/os/registry.h"
#include "platform/text/unicode.h"
#include "tests/support/allocation.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace runtime_toggles {
namespace {

constexpr const char16_t* kSettingsKey = u"SOFTWARE\\WOW6432Node\\Quillbeck\\SystemSettings";

// The result points into the given string and owns nothing, so the string must outlive the call
// that uses it. A temporary made in the argument list of that call lives just long enough.
tToggleName nameOf(const std::string& name)
{
    return {name.c_str(), name.c_str() + name.size()};
}

/// Writes the registry text of a toggle, with its NUL unless told otherwise.
void writeToggle(const std::string& name, std::u16string_view text, bool terminated = true)
{
    const std::u16string path = std::u16string(kSettingsKey) + u"\\qbskw" + nQBPLOV100::toUtf16(name);
    nQBOS::tOwnedRegistryKey key;
    ASSERT_EQ(nQBOS::registryCreateKey(nQBOS::registryLocalMachine(), path.c_str(), nQBOS::kKeyAllAccess, key), 0u);
    // The registry counts bytes, not characters: "True" with its NUL is 5 * 2 = 10 bytes, and
    // twelve characters without a NUL are 24.
    const auto bytes = static_cast<uint32_t>((text.size() + (terminated ? 1 : 0)) * sizeof(char16_t));
    // A string_view need not end in a NUL, so the text is copied into a string that does.
    const std::u16string stored(text);
    ASSERT_EQ(nQBOS::registrySetValue(key.get(), u"Value", nQBOS::kRegString, stored.c_str(), bytes), 0u);
}

class RuntimeTogglesTest : public testing::Test
{
protected:
    // Removes every toggle a test wrote, so that none is found by the next one.
    void TearDown() override { nQBOS::registryDeleteTree(nQBOS::registryLocalMachine(), kSettingsKey, 0); }

    bool readBoolean(const std::string& name, bool fallback, tAvosStatus& status)
    {
        // Starts as the opposite of the default, so a getValue that leaves it unwritten cannot
        // pass for one that gave the default.
        bool value = !fallback;
        library_.booleans.getValue(nameOf(name), &fallback, &value, status);
        return value;
    }

    int readInteger(const std::string& name, int fallback, tAvosStatus& status)
    {
        // Differs from the default for the same reason as in readBoolean.
        int value = fallback + 1;
        library_.integers.getValue(nameOf(name), &fallback, &value, status);
        return value;
    }

    // Made anew for each test, which therefore starts with an empty cache.
    tTogglesLibrary library_;
};

TEST_F(RuntimeTogglesTest, AToggleThatIsNotSetGivesItsDefaultOnceWithAnError)
{
    tAvosStatus status;
    EXPECT_TRUE(readBoolean("Absent", true, status));
    EXPECT_EQ(status.code, -52006);
    EXPECT_STREQ(status.component, "qbskw2u");

    // The default is cached like a value read.
    tAvosStatus again;
    EXPECT_TRUE(readBoolean("Absent", true, again));
    EXPECT_EQ(again.code, 0);
}

TEST_F(RuntimeTogglesTest, ReadsBooleansAndIntegersFromTheirText)
{
    const std::pair<std::u16string_view, bool> booleans[] = {
        {u"True", true}, {u"TRUE", true}, {u"tRuE", true}, {u"1", false}, {u"Truex", false}, {u"False", false},
    };
    // Runs on through both loops, giving Flag0 to Flag5 and Number6 to Number11. With a repeated
    // name the cache would answer instead of the newly written text.
    int index = 0;
    for (const auto& [text, expected] : booleans) {
        const std::string name = "Flag" + std::to_string(index++);
        writeToggle(name, text);
        tAvosStatus status;
        // The default is the opposite of the expected value, so only a text that was really read
        // and parsed passes. "1" and "Truex" are no errors, just false.
        EXPECT_EQ(readBoolean(name, !expected, status), expected) << nQBPLOV100::toUtf8(text);
        EXPECT_EQ(status.code, 0);
    }

    // Parsing stops at the first character that does not belong to the number, so "7x" gives 7. A
    // text without digits gives the default 40, yet the status stays 0; a number too large ends at
    // INT_MAX.
    const std::pair<std::u16string_view, int> integers[] = {
        {u"7x", 7}, {u" -12", -12}, {u"+5", 5}, {u"letters", 40}, {u"-", 40}, {u"99999999999", INT_MAX},
    };
    for (const auto& [text, expected] : integers) {
        const std::string name = "Number" + std::to_string(index++);
        writeToggle(name, text);
        tAvosStatus status;
        EXPECT_EQ(readInteger(name, 40, status), expected) << nQBPLOV100::toUtf8(text);
        EXPECT_EQ(status.code, 0);
    }
}

TEST_F(RuntimeTogglesTest, EndsATextThatFillsTheBufferWithinIt)
{
    // Twelve characters without a NUL fill the integer buffer. Where the system hands them over, the last one gives way
    // to the NUL; a system that insists on room for the NUL reports the text as too long.
    writeToggle("Full", u"000000000042", false);
    tAvosStatus status;
    const int value = readInteger("Full", 1, status);
    if (status.code == 0) {
        // The final 2 is the character that gives way, and 00000000004 reads as 4.
        EXPECT_EQ(value, 4);
    } else {
        EXPECT_EQ(std::make_pair(status.code, value), std::make_pair(-52003, 1));
    }

    tAvosStatus longer;
    // Thirteen characters are too many on either kind of system, so here the outcome is fixed.
    writeToggle("Longer", u"0000000000042");
    EXPECT_EQ(readInteger("Longer", 1, longer), 1);
    EXPECT_EQ(longer.code, -52003);
}

TEST_F(RuntimeTogglesTest, DoesNotCacheTheDefaultWhenEnteredWithAnError)
{
    writeToggle("Set", u"True");
    tAvosStatus failed;
    setAvosStatus(failed, -1, "caller", "caller.cpp", 1);
    // The registry holds True, but a status with an error keeps the read from happening. The
    // default comes back and the caller's error is left as it was.
    EXPECT_FALSE(readBoolean("Set", false, failed));
    EXPECT_EQ(failed.code, -1);
    EXPECT_STREQ(failed.component, "caller");

    tAvosStatus status;
    // Had the false from the call above been cached, this would give false too.
    EXPECT_TRUE(readBoolean("Set", false, status));
    EXPECT_EQ(status.code, 0);

    // A cached value is given even to a status that holds an error.
    EXPECT_TRUE(readBoolean("Set", false, failed));
    EXPECT_EQ(failed.code, -1);
}

TEST_F(RuntimeTogglesTest, SetValuesLiveInTheCacheUntilReset)
{
    writeToggle("Level", u"2");
    tAvosStatus status;
    const int set = 9;
    library_.integers.setValue(nameOf("Level"), &set, status);
    // The value set wins over the "2" in the registry; after reset the registry is read again.
    EXPECT_EQ(readInteger("Level", 1, status), 9);
    library_.integers.reset(status);
    EXPECT_EQ(readInteger("Level", 1, status), 2);

    // Read values are cached too: the registry is not asked again until the cache is cleared.
    writeToggle("Level", u"3");
    EXPECT_EQ(readInteger("Level", 1, status), 2);
    library_.integers.clearCache();
    EXPECT_EQ(readInteger("Level", 1, status), 3);
    EXPECT_EQ(status.code, 0);

    // A status that holds an error sets nothing.
    tAvosStatus failed;
    setAvosStatus(failed, -1, "caller", "caller.cpp", 1);
    library_.integers.setValue(nameOf("Level"), &set, failed);
    EXPECT_EQ(readInteger("Level", 1, status), 3);
}

TEST_F(RuntimeTogglesTest, CachesNamesThatDifferInCaseApart)
{
    writeToggle("Mixed", u"True");
    tAvosStatus status;
    const bool off = false;
    library_.booleans.setValue(nameOf("Mixed"), &off, status);
    EXPECT_FALSE(readBoolean("Mixed", true, status));
    // The cache has no entry under this spelling, so the registry is asked. Registry key names
    // ignore case, so it finds the text written for "Mixed".
    EXPECT_TRUE(readBoolean("MIXED", false, status));
    EXPECT_EQ(status.code, 0);
}

TEST_F(RuntimeTogglesTest, RefusesNamesAndKeysThatDoNotFit)
{
    // The key text before the name takes 51 characters, and the registry takes 255 at most between backslashes.
    const std::string fitting = std::string(150, 'n') + "\\" + std::string(150, 'n') + "\\" + std::string(158, 'n');
    const struct
    {
        std::string name;
        int32_t readCode;
        int32_t setCode;
    } cases[] = {
        {std::string(512, 'n'), -52005, -52005}, // too long for the cache's name buffer
        {std::string(511, 'n'), -52005, 0},      // fits the cache, but not the key
        {fitting, -52006, 0},                    // both fit: the key is simply not there
    };
    for (const auto& c : cases) {
        const std::string& name = c.name;
        tAvosStatus status;
        EXPECT_TRUE(readBoolean(name, true, status));
        EXPECT_EQ(status.code, c.readCode) << name.size();
        tAvosStatus again;
        readBoolean(name, true, again);
        // A name that does not fit fails again each time, while the default given for a missing
        // key was cached and the second read succeeds.
        EXPECT_EQ(again.code, c.readCode == -52005 ? -52005 : 0) << name.size() << ": only a read is cached";
        tAvosStatus set;
        const bool on = true;
        // Setting touches only the cache, so a name of 511 characters can be set though it can
        // never be read from the registry. It comes after the reads because a value set earlier
        // would answer them.
        library_.booleans.setValue(nameOf(name), &on, set);
        EXPECT_EQ(set.code, c.setCode) << name.size();
    }
    tAvosStatus status;
    bool out = false;
    const bool fallback = true;
    // A null name is refused like one that is too long, and out still receives the default.
    library_.booleans.getValue({nullptr, nullptr}, &fallback, &out, status);
    EXPECT_TRUE(out);
    EXPECT_EQ(status.code, -52005);
}

TEST_F(RuntimeTogglesTest, AnObjectWhoseStartFailedDoesNothing)
{
    writeToggle("Set", u"True");
    tAvosStatus libraryStatus;
    setAvosStatus(libraryStatus, -52000, "qbskw2u", "start.cpp", 1);
    SystemSettingsAccessor accessor(libraryStatus);
    EXPECT_EQ(accessor.getStatus().code, -52000);
    tBooleanToggles toggles(libraryStatus, accessor);
    EXPECT_EQ(toggles.status().code, -52000);

    tAvosStatus status;
    const bool fallback = false;
    bool out = false;
    // The registry has True for this name, but toggles that failed to start give the default
    // without reading it and without reporting an error to the caller.
    toggles.getValue(nameOf("Set"), &fallback, &out, status);
    EXPECT_FALSE(out);
    EXPECT_EQ(status.code, 0);

    // A failed accessor fails the library as well as the object.
    tAvosStatus clean;
    tAvosStatus failedAccessorStatus;
    setAvosStatus(failedAccessorStatus, -52009, "qbskw2u", "accessor.cpp", 1);
    SystemSettingsAccessor failedAccessor(failedAccessorStatus);
    tIntegerToggles integers(clean, failedAccessor);
    // The constructor writes the accessor's error into the library status it was given, which was
    // clean before.
    EXPECT_EQ(clean.code, -52009);
    EXPECT_EQ(integers.status().code, -52009);
}

TEST_F(RuntimeTogglesTest, MemoryFailuresLeaveNothingHalfDone)
{
    writeToggle("Set", u"7");
    nTest::failEachAllocation([&] {
        // Built inside the lambda, so every run starts with an empty cache and its construction is
        // exposed to the failures too. Those show up in library.status, not as an exception.
        tTogglesLibrary library;
        if (library.status.isError())
            return library.status.code;
        tAvosStatus status;
        const int fallback = 1;
        int out = 0;
        library.integers.getValue(nameOf("Set"), &fallback, &out, status);
        if (status.isError()) {
            // Either the read failed, or the value was read but could not be cached: either way the next call reads it.
            EXPECT_TRUE(out == 1 || out == 7) << out;
            tAvosStatus again;
            library.integers.getValue(nameOf("Set"), &fallback, &out, again);
            EXPECT_EQ(out, 7);
            EXPECT_EQ(again.code, 0);
            return status.code;
        }
        EXPECT_EQ(out, 7);
        return status.code;
    });
}

TEST_F(RuntimeTogglesTest, ServesThreadsAtOnce)
{
    writeToggle("Shared", u"True");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                tAvosStatus status;
                EXPECT_TRUE(readBoolean("Shared", false, status));
                const bool value = true;
                // Each thread sets a name of its own, Own0 to Own3, so no thread changes what the
                // others expect of "Shared". That one gives True from the cache and, after a reset
                // by any thread, from the registry again.
                library_.booleans.setValue(nameOf("Own" + std::to_string(t)), &value, status);
                if (i % 10 == 0)
                    library_.booleans.reset(status);
                library_.booleans.synchronize();
                EXPECT_EQ(status.code, 0);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

TEST_F(RuntimeTogglesTest, TheProcessHasOneLibraryOfToggles)
{
    // Not the library_ of the fixture: what it caches stays after this test, although TearDown
    // deletes the registry text. The toggle must therefore not have been read from it before the
    // text is written.
    tTogglesLibrary& library = togglesLibrary();
    EXPECT_EQ(library.status.code, 0);
    EXPECT_EQ(library.accessor.getStatus().code, 0);
    writeToggle("ZunaRedirectionCacheRouteTickets", u"false");
    tAvosStatus status;
    // Both this and the default are true, so false can only come from the registry.
    bool cache = true;
    const bool fallback = true;
    library.booleans.getValue(nameOf("ZunaRedirectionCacheRouteTickets"), &fallback, &cache, status);
    EXPECT_FALSE(cache);
    EXPECT_EQ(status.code, 0);
}

} // namespace
} // namespace runtime_toggles
