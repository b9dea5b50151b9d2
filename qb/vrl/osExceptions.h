// The shared code's exceptions for failures that the operating system reports: a message and the system's own error
// number beside the class's code.

#pragma once

#include "qb/vrl/exceptions.h"
#include "qb/vrl/stringBase.h"

namespace qb::vrl::osdep {

class OSException : public exception::Exception
{
public:
    explicit OSException(const std::source_location& where = std::source_location::current());
    OSException(const char* message, uint32_t osCode,
                const std::source_location& where = std::source_location::current());

    const char* what() const noexcept override { return message_.c_str(); }
    uint32_t code() const noexcept override { return 42; }
    virtual uint32_t osCode() const noexcept { return osCode_; }

protected:
    AString message_;
    uint32_t osCode_;
};

/// The thread's last Windows error when it is built, with the system's message for it less its final full stop and
/// line end ("Unknown error" when the system has none). Its code is the Windows error mapped to the shared code's.
class WinError : public OSException
{
public:
    explicit WinError(const std::source_location& where = std::source_location::current());

    uint32_t code() const noexcept override;

private:
    WinError(uint32_t error, const std::source_location& where);
};

} // namespace qb::vrl::osdep
