// The class registry: a list of the registered classes, newest first.

#include "platform/object/tClass.h"

#include <mutex>

namespace nQBLYX100 {

namespace {

// Registrations come and go during static initialisation and at exit, in any module's order, so the registry's
// state is constant-initialised and its lock is never destroyed.
tClassImplementation* registered = nullptr;

std::mutex& registryLock()
{
    static std::mutex& lock = *new std::mutex;
    return lock;
}

} // namespace

tClassImplementation::tClassImplementation(std::string_view name, tCreate* create, tDestroy* destroy, tIsA* isA)
    : name_(name), create_(create), destroy_(destroy), isA_(isA)
{
    const std::lock_guard lock(registryLock());
    next_ = registered;
    registered = this;
}

tClassImplementation::~tClassImplementation()
{
    const std::lock_guard lock(registryLock());
    for (tClassImplementation** link = &registered; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

tClass tClass::forName(std::string_view name, int32_t& status)
{
    tClass found;
    if (nQBVOS::isError(status))
        return found;
    {
        const std::lock_guard lock(registryLock());
        for (const tClassImplementation* entry = registered; entry && !found; entry = entry->next_) {
            if (entry->name_ == name)
                found.implementation_ = entry;
        }
    }
    if (!found)
        nQBVOS::setError(status, nQBVOS::kStatusClassNotFound);
    return found;
}

tObject* tClass::newInstance(int32_t& status) const
{
    if (nQBVOS::isError(status))
        return nullptr;
    if (!implementation_) {
        nQBVOS::setError(status, nQBVOS::kStatusClassNotFound);
        return nullptr;
    }
    return implementation_->create_(status);
}

void tClass::deleteInstance(tObject* object, int32_t& status) const
{
    if (nQBVOS::isError(status) || !object)
        return;
    if (!implementation_) {
        nQBVOS::setError(status, nQBVOS::kStatusClassNotFound);
        return;
    }
    implementation_->destroy_(object, status);
}

void destroyRegisteredObject(tObject* object, int32_t& status)
{
    if (!nQBVOS::isError(status))
        delete object;
}

void deleteOwnedObject(tObject* object)
{
    if (!object)
        return;
    int32_t status = 0;
    const tClass objectClass = object->getClass(status);
    objectClass.deleteInstance(object, status);
    // An object whose class is gone, or refuses, must still not leak.
    if (nQBVOS::isError(status))
        delete object;
}

} // namespace nQBLYX100
