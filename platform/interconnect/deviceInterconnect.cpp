// The stand-in device interconnect manager: owners and members as tests and the simulated machine give them, and
// observers that each keep a queue of the events posted since they were made.
//
// The state is never destroyed: a watcher thread may still wait in an observer while the process ends, and must find
// the lock and the condition where they were.

#include "platform/interconnect/interconnectTesting.h"
#include "platform/vos/status.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>

namespace nQBFEN {
namespace {

using nQBFEN_1_4::iDeviceInterconnectManager;
using nQBFEN_1_4::iInterconnect;
using nQBFEN_1_4::iInterconnectMember;
using nQBFEN_1_4::tLinePair;
using nQBFEN_1_8::iFENObserver;
using nQBVOS::kStatusInvalidArgument;
using nQBVOS::setError;

// Keeps the owners, the live observers and the call log in one shared state on which the manager,
// the interconnects and the observers work. An added owner is copied into the state, and opening
// it copies its members once more, so later changes to the owners do not reach an open
// interconnect. A posted event goes into the queue of each registered observer, and one condition
// wakes the waiting threads to look at their own queues. A call noted in the log fails with the
// code that the log answers, unless that is zero.
struct tEvent
{
    uint32_t type = 0;
    std::string device;
};

class tObserver;

struct tState
{
    // Guards the owners, the observer list and the end flag, and also each observer's queue,
    // closed flag and waiting count.
    std::mutex mutex;
    // Shared by all observers, so it needs notify_all: waking a single thread could pick one whose
    // own queue is still empty.
    std::condition_variable changed;
    std::vector<tBusOwnerData> owners;
    // Not owned: an observer enters its address when it is made and removes it when it is
    // destroyed.
    std::vector<tObserver*> observers;
    bool eventsEnded = false;
    nQBVOS::tCallLog calls;
};

tState& state()
{
    static tState& shared = *new tState;
    return shared;
}

class tObserver final : public iFENObserver
{
public:
    tObserver()
    {
        const std::lock_guard lock(state().mutex);
        state().observers.push_back(this);
    }

    ~tObserver() override
    {
        const std::lock_guard lock(state().mutex);
        std::erase(state().observers, this);
    }

    bool waitForEvent(uint32_t& eventType, std::string& device, int32_t& status) override
    {
        if (nQBVOS::isError(status))
            return false;
        // Noted before the lock is taken, so a planned failure neither blocks nor counts as
        // waiting.
        if (const int32_t planned = state().calls.note("waitForEvent")) {
            setError(status, planned);
            return false;
        }
        std::unique_lock lock(state().mutex);
        // Counted under the lock, which the wait gives up only as it goes to sleep. Whoever sees
        // the count above zero under that lock knows that this thread is inside the wait.
        ++waiting_;
        state().changed.notify_all();
        // Tested before sleeping, so an event already queued returns at once. A wake meant for
        // another observer goes back to sleep.
        state().changed.wait(lock, [&] { return closed_ || state().eventsEnded || !events_.empty(); });
        --waiting_;
        // Closing or ending wins over queued events: with two still queued the answer is false and
        // both stay. Once the end flag is cleared, an observer that was not closed delivers them.
        if (closed_ || state().eventsEnded)
            return false;
        return nQBVOS::guarded(status, [&] {
            eventType = events_.front().type;
            device = events_.front().device;
            // Removed only after the device text is copied, so a copy that throws loses no event.
            events_.pop_front();
            return true;
        });
    }

    void close() override
    {
        const std::lock_guard lock(state().mutex);
        closed_ = true;
        state().changed.notify_all();
    }

    /// Under the state's lock.
    void post(const tEvent& event) { events_.push_back(event); }
    bool isWaiting() const { return waiting_ > 0; }

private:
    std::deque<tEvent> events_;
    bool closed_ = false;
    int waiting_ = 0;
};

// Holds its own copy of the data, so it stays valid when the owners are reset.
class tMember final : public iInterconnectMember
{
public:
    explicit tMember(const tInterconnectMemberData& data) : data_(data) {}

    nQBLYX100::tGUID getDeviceGUID(int32_t& status) const override
    {
        if (nQBVOS::isError(status))
            return {};
        return data_.device;
    }

    const std::vector<tLinePair>& linePairs() const { return data_.linePairs; }

private:
    tInterconnectMemberData data_;
};

/// A snapshot of the owner's members, taken when it was opened.
class tInterconnect final : public iInterconnect
{
public:
    explicit tInterconnect(const tBusOwnerData& owner)
    {
        for (const tInterconnectMemberData& member : owner.members)
            members_.emplace_back(member);
    }

    void getMembers(std::vector<const iInterconnectMember*>& members, int32_t& status) const override
    {
        // Noted even when the status already holds an error, unlike openInterconnect, which
        // returns before noting.
        if (const int32_t planned = state().calls.note("getMembers"))
            setError(status, planned);
        nQBVOS::guarded(status, [&] {
            members.clear();
            for (const tMember& member : members_)
                members.push_back(&member);
        });
    }

    void getLinePairs(const iInterconnectMember& member, std::vector<tLinePair>& pairs, int32_t& status) const override
    {
        if (const int32_t planned = state().calls.note("getLinePairs"))
            setError(status, planned);
        nQBVOS::guarded(status, [&] {
            // Matched by address, not by GUID: a member from another opening of the same owner is
            // refused too.
            const auto found = std::ranges::find_if(members_, [&](const tMember& own) { return &own == &member; });
            if (found == members_.end())
                return setError(status, kStatusInvalidArgument);
            pairs = found->linePairs();
        });
    }

private:
    // A list keeps its elements at fixed addresses, which getMembers hands out and getLinePairs
    // compares.
    std::list<tMember> members_;
};

// Writes both codes as the log's KIND/BUS text: kTriggerBusKind and kVsynBus give trig/tvsy.
std::string busText(uint32_t kind, uint32_t bus)
{
    std::string text;
    for (const uint32_t code : {kind, bus}) {
        if (!text.empty())
            text += '/';
        // Top byte first, undoing busCode: 0x74726967 gives 0x74, 0x72, 0x69, 0x67, the letters of
        // trig.
        for (int shift = 24; shift >= 0; shift -= 8)
            text += static_cast<char>(code >> shift & 0xFF);
    }
    return text;
}

class tManager final : public iDeviceInterconnectManager
{
public:
    void releaseInterconnect(iInterconnect*& interconnect, int32_t& status) override
    {
        // Tested before the call is noted, so releasing null leaves no entry in the log.
        if (!interconnect)
            return;
        // A planned failure is only reported; the interconnect is still released.
        if (const int32_t planned = state().calls.note("releaseInterconnect"))
            setError(status, planned);
        // The interface's destructor is protected and not virtual, so the delete must name the
        // concrete type.
        delete static_cast<tInterconnect*>(interconnect);
        interconnect = nullptr;
    }

    iInterconnect* openInterconnect(std::string_view owner, int32_t& status) override
    {
        if (nQBVOS::isError(status))
            return nullptr;
        if (const int32_t planned = state().calls.note("openInterconnect", owner)) {
            setError(status, planned);
            return nullptr;
        }
        return nQBVOS::guarded(status, [&]() -> iInterconnect* {
            const std::lock_guard lock(state().mutex);
            // The first entry with this text is taken, whatever its kind and bus.
            const auto found =
                std::ranges::find_if(state().owners, [&](const tBusOwnerData& data) { return data.owner == owner; });
            if (found == state().owners.end()) {
                setError(status, kStatusInvalidArgument);
                return nullptr;
            }
            // Copied while the lock is held, because the entry found lies in the shared list.
            return new tInterconnect(*found);
        });
    }

    void getBusOwners(uint32_t kind, std::vector<std::string>& owners, int32_t& status, uint32_t bus) override
    {
        if (nQBVOS::isError(status))
            return;
        if (const int32_t planned = state().calls.note("getBusOwners", busText(kind, bus)))
            return setError(status, planned);
        nQBVOS::guarded(status, [&] {
            const std::lock_guard lock(state().mutex);
            // No match therefore gives an empty list and no error.
            owners.clear();
            for (const tBusOwnerData& data : state().owners)
                if (data.kind == kind && data.bus == bus)
                    owners.push_back(data.owner);
        });
    }
};

} // namespace

// Leaves the observers' queues and the end flag alone.
void resetInterconnects()
{
    {
        const std::lock_guard lock(state().mutex);
        state().owners.clear();
    }
    state().calls.start();
}

void addBusOwner(const tBusOwnerData& owner)
{
    const std::lock_guard lock(state().mutex);
    state().owners.push_back(owner);
}

// Nothing keeps the event for later observers; with none alive it is dropped.
void postInterconnectEvent(uint32_t eventType, std::string_view device)
{
    const std::lock_guard lock(state().mutex);
    for (tObserver* observer : state().observers)
        observer->post({eventType, std::string(device)});
    state().changed.notify_all();
}

void endInterconnectEvents()
{
    const std::lock_guard lock(state().mutex);
    state().eventsEnded = true;
    state().changed.notify_all();
}

void resetInterconnectEvents()
{
    const std::lock_guard lock(state().mutex);
    state().eventsEnded = false;
}

size_t interconnectObservers()
{
    const std::lock_guard lock(state().mutex);
    return state().observers.size();
}

size_t waitingInterconnectObservers()
{
    const std::lock_guard lock(state().mutex);
    return static_cast<size_t>(std::ranges::count_if(state().observers, &tObserver::isWaiting));
}

nQBVOS::tCallLog& interconnectCalls()
{
    return state().calls;
}

} // namespace nQBFEN

namespace nQBFEN_1_4 {

iDeviceInterconnectManager* iDeviceInterconnectManager::getInstance(int32_t& status)
{
    if (nQBVOS::isError(status))
        return nullptr;
    if (const int32_t planned = nQBFEN::state().calls.note("getInstance")) {
        nQBVOS::setError(status, planned);
        return nullptr;
    }
    // The manager has no data of its own, so one instance serves all callers.
    static nQBFEN::tManager& manager = *new nQBFEN::tManager;
    return &manager;
}

} // namespace nQBFEN_1_4

namespace nQBFEN_1_8 {

iFENObserver* iFENObserver::create(int32_t& status)
{
    if (nQBVOS::isError(status))
        return nullptr;
    if (const int32_t planned = nQBFEN::state().calls.note("createObserver")) {
        nQBVOS::setError(status, planned);
        return nullptr;
    }
    // The constructor registers the observer, so events queue up even before the first wait.
    return nQBVOS::guarded(status, []() -> iFENObserver* { return new nQBFEN::tObserver; });
}

} // namespace nQBFEN_1_8
