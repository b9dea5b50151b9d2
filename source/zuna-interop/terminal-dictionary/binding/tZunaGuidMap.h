// GUIDs for the devices that only the routing coordinator knows. The driver framework gives such a device no GUID, so
// one is derived from its name (a name-based SHA-1 UUID in a namespace of this library's own: the same name gives the
// same GUID in every process) and remembered both ways for the life of the process.

#pragma once

#include "source/common/guid/uuidBytes.h"
#include "source/common/status/tCStatus.h"
#include "source/common/threads/criticalSection.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace nQBSKW230 {

/// -1, 0 or 1 as UTF-8 name a sorts before, equal to or after b, code point by code point after Unicode case folding.
int32_t compareNamesCaseInsensitive(std::string_view a, std::string_view b);

struct tNameLessCaseInsensitive
{
    bool operator()(const std::string& a, const std::string& b) const { return compareNamesCaseInsensitive(a, b) < 0; }
};

/// A process-wide object; every operation runs wholly under its lock, so a name gets exactly one GUID.
class tZunaGuidMap
{
public:
    tZunaGuidMap() { lock_.initialise(); }
    tZunaGuidMap(const tZunaGuidMap&) = delete;
    tZunaGuidMap& operator=(const tZunaGuidMap&) = delete;
    ~tZunaGuidMap() { deleteCriticalSectionIfInitialised(&lock_); }

    /// The name's GUID, remembered or derived and remembered. Names that differ only in case are one device: they
    /// keep the GUID of the form that came first. Nothing on an error status; on a failure `out` is left as it was.
    void getGuidForName(const std::string& name, tUuidBytes& out, tCStatus& status);

    /// The name remembered for the GUID; kStatusDriverDeviceGUIDNotFound when none is. Never makes a GUID up.
    void getNameForGuid(const tUuidBytes& guid, std::string& out, tCStatus& status);

private:
    tCriticalSectionPair lock_;
    std::map<tUuidBytes, std::string> guidToName_;
    std::map<std::string, tUuidBytes, tNameLessCaseInsensitive> nameToGuid_;
};

} // namespace nQBSKW230
