// Byte-for-byte widening and narrowing.

#include "source/common/text/wideText.h"

#include "platform/text/unicode.h"
#include "platform/vos/status.h"

namespace nQBSKW230 {

void widenString(const std::string& narrow, std::u16string& wide, int32_t& status)
{
    // The assignment runs inside guarded so that a failed allocation ends up in the status.
    nQBVOS::guarded(status, [&] { wide = nQBPLOV100::widened(narrow); });
}

void narrowString(const std::u16string& wide, std::string& narrow, int32_t& status)
{
    // U+0141 narrows to 0x41, so widening again does not restore it.
    nQBVOS::guarded(status, [&] { narrow = nQBPLOV100::narrowed(wide); });
}

} // namespace nQBSKW230
