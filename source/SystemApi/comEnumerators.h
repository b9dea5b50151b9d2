// Enumerators over a standard container, as the configuration tool reads item names and property tags: the plain
// enumerator, which reads a container that somebody else keeps, and the owning one, which frees its container when it
// goes. A clone reads the same container from a position of its own and keeps whoever keeps the container alive.

#pragma once

#include "platform/sysapi/sysApiInterfaces.h"
#include "qb/vrl/stringBase.h"
#include "source/SystemApi/comObjects.h"

#include <cstdint>
#include <set>
#include <vector>

namespace nQBSKW230::nSystemApi {

/// Copies a container's element out to the caller of Next, and takes a copy back when a later one failed.
struct tCopyTag
{
    using tOut = uint32_t;
    static bool copy(tOut& out, uint32_t tag)
    {
        out = tag;
        return true;
    }
    static void destroy(tOut&) {}
};

struct tCopyToBStr
{
    using tOut = nQBOS::tBStr;
    static bool copy(tOut& out, const qb::vrl::WString& text)
    {
        out = nQBOS::sysAllocString(text.c_str());
        return out != nullptr;
    }
    static void destroy(tOut& out)
    {
        nQBOS::sysFreeString(out);
        out = nullptr;
    }
};

/// The plain enumerator. `owner`, when there is one, keeps the container alive and holds a reference while the
/// enumerator lives. Used by one thread at a time.
template <class tInterface, const tIID& kIID, class tCopy, class tContainer,
          class tThreadModel = CQBComMultiThreadModelNoCS>
class CQBComEnumOnSTL : public tInterface, public CQBComObjectRootEx<tThreadModel>
{
public:
    using tOut = typename tCopy::tOut;
    using tPlain = CQBComEnumOnSTL;

    static const tInterfaceMapEntry* interfaceMap(CQBComEnumOnSTL* self)
    {
        static const tInterfaceMapEntry map[] = {
            tInterfaceMapEntry::simple(kIID, CQBComEnumOnSTL::template interfaceOffset<tInterface>(self)),
            tInterfaceMapEntry::end(),
        };
        return map;
    }

    /// Starts at the container's first element.
    void init(nQBOS::IUnknown* owner, const tContainer& container)
    {
        owner_ = addReference(owner);
        container_ = &container;
        position_ = container.begin();
    }

    tComResult Next(uint32_t count, tOut* out, uint32_t* fetched) override
    {
        if (!out || (!fetched && count != 1))
            return kResultPointer;
        if (!container_)
            return kResultFail;
        uint32_t copied = 0;
        for (; copied < count && position_ != container_->end(); ++copied, ++position_) {
            if (!tCopy::copy(out[copied], *position_)) {
                for (uint32_t taken = 0; taken < copied; ++taken)
                    tCopy::destroy(out[taken]);
                if (fetched)
                    *fetched = 0;
                return kResultOutOfMemory;
            }
        }
        if (fetched)
            *fetched = copied;
        return copied < count ? kResultFalse : kResultOk;
    }

    tComResult Skip(uint32_t count) override
    {
        if (count == 0)
            return kResultOk;
        if (!container_)
            return kResultFail;
        for (; count > 0; --count, ++position_) {
            if (position_ == container_->end())
                return kResultFalse;
        }
        return kResultOk;
    }

    tComResult Reset() override
    {
        if (!container_)
            return kResultFail;
        position_ = container_->begin();
        return kResultOk;
    }

    tComResult Clone(tInterface** out) override
    {
        if (!out)
            return kResultPointer;
        *out = nullptr;
        CQBComObject<tPlain>* clone = nullptr;
        if (const tHResult created = CQBComObject<tPlain>::createInstance(&clone); failed(created))
            return created;
        clone->owner_ = addReference(keeperOfContainer());
        clone->container_ = container_;
        clone->position_ = position_;
        const tHResult found = clone->QueryInterface(nQBOS::comIID(kIID), reinterpret_cast<void**>(out));
        if (failed(found))
            delete clone;
        return found;
    }

protected:
    CQBComEnumOnSTL() = default;
    ~CQBComEnumOnSTL()
    {
        if (owner_)
            owner_->Release();
    }

    nQBOS::IUnknown* owner() const { return owner_; }
    const tContainer* container() const { return container_; }

    /// Set by an owning enumerator: without an owner, it is itself what keeps the container alive.
    bool ownsContainer_ = false;

private:
    nQBOS::IUnknown* keeperOfContainer()
    {
        if (owner_ || !ownsContainer_)
            return owner_;
        return static_cast<tInterface*>(this);
    }

    nQBOS::IUnknown* owner_ = nullptr;
    const tContainer* container_ = nullptr;
    typename tContainer::const_iterator position_{};
};

/// An enumerator that, given no owner, frees its container when it goes.
template <class tPlainEnumerator, class tContainer>
class CQBComOwningEnum : public tPlainEnumerator
{
public:
    /// Takes the container over; it is freed with the enumerator unless an owner keeps it.
    void initOwning(nQBOS::IUnknown* owner, tContainer* container)
    {
        this->init(owner, *container);
        this->ownsContainer_ = true;
    }

protected:
    CQBComOwningEnum() = default;
    ~CQBComOwningEnum()
    {
        if (!this->owner())
            delete this->container();
    }
};

using tItemNames = std::vector<qb::vrl::WString>;
using tPropertyTags = std::set<uint32_t>;

using tItemNameEnumerator =
    CQBComEnumOnSTL<nQBSYSAPI::IybSysEnumStringList, nQBSYSAPI::kIIDSysEnumStringList, tCopyToBStr, tItemNames>;
using tPropertyTagEnumerator =
    CQBComEnumOnSTL<nQBSYSAPI::IybSysEnumPropertyTag, nQBSYSAPI::kIIDSysEnumPropertyTag, tCopyTag, tPropertyTags>;

/// The owning enumerators of item names and of property tags.
using CybSysEnumItemNamesSTL = CQBComOwningEnum<tItemNameEnumerator, tItemNames>;
using CybSysEnumPropertyTagsSTL = CQBComOwningEnum<tPropertyTagEnumerator, tPropertyTags>;

} // namespace nQBSKW230::nSystemApi
