// The error library's exception: it carries a status record out of code that must leave its caller at once, and the
// entry points that catch it hand the record back.

#pragma once

#include "source/common/status/tCStatus.h"

#include <exception>

namespace qberr {

/// Copying hands the record's text over: a copy of an exception whose record grows through `growCStatusJson` takes
/// its buffer, and the source keeps only its code. So a thrown exception and each handler's copy own one buffer.
class ExceptionBase
{
public:
    ExceptionBase() = default;
    ExceptionBase(const ExceptionBase& other);
    ExceptionBase& operator=(const ExceptionBase&) = delete;

    virtual ~ExceptionBase();
    /// The record's JSON text, or "" when it has none.
    virtual const char* what() const noexcept;

    /// Filled with the record setters before the throw. Mutable, because copying moves its buffer.
    mutable nQBSKW230::tCStatus status = nQBSKW230::emptyCStatus();
};

/// What is thrown, by value. It can be caught as itself, as ExceptionBase or as std::exception.
class Exception : public virtual ExceptionBase, public std::exception
{
public:
    Exception() = default;
    Exception(const Exception& other) : ExceptionBase(other), std::exception(other) {}
    Exception& operator=(const Exception&) = delete;

    ~Exception() override = default;
    const char* what() const noexcept override;
};

} // namespace qberr
