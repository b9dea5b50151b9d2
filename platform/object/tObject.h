// The root of every class that is made by name, cast by class ID or serialised.

#pragma once

#include "platform/export.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace nQBLYX100 {

class tClass;
class iObjectReader;
class iObjectWriter;

/// Identifies a class by its name, so that it means the same in every module.
struct tClassID
{
    std::string_view name;

    friend constexpr bool operator==(const tClassID&, const tClassID&) = default;
};

class QBPLATFORM_API tObject
{
public:
    static constexpr tClassID ___classID{"nQBLYX100::tObject"};

    static constexpr bool isA(const tClassID* id) { return *id == ___classID; }
    static void* ___CPPVKTCast(tObject* object, const tClassID* id) { return isA(id) ? object : nullptr; }

    /// This object as the class or interface that `id` names, or null. `classCast` is the typed form.
    virtual void* ___CPPVKTDynamicCast(const tClassID* id) { return ___CPPVKTCast(this, id); }
    virtual const void* ___CPPVKTDynamicCast(const tClassID* id) const;

    /// The registered class of the whole object; empty with kStatusClassNotFound when there is none.
    virtual tClass getClass(int32_t& status) const;

    virtual tObject* ___LYXGetTObject() { return this; }
    virtual ~tObject();

    tObject() = default;
    tObject(const tObject&) = default;
    tObject& operator=(const tObject&) = default;

    /// The registered class of the whole object, or an empty one.
    tClass getTObjectClass() const;

    virtual const tClassID& classID() const { return ___classID; }
};

/// Gives `tSelf` its part in the class-ID cast. A class derives from this in place of its bases, and declares
///
///     static constexpr tClassID ___classID{"nNamespace::tName"};
template <class tSelf, class... tBases>
class tDerives : public tBases...
{
public:
    using tBases::tBases...;

    static constexpr bool isA(const tClassID* id) { return *id == tSelf::___classID || (tBases::isA(id) || ...); }

    static void* ___CPPVKTCast(tSelf* object, const tClassID* id)
    {
        void* found = *id == tSelf::___classID ? object : nullptr;
        ((found = found ? found : tBases::___CPPVKTCast(object, id)), ...);
        return found;
    }

    using tObject::___CPPVKTDynamicCast;
    void* ___CPPVKTDynamicCast(const tClassID* id) override { return ___CPPVKTCast(static_cast<tSelf*>(this), id); }

    const tClassID& classID() const override { return tSelf::___classID; }
};

/// The base to name in `tDerives` for a class that stands directly on tObject, which is always inherited virtually.
class QBPLATFORM_API tVirtualObject : public virtual tObject
{};

class QBPLATFORM_API iExternalizable : public tDerives<iExternalizable, tVirtualObject>
{
public:
    static constexpr tClassID ___classID{"nQBLYX100::iExternalizable"};

    virtual void writeExternal(iObjectWriter& writer, int32_t& status) const = 0;
    virtual void readExternal(iObjectReader& reader, int32_t& status) = 0;
};

class QBPLATFORM_API iCloneable : public tDerives<iCloneable, tVirtualObject>
{
public:
    static constexpr tClassID ___classID{"nQBLYX100::iCloneable"};

    /// A copy, which the caller destroys through its class; null on failure.
    virtual tObject* clone(int32_t& status) const = 0;
};

class QBPLATFORM_API iCloneableExternalizable : public tDerives<iCloneableExternalizable, iCloneable, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nQBLYX100::iCloneableExternalizable"};
};

/// The object as a `T`; null when it is null or no `T`.
template <class T, class tFrom>
auto* classCast(tFrom* object)
{
    using tResult = std::conditional_t<std::is_const_v<tFrom>, const T, T>;
    return object ? static_cast<tResult*>(object->___CPPVKTDynamicCast(&T::___classID)) : nullptr;
}

} // namespace nQBLYX100
