// The property bag: typed values, changed marks, copies and tag enumerators.

#include "source/SystemApi/dynamicPropertyBag.h"

#include "qb/vrl/exceptions.h"
#include "qb/vrl/localTime.h"
#include "source/SystemApi/comEnumerators.h"

#include <ctime>

namespace nQBSKW230::nSystemApi {

using namespace nQBSYSAPI;

namespace {

/// Holds a bag's lock for a scope.
class tBagLock
{
public:
    explicit tBagLock(Tessel::CqbCS& lock) : lock_(lock) { lock_.lock(0xFFFFFFFF); }
    tBagLock(const tBagLock&) = delete;
    tBagLock& operator=(const tBagLock&) = delete;
    ~tBagLock() { lock_.unlock(); }

private:
    Tessel::CqbCS& lock_;
};

template <class T>
void assignValue(T& slot, T& fresh)
{
    slot = fresh;
}

/// A string is handed over, never copied again, so that no copy can fail after the check.
void assignValue(CqbBStr& slot, CqbBStr& fresh)
{
    slot.free();
    *&slot = fresh.detach();
}

bool isUnset(const ybSysAttrTimestampUTC& timestamp)
{
    return timestamp.fraction == 0 && timestamp.seconds == 0;
}

/// An owning enumerator over a copy of the tags, handed out with one reference.
tHResult enumerateCopy(const std::set<uint32_t>& tags, IybSysEnumPropertyTag** out)
{
    if (!out)
        return kResultPointer;
    *out = nullptr;
    if (tags.empty())
        return kResultFalse;
    auto copy = std::make_unique<tPropertyTags>(tags);
    CQBComObject<CybSysEnumPropertyTagsSTL>* enumerator = nullptr;
    throwIfFailed(CQBComObject<CybSysEnumPropertyTagsSTL>::createInstance(&enumerator));
    enumerator->initOwning(nullptr, copy.release());
    return enumerator->QueryInterface(nQBOS::comIID(kIIDSysEnumPropertyTag), reinterpret_cast<void**>(out));
}

/// The tags of an enumerator that the caller hands over, read one at a time.
std::set<uint32_t> readTags(IybSysEnumPropertyTag* enumerator)
{
    const tReference<IybSysEnumPropertyTag> held(enumerator);
    std::set<uint32_t> tags;
    if (!enumerator)
        return tags;
    uint32_t tag = 0;
    while (held->Next(1, &tag, nullptr) == kResultOk)
        tags.insert(tag);
    return tags;
}

} // namespace

const tInterfaceMapEntry* CybDynamicPropertyBag::interfaceMap(CybDynamicPropertyBag* self)
{
    static const tInterfaceMapEntry map[] = {
        tInterfaceMapEntry::simple(kIIDSysPropertyBag, interfaceOffset<IybSysPropertyBag>(self)),
        tInterfaceMapEntry::simple(kIIDSysPropertyBag2, interfaceOffset<IybSysPropertyBag2>(self)),
        tInterfaceMapEntry::simple(kIIDSysPropertyBag3, interfaceOffset<IybSysPropertyBag3>(self)),
        tInterfaceMapEntry::simple(kIIDSysPropertyBag4, interfaceOffset<IybSysPropertyBag4>(self)),
        tInterfaceMapEntry::end(),
    };
    return map;
}

tHResult CybDynamicPropertyBag::create(tBag** out)
{
    const tHResult created = tBag::createInstance(out);
    if (!failed(created))
        (*out)->AddRef();
    return created;
}

template <class tBody>
tHResult CybDynamicPropertyBag::locked(tBody&& body)
{
    const tBagLock held(lock_);
    return comEntry(body);
}

template <class T>
tHResult CybDynamicPropertyBag::set(uint32_t tag, uint32_t kind, T& fresh)
{
    return locked([&] {
        const auto found = values_.find(tag);
        if (found != values_.end() && found->second->kind != kind)
            return kResultTypeMismatch;
        // Marking first leaves nothing to undo but the mark when the value cannot be stored.
        const bool newlyMarked = changed_.insert(tag).second;
        try {
            if (found != values_.end()) {
                assignValue(static_cast<CybTemplatePropertyValue<T>&>(*found->second).value, fresh);
            } else {
                auto value = std::make_unique<CybTemplatePropertyValue<T>>(kind);
                assignValue(value->value, fresh);
                values_.emplace(tag, std::move(value));
            }
        } catch (const std::bad_alloc&) {
            if (newlyMarked)
                changed_.erase(tag);
            throw;
        }
        return kResultOk;
    });
}

template <class T, class tOut, class tCopyOut>
tHResult CybDynamicPropertyBag::get(uint32_t tag, uint32_t kind, tOut* out, tCopyOut&& copyOut)
{
    if (!out)
        return kResultPointer;
    return locked([&] {
        const auto found = values_.find(tag);
        if (found == values_.end())
            return kResultNoSuchProperty;
        if (found->second->kind != kind)
            return kResultTypeMismatch;
        return copyOut(static_cast<const CybTemplatePropertyValue<T>&>(*found->second).value, *out);
    });
}

tComResult CybDynamicPropertyBag::enumerateTags(IybSysEnumPropertyTag** out)
{
    return locked([&] {
        std::set<uint32_t> tags;
        for (const auto& [tag, value] : values_)
            tags.insert(tags.end(), tag);
        return enumerateCopy(tags, out);
    });
}

tComResult CybDynamicPropertyBag::hasProperty(uint32_t tag)
{
    return locked([&] { return values_.contains(tag) ? kResultOk : kResultFalse; });
}

tComResult CybDynamicPropertyBag::getKind(uint32_t tag, uint32_t* kind)
{
    if (!kind)
        return kResultPointer;
    return locked([&] {
        const auto found = values_.find(tag);
        if (found == values_.end())
            return kResultNoSuchProperty;
        *kind = found->second->kind;
        return kResultOk;
    });
}

tComResult CybDynamicPropertyBag::removeProperty(uint32_t tag)
{
    return locked([&] {
        if (values_.erase(tag) == 0)
            return kResultNoSuchProperty;
        changed_.erase(tag);
        return kResultOk;
    });
}

tComResult CybDynamicPropertyBag::removeAll()
{
    return locked([&] {
        values_.clear();
        changed_.clear();
        return kResultOk;
    });
}

tComResult CybDynamicPropertyBag::setBool(uint32_t tag, int32_t value)
{
    bool fresh = value != 0;
    return set(tag, kKindBool, fresh);
}

tComResult CybDynamicPropertyBag::setLong(uint32_t tag, int32_t value)
{
    return set(tag, kKindLong, value);
}

tComResult CybDynamicPropertyBag::setULong(uint32_t tag, uint32_t value)
{
    return set(tag, kKindULong, value);
}

tComResult CybDynamicPropertyBag::setDouble(uint32_t tag, double value)
{
    return set(tag, kKindDouble, value);
}

tComResult CybDynamicPropertyBag::setGuid(uint32_t tag, const tPlainGUID& value)
{
    tPlainGUID fresh = value;
    return set(tag, kKindGuid, fresh);
}

tComResult CybDynamicPropertyBag::setString(uint32_t tag, const char16_t* value)
{
    CqbBStr fresh(value);
    if (value && !fresh.get())
        return kResultOutOfMemory;
    return set(tag, kKindString, fresh);
}

tComResult CybDynamicPropertyBag::setVariant(uint32_t, const void*)
{
    return kResultNotImplemented;
}

tComResult CybDynamicPropertyBag::setTimestamp(uint32_t tag, const ybSysAttrTimestampUTC* value)
{
    if (!value)
        return kResultPointer;
    ybSysAttrTimestampUTC fresh = *value;
    return set(tag, kKindTimestamp, fresh);
}

namespace {

template <class T>
tHResult copyPlain(const T& value, T& out)
{
    out = value;
    return kResultOk;
}

} // namespace

tComResult CybDynamicPropertyBag::getBool(uint32_t tag, int32_t* value)
{
    const tHResult result = get<bool>(tag, kKindBool, value, [](bool held, int32_t& out) {
        out = held ? 1 : 0;
        return kResultOk;
    });
    if (failed(result) && value)
        *value = 0;
    return result;
}

tComResult CybDynamicPropertyBag::getLong(uint32_t tag, int32_t* value)
{
    return get<int32_t>(tag, kKindLong, value, copyPlain<int32_t>);
}

tComResult CybDynamicPropertyBag::getULong(uint32_t tag, uint32_t* value)
{
    return get<uint32_t>(tag, kKindULong, value, copyPlain<uint32_t>);
}

tComResult CybDynamicPropertyBag::getDouble(uint32_t tag, double* value)
{
    return get<double>(tag, kKindDouble, value, copyPlain<double>);
}

tComResult CybDynamicPropertyBag::getGuid(uint32_t tag, tPlainGUID* value)
{
    return get<tPlainGUID>(tag, kKindGuid, value, copyPlain<tPlainGUID>);
}

tComResult CybDynamicPropertyBag::getString(uint32_t tag, nQBOS::tBStr* value)
{
    const tHResult result = get<CqbBStr>(tag, kKindString, value, [](const CqbBStr& held, nQBOS::tBStr& out) {
        out = nQBOS::sysAllocString(held.get());
        return held.get() && !out ? kResultOutOfMemory : kResultOk;
    });
    if (failed(result) && value)
        *value = nullptr;
    return result;
}

tComResult CybDynamicPropertyBag::getTimestamp(uint32_t tag, ybSysAttrTimestampUTC* value)
{
    return get<ybSysAttrTimestampUTC>(tag, kKindTimestamp, value, copyPlain<ybSysAttrTimestampUTC>);
}

tComResult CybDynamicPropertyBag::getDateTime(uint32_t tag, ybSysDateTime* value)
{
    const tHResult result = get<ybSysAttrTimestampUTC>(tag, kKindTimestamp, value,
                                                       [](const ybSysAttrTimestampUTC& held, ybSysDateTime& out) {
                                                           out = timestampToDateTime(held);
                                                           return kResultOk;
                                                       });
    if (failed(result) && value)
        *value = ybSysDateTime();
    return result;
}

tComResult CybDynamicPropertyBag::clone(IybSysPropertyBag** out)
{
    if (!out)
        return kResultPointer;
    return locked([&] {
        tBag* created = nullptr;
        throwIfFailed(create(&created));
        tReference<tBag> copy(created);
        throwIfFailed(copy->copyFrom(this));
        copy->clearChangedMarks();
        *out = copy.detach();
        return kResultOk;
    });
}

tComResult CybDynamicPropertyBag::clearChangedMarks()
{
    return locked([&] {
        const bool anyMarked = !changed_.empty();
        changed_.clear();
        return anyMarked ? kResultOk : kResultFalse;
    });
}

tComResult CybDynamicPropertyBag::enumerateChangedTags(IybSysEnumPropertyTag** out)
{
    return locked([&] { return enumerateCopy(changed_, out); });
}

tComResult CybDynamicPropertyBag::lock()
{
    lock_.lock(0xFFFFFFFF);
    ++explicitLocks_;
    return kResultOk;
}

tComResult CybDynamicPropertyBag::unlock()
{
    return locked([&] {
        if (explicitLocks_ == 0)
            return kResultFail;
        --explicitLocks_;
        lock_.unlock();
        return kResultOk;
    });
}

tComResult CybDynamicPropertyBag::clearChangedMark(uint32_t tag, int32_t* anyMarked)
{
    return locked([&] {
        const bool present = values_.contains(tag);
        const bool wasMarked = present && changed_.erase(tag) != 0;
        if (anyMarked)
            *anyMarked = changed_.empty() ? 0 : 1;
        if (!present)
            return kResultNoSuchProperty;
        return wasMarked ? kResultOk : kResultFalse;
    });
}

tComResult CybDynamicPropertyBag::markChanged(uint32_t tag)
{
    return locked([&] {
        if (!values_.contains(tag))
            return kResultNoSuchProperty;
        changed_.insert(tag);
        return kResultOk;
    });
}

tHResult CybDynamicPropertyBag::copyTimestamp(IybSysPropertyBag* source, IybSysPropertyBag2* sourceTwo, uint32_t tag)
{
    ybSysAttrTimestampUTC timestamp;
    if (sourceTwo) {
        throwIfFailed(sourceTwo->getTimestamp(tag, &timestamp));
    } else {
        ybSysDateTime dateTime;
        throwIfFailed(source->getDateTime(tag, &dateTime));
        timestamp = dateTimeToTimestamp(dateTime);
    }
    return setTimestamp(tag, &timestamp);
}

tHResult CybDynamicPropertyBag::copyProperty(IybSysPropertyBag* source, IybSysPropertyBag2* sourceTwo, uint32_t tag)
{
    uint32_t kind = 0;
    throwIfFailed(source->getKind(tag, &kind));
    switch (kind) {
    case kKindBool: {
        int32_t value = 0;
        throwIfFailed(source->getBool(tag, &value));
        return setBool(tag, value);
    }
    case kKindLong: {
        int32_t value = 0;
        throwIfFailed(source->getLong(tag, &value));
        return setLong(tag, value);
    }
    case kKindULong: {
        uint32_t value = 0;
        throwIfFailed(source->getULong(tag, &value));
        return setULong(tag, value);
    }
    case kKindDouble: {
        double value = 0;
        throwIfFailed(source->getDouble(tag, &value));
        return setDouble(tag, value);
    }
    case kKindGuid: {
        tPlainGUID value;
        throwIfFailed(source->getGuid(tag, &value));
        return setGuid(tag, value);
    }
    case kKindString: {
        CqbBStr value;
        throwIfFailed(source->getString(tag, &value));
        return setString(tag, value.get() ? value.get() : u"");
    }
    case kKindTimestamp:
        return copyTimestamp(source, sourceTwo, tag);
    default:
        return kResultFail;
    }
}

tHResult CybDynamicPropertyBag::copyFrom(IybSysPropertyBag* source)
{
    if (!source)
        return kResultPointer;
    return locked([&] {
        removeAll();
        IybSysPropertyBag2* answered = nullptr;
        source->QueryInterface(nQBOS::comIID(kIIDSysPropertyBag2), reinterpret_cast<void**>(&answered));
        const tReference<IybSysPropertyBag2> sourceTwo(answered);
        std::set<uint32_t> changed;
        if (sourceTwo.get()) {
            IybSysEnumPropertyTag* enumerator = nullptr;
            sourceTwo->enumerateChangedTags(&enumerator);
            changed = readTags(enumerator);
        }
        IybSysEnumPropertyTag* enumerator = nullptr;
        throwIfFailed(source->enumerateTags(&enumerator));
        for (uint32_t tag : readTags(enumerator))
            throwIfFailed(copyProperty(source, sourceTwo.get(), tag));
        changed_ = std::move(changed);
        return kResultOk;
    });
}

ybSysDateTime timestampToDateTime(const ybSysAttrTimestampUTC& timestamp)
{
    if (isUnset(timestamp))
        return {};
    try {
        std::tm local{};
        qb::vrl::AbsTimeToLocalTm(local, qb::vrl::AbsTime(timestamp.seconds, timestamp.fraction), false);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    } catch (const qb::vrl::exception::Exception&) {
        return {};
    }
}

ybSysAttrTimestampUTC dateTimeToTimestamp(const ybSysDateTime& dateTime)
{
    constexpr int32_t kFirstYear = 1904;
    if (dateTime.year < kFirstYear)
        return {};
    std::tm local{};
    local.tm_year = dateTime.year - 1900;
    local.tm_mon = dateTime.month - 1;
    local.tm_mday = dateTime.day;
    local.tm_hour = dateTime.hour;
    local.tm_min = dateTime.minute;
    local.tm_sec = dateTime.second;
    local.tm_isdst = -1;
    try {
        qb::vrl::AbsTime time;
        qb::vrl::LocalDateTimeToAbsTime(time, local);
        if (time == qb::vrl::kSmallestAbsTime)
            return {};
        return {time.fraction, time.seconds};
    } catch (const qb::vrl::exception::Exception&) {
        return {};
    }
}

} // namespace nQBSKW230::nSystemApi
