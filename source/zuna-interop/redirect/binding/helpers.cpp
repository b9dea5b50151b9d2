// Names, text and statuses between the library and the coordinator.

#include "source/zuna-interop/redirect/binding/helpers.h"

#include "platform/text/unicode.h"
#include "platform/vos/text.h"
#include "source/common/status/statusToCStatus.h"
#include "source/common/text/caseFold.h"

namespace nQBSKW230 {
namespace {

constexpr char kSeparator = '/';

struct tNameParts
{
    // A converted copy, whereas `terminal` only views the name given to `split`, which must
    // outlive the parts.
    std::u16string device;
    std::string_view terminal;
};

/// The device part, from index 1 to the separator (to the end without one), in UTF-16; the terminal part after it
/// (the whole name without one).
tNameParts split(std::string_view fullName)
{
    // "/Dev1/PFI0" has its separator at 5, giving device "Dev1" and terminal "PFI0". "PFI0" has
    // none, giving device "FI0" and the whole "PFI0" as terminal.
    const int64_t separator = findDeviceSeparator(fullName);
    const auto deviceEnd = separator < 0 ? fullName.size() : static_cast<size_t>(separator);
    tNameParts parts;
    utf8ToUtf16Append(fullName.substr(1, deviceEnd - 1), parts.device);
    parts.terminal = separator < 0 ? fullName : fullName.substr(deviceEnd + 1);
    return parts;
}

} // namespace

int64_t findDeviceSeparator(std::string_view fullName)
{
    if (fullName.size() < 2)
        return -1;
    // The search starts at 1 so that the leading slash is not taken for the separator.
    const size_t separator = fullName.find(kSeparator, 1);
    return separator == std::string_view::npos ? -1 : static_cast<int64_t>(separator);
}

bool terminalNamesEqual(std::string_view a, std::string_view b, tStatus2& status)
{
    return guarded(status, [&] {
        // Must come before `split`, whose `substr(1, ...)` throws on an empty name.
        if (a.empty() || b.empty())
            return false;
        const tNameParts partsA = split(a);
        const tNameParts partsB = split(b);
        const std::u16string& deviceA = partsA.device;
        const std::u16string& deviceB = partsB.device;
        // Device names are compared first; terminal names are looked at only when those match.
        return caseFoldCompare(deviceA.data(), deviceA.data() + deviceA.size(), deviceB.data(),
                               deviceB.data() + deviceB.size()) == 0 &&
               vosStriCmp(partsA.terminal, partsB.terminal) == 0;
    });
}

void wideToUtf8(const char16_t* text, std::string& out, tStatus2& status)
{
    guarded(status, [&] { utf16ToUtf8Append(text, out); });
}

bool mergeCoordinatorStatus(const tCStatus& record, tStatus2& status)
{
    // A record that loses to the code already held is skipped untranslated and still counts as
    // success, so false can come only from the translation below.
    if (!takesCode(status.code(), record.code))
        return true;
    return cStatusToStatusWithTranslator(record, status);
}

} // namespace nQBSKW230
