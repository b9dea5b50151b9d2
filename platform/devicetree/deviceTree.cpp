// The device tree of the simulated platform: nodes made from facts, observers kept in a list whose entries count the
// notices being delivered to them.

#include "platform/devicetree/deviceTree.h"

#include "platform/vos/status.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace nQBVOS {

namespace {

// A node is its own copy of the facts, which never changes after construction, so the getters read
// it without a lock. An absent index is an ordinary answer and leaves the status alone; only a
// failed copy of a text reports an error.
class tNode final : public iDeviceTreeNode
{
public:
    explicit tNode(const tDeviceTreeNodeFacts& facts) : facts_(facts) {}

    uint32_t busAttribute(uint32_t index, int32_t*) const override
    {
        const auto found = facts_.busAttributes.find(index);
        return found == facts_.busAttributes.end() ? kUnknownFourCC : found->second;
    }

    uint32_t deviceAttribute(uint32_t index, int32_t*) const override
    {
        const auto found = facts_.deviceAttributes.find(index);
        return found == facts_.deviceAttributes.end() ? 0 : found->second;
    }

    void textAttribute(uint32_t index, std::string& out, int32_t* status) const override
    {
        const auto found = facts_.texts.find(index);
        // Both branches are const lvalues of one type, so the reference binds to the stored string
        // and nothing is copied until the assignment below.
        const std::string& text = found == facts_.texts.end() ? kNoText : found->second;
        try {
            out = text;
        } catch (const std::bad_alloc&) {
            // Clearing needs no memory, and it makes a failed copy read as an absent text for
            // callers that pass no status.
            out.clear();
            if (status)
                setError(*status, kStatusMemoryFull);
        }
    }

private:
    static inline const std::string kNoText;

    const tDeviceTreeNodeFacts facts_;
};

// `noticesInFlight` is read and changed only under the tree's mutex. While it is above zero,
// `unregisterObserver` keeps the entry in the list, so a removal can use its pointer without the
// lock.
struct tObserverEntry
{
    tDevObserverRegistration registration;
    /// Notices handed out and not yet returned from.
    uint32_t noticesInFlight = 0;
};

class tDeviceTree final : public iDeviceTree
{
public:
    void registerObserver(const tDevObserverRegistration& registration, int32_t& status) override
    {
        if (isError(status))
            return;
        if (!registration.observer)
            return setError(status, kStatusNullPointer);
        if (registration.version != tDevObserverRegistration::kCurrentVersion ||
            registration.events != tDevObserverRegistration::kRemovalEvents)
            return setError(status, kStatusInvalidArgument);
        const std::lock_guard lock(mutex_);
        try {
            // Duplicates are not looked for: an observer registered twice for one node gets two
            // entries, hears each removal twice and needs two unregistrations.
            observers_.push_back({registration});
        } catch (const std::bad_alloc&) {
            setError(status, kStatusMemoryFull);
        }
    }

    void unregisterObserver(const tDevObserverRegistration& registration, int32_t& status) override
    {
        if (isError(status))
            return;
        std::unique_lock lock(mutex_);
        const auto entry = std::find_if(observers_.begin(), observers_.end(), [&](const tObserverEntry& candidate) {
            // Observer and node together identify an entry; context, version and events are not
            // compared.
            return candidate.registration.observer == registration.observer &&
                   candidate.registration.node == registration.node;
        });
        if (entry == observers_.end())
            return setError(status, kStatusTemplateNotFound);
        // The wait releases the mutex, so a removal can lower the count meanwhile. An observer
        // must not unregister this entry from inside its own notice, because the count it waits
        // for falls only after that notice returns.
        noticeReturned_.wait(lock, [&] { return entry->noticesInFlight == 0; });
        observers_.erase(entry);
    }

    iDeviceTreeNode* findNode(uint32_t identifier, int32_t& status) override
    {
        if (isError(status) || identifier == 0)
            return nullptr;
        const std::lock_guard lock(mutex_);
        const auto found = nodes_.find(identifier);
        if (found == nodes_.end()) {
            setError(status, kStatusTemplateNotFound);
            return nullptr;
        }
        return found->second.get();
    }

    int32_t add(uint32_t identifier, const tDeviceTreeNodeFacts& facts)
    {
        if (identifier == 0)
            return kStatusInvalidArgument;
        // Called before the mutex is taken, since `remove` locks the same non-recursive mutex.
        // Finding no old node is the normal case, so the result is not looked at.
        remove(identifier);
        try {
            auto node = std::make_unique<tNode>(facts);
            const std::lock_guard lock(mutex_);
            nodes_[identifier] = std::move(node);
        } catch (const std::bad_alloc&) {
            return kStatusMemoryFull;
        }
        return 0;
    }

    int32_t remove(uint32_t identifier)
    {
        // Declared outside the locked block so that the node outlives the notices and is freed on
        // return, with the mutex released.
        std::unique_ptr<tNode> node;
        std::vector<tObserverEntry*> told;
        {
            const std::lock_guard lock(mutex_);
            const auto found = nodes_.find(identifier);
            if (found == nodes_.end())
                return kStatusTemplateNotFound;
            // Ownership moves out first; otherwise erasing the map entry would free the node
            // before the observers are told.
            node = std::move(found->second);
            nodes_.erase(found);
            for (tObserverEntry& entry : observers_) {
                const uint32_t heard = entry.registration.node;
                // Removing node 7 picks the entries for 7 and for kEveryNode, and passes over one
                // for 8.
                if (heard != tDevObserverRegistration::kEveryNode && heard != identifier)
                    continue;
                // Without room to note an observer it cannot be told, so the node must outlive its readers: it is
                // given up rather than freed.
                try {
                    told.push_back(&entry);
                } catch (const std::bad_alloc&) {
                    (void)node.release();
                    return kStatusMemoryFull;
                }
            }
            // Counts rise only once the whole list is gathered, so the early return above leaves
            // none raised, which would block an unregistration forever.
            for (tObserverEntry* entry : told)
                ++entry->noticesInFlight;
        }
        // With the mutex free, an observer may call `findNode` or register another observer from
        // its notice.
        for (tObserverEntry* entry : told)
            entry->registration.observer->deviceRemoved(identifier);
        {
            const std::lock_guard lock(mutex_);
            for (tObserverEntry* entry : told)
                --entry->noticesInFlight;
        }
        noticeReturned_.notify_all();
        return 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable noticeReturned_;
    std::map<uint32_t, std::unique_ptr<tNode>> nodes_;
    // A list, because removals and waiting unregistrations hold pointers and iterators to entries
    // while others are added or erased.
    std::list<tObserverEntry> observers_;
};

/// Built on first use and never taken down, so that no order of start-up or shut-down finds it gone.
tDeviceTree& theTree()
{
    static tDeviceTree* tree = new tDeviceTree;
    return *tree;
}

} // namespace

iDeviceTree& iDeviceTree::getDeviceTree()
{
    return theTree();
}

int32_t addDeviceTreeNode(uint32_t identifier, const tDeviceTreeNodeFacts& facts)
{
    return theTree().add(identifier, facts);
}

int32_t removeDeviceTreeNode(uint32_t identifier)
{
    return theTree().remove(identifier);
}

} // namespace nQBVOS
