// Setting and merging platform status records, and mapping the operating system's error numbers onto them.

#include "source/common/avos/tAvosStatus.h"

#include "platform/os/errorNumbers.h"
#include "source/common/text/fixedField.h"

#include <algorithm>
#include <cstring>

namespace nQBSKW230 {
namespace {

/// A long path keeps its start and its end, which tell more than its middle.
void copyFile(char (&field)[101], const char* file)
{
    constexpr size_t kKept = 49;
    const size_t length = file ? std::strlen(file) : 0;
    if (length < sizeof field) {
        copyField(field, sizeof field, file);
        return;
    }
    std::memcpy(field, file, kKept);
    std::memcpy(field + kKept, "..", 2);
    std::memcpy(field + kKept + 2, file + length - kKept, kKept);
    field[sizeof field - 1] = '\0';
}

} // namespace

bool setAvosStatus(tAvosStatus& record, int32_t code, const char* component, const char* file, uint32_t line)
{
    if (!takesCode(record.code, code))
        return false;
    record.code = code;
    if (!record.hasDetails())
        return true;
    copyField(record.component, sizeof record.component, component);
    copyFile(record.file, file);
    record.line = line;
    record.extra[0] = 0;
    return true;
}

const std::array<tWin32StatusRow, 22> win32StatusTable = {{
    {nQBOS::kErrorSuccess, kStatusSuccess},
    {nQBOS::kErrorIoPending, kWarningTemplatePending},
    {nQBOS::kErrorNotEnoughMemory, kStatusTemplateMemoryFull},
    {nQBOS::kErrorNoSystemResources, kStatusTemplateMemoryFull},
    {nQBOS::kErrorNotSupported, kStatusTemplateNotSupported},
    {nQBOS::kErrorInvalidFunction, kStatusTemplateNotSupported},
    {nQBOS::kErrorGeneralFailure, kStatusTemplateSystemError},
    {nQBOS::kErrorIoDevice, kStatusTemplateSystemError},
    {nQBOS::kErrorInvalidParameter, kStatusTemplateInvalidParameter},
    {nQBOS::kErrorFileNotFound, kStatusTemplateNotFound},
    {nQBOS::kErrorSemaphoreTimeout, kStatusTemplateTimeout},
    {nQBOS::kErrorInternalError, kStatusTemplateInternalError},
    {nQBOS::kErrorAccessDenied, kStatusTemplateAccessDenied},
    {nQBOS::kErrorNotReady, kStatusTemplateNotReady},
    {nQBOS::kErrorDeviceRemoved, kStatusTemplateDeviceRemoved},
    {nQBOS::kErrorHandleEndOfFile, kStatusTemplateEndOfFile},
    {nQBOS::kErrorInsufficientBuffer, kStatusTemplateBufferTooSmall},
    {nQBOS::kError639, kStatusTemplateSystemError639},
    {nQBOS::kErrorAlreadyExists, kStatusTemplateAlreadyExists},
    {nQBOS::kErrorSetupKeyDoesNotExist, kStatusTemplateNotFound},
    {nQBOS::kErrorWaitTimeout, kStatusTemplateTimeout},
    {nQBOS::kErrorBusy, kStatusTemplateBusy},
}};

void win32ErrorToAvosStatus(uint32_t error, tAvosStatus& record)
{
    if (error == nQBOS::kErrorSuccess)
        return;
    const auto* row = std::find_if(win32StatusTable.begin() + 1, win32StatusTable.end(),
                                   [&](const tWin32StatusRow& candidate) { return candidate.error == error; });
    setAvosStatus(record, row == win32StatusTable.end() ? kStatusTemplateSystemError : row->code);
}

char* formatDecimalU64(char* out, uint64_t value)
{
    char digits[20];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    std::reverse_copy(digits, digits + count, out);
    out[count] = '\0';
    return out + count;
}

} // namespace nQBSKW230
