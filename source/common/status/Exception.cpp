#include "source/common/status/Exception.h"

namespace qberr {

ExceptionBase::ExceptionBase(const ExceptionBase& other)
{
    using namespace nQBSKW230;
    tCStatus& source = other.status;
    if (source.code == 0)
        return;
    status.code = source.code;
    if (source.reallocate == growCStatusJson) {
        status.capacity = source.capacity;
        status.json = source.json;
        source.capacity = 0;
        source.json = nullptr;
    } else {
        resetCStatusJson(&status, source.json);
    }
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
