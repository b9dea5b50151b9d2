// The process's one cache of device topographies. Fetching a device's description from the kernel-side service and
// building its topography object is costly, so every reader of a local device's topography shares one entry per
// device: it acquires the entry, reads it without a lock, and releases it. The entry lives while it is held.

#pragma once

#include "platform/vos/sync.h"
#include "qbskw/topography.h"
#include "source/common/vocabulary.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/topography/tTopographyInformationWrapper.h"

#include <memory>
#include <string>
#include <vector>

namespace nQBSKW230 {

/// One cached device. Nothing in it changes after it has been built but the reference count, which only the cache
/// touches, under its lock.
struct tTopographyCacheEntry
{
    /// The class name, terminal-set mask, attribute words, format version, partner and associated devices, as the
    /// kernel-side service describes the device.
    tTopographyDescription description;

    /// The object made from the class name. The wrapper's record owns it, so it lives at least as long as the entry.
    const nQBSKW210::iTopography* topography = nullptr;

    /// Reads the object's record, with the device's terminal-set mask.
    tTopographyInformationWrapper wrapper;

    /// Acquires not yet released.
    uint32_t references = 0;

    /// Attribute word 1 to 6, in the order the service delivers them.
    uint32_t attribute(size_t word) const { return description.attributes.at(word - 1); }
};

/// Keyed by device GUID. Any thread may acquire and release; one lock serialises both, and a miss holds it across
/// the call to the kernel-side service and the making of the object, so a miss delays every other user until it
/// ends. There is no eviction: an entry keeps what it was built with, even when the device changes, until its last
/// reference goes.
class tTopographyCache
{
public:
    tTopographyCache();
    tTopographyCache(const tTopographyCache&) = delete;

    /// Entries still referenced are left as they are: their topography classes may be gone already.
    ~tTopographyCache();

    /// The device's entry, counted as one reference, or null with the reason in `status`. A failure to make the
    /// cache's lock at load is reported by every call. Acquiring the all-zero GUID is not refused: the service's
    /// answer decides.
    const tTopographyCacheEntry* acquire(const tGUID& device, tStatus2& status);

    /// Gives back one reference that an acquire returned. Entered with an error, it gives nothing back, so a holder
    /// that must give its reference back passes a status of its own. A device that is not cached changes nothing.
    void release(const tGUID& device, tStatus2& status);

    /// For tests of the table's growth.
    size_t bucketCount() const;

private:
    class tTable;

    const tTopographyCacheEntry* build(const tGUID& device, tStatus2& status);

    std::unique_ptr<tTable> table_;
    tOwnedSync mutex_;
    tStatus2 constructionStatus_;
};

/// One reference to a device's entry for the length of a scope. The destructor gives back a reference still held,
/// with a status of its own, whose failure it drops.
class tCachedTopography
{
public:
    /// Acquires with the caller's status.
    tCachedTopography(const tGUID& device, tStatus2& status);
    tCachedTopography(const tCachedTopography&) = delete;
    ~tCachedTopography();

    /// Gives the reference back now, and merges what the cache reports into `status`.
    void release(tStatus2& status);

    explicit operator bool() const { return entry_ != nullptr; }
    const tTopographyCacheEntry* operator->() const { return entry_; }
    const tTopographyCacheEntry& operator*() const { return *entry_; }

private:
    tGUID device_;
    const tTopographyCacheEntry* entry_ = nullptr;
};

/// A new object of the named class as a topography; null with an error when there is no such class, or it is no
/// topography class (kStatusWrongClass, and no object of it is made). Nothing with an error in `status`.
tOwned<nQBSKW210::iTopography> newTopographyByClassName(const std::string& className, int32_t& status);

} // namespace nQBSKW230
