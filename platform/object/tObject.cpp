// The root object's own operations.

#include "platform/object/tObject.h"

#include "platform/object/tClass.h"

namespace nQBLYX100 {

const void* tObject::___CPPVKTDynamicCast(const tClassID* id) const
{
    return const_cast<tObject*>(this)->___CPPVKTDynamicCast(id);
}

tClass tObject::getClass(int32_t& status) const
{
    return tClass::forName(classID().name, status);
}

tObject::~tObject() = default;

tClass tObject::getTObjectClass() const
{
    int32_t ignored = 0;
    return getClass(ignored);
}

} // namespace nQBLYX100
