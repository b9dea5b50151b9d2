// The topography cache: a hash table of entries under one platform mutex.

#include "source/skwFacade/tTopographyCache.h"

#include "platform/streams/byteOrder.h"
#include "source/common/tProcessWide.h"
#include "source/topography/topographyRecord.h"

#include <algorithm>
#include <array>
#include <new>

namespace nQBSKW230 {

namespace {

/// The bucket counts the table steps through, each about twice the one before.
constexpr std::array<uint64_t, 28> kBucketCounts = {
    53,       97,        193,       389,       769,       1543,       3079,       6151,      12289,    24593,
    49157,    98317,     196613,    393241,    786433,    1572869,    3145739,    6291469,   12582917, 25165843,
    50331653, 100663319, 201326611, 402653189, 805306457, 1610612741, 3221225473, 4294967291};

/// The first listed count not below `wanted`, or the last one.
size_t bucketCountFor(uint64_t wanted)
{
    // The search needs the list in ascending order. A wanted count of 100 gives 193, while 97
    // gives 97 itself.
    const auto found = std::ranges::lower_bound(kBucketCounts, wanted);
    // Past the end of the list the last count is returned, so the array stops growing there and
    // only the chains lengthen.
    return static_cast<size_t>(found == kBucketCounts.end() ? kBucketCounts.back() : *found);
}

// Reads four bytes from `first`, so `first` may be at most 4.
uint32_t littleEndianWord(const std::array<uint8_t, 8>& bytes, size_t first)
{
    return nQBYBSL100::decode<std::endian::little, uint32_t>(std::span(bytes).subspan(first));
}

/// The exclusive-or of the GUID's four 32-bit words, its bytes taken in the binary GUID layout.
uint64_t hashOf(const tGUID& device)
{
    const tPlainGUID& value = device.value();
    // `data2` fills the low half and `data3` the high half: 0x1122 and 0x3344 give 0x33441122.
    const uint32_t second = uint32_t(value.data2) | uint32_t(value.data3) << 16;
    return uint64_t(value.data1 ^ second ^ littleEndianWord(value.data4, 0) ^ littleEndianWord(value.data4, 4));
}

constexpr uint64_t kInitialBuckets = 100;

} // namespace

/// Singly linked chains, new nodes at the front. The nodes point at their entries but do not own them.
class tTopographyCache::tTable
{
public:
    // `grow` does not throw, so a failed allocation leaves a table without buckets. `find` and
    // `remove` then report nothing, and `insert` tries the allocation again.
    tTable() { grow(kInitialBuckets); }
    tTable(const tTable&) = delete;
    ~tTable()
    {
        // Nodes go one at a time, since letting a head destroy its whole chain would recurse once
        // per node.
        for (std::unique_ptr<tNode>& head : buckets_) {
            while (head)
                head = std::move(head->next);
        }
    }

    tTopographyCacheEntry* find(const tGUID& key) const
    {
        // Without buckets, `bucketOf` would divide by zero.
        if (buckets_.empty())
            return nullptr;
        for (const tNode* node = buckets_[bucketOf(key, buckets_.size())].get(); node; node = node->next.get()) {
            if (node->key == key)
                return node->entry;
        }
        return nullptr;
    }

    /// Throws std::bad_alloc when there is no node, or no bucket array at all, for it.
    void insert(const tGUID& key, tTopographyCacheEntry* entry)
    {
        // Growth comes before the bucket is chosen, because the index depends on the bucket count.
        // With 193 buckets, the 194th element moves the table to 389.
        grow(uint64_t(count_) + 1);
        if (buckets_.empty())
            throw std::bad_alloc();
        // The node is made before any link changes, so a throw here leaves the chains and the
        // count as they were. Duplicates are not looked for: the caller must know that the key is
        // absent.
        auto node = std::make_unique<tNode>(tNode{key, entry, nullptr});
        std::unique_ptr<tNode>& head = buckets_[bucketOf(key, buckets_.size())];
        node->next = std::move(head);
        head = std::move(node);
        ++count_;
    }

    /// Unlinks the key's node; null when there is none.
    tTopographyCacheEntry* remove(const tGUID& key)
    {
        if (buckets_.empty())
            return nullptr;
        // `link` is the pointer that owns the current node, either the bucket head or a
        // predecessor's `next`, so both cases unlink alike.
        for (std::unique_ptr<tNode>* link = &buckets_[bucketOf(key, buckets_.size())]; *link; link = &(*link)->next) {
            if ((*link)->key == key) {
                // Read first, because the next assignment destroys the node.
                tTopographyCacheEntry* entry = (*link)->entry;
                *link = std::move((*link)->next);
                --count_;
                return entry;
            }
        }
        return nullptr;
    }

    size_t bucketCount() const { return buckets_.size(); }

private:
    struct tNode
    {
        tGUID key;
        tTopographyCacheEntry* entry;
        std::unique_ptr<tNode> next;
    };

    static size_t bucketOf(const tGUID& key, size_t buckets) { return static_cast<size_t>(hashOf(key) % buckets); }

    /// Makes room for `elements` without longer chains. When the larger array cannot be had, the old one stays: the
    /// chains grow longer, but every entry is still found.
    void grow(uint64_t elements) noexcept
    {
        if (elements <= buckets_.size())
            return;
        const size_t count = bucketCountFor(elements);
        // Holds once the last listed count is reached: there is no larger array to move to.
        if (count <= buckets_.size())
            return;
        std::vector<std::unique_ptr<tNode>> grown;
        try {
            grown.resize(count);
        } catch (const std::bad_alloc&) {
            return;
        } catch (const std::length_error&) {
            return;
        }
        // Rehashing only moves existing nodes and allocates nothing, so past this point growth
        // cannot fail halfway.
        for (std::unique_ptr<tNode>& head : buckets_) {
            while (head) {
                std::unique_ptr<tNode> node = std::move(head);
                head = std::move(node->next);
                // The index uses the new count, since `buckets_` still has the old size here.
                std::unique_ptr<tNode>& target = grown[bucketOf(node->key, count)];
                node->next = std::move(target);
                target = std::move(node);
            }
        }
        buckets_ = std::move(grown);
    }

    // Each element owns the first node of its chain. Empty only while no array could be allocated.
    std::vector<std::unique_ptr<tNode>> buckets_;
    size_t count_ = 0;
};

tTopographyCache::tTopographyCache()
{
    int32_t code = 0;
    table_.reset(new (std::nothrow) tTable);
    if (!table_)
        setError(code, kStatusMemoryFull);
    mutex_ = openMutex(code);
    if (isError(code))
        setError(constructionStatus_, code);
}

// Defined here because destroying `table_` needs the complete `tTable`.
tTopographyCache::~tTopographyCache() = default;

const tTopographyCacheEntry* tTopographyCache::acquire(const tGUID& device, tStatus2& status)
{
    // This check must precede any use of `table_`, which is null when its allocation failed.
    status.merge(constructionStatus_);
    if (status.isError())
        return nullptr;
    int32_t locking = 0;
    const tSyncLock lock(mutex_.get(), locking);
    if (isError(locking)) {
        setError(status, locking);
        return nullptr;
    }
    if (tTopographyCacheEntry* found = table_->find(device)) {
        ++found->references;
        return found;
    }
    // Still under the lock, so two threads that miss the same device cannot both build and insert
    // it.
    return build(device, status);
}

// Needs the lock held and the device absent from the table. On failure the entry is freed and the
// table keeps no trace of it.
const tTopographyCacheEntry* tTopographyCache::build(const tGUID& device, tStatus2& status)
{
    std::unique_ptr<tTopographyCacheEntry> entry =
        guarded(status, [] { return std::make_unique<tTopographyCacheEntry>(); });
    if (!entry)
        return nullptr;
    iSKWPrivateFacadeProxy::getTopographyDescription(device, entry->description, status);
    // The reference of the caller whose acquire missed.
    entry->references = 1;

    tOwned<nQBSKW210::iTopography> object = newTopographyByClassName(entry->description.className, status.code());
    // Taken before the move below, which leaves `object` empty.
    const nQBSKW210::iTopography* topography = object.get();
    tTopographyRecord record = prepareAndShareRecord(std::move(object), status);
    entry->wrapper.setTopographyInformation(std::move(record), entry->description.deviceMask, status);
    if (status.isError())
        return nullptr;
    entry->topography = topography;

    // The table stores a bare pointer, so `entry` keeps ownership until the insertion has
    // succeeded.
    const bool inserted = guarded(status, [&] {
        table_->insert(device, entry.get());
        return true;
    });
    return inserted ? entry.release() : nullptr;
}

void tTopographyCache::release(const tGUID& device, tStatus2& status)
{
    status.merge(constructionStatus_);
    if (status.isError())
        return;
    int32_t locking = 0;
    const tSyncLock lock(mutex_.get(), locking);
    if (isError(locking)) {
        setError(status, locking);
        return;
    }
    tTopographyCacheEntry* entry = table_->find(device);
    // After two acquires, the first release goes from 2 to 1 and stops here; the second reaches 0
    // and goes on to destroy the entry.
    if (!entry || --entry->references != 0)
        return;
    // The node goes before the entry, so the table never points at a deleted one. The next acquire
    // builds the device afresh.
    table_->remove(device);
    delete entry;
}

size_t tTopographyCache::bucketCount() const
{
    return table_ ? table_->bucketCount() : 0;
}

tCachedTopography::tCachedTopography(const tGUID& device, tStatus2& status)
    : device_(device), entry_(processWide<tTopographyCache>().acquire(device, status))
{}

tCachedTopography::~tCachedTopography()
{
    tStatus2 dropped;
    release(dropped);
}

void tCachedTopography::release(tStatus2& status)
{
    if (!entry_)
        return;
    // Cleared first, so a later call or the destructor cannot give the same reference back twice.
    entry_ = nullptr;
    // With an error already in the caller's status, the cache would give nothing back; hence a
    // fresh one, merged afterwards.
    tStatus2 own;
    processWide<tTopographyCache>().release(device_, own);
    status.merge(own);
}

tOwned<nQBSKW210::iTopography> newTopographyByClassName(const std::string& className, int32_t& status)
{
    // `build` does not check its status after fetching the description, so a failed fetch ends
    // here before any class is looked up.
    if (isError(status))
        return nullptr;
    return newInstanceOf<nQBSKW210::iTopography>(className, status);
}

} // namespace nQBSKW230
