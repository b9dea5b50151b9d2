// Critical sections of the library: a recursive lock for the threads of this process, kept with the flag that tells
// whether it was initialised, so that a static initialiser that fails half-way can take down only what it built.

#pragma once

#include "platform/os/threads.h"

namespace nQBSKW230 {

/// Zero-filled it is not yet initialised, so a static one needs no constructor to run.
struct tCriticalSectionPair
{
    nQBOS::tCriticalSectionStorage section;
    bool initialised = false;

    void initialise() noexcept
    {
        nQBOS::criticalSectionInitialise(section);
        initialised = true;
    }

    void enter() noexcept { nQBOS::criticalSectionEnter(section); }
    void leave() noexcept { nQBOS::criticalSectionLeave(section); }
};

/// Deletes the critical section when the pair exists and was initialised, and clears the flag.
inline void deleteCriticalSectionIfInitialised(tCriticalSectionPair* pair) noexcept
{
    if (pair && pair->initialised) {
        nQBOS::criticalSectionDelete(pair->section);
        pair->initialised = false;
    }
}

/// Holds an initialised critical section for a scope.
class tCriticalSectionLock
{
public:
    explicit tCriticalSectionLock(tCriticalSectionPair& pair) noexcept : pair_(pair) { pair_.enter(); }
    tCriticalSectionLock(const tCriticalSectionLock&) = delete;
    tCriticalSectionLock& operator=(const tCriticalSectionLock&) = delete;
    ~tCriticalSectionLock() { pair_.leave(); }

private:
    tCriticalSectionPair& pair_;
};

} // namespace nQBSKW230
