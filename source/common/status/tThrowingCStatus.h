// Statuses of a scope that reports by exception: an error left in one when the scope ends is thrown as a
// qberr::Exception.

#pragma once

#include "source/common/status/tCStatus.h"

#include <exception>

namespace nQBSKW230 {

/// A record that starts empty. At scope end an error in it is thrown with its text, unless the scope is being left by
/// another exception; otherwise, and for a warning, its buffer is freed.
struct tThrowingCStatus : tCStatus
{
    tThrowingCStatus() : tCStatus(emptyCStatus()) {}
    tThrowingCStatus(const tThrowingCStatus&) = delete;
    tThrowingCStatus& operator=(const tThrowingCStatus&) = delete;
    ~tThrowingCStatus() noexcept(false);

private:
    int unwinding_ = std::uncaught_exceptions();
};

/// The same over a bare code: the exception carries the code and no text.
struct tThrowingStatusCode
{
    tThrowingStatusCode() = default;
    tThrowingStatusCode(const tThrowingStatusCode&) = delete;
    tThrowingStatusCode& operator=(const tThrowingStatusCode&) = delete;
    ~tThrowingStatusCode() noexcept(false);

    int32_t code = 0;

private:
    int unwinding_ = std::uncaught_exceptions();
};

} // namespace nQBSKW230
