/*
 * Destructors turn a remaining negative code into a qberr::Exception.
 */
#include "source/common/status/tThrowingCStatus.h"

#include "source/common/status/Exception.h"

namespace nQBSKW230 {

tThrowingCStatus::~tThrowingCStatus() noexcept(false)
{
    // A count above the one at construction means another exception is unwinding this scope;
    // throwing then would terminate the program.
    if (code < 0 && std::uncaught_exceptions() == unwinding_) {
        qberr::Exception exception;
        mergeCStatus(exception.status, *this);
        releaseCStatusJson(this);
        throw exception;
    }
    releaseCStatusJson(this);
}

tThrowingStatusCode::~tThrowingStatusCode() noexcept(false)
{
    if (code < 0 && std::uncaught_exceptions() == unwinding_) {
        qberr::Exception exception;
        mergeCStatusCode(code, exception.status);
        throw exception;
    }
}

} // namespace nQBSKW230
