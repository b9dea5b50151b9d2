// Windows' own code-page conversion, case-insensitive comparison, last error and system messages.

#include "platform/os/text.h"

#include <windows.h>

#include <memory>

namespace nQBOS {

namespace {

// A char16_t and a wchar_t are both one UTF-16 unit here.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* asWide(const char16_t* text)
{
    return reinterpret_cast<const wchar_t*>(text);
}

// FormatMessageA allocates its buffer with LocalAlloc, so it must be freed with LocalFree, not
// `delete`.
struct tLocalFree
{
    void operator()(char* block) const { LocalFree(block); }
};

} // namespace

int32_t multiByteToWide(uint32_t codePage, const char* text, int32_t length, char16_t* out, int32_t capacity) noexcept
{
    // A capacity of 0 writes nothing and returns the units needed. A length of -1 reads up to the
    // NUL and counts it. A result of 0 is a failure.
    return MultiByteToWideChar(codePage, 0, text, length, reinterpret_cast<wchar_t*>(out), capacity);
}

int32_t wideToMultiByte(uint32_t codePage, const char16_t* text, int32_t length, char* out, int32_t capacity) noexcept
{
    // The last two arguments must be null for UTF-8, which accepts no default character.
    return WideCharToMultiByte(codePage, 0, asWide(text), length, out, capacity, nullptr, nullptr);
}

int32_t compareNoCase(const char16_t* a, int32_t aLength, const char16_t* b, int32_t bLength) noexcept
{
    // The order follows the user's locale, so it can differ between users.
    switch (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, asWide(a), aLength, asWide(b), bLength)) {
    case CSTR_LESS_THAN:
        return -1;
    case CSTR_GREATER_THAN:
        return 1;
    // Takes in CSTR_EQUAL and also the 0 that the system returns on failure.
    default:
        return 0;
    }
}

uint32_t lastError() noexcept
{
    return GetLastError();
}

void setLastError(uint32_t error) noexcept
{
    SetLastError(error);
}

bool systemMessage(uint32_t error, std::string& message)
{
    char* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer through this argument, hence the cast of
    // its address. Inserts such as %1 stay as text.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    // Owned before the copy below, which may throw.
    const std::unique_ptr<char, tLocalFree> owner(buffer);
    if (length == 0 || !buffer)
        return false;
    message.assign(buffer, length);
    return true;
}

} // namespace nQBOS
