// The exceptions for operating-system failures.

#include "qb/vrl/osExceptions.h"

#include "platform/os/text.h"

#include <string>

namespace qb::vrl::osdep {

namespace {

/// System messages end in a full stop and a line end, which a message inside other text does without.
std::string withoutSentenceEnd(std::string message)
{
    // Cuts at the first carriage return and drops the character before it: "Access is denied.\r\n"
    // becomes "Access is denied". Later lines go too, and a message without a carriage return
    // stays whole.
    const size_t lineEnd = message.find('\r');
    if (lineEnd != std::string::npos)
        message.resize(lineEnd == 0 ? 0 : lineEnd - 1);
    return message;
}

} // namespace

OSException::OSException(const std::source_location& where) : OSException("Unknown error", 0, where) {}

OSException::OSException(const char* message, uint32_t osCode, const std::source_location& where)
    : Exception(where), message_(message), osCode_(osCode)
{}

// Reads the thread's last error at construction, so throw before another system call can replace
// it.
WinError::WinError(const std::source_location& where) : WinError(nQBOS::lastError(), where) {}

WinError::WinError(uint32_t error, const std::source_location& where) : OSException("Unknown error", error, where)
{
    std::string message;
    // When the system has no text for the error, "Unknown error" from the base constructor stays.
    if (nQBOS::systemMessage(error, message))
        message_ = withoutSentenceEnd(std::move(message)).c_str();
}

// Several system errors share one code, so osCode_ is needed to tell 2, 3 and 15 apart. Unlisted
// errors take the base class's code.
uint32_t WinError::code() const noexcept
{
    switch (osCode_) {
    case 0:
        return 0;
    case 2:
    case 3:
    case 15:
        return 7;
    case 4:
        return 11;
    case 5:
        return 0x80070005;
    case 6:
    case 87:
        return 1;
    case 8:
    case 14:
        return 2;
    case 11:
        return 23;
    case 16:
    case 19:
    case 32:
    case 33:
        return 8;
    case 20:
        return 37;
    case 23:
        return static_cast<uint32_t>(-508);
    case 38:
        return 4;
    case 39:
        return 9;
    case 80:
        return static_cast<uint32_t>(-98);
    default:
        return OSException::code();
    }
}

} // namespace qb::vrl::osdep
