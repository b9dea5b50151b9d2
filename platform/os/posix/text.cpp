// The POSIX stand-in for Windows' text functions: code pages through iconv, case-insensitive comparison through the
// simple case folding, a last error per thread and the English system messages of the errors that the stack meets.

#include "platform/os/text.h"

#include "platform/os/posix/simpleCaseFolding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <string_view>
#include <vector>

namespace nQBOS {

namespace {

thread_local uint32_t threadLastError = kErrorSuccess;

constexpr char16_t kWideSubstitute = 0xFFFD;
constexpr char kNarrowSubstitute = '?';

/// The iconv name of each code page that the stand-in knows; Windows knows many more.
const char* iconvName(uint32_t codePage)
{
    switch (codePage) {
    case kAnsiCodePage:
    case 1252:
        return "CP1252";
    case kUsAsciiCodePage:
        return "ASCII";
    case kShiftJisCodePage:
        return "CP932";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

class tConverter
{
public:
    /// A null name, of a code page that the stand-in does not know, opens nothing.
    tConverter(const char* to, const char* from) : descriptor_(to && from ? iconv_open(to, from) : kClosed) {}
    tConverter(const tConverter&) = delete;
    ~tConverter()
    {
        if (isOpen())
            iconv_close(descriptor_);
    }

    bool isOpen() const { return descriptor_ != kClosed; }

    /// Converts all of the input; on a sequence that cannot be converted calls `substitute`, which appends to the
    /// output and tells how many input bytes to skip.
    template <class tSubstitute>
    void convert(const char* input, size_t length, std::vector<char>& output, tSubstitute&& substitute)
    {
        std::array<char, 256> chunk;
        auto* in = const_cast<char*>(input);
        while (length > 0) {
            char* out = chunk.data();
            size_t room = chunk.size();
            const size_t result = iconv(descriptor_, &in, &length, &out, &room);
            const int error = errno;
            output.insert(output.end(), chunk.data(), out);
            if (result == static_cast<size_t>(-1) && error != E2BIG) {
                const size_t skipped = std::min(length, substitute(output, in, length));
                in += skipped;
                length -= skipped;
                iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
            }
        }
    }

private:
    inline static const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

    iconv_t descriptor_;
};

/// Hands the converted text to the caller by the Windows rules: the count needed for a capacity of 0, otherwise the
/// count written, and 0 with kErrorInsufficientBuffer when it does not fit.
template <class tChar>
int32_t deliver(const std::vector<tChar>& converted, tChar* out, int32_t capacity)
{
    const auto count = static_cast<int32_t>(converted.size());
    if (capacity == 0)
        return count;
    if (count > capacity) {
        threadLastError = kErrorInsufficientBuffer;
        return 0;
    }
    std::copy(converted.begin(), converted.end(), out);
    return count;
}

bool areArgumentsValid(const void* text, int32_t length, const void* out, int32_t capacity)
{
    if (text && length > 0 && capacity >= 0 && (out || capacity == 0))
        return true;
    threadLastError = kErrorInvalidParameter;
    return false;
}

char16_t foldSimply(char16_t unit)
{
    const auto found = std::ranges::lower_bound(kSimpleFoldings, unit, {}, &tSimpleFolding::unit);
    return found != kSimpleFoldings.end() && found->unit == unit ? found->folded : unit;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

} // namespace

int32_t multiByteToWide(uint32_t codePage, const char* text, int32_t length, char16_t* out, int32_t capacity) noexcept
{
    if (!areArgumentsValid(text, length, out, capacity))
        return 0;
    tConverter converter("UTF-16LE", iconvName(codePage));
    if (!converter.isOpen()) {
        threadLastError = kErrorInvalidParameter;
        return 0;
    }
    try {
        std::vector<char> bytes;
        converter.convert(text, static_cast<size_t>(length), bytes, [](std::vector<char>& output, const char*, size_t) {
            output.push_back(static_cast<char>(kWideSubstitute & 0xFF));
            output.push_back(static_cast<char>(kWideSubstitute >> 8));
            return size_t{1};
        });
        std::vector<char16_t> units(bytes.size() / 2);
        for (size_t i = 0; i < units.size(); ++i)
            units[i] =
                static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
        return deliver(units, out, capacity);
    } catch (const std::bad_alloc&) {
        threadLastError = kErrorNotEnoughMemory;
        return 0;
    }
}

int32_t wideToMultiByte(uint32_t codePage, const char16_t* text, int32_t length, char* out, int32_t capacity) noexcept
{
    if (!areArgumentsValid(text, length, out, capacity))
        return 0;
    tConverter converter(iconvName(codePage), "UTF-16LE");
    if (!converter.isOpen()) {
        threadLastError = kErrorInvalidParameter;
        return 0;
    }
    try {
        std::vector<char> bytes;
        for (int32_t i = 0; i < length; ++i) {
            bytes.push_back(static_cast<char>(text[i] & 0xFF));
            bytes.push_back(static_cast<char>(text[i] >> 8));
        }
        std::vector<char> converted;
        converter.convert(
            bytes.data(), bytes.size(), converted, [](std::vector<char>& output, const char* at, size_t left) {
                output.push_back(kNarrowSubstitute);
                // A whole pair stands for one character.
                const auto unit = [&](size_t i) {
                    return static_cast<char16_t>(static_cast<uint8_t>(at[2 * i]) | static_cast<uint8_t>(at[2 * i + 1])
                                                                                       << 8);
                };
                return left >= 4 && isHighSurrogate(unit(0)) && isLowSurrogate(unit(1)) ? size_t{4} : size_t{2};
            });
        return deliver(converted, out, capacity);
    } catch (const std::bad_alloc&) {
        threadLastError = kErrorNotEnoughMemory;
        return 0;
    }
}

int32_t compareNoCase(const char16_t* a, int32_t aLength, const char16_t* b, int32_t bLength) noexcept
{
    if (aLength < 0 || bLength < 0 || (!a && aLength) || (!b && bLength)) {
        threadLastError = kErrorInvalidParameter;
        return 0;
    }
    for (int32_t i = 0; i < aLength && i < bLength; ++i) {
        const char16_t foldedA = foldSimply(a[i]);
        const char16_t foldedB = foldSimply(b[i]);
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
    }
    return aLength == bLength ? 0 : aLength < bLength ? -1 : 1;
}

uint32_t lastError() noexcept
{
    return threadLastError;
}

void setLastError(uint32_t error) noexcept
{
    threadLastError = error;
}

bool systemMessage(uint32_t error, std::string& message)
{
    struct tMessage
    {
        uint32_t error;
        std::string_view text;
    };
    static constexpr tMessage kMessages[] = {
        {0, "The operation completed successfully.\r\n"},
        {2, "The system cannot find the file specified.\r\n"},
        {3, "The system cannot find the path specified.\r\n"},
        {4, "The system cannot open the file.\r\n"},
        {5, "Access is denied.\r\n"},
        {6, "The handle is invalid.\r\n"},
        {8, "Not enough memory resources are available to process this command.\r\n"},
        {11, "An attempt was made to load a program with an incorrect format.\r\n"},
        {14, "Not enough memory resources are available to complete this operation.\r\n"},
        {15, "The system cannot find the drive specified.\r\n"},
        {16, "The directory cannot be removed.\r\n"},
        {19, "The media is write protected.\r\n"},
        {20, "The system cannot find the device specified.\r\n"},
        {23, "Data error (cyclic redundancy check).\r\n"},
        {32, "The process cannot access the file because it is being used by another process.\r\n"},
        {33, "The process cannot access the file because another process has locked a portion of the file.\r\n"},
        {38, "Reached the end of the file.\r\n"},
        {39, "The disk is full.\r\n"},
        {80, "The file exists.\r\n"},
        {87, "The parameter is incorrect.\r\n"},
        {122, "The data area passed to a system call is too small.\r\n"},
        {1113, "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    };
    const auto found = std::ranges::find(kMessages, error, &tMessage::error);
    if (found == std::end(kMessages))
        return false;
    message = found->text;
    return true;
}

} // namespace nQBOS
