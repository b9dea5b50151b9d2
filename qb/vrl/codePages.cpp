// Code-page conversions through the operating system.

#include "qb/vrl/codePages.h"

#include "platform/os/text.h"
#include "qb/vrl/checkedIntegers.h"
#include "qb/vrl/osExceptions.h"

#include <source_location>
#include <string_view>

namespace qb::vrl {

namespace {

/// The system's conversion in one direction: into a buffer, or with a capacity of 0 only counting.
template <class tIn, class tOut>
using tSystemConversion = int32_t (*)(uint32_t codePage, const tIn* text, int32_t length, tOut* out,
                                      int32_t capacity) noexcept;

/// The two directions differ only by the system's function. A failure is raised at `where`, the public function's
/// place, so that each direction tells its own.
template <class tIn, class tOut>
int32_t convert(tSystemConversion<tIn, tOut> system, const tIn* begin, const tIn* end, const char* localeName,
                tOut* out, tOut*& outEnd, const std::source_location& where)
{
    if (begin == end) {
        outEnd = out;
        return 0;
    }
    const uint32_t codePage = getCodePageId(localeName);
    const int32_t length = checkedCastToInt32(end - begin);
    const int32_t capacity = checkedCastToInt32(outEnd - out);
    // The system reads a capacity of 0 as a question for the length, which would leave the caller's end past its
    // buffer.
    if (capacity == 0) {
        nQBOS::setLastError(nQBOS::kErrorInsufficientBuffer);
        throw osdep::WinError(where);
    }
    const int32_t written = system(codePage, begin, length, out, capacity);
    if (written == 0)
        throw osdep::WinError(where);
    outEnd = out + written;
    return written;
}

template <class tIn, class tOut>
int32_t convertedLength(tSystemConversion<tIn, tOut> system, const tIn* begin, const tIn* end, const char* localeName,
                        const std::source_location& where)
{
    if (begin == end)
        return 0;
    const int32_t needed =
        system(getCodePageId(localeName), begin, checkedCastToInt32(end - begin), static_cast<tOut*>(nullptr), 0);
    if (needed == 0)
        throw osdep::WinError(where);
    return needed;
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
    return convert(nQBOS::multiByteToWide, begin, end, localeName, out, outEnd, std::source_location::current());
}

int32_t AnsiToWideLength(const char* begin, const char* end, const char* localeName)
{
    return convertedLength<char, char16_t>(nQBOS::multiByteToWide, begin, end, localeName,
                                           std::source_location::current());
}

int32_t WideToAnsi(const char16_t* begin, const char16_t* end, const char* localeName, char* out, char*& outEnd)
{
    return convert(nQBOS::wideToMultiByte, begin, end, localeName, out, outEnd, std::source_location::current());
}

int32_t WideToAnsiLength(const char16_t* begin, const char16_t* end, const char* localeName)
{
    return convertedLength<char16_t, char>(nQBOS::wideToMultiByte, begin, end, localeName,
                                           std::source_location::current());
}

} // namespace qb::vrl
