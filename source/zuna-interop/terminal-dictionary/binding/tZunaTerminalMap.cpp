// The terminal-ID map.

#include "source/zuna-interop/terminal-dictionary/binding/tZunaTerminalMap.h"

#include "platform/vos/text.h"
#include "source/common/vocabulary.h"

#include <algorithm>

namespace nQBSKW230 {
namespace {

void setMemoryFull(tCStatus& status, const char* container,
                   const std::source_location& where = std::source_location::current())
{
    setCStatusWithErrorConstant(status, kStatusMemoryFull, statusLocationHere(container, where));
}

/// Lower-cased as ASCII, so that the key does not depend on the locale.
std::string keyOf(const std::string& device, const std::string& terminal)
{
    std::string key = device + "/" + terminal;
    std::ranges::transform(key, key.begin(), toLowerAscii);
    return key;
}

} // namespace

uint64_t tZunaTerminalMap::getTerminalID(const std::string& device, const std::string& terminal, tCStatus& status)
{
    if (isError(status.code))
        return kInvalidID;
    std::string key;
    const auto made = [&] {
        key = keyOf(device, terminal);
        return true;
    };
    if (!catchMemoryFull(made, [] { return false; })) {
        setMemoryFull(status, "stlCheckStatus(deviceAndTerminalName)");
        return kInvalidID;
    }
    const tCriticalSectionLock lock(lock_);
    if (const auto found = nameToID_.find(key); found != nameToID_.end())
        return found->second;

    uint32_t candidate = nextID_++;
    while (idToName_.contains(candidate))
        candidate = nextID_++;
    const auto refused = [&](const char* container) {
        setMemoryFull(status, container);
        return false;
    };
    const bool keyAdded = catchMemoryFull([&] { return nameToID_.emplace(key, candidate).second; },
                                          [&] { return refused("stlCheckStatus(_nameToID)"); });
    const bool idAdded =
        !isError(status.code) && catchMemoryFull([&] { return idToName_.emplace(candidate, terminal).second; },
                                                 [&] { return refused("stlCheckStatus(_idToName)"); });
    if (isError(status.code)) {
        // Half an entry would hand the identifier out again, or name it wrongly.
        if (keyAdded)
            nameToID_.erase(key);
        if (idAdded)
            idToName_.erase(candidate);
        return kInvalidID;
    }
    return candidate;
}

void tZunaTerminalMap::getTerminalName(uint32_t id, std::string& out, tCStatus& status)
{
    if (isError(status.code))
        return;
    const tCriticalSectionLock lock(lock_);
    const auto found = idToName_.find(id);
    if (found == idToName_.end()) {
        setCStatusWithErrorConstant(status, kStatusDeviceNameNotFound,
                                    statusLocationHere("nQBTEV100::kStatusDeviceNameNotFound"));
        return;
    }
    catchMemoryFull([&] { out = found->second; }, [&] { setMemoryFull(status, "stlCheckStatus(terminalNameRef)"); });
}

} // namespace nQBSKW230
