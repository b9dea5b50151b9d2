// Terminal identifiers for the terminals of devices that only the routing coordinator knows. Such a terminal has no
// place in a device topography, so it gets a process-wide number from a counter, remembered both ways for the life of
// the process.

#pragma once

#include "source/common/status/tCStatus.h"
#include "source/common/threads/criticalSection.h"

#include <cstdint>
#include <map>
#include <string>

namespace nQBSKW230 {

/// A process-wide object; every operation runs wholly under its lock, so a terminal gets exactly one identifier.
class tZunaTerminalMap
{
public:
    /// What a failure returns. The first identifier handed out is 0 as well: only the status tells a failure.
    static constexpr uint64_t kInvalidID = 0;

    tZunaTerminalMap() { lock_.initialise(); }
    tZunaTerminalMap(const tZunaTerminalMap&) = delete;
    tZunaTerminalMap& operator=(const tZunaTerminalMap&) = delete;
    ~tZunaTerminalMap() { deleteCriticalSectionIfInitialised(&lock_); }

    /// The identifier of the device's terminal, remembered or handed out now; names count without regard to ASCII
    /// case. The upper 32 bits are always 0. kInvalidID on an error status, at entry or at the end.
    uint64_t getTerminalID(const std::string& device, const std::string& terminal, tCStatus& status);

    /// The terminal name as it was first given, without its device; kStatusDeviceNameNotFound for an identifier that
    /// was never handed out.
    void getTerminalName(uint32_t id, std::string& out, tCStatus& status);

private:
    tCriticalSectionPair lock_;
    /// Keyed by device, "/" and terminal, lower-cased.
    std::map<std::string, uint64_t> nameToID_;
    std::map<uint32_t, std::string> idToName_;
    uint32_t nextID_ = 0;
};

} // namespace nQBSKW230
