// Status codes as the configuration framework's results.

#include "source/SystemApi/statusToHResult.h"

#include "platform/vos/statusCodes.h"

namespace nQBSKW230 {

namespace {

// Two ranges of the configuration framework's own status codes: bad arguments, and items that are not there.
constexpr int32_t kFrameworkInvalidArgumentLast = -54010;
constexpr int32_t kFrameworkInvalidArgumentFirst = -54012;
constexpr int32_t kFrameworkNotFoundLast = -54000;
constexpr int32_t kFrameworkNotFoundFirst = -54002;
/// The framework's code for a value of the wrong kind.
constexpr int32_t kFrameworkTypeMismatch = -50000;

} // namespace

tHResult statusToHResult(int32_t status)
{
    if (status >= kFrameworkInvalidArgumentFirst && status <= kFrameworkInvalidArgumentLast)
        return kResultInvalidArgument;
    if (status >= kFrameworkNotFoundFirst && status <= kFrameworkNotFoundLast)
        return kResultItemNotFound;
    switch (status) {
    case nQBVOS::kStatusMemoryFull:
        return kResultOutOfMemory;
    case nQBVOS::kStatusNotSupported:
        return kResultNotImplemented;
    case nQBVOS::kStatusSoftwareFault:
        return kResultUnexpected;
    case nQBVOS::kStatusNullPointer:
        return kResultPointer;
    case nQBVOS::kStatusInvalidArgument:
        return kResultInvalidArgument;
    case kFrameworkTypeMismatch:
        return kResultTypeMismatch;
    default:
        return status;
    }
}

} // namespace nQBSKW230
