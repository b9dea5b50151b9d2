// The lock objects of the maker's utility classes: an abstract lock and the critical section that implements it.

#pragma once

#include "source/common/threads/criticalSection.h"

#include <cstdint>

namespace Tessel {

class CqbSyncObject
{
public:
    virtual ~CqbSyncObject() = default;

    /// Stores the flag; nothing reads it.
    virtual void setFlag(bool flag) { flag_ = flag; }

    /// True once held.
    virtual bool lock(uint32_t timeout) = 0;
    virtual void unlock() = 0;

protected:
    CqbSyncObject() = default;
    CqbSyncObject(const CqbSyncObject&) = delete;
    CqbSyncObject& operator=(const CqbSyncObject&) = delete;

    uint8_t flag_ = 0;
};

/// A recursive critical section: the thread that holds it may lock it again, and each lock needs its unlock. It lives
/// inside the object, so making one cannot fail.
class CqbCS : public CqbSyncObject
{
public:
    CqbCS() noexcept { section_.initialise(); }
    ~CqbCS() override { nQBSKW230::deleteCriticalSectionIfInitialised(&section_); }

    /// Waits as long as it takes, whatever the timeout, and returns true.
    bool lock(uint32_t timeout) override;
    void unlock() override;

private:
    nQBSKW230::tCriticalSectionPair section_;
};

} // namespace Tessel
