// The root interface of COM-style objects, and the result and count types of its operations. On Windows it is the
// system's own, so that objects made here are real COM objects to a COM caller; elsewhere an equivalent with the same
// three slots stands in. Interfaces that derive from it declare their operations with these types.

#pragma once

#include "platform/object/tGUID.h"

#include <cstdint>

#ifdef _WIN32
#include <unknwn.h>
#endif

namespace nQBOS {

#ifdef _WIN32

using IUnknown = ::IUnknown;
using tComResult = HRESULT;
using tComCount = ULONG;
using tComIID = IID;

#else

using tComResult = int32_t;
using tComCount = uint32_t;
using tComIID = nQBLYX100::tPlainGUID;

class IUnknown
{
public:
    virtual tComResult QueryInterface(const tComIID& iid, void** out) = 0;
    virtual tComCount AddRef() = 0;
    virtual tComCount Release() = 0;

protected:
    ~IUnknown() = default;
};

#endif

static_assert(sizeof(tComResult) == 4 && sizeof(tComCount) == 4 && sizeof(tComIID) == 16);

/// An interface identifier as the root interface takes it, and back.
#ifdef _WIN32
inline tComIID comIID(const nQBLYX100::tPlainGUID& guid)
{
    tComIID iid{};
    iid.Data1 = guid.data1;
    iid.Data2 = guid.data2;
    iid.Data3 = guid.data3;
    for (size_t index = 0; index < guid.data4.size(); ++index)
        iid.Data4[index] = guid.data4[index];
    return iid;
}

inline nQBLYX100::tPlainGUID plainGUID(const tComIID& iid)
{
    nQBLYX100::tPlainGUID guid;
    guid.data1 = iid.Data1;
    guid.data2 = iid.Data2;
    guid.data3 = iid.Data3;
    for (size_t index = 0; index < guid.data4.size(); ++index)
        guid.data4[index] = iid.Data4[index];
    return guid;
}
#else
inline tComIID comIID(const nQBLYX100::tPlainGUID& guid)
{
    return guid;
}

inline nQBLYX100::tPlainGUID plainGUID(const tComIID& iid)
{
    return iid;
}
#endif

} // namespace nQBOS
