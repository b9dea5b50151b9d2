// The COM-style objects that the configuration expert hands to the system-configuration tool: a root that holds the
// reference count, the thread model that changes it, the concrete object that adds interface look-up, counting and
// creation to an object class, and the guard that turns whatever an operation throws into a result.
//
// An object class derives from its interfaces and from CQBComObjectRootEx, and lists its interfaces with
// `interfaceMap`; it is created only as CQBComObject over it, through `createInstance`, with a count of 0.

#pragma once

#include "platform/os/comUnknown.h"
#include "platform/os/errorNumbers.h"
#include "qb/vrl/osExceptions.h"
#include "source/SystemApi/statusToHResult.h"
#include "source/common/status/Exception.h"

#include <new>
#include <stdexcept>

namespace nQBSKW230::nSystemApi {

using nQBOS::tComCount;
using nQBOS::tComResult;

/// Holds the count. Every object class reaches it as a virtual base, so that all of its interface parts share it.
class CQBComObjectRootBase
{
protected:
    uint32_t referenceCount_ = 0;
};

/// Interlocked counting and no lock of the object's own.
struct CQBComMultiThreadModelNoCS
{
    static uint32_t increment(uint32_t* count) { return comInterlockedAddRef(count); }
    static uint32_t decrement(uint32_t* count) { return comInterlockedRelease(count); }
};

template <class tThreadModel>
class CQBComObjectRootEx : public virtual CQBComObjectRootBase
{
protected:
    uint32_t internalAddRef() { return tThreadModel::increment(&referenceCount_); }
    uint32_t internalRelease() { return tThreadModel::decrement(&referenceCount_); }

    /// How far an interface part lies from the object's start, for the interface map.
    template <class tInterface, class tClass>
    static uint64_t interfaceOffset(tClass* object)
    {
        return static_cast<uint64_t>(reinterpret_cast<char*>(static_cast<tInterface*>(object)) -
                                     reinterpret_cast<char*>(object));
    }
};

/// Adds one reference to an interface pointer and hands it back; null stays null.
template <class tInterface>
tInterface* addReference(tInterface* object)
{
    if (object)
        object->AddRef();
    return object;
}

/// Holds one reference on an object and gives it back at the end of its scope unless the reference was handed on.
template <class tInterface>
class tReference
{
public:
    tReference() = default;
    explicit tReference(tInterface* held) : held_(held) {}
    tReference(const tReference&) = delete;
    tReference& operator=(const tReference&) = delete;
    ~tReference()
    {
        if (held_)
            held_->Release();
    }

    tInterface* get() const { return held_; }
    tInterface* operator->() const { return held_; }
    /// Hands the reference to the caller.
    tInterface* detach()
    {
        tInterface* held = held_;
        held_ = nullptr;
        return held;
    }

private:
    tInterface* held_ = nullptr;
};

/// The created object over an object class T.
template <class T>
class CQBComObject final : public T
{
public:
    /// The object with a count of 0, or null and E_OUTOFMEMORY.
    static tHResult createInstance(CQBComObject** out)
    {
        try {
            *out = new CQBComObject;
        } catch (const std::bad_alloc&) {
            *out = nullptr;
            return kResultOutOfMemory;
        }
        return kResultOk;
    }

    tComResult QueryInterface(const nQBOS::tComIID& iid, void** out) override
    {
        T* object = this;
        return queryInterfaceByMap(object, T::interfaceMap(object), nQBOS::plainGUID(iid), out);
    }

    tComCount AddRef() override { return this->internalAddRef(); }

    /// Releasing an object whose count is 0 already is the caller's fault.
    tComCount Release() override
    {
        const uint32_t count = this->internalRelease();
        if (count == 0)
            delete this;
        return count;
    }

    /// A release while the object class is being taken down must not destroy it again.
    virtual ~CQBComObject() { this->referenceCount_ = 1; }

    /// Nothing to do when the last reference goes.
    virtual int32_t finalRelease() { return 0; }

private:
    CQBComObject() = default;
};

/// Thrown inside the expert's operations, where a failure leaves at once.
[[noreturn]] inline void throwResult(tHResult result)
{
    throw result;
}

inline void throwIfFailed(tHResult result)
{
    if (failed(result))
        throwResult(result);
}

/// The result of an error number of the system: E_OUTOFMEMORY for memory that ran out, else the error number in the
/// system's form of a result.
inline tHResult resultOfSystemError(uint32_t error)
{
    constexpr uint32_t kErrorOutOfMemory = 14;
    constexpr uint32_t kSystemErrorResult = 0x80070000;
    if (error == nQBOS::kErrorNotEnoughMemory || error == kErrorOutOfMemory)
        return kResultOutOfMemory;
    return static_cast<tHResult>(kSystemErrorResult | (error & 0xFFFF));
}

/// Runs an operation of an interface and returns its result. Nothing leaves it: a thrown result is returned as it is,
/// exhausted memory gives E_OUTOFMEMORY, the error library's exception the result of its status code, a failure of
/// the system the result of its error number, and anything else E_UNEXPECTED.
template <class tBody>
tHResult comEntry(tBody&& body) noexcept
{
    try {
        return body();
    } catch (tHResult thrown) {
        return thrown;
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    } catch (const std::length_error&) {
        return kResultOutOfMemory;
    } catch (const qberr::Exception& error) {
        // An exception is a failure whatever its code says.
        const tHResult result = statusToHResult(error.status.code);
        return failed(result) ? result : kResultUnexpected;
    } catch (const qb::vrl::osdep::OSException& error) {
        return resultOfSystemError(error.osCode());
    } catch (...) {
        return kResultUnexpected;
    }
}

} // namespace nQBSKW230::nSystemApi
