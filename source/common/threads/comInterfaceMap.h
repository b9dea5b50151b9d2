// Interface lookup and reference counting of the library's COM-style objects. An object class lists its interfaces in
// a constant map, and `queryInterfaceByMap` answers QueryInterface from it.

#pragma once

#include "platform/object/tGUID.h"

#include <cstdint>

namespace nQBSKW230 {

using tHResult = int32_t;
using tIID = nQBLYX100::tPlainGUID;

inline constexpr tHResult kResultOk = 0;
inline constexpr tHResult kResultFalse = 1;
inline constexpr tHResult kResultNotImplemented = static_cast<tHResult>(0x80004001);
inline constexpr tHResult kResultNoInterface = static_cast<tHResult>(0x80004002);
inline constexpr tHResult kResultPointer = static_cast<tHResult>(0x80004003);
inline constexpr tHResult kResultFail = static_cast<tHResult>(0x80004005);
inline constexpr tHResult kResultOutOfMemory = static_cast<tHResult>(0x8007000E);

/// {00000000-0000-0000-C000-000000000046}
inline constexpr tIID kIIDUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/// The first three slots of every COM interface.
class iUnknown
{
public:
    virtual tHResult QueryInterface(const tIID& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~iUnknown() = default;
};

/// Answers for an entry that is not simple: S_OK with `out` set, or a failure.
using tInterfaceEntryFunction = tHResult (*)(void* object, const tIID& iid, void** out, uint64_t data);

/// One line of an interface map. A null IID matches any IID.
struct tInterfaceMapEntry
{
    /// `function` holds one of these, or a tInterfaceEntryFunction.
    static constexpr uintptr_t kEndOfMap = 0;
    static constexpr uintptr_t kSimpleEntry = 1;

    const tIID* iid;
    /// For a simple entry, the offset of the interface from the object's start.
    uint64_t data;
    uintptr_t function;

    static constexpr tInterfaceMapEntry simple(const tIID& iid, uint64_t offset)
    {
        return {&iid, offset, kSimpleEntry};
    }
    static constexpr tInterfaceMapEntry end() { return {nullptr, 0, kEndOfMap}; }

    static tInterfaceMapEntry call(const tIID* iid, tInterfaceEntryFunction function, uint64_t data)
    {
        return {iid, data, reinterpret_cast<uintptr_t>(function)};
    }
};

/// QueryInterface over a map that ends with `tInterfaceMapEntry::end()`. The unknown interface is the first entry's. A
/// found interface gets one reference.
tHResult queryInterfaceByMap(void* object, const tInterfaceMapEntry* map, const tIID& iid, void** out);

/// The new count; the count changes atomically.
uint32_t comInterlockedAddRef(uint32_t* count);
uint32_t comInterlockedRelease(uint32_t* count);

} // namespace nQBSKW230
