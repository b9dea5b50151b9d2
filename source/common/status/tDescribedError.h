// Builds the description of a failure item by item, then sets the failure.

#pragma once

#include "platform/status/descriptions.h"
#include "source/common/vocabulary.h"

namespace nQBSKW230 {

/// Nothing here throws. A failure while describing stays in the status, and the code that was to be set is not set:
///
///     tDescribedError(status).device(kUsageTypeSourceDevice, device).text(kUsageTypeSourceTerminal, name).set(code);
class tDescribedError
{
public:
    /// The failure bears the caller's place and the library's name, whichever module includes this.
    explicit tDescribedError(tStatus2& status, const std::source_location& where = std::source_location::current())
        : status_(status), origin_(where, kComponentName)
    {}

    tDescribedError& item(int32_t usage, const iVariantReportable& item);
    tDescribedError& device(int32_t usage, const tGUID& device);
    tDescribedError& text(int32_t usage, std::u16string_view text);

    /// Widens the text byte by byte.
    tDescribedError& text(int32_t usage, std::string_view text);

    void set(int32_t code) { setError(status_, code, description_, origin_); }

    const tStatus2Description& description() const { return description_; }

private:
    tStatus2& status_;
    tOrigin origin_;
    tStatus2Description description_;
};

} // namespace nQBSKW230
