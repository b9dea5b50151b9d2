// Whole objects on a stream: the class name, then the object's own external form.

#include "platform/object/objectStreams.h"

namespace nQBLYX100 {

void iObjectWriter::writeObject(const iExternalizable& object, int32_t& status)
{
    writeString(object.classID().name, status);
    object.writeExternal(*this, status);
}

tObject* iObjectReader::readObject(const tClassID& required, int32_t& status)
{
    if (nQBVOS::isError(status))
        return nullptr;
    // A class name that the data cuts short names no class: that is the end of the data, not a warning.
    int32_t nameCode = 0;
    const std::string name = readString(nameCode);
    nQBVOS::setError(status, nameCode == nQBVOS::kWarningEndOfData ? nQBVOS::kStatusEndOfData : nameCode);
    const tClass objectClass = tClass::forName(name, status);
    if (!nQBVOS::isError(status) && !objectClass.isA(&required))
        nQBVOS::setError(status, nQBVOS::kStatusWrongClass);

    tObject* object = objectClass.newInstance(status);
    auto* externalizable = classCast<iExternalizable>(object);
    if (object && !externalizable)
        nQBVOS::setError(status, nQBVOS::kStatusWrongClass);
    if (externalizable)
        readWhole(status, [&](int32_t& code) { externalizable->readExternal(*this, code); });
    if (nQBVOS::isError(status)) {
        deleteOwnedObject(object);
        return nullptr;
    }
    return object;
}

} // namespace nQBLYX100
