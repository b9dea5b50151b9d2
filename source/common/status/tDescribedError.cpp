// Describing a failure item by item.

#include "source/common/status/tDescribedError.h"

#include "platform/text/unicode.h"

namespace nQBSKW230 {

tDescribedError& tDescribedError::item(int32_t usage, const iVariantReportable& item)
{
    // Errors from adding an item collect in the shared status_, which lets the calls be chained
    // without checks in between.
    description_.addReportItem(usage, item, status_);
    return *this;
}

tDescribedError& tDescribedError::device(int32_t usage, const tGUID& device)
{
    return item(usage, tGUIDReportable(device, status_));
}

tDescribedError& tDescribedError::text(int32_t usage, std::u16string_view text)
{
    // Copying the text can throw, so the copy is made inside the guard, which keeps the failure in
    // status_.
    guarded(status_, [&] { item(usage, tWideStringReportable(std::u16string(text), status_)); });
    return *this;
}

tDescribedError& tDescribedError::text(int32_t usage, std::string_view text)
{
    guarded(status_, [&] { item(usage, tWideStringReportable(widened(text), status_)); });
    return *this;
}

} // namespace nQBSKW230
