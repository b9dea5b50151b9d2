// Demotion notices: a coordinator that opens a plug-in session with a demotion callback is told when the session's
// device stops being usable, because it went away or because the device interconnect manager reported an event for
// it. A process-wide registry keeps the (callback, context) pairs per device; two watcher threads, started by the
// first registration and running until the process ends, call the pairs of the device concerned.

#pragma once

#include "source/common/status/tCStatus.h"
#include "source/common/threads/criticalSection.h"
#include "source/common/vocabulary.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace nQBSKW230 {

/// The callback, of the type that the plug-in's header declares and through which it is called. It may set a code and
/// JSON in the record; the library owns the record and frees its JSON afterwards.
using tDemotionCallback = qbzuna_ra_tDemotionCallback;

/// The device was removed and the removal waits for an acknowledgement.
inline constexpr uint32_t kDemotionRemoved = 100;
/// The device was removed without a cookie, or the interconnect manager reported an event for it.
inline constexpr uint32_t kDemotionChanged = 101;

/// A non-null context is an object whose first word points to a table of two functions, `retain` and `release`, each
/// taking the context: a watcher retains the contexts it is about to call back before it lets go of the registry, and
/// releases them afterwards. The library calls them through that table, whatever language made the context; a C++
/// caller may derive from this class, whose table has that layout.
class iDemotionContext
{
public:
    virtual void retain() = 0;
    virtual void release() = 0;

protected:
    ~iDemotionContext() = default;
};

struct tDemotionPair
{
    tDemotionCallback callback = nullptr;
    void* context = nullptr;

    friend bool operator==(const tDemotionPair&, const tDemotionPair&) = default;
};

class tDeviceRemovalThread;
class tFenBusThread;

/// The process's registry (a process-wide object): the pairs per device and the two watchers, all guarded by `lock`.
/// The map and the watchers exist from the first successful registration on.
struct tDemotionRegistry
{
    tDemotionRegistry() { lock.initialise(); }
    tDemotionRegistry(const tDemotionRegistry&) = delete;
    tDemotionRegistry& operator=(const tDemotionRegistry&) = delete;
    /// Destroys the watchers when they were stopped and waited for, and the map with them. Watchers that could not be
    /// waited for are left alone, since their threads may still use them.
    ~tDemotionRegistry();

    tCriticalSectionPair lock;
    /// Serialises first registrations, so that a failed one can wait for its watchers without `lock`, which they need.
    std::mutex startLock;
    std::map<tGUID, std::vector<tDemotionPair>>* devices = nullptr;
    tDeviceRemovalThread* removalWatcher = nullptr;
    tFenBusThread* busWatcher = nullptr;
    /// Set once the watchers are being stopped; registrations are refused from then on.
    bool stopping = false;
    bool watchersStopped = false;
};

/// Adds the pair for the device, after the kernel-side service accepted the device (kStatusDeviceNotAvailable when it
/// refuses); starts the watchers on first use. A failed first registration leaves no watcher behind.
void registerDemotionCallback(const tGUID& device, tDemotionCallback callback, void* context, tStatus2& status);

/// Stops the watchers and waits for them, where the module's detach may wait for threads; afterwards no notice comes,
/// and a registration, which could not be told of anything, gives kStatusResourceNotInitialized. The module entry
/// calls it before the transport that the watchers use closes.
void stopDemotionWatchers();

/// Removes the first equal pair of the device; a pair that is not registered changes nothing.
void unregisterDemotionCallback(const tGUID& device, tDemotionCallback callback, void* context);

/// Calls every pair in order, with reason kDemotionRemoved for a non-zero cookie and kDemotionChanged otherwise, each
/// with a fresh record; the first code that a callback sets goes into the status.
void notifyDemotionCallbacks(uint32_t cookie, const std::vector<tDemotionPair>& pairs, tStatus2& status);

} // namespace nQBSKW230
