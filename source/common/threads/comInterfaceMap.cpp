// Interface maps and reference counts.

#include "source/common/threads/comInterfaceMap.h"

#include <atomic>

namespace nQBSKW230 {
namespace {

void* simpleInterface(void* object, const tInterfaceMapEntry& entry)
{
    // The offset must lead to an iUnknown base within the object, because AddRef is called through
    // the resulting address.
    auto* found = static_cast<char*>(object) + entry.data;
    reinterpret_cast<iUnknown*>(found)->AddRef();
    return found;
}

} // namespace

tHResult queryInterfaceByMap(void* object, const tInterfaceMapEntry* map, const tIID& iid, void** out)
{
    if (!out)
        return kResultPointer;
    *out = nullptr;
    // The first entry's data is used as an offset without looking at its function, so a map must
    // begin with a simple entry.
    if (iid == kIIDUnknown) {
        *out = simpleInterface(object, map[0]);
        return kResultOk;
    }
    for (const tInterfaceMapEntry* entry = map; entry->function != tInterfaceMapEntry::kEndOfMap; ++entry) {
        // A null IID passes this test, so such an entry is tried for whatever reaches it; order in
        // the map matters.
        if (entry->iid && *entry->iid != iid)
            continue;
        if (entry->function == tInterfaceMapEntry::kSimpleEntry) {
            *out = simpleInterface(object, *entry);
            return kResultOk;
        }
        const auto function = reinterpret_cast<tInterfaceEntryFunction>(entry->function);
        const tHResult result = function(object, iid, out, entry->data);
        // An entry for any IID that cannot answer leaves the question to the entries after it.
        if (result == kResultOk || entry->iid)
            return result;
    }
    return kResultNoInterface;
}

uint32_t comInterlockedAddRef(uint32_t* count)
{
    return std::atomic_ref(*count).fetch_add(1) + 1;
}

uint32_t comInterlockedRelease(uint32_t* count)
{
    // fetch_sub gives the count before the change, hence the - 1: releasing at 1 returns 0, and
    // destroying the object is left to the caller.
    return std::atomic_ref(*count).fetch_sub(1) - 1;
}

} // namespace nQBSKW230
