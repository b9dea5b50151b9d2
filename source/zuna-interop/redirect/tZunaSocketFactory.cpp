// The per-runtime coordinator sessions.

#include "source/zuna-interop/redirect/tZunaSocketFactory.h"

#include "source/common/status/statusToCStatus.h"
#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"

namespace nQBSKW230 {
namespace {

// Hands out one coordinator session per runtime key and counts its users in a process-wide map. On
// a miss, acquire makes a session outside the lock and then looks again under it before storing.
// When the count reaches zero, release removes the entry under the lock and destroys the session
// after unlocking. Each successful acquire needs one release.
constinit const qbzunaapi::dynlib::ImplicitZunaLib kFactoryZunaLib;

} // namespace

tZunaSocketFactory::tZunaSocketFactory()
{
    lock_.initialise();
}

tZunaSocketFactory::~tZunaSocketFactory()
{
    deleteCriticalSectionIfInitialised(&lock_);
}

void tZunaSocketFactory::createSession(tEntry& entry, tStatus2& status)
{
    // Set before the call, because acquire cleans up through this pointer even when the creation
    // failed.
    entry.api = &kFactoryZunaLib;
    entry.referenceCount = 0;
    tCoordinatorStatus record;
    entry.session = entry.api->createSession(record.forCoordinator());
    cStatusToStatus(record, status);
}

void tZunaSocketFactory::acquire(uint64_t runtimeKey, uint64_t& session,
                                 const qbzunaapi::dynlib::ZunaLibInterface*& api, tStatus2& status)
{
    if (status.isError())
        return;
    tZunaSocketFactory& self = processWide<tZunaSocketFactory>();
    {
        const tCriticalSectionLock lock(self.lock_);
        if (const auto found = self.entries_.find(runtimeKey); found != self.entries_.end()) {
            // Counted under the lock, so that release cannot drop the entry between the find and
            // the increment.
            ++found->second->referenceCount;
            session = found->second->session;
            api = found->second->api;
            return;
        }
    }
    std::unique_ptr<tEntry> made = guarded(status, [] { return std::make_unique<tEntry>(); });
    if (made)
        createSession(*made, status);
    if (status.isError()) {
        if (made)
            made->api->destroySession(made->session);
        return;
    }
    made->key = runtimeKey;
    made->referenceCount = 1;
    // Another thread may have made the runtime's session meanwhile: then that one is handed out and this one goes.
    std::unique_ptr<tEntry> spare;
    guarded(status, [&] {
        const tCriticalSectionLock lock(self.lock_);
        // A missing key gets a null entry first, filled before the lock is released. If the
        // insertion throws, made still owns the session.
        const auto [at, inserted] = self.entries_.try_emplace(runtimeKey);
        if (inserted) {
            at->second = std::move(made);
        } else {
            ++at->second->referenceCount;
            spare = std::move(made);
        }
        session = at->second->session;
        api = at->second->api;
    });
    // Both are null after a normal insertion. If two threads missed together, the second raises
    // the count to 2 and its own session, now in spare, is destroyed here; after a failed
    // insertion it is made's.
    for (tEntry* unused : {made.get(), spare.get()}) {
        if (unused)
            unused->api->destroySession(unused->session);
    }
}

void tZunaSocketFactory::release(uint64_t runtimeKey)
{
    tZunaSocketFactory& self = processWide<tZunaSocketFactory>();
    std::unique_ptr<tEntry> last;
    {
        const tCriticalSectionLock lock(self.lock_);
        const auto found = self.entries_.find(runtimeKey);
        if (found == self.entries_.end())
            return;
        // fetch_sub returns the count from before: 1 means this was the last reference, while 2
        // leaves the entry with 1.
        if (found->second->referenceCount.fetch_sub(1) == 1) {
            last = std::move(found->second);
            self.entries_.erase(found);
        }
    }
    if (last)
        last->api->destroySession(last->session);
}

size_t tZunaSocketFactory::sessionCount()
{
    tZunaSocketFactory& self = processWide<tZunaSocketFactory>();
    const tCriticalSectionLock lock(self.lock_);
    return self.entries_.size();
}

} // namespace nQBSKW230
