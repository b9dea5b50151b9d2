// Code-page conversions through the operating system.

#include "qb/vrl/codePages.h"

#include "platform/os/text.h"
#include "qb/vrl/checkedIntegers.h"
#include "qb/vrl/osExceptions.h"

#include <string_view>

namespace qb::vrl {

namespace {

/// The system reads a capacity of 0 as a question for the length, which would leave the caller's end past its buffer.
void requireRoom(const void* out, const void* outEnd)
{
    if (out == outEnd) {
        nQBOS::setLastError(nQBOS::kErrorInsufficientBuffer);
        throw osdep::WinError();
    }
}

} // namespace

uint32_t getCodePageId(const char* localeName)
{
    const std::string_view name(localeName);
    if (name.empty())
        return nQBOS::kAnsiCodePage;
    if (name == "US-ASCII")
        return nQBOS::kUsAsciiCodePage;
    if (name == "cp932")
        return nQBOS::kShiftJisCodePage;
    throw exception::InvalidLocale();
}

int32_t AnsiToWide(const char* begin, const char* end, const char* localeName, char16_t* out, char16_t*& outEnd)
{
    if (begin == end) {
        outEnd = out;
        return 0;
    }
    const uint32_t codePage = getCodePageId(localeName);
    const int32_t length = checkedCastToInt32(end - begin);
    const int32_t capacity = checkedCastToInt32(outEnd - out);
    requireRoom(out, outEnd);
    const int32_t written = nQBOS::multiByteToWide(codePage, begin, length, out, capacity);
    if (written == 0)
        throw osdep::WinError();
    outEnd = out + written;
    return written;
}

int32_t AnsiToWideLength(const char* begin, const char* end, const char* localeName)
{
    if (begin == end)
        return 0;
    const int32_t needed =
        nQBOS::multiByteToWide(getCodePageId(localeName), begin, checkedCastToInt32(end - begin), nullptr, 0);
    if (needed == 0)
        throw osdep::WinError();
    return needed;
}

int32_t WideToAnsi(const char16_t* begin, const char16_t* end, const char* localeName, char* out, char*& outEnd)
{
    if (begin == end) {
        outEnd = out;
        return 0;
    }
    const uint32_t codePage = getCodePageId(localeName);
    const int32_t length = checkedCastToInt32(end - begin);
    const int32_t capacity = checkedCastToInt32(outEnd - out);
    requireRoom(out, outEnd);
    const int32_t written = nQBOS::wideToMultiByte(codePage, begin, length, out, capacity);
    if (written == 0)
        throw osdep::WinError();
    outEnd = out + written;
    return written;
}

int32_t WideToAnsiLength(const char16_t* begin, const char16_t* end, const char* localeName)
{
    if (begin == end)
        return 0;
    const int32_t needed =
        nQBOS::wideToMultiByte(getCodePageId(localeName), begin, checkedCastToInt32(end - begin), nullptr, 0);
    if (needed == 0)
        throw osdep::WinError();
    return needed;
}

} // namespace qb::vrl
