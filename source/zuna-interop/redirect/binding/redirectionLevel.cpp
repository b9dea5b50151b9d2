// Reading the redirection levels from the registry, and caching them for the rest of the process.

#include "source/zuna-interop/redirect/binding/redirectionLevel.h"

#include "platform/os/errorNumbers.h"
#include "platform/vos/sync.h"
#include "source/common/tProcessWide.h"
#include "source/common/vocabulary.h"

#include <algorithm>

namespace nQBSKW230 {
namespace {

using namespace nQBOS;

constexpr tSyncParameters kSyncParameters{kSyncKindMutex, {}};

/// Room for a value name, as the registry allows them.
constexpr uint32_t kValueNameChars = 256;

/// Set by a registry read of this thread that ran out of memory, which would otherwise read as an absent key or value.
thread_local bool readRanOutOfMemory = false;

uint32_t noted(uint32_t error)
{
    if (error == kErrorNotEnoughMemory)
        readRanOutOfMemory = true;
    return error;
}

bool isKeyPresent(const char16_t* path)
{
    tOwnedRegistryKey key;
    return noted(registryOpenKey(registryLocalMachine(), path, kKeyRead | kKeyView64, key)) == kErrorSuccess ||
           noted(registryOpenKey(registryLocalMachine(), path, kKeyRead | kKeyView32, key)) == kErrorSuccess;
}

/// Computes a cached value once. The flag is tested without the lock and again under it, so that callers after the
/// first never wait, and the registry is read once even when several threads come first together.
template <class tCompute>
int32_t cached(std::atomic<bool>& known, std::atomic<int32_t>& value, tCompute&& compute)
{
    if (known.load(std::memory_order_acquire))
        return value.load(std::memory_order_relaxed);
    // Without the lock (the transport did not open) the value is still right; it may only be read twice.
    int32_t ignored = 0;
    const tSyncLock lock(processWide<tRedirectionLevels>().sync, ignored);
    if (!known.load(std::memory_order_acquire)) {
        const int32_t computed = compute();
        // A level read without memory is this call's best guess only; the next caller reads the registry again.
        if (lastLevelReadRanOutOfMemory())
            return computed;
        value.store(computed, std::memory_order_relaxed);
        known.store(true, std::memory_order_release);
    }
    return value.load(std::memory_order_relaxed);
}

} // namespace

void tRedirectionLevels::openSync(int32_t& status)
{
    sync = syncOpen(kSyncParameters, &status);
}

void tRedirectionLevels::closeSync(int32_t* status)
{
    syncClose(sync, status);
    sync = nullptr;
}

uint32_t largestDwordValue(tRegistryKey* key)
{
    uint32_t largest = 0;
    for (uint32_t index = 0;; ++index) {
        char16_t name[kValueNameChars];
        uint32_t nameChars = kValueNameChars;
        uint32_t type = kRegNone;
        uint32_t data = 0;
        uint32_t bytes = sizeof data;
        const uint32_t error = noted(registryEnumValue(key, index, name, &nameChars, &type, &data, &bytes));
        // A value too big for the buffer is no DWORD and is skipped; any other failure ends the walk, since the next
        // index would fail alike (a key deleted meanwhile fails every index).
        if (error == kErrorMoreData)
            continue;
        if (error != kErrorSuccess)
            return largest;
        if (type == kRegDword && bytes == sizeof data)
            largest = std::max(largest, data);
    }
}

uint32_t queryMaxRegistryDword(const char16_t* path)
{
    tOwnedRegistryKey key;
    if (noted(registryOpenKey(registryLocalMachine(), path, kKeyRead, key)) != kErrorSuccess)
        return 0;
    return largestDwordValue(key.get());
}

bool isProductVersionKeyPresent()
{
    return isKeyPresent(kProductVersionKey);
}

bool isCoordinatorVersionKeyPresent()
{
    return isKeyPresent(kCoordinatorVersionKey);
}

bool lastLevelReadRanOutOfMemory()
{
    return readRanOutOfMemory;
}

int32_t computeRedirectionLevel()
{
    readRanOutOfMemory = false;
    uint32_t requested = 0;
    if (isCoordinatorVersionKeyPresent())
        requested = queryMaxRegistryDword(kRequestedLevelKey);
    if (!isProductVersionKeyPresent())
        return -1;
    const uint32_t supported = queryMaxRegistryDword(kSupportedLevelKey);
    if (supported == kRedirectionForbidden)
        return -1;
    return std::min(static_cast<int32_t>(supported), static_cast<int32_t>(requested));
}

int32_t getZunaRedirectionLevel()
{
    tRedirectionLevels& levels = processWide<tRedirectionLevels>();
    return cached(levels.levelKnown, levels.level, computeRedirectionLevel);
}

int32_t computeSimulatedDAQRedirectionLevelSupported()
{
    readRanOutOfMemory = false;
    if (!isCoordinatorVersionKeyPresent())
        return 0;
    if (!isProductVersionKeyPresent())
        return 1;
    return static_cast<int32_t>(queryMaxRegistryDword(kSimulatedDeviceLevelKey));
}

int32_t getSimulatedDAQRedirectionLevelSupported()
{
    tRedirectionLevels& levels = processWide<tRedirectionLevels>();
    return cached(levels.simulatedLevelKnown, levels.simulatedLevel, computeSimulatedDAQRedirectionLevelSupported);
}

} // namespace nQBSKW230
