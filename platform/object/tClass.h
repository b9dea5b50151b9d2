// The class registry: objects are made by class name and destroyed through their class.

#pragma once

#include "platform/object/tObject.h"
#include "platform/vos/status.h"

#include <memory>

namespace nQBLYX100 {

/// Keeps one class registered for as long as it lives. Of two with the same name the later one is found.
class QBPLATFORM_API tClassImplementation
{
public:
    using tCreate = tObject*(int32_t& status);
    using tDestroy = void(tObject* object, int32_t& status);
    using tIsA = bool(const tClassID* id);

    /// The name is not copied.
    tClassImplementation(std::string_view name, tCreate* create, tDestroy* destroy, tIsA* isA);
    tClassImplementation(const tClassImplementation&) = delete;
    ~tClassImplementation();

private:
    friend class tClass;

    std::string_view name_;
    tCreate* create_;
    tDestroy* destroy_;
    tIsA* isA_;
    tClassImplementation* next_;
};

/// Refers to a registered class, or to none. An empty one answers kStatusClassNotFound.
class QBPLATFORM_API tClass
{
public:
    tClass() = default;

    static tClass forName(std::string_view name, int32_t& status);

    tObject* newInstance(int32_t& status) const;
    void deleteInstance(tObject* object, int32_t& status) const;

    std::string_view name() const { return implementation_ ? implementation_->name_ : std::string_view(); }
    bool isA(const tClassID* id) const { return implementation_ && implementation_->isA_(id); }
    explicit operator bool() const { return implementation_ != nullptr; }
    friend bool operator==(const tClass&, const tClass&) = default;

private:
    const tClassImplementation* implementation_ = nullptr;
};

QBPLATFORM_API void destroyRegisteredObject(tObject* object, int32_t& status);

/// Registers `T` under the name of its class ID. An abstract class answers kStatusAbstractClass to both operations.
template <class T>
class tClassRegistration : public tClassImplementation
{
public:
    tClassRegistration()
        : tClassImplementation(T::___classID.name, create, std::is_abstract_v<T> ? refuse : destroyRegisteredObject,
                               T::isA)
    {}

    static tObject* create(int32_t& status)
    {
        if constexpr (std::is_abstract_v<T>) {
            refuse(nullptr, status);
            return nullptr;
        } else {
            return nQBVOS::guarded(status, []() -> tObject* { return new T; });
        }
    }

private:
    static void refuse(tObject*, int32_t& status) { nQBVOS::setError(status, nQBVOS::kStatusAbstractClass); }
};

/// The class of `T`, or an empty one while it is not registered.
template <class T>
tClass classOf()
{
    int32_t ignored = 0;
    return tClass::forName(T::___classID.name, ignored);
}

/// Destroys an object through its class, dropping any failure. The object may be null.
QBPLATFORM_API void deleteOwnedObject(tObject* object);

struct tDeleteThroughClass
{
    void operator()(tObject* object) const { deleteOwnedObject(object); }
};

/// Owns an object that was made by its class: by name, as a clone or by an object reader.
template <class T>
using tOwned = std::unique_ptr<T, tDeleteThroughClass>;

/// Replaces the held object; the same object again changes nothing.
template <class T>
void resetOwnedObject(tOwned<T>& holder, std::type_identity_t<T>* object)
{
    if (object != holder.get())
        holder.reset(object);
}

/// Takes over a newly made object as a `T`. When there is none or it is no `T` (kStatusWrongClass), or the status holds
/// an error, the object is destroyed and the result is null.
template <class T>
tOwned<T> adoptAs(tObject* object, int32_t& status)
{
    tOwned<T> adopted(nQBVOS::isError(status) ? nullptr : classCast<T>(object));
    if (!adopted) {
        nQBVOS::setError(status, nQBVOS::kStatusWrongClass);
        deleteOwnedObject(object);
    }
    return adopted;
}

/// A new object of the class of that name, as a `T`. A class of another kind gives kStatusWrongClass before any object
/// of it is made, so that a name that came from outside cannot have objects of any class made here.
template <class T>
tOwned<T> newInstanceOf(std::string_view className, int32_t& status)
{
    const tClass named = tClass::forName(className, status);
    if (!nQBVOS::isError(status) && !named.isA(&T::___classID))
        nQBVOS::setError(status, nQBVOS::kStatusWrongClass);
    return nQBVOS::isError(status) ? nullptr : adoptAs<T>(named.newInstance(status), status);
}

template <class T>
tOwned<T> cloneOf(const T& source, int32_t& status)
{
    return adoptAs<T>(source.clone(status), status);
}

/// The body of `clone` for a class that can be assigned: a new instance of its class takes the source's value.
template <class T>
tObject* cloneByAssignment(const T& source, int32_t& status)
{
    tOwned<T> copy = adoptAs<T>(source.getClass(status).newInstance(status), status);
    return nQBVOS::guarded(status, [&]() -> tObject* {
        *copy = source;
        return copy.release();
    });
}

} // namespace nQBLYX100
