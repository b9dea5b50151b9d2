// The property bag in which the configuration expert hands one item's properties to the configuration tool: typed
// values under 32-bit tags, the set of tags changed since the marks were last cleared, copies, enumerators of the tags,
// and a lock that a caller may hold across several operations.

#pragma once

#include "platform/sysapi/sysApiInterfaces.h"
#include "source/SystemApi/comObjects.h"
#include "source/common/text/CqbBStr.h"
#include "source/common/threads/CqbSyncObject.h"

#include <map>
#include <memory>
#include <set>

namespace nQBSKW230::nSystemApi {

using nQBLYX100::tPlainGUID;
using nQBSYSAPI::ybSysAttrTimestampUTC;
using nQBSYSAPI::ybSysDateTime;

/// A value of one of the bag's kinds.
class CybPropertyValue
{
public:
    explicit CybPropertyValue(uint32_t kind) : kind(kind) {}
    virtual ~CybPropertyValue() = default;

    const uint32_t kind;
};

template <class T>
class CybTemplatePropertyValue final : public CybPropertyValue
{
public:
    explicit CybTemplatePropertyValue(uint32_t kind) : CybPropertyValue(kind) {}

    T value{};
};

/// Every operation but the unserved one holds the bag's lock while it runs, so one bag may be used from several
/// threads. The lock is re-entrant: a thread that took it with `lock` goes on using the bag until its `unlock`.
class CybDynamicPropertyBag : public nQBSYSAPI::IybSysPropertyBag4,
                              public CQBComObjectRootEx<CQBComMultiThreadModelNoCS>
{
public:
    using tBag = CQBComObject<CybDynamicPropertyBag>;

    static const tInterfaceMapEntry* interfaceMap(CybDynamicPropertyBag* self);

    /// A new bag with one reference, or the failure.
    static tHResult create(tBag** out);

    tComResult enumerateTags(nQBSYSAPI::IybSysEnumPropertyTag** out) override;
    tComResult hasProperty(uint32_t tag) override;
    tComResult getKind(uint32_t tag, uint32_t* kind) override;
    tComResult removeProperty(uint32_t tag) override;
    tComResult removeAll() override;

    tComResult setBool(uint32_t tag, int32_t value) override;
    tComResult setLong(uint32_t tag, int32_t value) override;
    tComResult setULong(uint32_t tag, uint32_t value) override;
    tComResult setDouble(uint32_t tag, double value) override;
    tComResult setGuid(uint32_t tag, const tPlainGUID& value) override;
    tComResult setString(uint32_t tag, const char16_t* value) override;
    tComResult setVariant(uint32_t tag, const void* value) override;

    tComResult getBool(uint32_t tag, int32_t* value) override;
    tComResult getLong(uint32_t tag, int32_t* value) override;
    tComResult getULong(uint32_t tag, uint32_t* value) override;
    tComResult getDouble(uint32_t tag, double* value) override;
    tComResult getGuid(uint32_t tag, tPlainGUID* value) override;
    tComResult getString(uint32_t tag, nQBOS::tBStr* value) override;
    tComResult getDateTime(uint32_t tag, ybSysDateTime* value) override;

    tComResult clone(nQBSYSAPI::IybSysPropertyBag** out) override;
    tComResult clearChangedMarks() override;
    tComResult enumerateChangedTags(nQBSYSAPI::IybSysEnumPropertyTag** out) override;
    tComResult getTimestamp(uint32_t tag, ybSysAttrTimestampUTC* value) override;
    tComResult setTimestamp(uint32_t tag, const ybSysAttrTimestampUTC* value) override;

    tComResult lock() override;
    tComResult unlock() override;

    tComResult clearChangedMark(uint32_t tag, int32_t* anyMarked) override;
    tComResult markChanged(uint32_t tag) override;

    /// Replaces every property and changed mark of this bag by those of any bag.
    tHResult copyFrom(nQBSYSAPI::IybSysPropertyBag* source);

protected:
    CybDynamicPropertyBag() = default;
    ~CybDynamicPropertyBag() = default;

private:
    template <class T>
    tHResult set(uint32_t tag, uint32_t kind, T& fresh);
    template <class T, class tOut, class tCopyOut>
    tHResult get(uint32_t tag, uint32_t kind, tOut* out, tCopyOut&& copyOut);
    /// Runs an operation under the lock.
    template <class tBody>
    tHResult locked(tBody&& body);
    tHResult copyTimestamp(nQBSYSAPI::IybSysPropertyBag* source, nQBSYSAPI::IybSysPropertyBag2* sourceTwo,
                           uint32_t tag);
    tHResult copyProperty(nQBSYSAPI::IybSysPropertyBag* source, nQBSYSAPI::IybSysPropertyBag2* sourceTwo, uint32_t tag);

    Tessel::CqbCS lock_;
    std::map<uint32_t, std::unique_ptr<CybPropertyValue>> values_;
    std::set<uint32_t> changed_;
    uint32_t explicitLocks_ = 0;
};

/// A timestamp as local date and time: all -1 for an unset timestamp or one that cannot be converted.
ybSysDateTime timestampToDateTime(const ybSysAttrTimestampUTC& timestamp);

/// A local date and time as a timestamp: unset for a year before 1904 or a time that cannot be converted.
ybSysAttrTimestampUTC dateTimeToTimestamp(const ybSysDateTime& dateTime);

} // namespace nQBSKW230::nSystemApi
