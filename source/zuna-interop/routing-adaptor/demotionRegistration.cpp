// The demotion registry and its two watcher threads.
//
// Once the watchers run they stay for the life of the process, so the module is pinned then: nothing may unload the
// code that they run. When the module detaches at the process's end they are stopped and waited for before the
// transport that they use closes, except under a Windows loader lock, where the system has ended them already.

#include "source/zuna-interop/routing-adaptor/demotionRegistration.h"

#include "platform/interconnect/deviceInterconnect.h"
#include "platform/os/module.h"
#include "source/common/status/statusToCStatus.h"
#include "source/common/tProcessWide.h"
#include "source/common/threads/tThreadController.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace nQBSKW230 {

using tDeviceMap = std::map<tGUID, std::vector<tDemotionPair>>;

namespace {

/// How long a watcher whose wait failed pauses before it waits again, so that a broken service is not hammered.
constexpr auto kPauseAfterFailedWait = std::chrono::milliseconds(50);

tDemotionRegistry& registry()
{
    return processWide<tDemotionRegistry>();
}

enum class tContextFunction : size_t
{
    kRetain = 0,
    kRelease = 1
};

/// Calls one of the context's two functions through the table that its first word points to. The context need not be
/// a C++ object of ours, so it is never called as one.
void callContext(void* context, tContextFunction function)
{
    using tFunction = void (*)(void*);
    const tFunction* table = nullptr;
    std::memcpy(&table, context, sizeof table);
    table[static_cast<size_t>(function)](context);
}

void retainAll(const std::vector<tDemotionPair>& pairs)
{
    for (const tDemotionPair& pair : pairs)
        if (pair.context)
            callContext(pair.context, tContextFunction::kRetain);
}

void releaseAll(const std::vector<tDemotionPair>& pairs)
{
    for (const tDemotionPair& pair : pairs)
        if (pair.context)
            callContext(pair.context, tContextFunction::kRelease);
}

/// A copy of the device's pairs, each context retained, taken under the registry lock.
std::vector<tDemotionPair> retainedPairsOf(const tGUID& device, tStatus2& status)
{
    tDemotionRegistry& r = registry();
    std::vector<tDemotionPair> pairs;
    const tCriticalSectionLock hold(r.lock);
    guarded(status, [&] {
        if (!r.devices)
            return;
        const auto found = r.devices->find(device);
        if (found != r.devices->end())
            pairs = found->second;
    });
    retainAll(pairs);
    return pairs;
}

/// Calls the device's pairs; a removal that waits for it is acknowledged once all of them ran.
void notifyDevice(const tGUID& device, uint32_t cookie, tStatus2& status)
{
    const std::vector<tDemotionPair> pairs = retainedPairsOf(device, status);
    notifyDemotionCallbacks(cookie, pairs, status);
    if (cookie != 0) {
        // A status of its own, so that a callback's failure cannot keep the removal from being acknowledged.
        tStatus2 acknowledged;
        iSKWPrivateFacadeProxy::acknowledgeDeviceRemoval({device, cookie, 0}, acknowledged);
    }
    releaseAll(pairs);
}

void setThreadStartFailure(const tAvosStatus& started, tStatus2& status)
{
    if (started.isError())
        setError(status, started.code);
}

void joinIfStarted(nQBAVOS000::tThreadController& controller)
{
    if (controller.isStarted())
        controller.join();
}

} // namespace

/// Waits in the kernel-side service for device removals.
class tDeviceRemovalThread final : public nQBAVOS000::iThread
{
public:
    explicit tDeviceRemovalThread(tStatus2& status)
    {
        iSKWPrivateFacadeProxy::beginRemovalWatch(status);
        if (status.isError())
            return;
        tAvosStatus started;
        nQBAVOS000::startThread(this, controller_, started);
        setThreadStartFailure(started, status);
    }

    void run() override
    {
        while (!stop_.load()) {
            try {
                watchOnce();
            } catch (...) {
                // Nothing may leave the thread; the next wait starts afresh.
            }
        }
    }

    /// Sets the stop flag, releases a wait in progress and waits for the thread. False, without waiting, when the
    /// wait could not be released: the thread might then never end, and still uses this object.
    bool stopAndJoin()
    {
        stop_.exchange(1);
        tStatus2 cancelled;
        iSKWPrivateFacadeProxy::cancelRemovalWait(cancelled);
        if (cancelled.isError() && controller_.isStarted())
            return false;
        joinIfStarted(controller_);
        return true;
    }

private:
    void watchOnce()
    {
        tStatus2 status;
        std::vector<tDeviceIdRecord> removals;
        iSKWPrivateFacadeProxy::waitForDeviceRemovals(removals, status);
        if (stop_.load())
            return;
        if (status.isError() && removals.empty()) {
            std::this_thread::sleep_for(kPauseAfterFailedWait);
            return;
        }
        for (const tDeviceIdRecord& removal : removals)
            notifyDevice(removal.device, removal.first, status);
    }

    std::atomic<uint32_t> stop_{0};
    nQBAVOS000::tThreadController controller_;
};

/// Waits on the device interconnect manager's observer.
class tFenBusThread final : public nQBAVOS000::iThread
{
public:
    explicit tFenBusThread(tStatus2& status)
    {
        int32_t created = 0;
        observer_.reset(nQBFEN_1_8::iFENObserver::create(created));
        setError(status, created);
        if (!observer_ || status.isError())
            return;
        tAvosStatus started;
        nQBAVOS000::startThread(this, controller_, started);
        setThreadStartFailure(started, status);
    }

    void run() override
    {
        try {
            std::string device;
            uint32_t type = 0;
            int32_t code = 0;
            while (observer_->waitForEvent(type, device, code)) {
                code = 0;
                onEvent(type, device);
            }
        } catch (...) {
            // Nothing may leave the thread.
        }
    }

    /// Ends the observer, so that its wait returns false, and waits for the thread.
    void stopAndJoin()
    {
        if (observer_)
            observer_->close();
        joinIfStarted(controller_);
    }

private:
    static void onEvent(uint32_t type, const std::string& deviceText)
    {
        tStatus2 status;
        tGUID device;
        int32_t ignored = 0;
        device.fromString(deviceText, ignored);
        if (!device.isNull() && (type == nQBFEN::kDeviceJoinedEvent || type == nQBFEN::kDeviceLeftEvent))
            notifyDevice(device, 0, status);
    }

    std::unique_ptr<nQBFEN_1_8::iFENObserver> observer_;
    nQBAVOS000::tThreadController controller_;
};

namespace {

/// Stops and takes down what a failed first registration started; called without the registry lock, so that the
/// watchers can finish what they are doing.
void tearDown(tDeviceRemovalThread* removal, tFenBusThread* bus, tDeviceMap* map)
{
    if (bus)
        bus->stopAndJoin();
    // A watcher that could not be stopped is left to its thread.
    if (removal && removal->stopAndJoin())
        delete removal;
    delete bus;
    delete map;
}

/// The insertion step; the caller holds the registry lock.
void addDemotionCallback(tDemotionRegistry& r, const tGUID& device, const tDemotionPair& pair, tStatus2& status)
{
    guarded(status, [&] {
        const auto [entry, inserted] = r.devices->try_emplace(device);
        try {
            entry->second.push_back(pair);
        } catch (...) {
            if (inserted)
                r.devices->erase(entry);
            throw;
        }
    });
}

void addIfAccepted(tDemotionRegistry& r, const tGUID& device, const tDemotionPair& pair, tStatus2& status)
{
    if (iSKWPrivateFacadeProxy::registerDemotionDevice(device, status) == 0) {
        setError(status, kStatusDeviceNotAvailable);
        return;
    }
    addDemotionCallback(r, device, pair, status);
}

/// Starts the map and both watchers; the caller holds both locks. False, with what was made in the three pointers for
/// `tearDown`, when a part failed.
bool startRegistry(tDemotionRegistry& r, tStatus2& status, tDeviceRemovalThread*& removal, tFenBusThread*& bus,
                   tDeviceMap*& map)
{
    map = guarded(status, [] { return new tDeviceMap; });
    if (map)
        removal = guarded(status, [&] { return new tDeviceRemovalThread(status); });
    if (removal && !status.isError())
        bus = guarded(status, [&] { return new tFenBusThread(status); });
    if (!bus || status.isError())
        return false;
    r.devices = map;
    r.removalWatcher = removal;
    r.busWatcher = bus;
    nQBOS::pinModuleOf(reinterpret_cast<const void*>(&registerDemotionCallback));
    return true;
}

} // namespace

tDemotionRegistry::~tDemotionRegistry()
{
    if (watchersStopped || !removalWatcher) {
        delete busWatcher;
        delete removalWatcher;
        delete devices;
    }
    deleteCriticalSectionIfInitialised(&lock);
}

void registerDemotionCallback(const tGUID& device, tDemotionCallback callback, void* context, tStatus2& status)
{
    if (status.isError())
        return;
    tDemotionRegistry& r = registry();
    const std::lock_guard starting(r.startLock);
    r.lock.enter();
    if (r.stopping) {
        // The watchers are going with the module: no notice could reach the pair.
        r.lock.leave();
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    if (r.devices && r.removalWatcher) {
        addIfAccepted(r, device, {callback, context}, status);
        r.lock.leave();
        return;
    }
    tDeviceRemovalThread* removal = nullptr;
    tFenBusThread* bus = nullptr;
    tDeviceMap* map = nullptr;
    if (startRegistry(r, status, removal, bus, map)) {
        addIfAccepted(r, device, {callback, context}, status);
        r.lock.leave();
        return;
    }
    r.lock.leave();
    tearDown(removal, bus, map);
}

void stopDemotionWatchers()
{
    if (!nQBOS::kExitHandlersMayJoinThreads)
        return;
    tDemotionRegistry& r = registry();
    tDeviceRemovalThread* removal = nullptr;
    tFenBusThread* bus = nullptr;
    {
        // Marked under both locks, so that no registration starts watchers from here on. The watchers are waited for
        // with neither held: one may be inside a callback that waits for a thread which is itself registering.
        const std::lock_guard starting(r.startLock);
        const tCriticalSectionLock hold(r.lock);
        if (r.stopping)
            return;
        r.stopping = true;
        removal = r.removalWatcher;
        bus = r.busWatcher;
    }
    if (bus)
        bus->stopAndJoin();
    // Only watchers that really ended may be taken down with the registry.
    const bool stopped = !removal || removal->stopAndJoin();
    const tCriticalSectionLock hold(r.lock);
    r.watchersStopped = stopped;
}

void unregisterDemotionCallback(const tGUID& device, tDemotionCallback callback, void* context)
{
    tDemotionRegistry& r = registry();
    const tCriticalSectionLock hold(r.lock);
    if (!r.devices)
        return;
    const auto entry = r.devices->find(device);
    if (entry == r.devices->end())
        return;
    std::vector<tDemotionPair>& pairs = entry->second;
    const auto found = std::find(pairs.begin(), pairs.end(), tDemotionPair{callback, context});
    if (found == pairs.end())
        return;
    pairs.erase(found);
    if (pairs.empty())
        r.devices->erase(entry);
}

void notifyDemotionCallbacks(uint32_t cookie, const std::vector<tDemotionPair>& pairs, tStatus2& status)
{
    const uint32_t reason = cookie != 0 ? kDemotionRemoved : kDemotionChanged;
    for (const tDemotionPair& pair : pairs) {
        tCStatus record = emptyCStatus();
        if (pair.callback)
            pair.callback(pair.context, reason, &record);
        if (record.code != 0 && !status.isError())
            cStatusToStatus(record, status);
        releaseCStatusJson(&record);
    }
}

} // namespace nQBSKW230
