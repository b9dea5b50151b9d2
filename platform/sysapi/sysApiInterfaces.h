// The interfaces through which the system-configuration tool talks to the configuration experts of driver libraries:
// the expert, the property bag in which an expert hands over one item's properties, the enumerators of item names and
// property tags, and the receiver of filled bags. The tool owns these declarations; an expert implements the expert,
// bag and enumerator interfaces and calls the receiver. Operations stand in their slot order.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/os/comMemory.h"
#include "platform/os/comUnknown.h"

#include <cstdint>

namespace nQBSYSAPI {

using nQBLYX100::tPlainGUID;
using nQBOS::tBStr;
using nQBOS::tComResult;

/// The kinds of a property's value.
enum tPropertyKind : uint32_t
{
    kKindBool = 1,
    kKindLong = 2,
    kKindULong = 3,
    kKindDouble = 4,
    kKindGuid = 5,
    kKindString = 6,
    kKindTimestamp = 7,
};

/// A point in time in UTC: seconds since 1904-01-01 00:00 UTC with a fraction in units of 2^-64 s. All zero means that
/// no time is set.
struct ybSysAttrTimestampUTC
{
    uint64_t fraction = 0;
    int64_t seconds = 0;
};

/// A local date and time as people read it; every field -1 means no time.
struct ybSysDateTime
{
    int32_t year = -1;  // the full year
    int32_t month = -1; // 1 to 12
    int32_t day = -1;
    int32_t hour = -1;
    int32_t minute = -1;
    int32_t second = -1;
};

class IybSysEnumPropertyTag : public nQBOS::IUnknown
{
public:
    /// Copies up to `count` tags; `fetched` may be null only when `count` is 1. S_FALSE when fewer were left.
    virtual tComResult Next(uint32_t count, uint32_t* tags, uint32_t* fetched) = 0;
    /// S_FALSE when fewer than `count` were left.
    virtual tComResult Skip(uint32_t count) = 0;
    virtual tComResult Reset() = 0;
    /// An enumerator of its own position over the same tags.
    virtual tComResult Clone(IybSysEnumPropertyTag** out) = 0;

protected:
    ~IybSysEnumPropertyTag() = default;
};

class IybSysEnumStringList : public nQBOS::IUnknown
{
public:
    /// As for tags; each string is a new BSTR that the caller frees.
    virtual tComResult Next(uint32_t count, tBStr* strings, uint32_t* fetched) = 0;
    virtual tComResult Skip(uint32_t count) = 0;
    virtual tComResult Reset() = 0;
    virtual tComResult Clone(IybSysEnumStringList** out) = 0;

protected:
    ~IybSysEnumStringList() = default;
};

/// One item's properties: typed values under 32-bit tags.
class IybSysPropertyBag : public nQBOS::IUnknown
{
public:
    /// S_FALSE and null when the bag is empty.
    virtual tComResult enumerateTags(IybSysEnumPropertyTag** out) = 0;
    /// S_OK when present, S_FALSE when not.
    virtual tComResult hasProperty(uint32_t tag) = 0;
    virtual tComResult getKind(uint32_t tag, uint32_t* kind) = 0;
    virtual tComResult removeProperty(uint32_t tag) = 0;
    virtual tComResult removeAll() = 0;

    virtual tComResult setBool(uint32_t tag, int32_t value) = 0;
    virtual tComResult setLong(uint32_t tag, int32_t value) = 0;
    virtual tComResult setULong(uint32_t tag, uint32_t value) = 0;
    virtual tComResult setDouble(uint32_t tag, double value) = 0;
    virtual tComResult setGuid(uint32_t tag, const tPlainGUID& value) = 0;
    /// Copies the NUL-terminated text.
    virtual tComResult setString(uint32_t tag, const char16_t* value) = 0;
    /// Not served by every bag.
    virtual tComResult setVariant(uint32_t tag, const void* value) = 0;

    virtual tComResult getBool(uint32_t tag, int32_t* value) = 0;
    virtual tComResult getLong(uint32_t tag, int32_t* value) = 0;
    virtual tComResult getULong(uint32_t tag, uint32_t* value) = 0;
    virtual tComResult getDouble(uint32_t tag, double* value) = 0;
    virtual tComResult getGuid(uint32_t tag, tPlainGUID* value) = 0;
    /// A new BSTR that the caller frees.
    virtual tComResult getString(uint32_t tag, tBStr* value) = 0;
    /// A timestamp property as local date and time.
    virtual tComResult getDateTime(uint32_t tag, ybSysDateTime* value) = 0;

protected:
    ~IybSysPropertyBag() = default;
};

/// Copies, changed marks and raw timestamps.
class IybSysPropertyBag2 : public IybSysPropertyBag
{
public:
    /// A new bag with the same properties and no changed marks.
    virtual tComResult clone(IybSysPropertyBag** out) = 0;
    /// S_FALSE when no tag was marked.
    virtual tComResult clearChangedMarks() = 0;
    /// S_FALSE and null when no tag is marked.
    virtual tComResult enumerateChangedTags(IybSysEnumPropertyTag** out) = 0;
    virtual tComResult getTimestamp(uint32_t tag, ybSysAttrTimestampUTC* value) = 0;
    virtual tComResult setTimestamp(uint32_t tag, const ybSysAttrTimestampUTC* value) = 0;

protected:
    ~IybSysPropertyBag2() = default;
};

/// Holding the bag for a run of operations of one thread.
class IybSysPropertyBag3 : public IybSysPropertyBag2
{
public:
    virtual tComResult lock() = 0;
    /// E_FAIL without a lock to give back.
    virtual tComResult unlock() = 0;

protected:
    ~IybSysPropertyBag3() = default;
};

/// Changed marks one tag at a time.
class IybSysPropertyBag4 : public IybSysPropertyBag3
{
public:
    /// S_FALSE when the tag was not marked. `anyMarked`, when given, tells whether any tag is still marked.
    virtual tComResult clearChangedMark(uint32_t tag, int32_t* anyMarked) = 0;
    virtual tComResult markChanged(uint32_t tag) = 0;

protected:
    ~IybSysPropertyBag4() = default;
};

/// Where an expert delivers the bags of all its items, one call per item.
class IybSysItemReceiver : public nQBOS::IUnknown
{
public:
    virtual tComResult beginItems() = 0;
    virtual tComResult endItems() = 0;
    virtual tComResult receiveItem(IybSysPropertyBag* bag) = 0;

protected:
    ~IybSysItemReceiver() = default;
};

/// What the tool asks of an expert before it asks for items.
class IybSysExpertInfo : public nQBOS::IUnknown
{
public:
    virtual tComResult getIdentifier(tPlainGUID* out) = 0;
    virtual tComResult getDisplayName(tBStr* out) = 0;
    virtual tComResult getVersionText(tBStr* out) = 0;
    virtual tComResult getLibraryName(tBStr* out) = 0;
    virtual tComResult attachTool() = 0;
    virtual tComResult detachTool() = 0;

protected:
    ~IybSysExpertInfo() = default;
};

/// An expert's items: each has a name and a bag of properties.
class IybSysExpert : public IybSysExpertInfo
{
public:
    /// S_FALSE when there is no item.
    virtual tComResult fillAllItems(IybSysItemReceiver* receiver) = 0;
    /// S_FALSE, and `out` untouched, when there is no item.
    virtual tComResult getItemNames(IybSysEnumStringList** out) = 0;
    virtual tComResult getItem(const char16_t* name, IybSysPropertyBag** out) = 0;
    virtual tComResult changeItem(const char16_t* name, IybSysPropertyBag* bag) = 0;

protected:
    ~IybSysExpert() = default;
};

// The interfaces' identifiers.
inline constexpr tPlainGUID kIIDSysExpertInfo{
    0x9C257614, 0x172D, 0x4D5D, {0x81, 0xBB, 0x3D, 0x4F, 0x72, 0xBD, 0x30, 0xA4}};
inline constexpr tPlainGUID kIIDSysExpert{0xB259235B, 0x6978, 0x4402, {0x89, 0x10, 0xE1, 0x9E, 0x12, 0x95, 0xF3, 0x26}};
inline constexpr tPlainGUID kIIDSysPropertyBag{
    0x3E2F201D, 0xCABE, 0x466F, {0x93, 0xAE, 0x50, 0x22, 0x44, 0xC1, 0x8D, 0xDE}};
inline constexpr tPlainGUID kIIDSysPropertyBag2{
    0xE275E061, 0x297B, 0x4463, {0xA5, 0xF1, 0x5D, 0x2D, 0x9D, 0x8F, 0x38, 0x98}};
inline constexpr tPlainGUID kIIDSysPropertyBag3{
    0xB122AAB9, 0x2F03, 0x4E75, {0xA0, 0xD1, 0xA0, 0xF7, 0xC7, 0xDF, 0x28, 0x38}};
inline constexpr tPlainGUID kIIDSysPropertyBag4{
    0x9F3973B1, 0x2DAD, 0x4ED7, {0x98, 0xE5, 0xDF, 0x0B, 0xDA, 0x39, 0x41, 0x4C}};
inline constexpr tPlainGUID kIIDSysEnumStringList{
    0xFB09815D, 0x7F02, 0x459F, {0x87, 0xB8, 0x78, 0x22, 0x7B, 0xE8, 0x41, 0x26}};
inline constexpr tPlainGUID kIIDSysEnumPropertyTag{
    0xB21429CD, 0x0DDD, 0x48FA, {0x9D, 0xDD, 0x33, 0xA1, 0xCF, 0xA7, 0x9C, 0xDE}};

} // namespace nQBSYSAPI
