// Helpers over plain 16-byte GUIDs: equality, the order of GUID-keyed maps, the value that marks an unset device and
// the braced registry text.

#pragma once

#include "platform/object/tGUID.h"
#include "qb/vrl/stringBase.h"

namespace nQBSKW230 {

/// What the system-configuration code stores for a device GUID that is not set.
inline constexpr nQBLYX100::tPlainGUID kUnsetDeviceGuid{
    0x5DCB1616, 0x8ADE, 0x4496, {0x8D, 0x70, 0x89, 0x5D, 0x84, 0x03, 0x4A, 0x17}};

inline bool guidEqual(const nQBLYX100::tPlainGUID& a, const nQBLYX100::tPlainGUID& b)
{
    return a == b;
}

/// By the bytes as they lie in memory, so the leading 32-bit field counts its lowest byte first.
inline bool guidLess(const nQBLYX100::tPlainGUID& a, const nQBLYX100::tPlainGUID& b)
{
    return a < b;
}

inline bool isInvalidGuid(const nQBLYX100::tPlainGUID& guid)
{
    return guidEqual(guid, kUnsetDeviceGuid);
}

/// Replaces `out` with the 38 characters of the registry form, such as {5DCB1616-8ADE-4496-8D70-895D84034A17}, in upper
/// case. Throws std::bad_alloc.
void guidToString(const nQBLYX100::tPlainGUID& guid, qb::vrl::WString& out);

} // namespace nQBSKW230
