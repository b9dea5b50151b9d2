#include "source/common/status/Exception.h"

namespace qberr {

ExceptionBase::ExceptionBase(const ExceptionBase& other)
{
    // The new record is empty, so it takes any code, and with it the buffer or a copy of the text.
    nQBSKW230::mergeCStatus(status, other.status);
}

ExceptionBase::~ExceptionBase()
{
    nQBSKW230::releaseCStatusJson(&status);
}

const char* ExceptionBase::what() const noexcept
{
    return status.json ? status.json : "";
}

const char* Exception::what() const noexcept
{
    return ExceptionBase::what();
}

} // namespace qberr
