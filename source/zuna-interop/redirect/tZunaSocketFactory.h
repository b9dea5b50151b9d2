// The coordinator sessions of the runtimes: every redirect supervisor of one runtime works on one coordinator session,
// made when the first of them is initialised and destroyed when the last of them gives it back.

#pragma once

#include "source/common/threads/criticalSection.h"
#include "source/common/vocabulary.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace qbzunaapi::dynlib {
class ZunaLibInterface;
}

namespace nQBSKW230 {

/// A process-wide registry keyed by the runtime object that a runtime hands each of its supervisors, counted by
/// reference. Any thread may call; the coordinator is called outside the lock, so that a slow coordinator holds up no
/// other runtime.
class tZunaSocketFactory
{
public:
    tZunaSocketFactory();
    tZunaSocketFactory(const tZunaSocketFactory&) = delete;
    tZunaSocketFactory& operator=(const tZunaSocketFactory&) = delete;
    ~tZunaSocketFactory();

    /// The runtime's session and the binding to call it through; the first caller for a runtime makes the session.
    /// Nothing happens under an error status, and the outputs are written only on success.
    static void acquire(uint64_t runtimeKey, uint64_t& session, const qbzunaapi::dynlib::ZunaLibInterface*& api,
                        tStatus2& status);

    /// Gives one reference back; the last one destroys the session. A key that is not held is ignored.
    static void release(uint64_t runtimeKey);

    /// The number of runtimes that hold a session.
    static size_t sessionCount();

private:
    struct tEntry
    {
        uint64_t session = 0;
        const qbzunaapi::dynlib::ZunaLibInterface* api = nullptr;
        std::atomic<uint32_t> referenceCount{0};
        uint64_t key = 0;
    };

    static void createSession(tEntry& entry, tStatus2& status);

    tCriticalSectionPair lock_;
    std::map<uint64_t, std::unique_ptr<tEntry>> entries_;
};

} // namespace nQBSKW230
