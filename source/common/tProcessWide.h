// The objects that exist once in the process. tProcessState holds them all, in their order of construction.

#pragma once

namespace nQBSKW230 {

/// Holds the process's one `T` and makes it known to `processWide`.
template <class T>
class tProcessWide
{
public:
    tProcessWide() { instance_ = &object_; }
    tProcessWide(const tProcessWide&) = delete;
    // A call that comes after the unload then fails at once, on a null object, not later in freed memory.
    ~tProcessWide() { instance_ = nullptr; }

    static T& instance() { return *instance_; }

private:
    static inline T* instance_ = nullptr;
    T object_;
};

/// Valid from the module's load to its unload.
template <class T>
T& processWide()
{
    return tProcessWide<T>::instance();
}

} // namespace nQBSKW230
