// The exceptions of the shared code in qb::vrl. Unlike the rest of the library this code throws; its callers catch at
// their boundaries. Each exception carries the place that threw it and a numeric code of its class. (Each class spells
// out its constructor: an inherited one would take the place of its own declaration.)

#pragma once

#include <cstdint>
#include <exception>
#include <source_location>

namespace qb::vrl::exception {

class Exception : public std::exception
{
public:
    explicit Exception(const std::source_location& where = std::source_location::current()) noexcept
        : line_(where.line()), file_(where.file_name())
    {}

    const char* what() const noexcept override { return "unspecified exception"; }
    virtual uint32_t code() const noexcept { return 0xFFFFFFFF; }

    uint32_t line() const noexcept { return line_; }
    const char* file() const noexcept { return file_; }

private:
    uint32_t line_;
    const char* file_;
};

class OutOfRange : public Exception
{
public:
    explicit OutOfRange(const std::source_location& where = std::source_location::current()) noexcept : Exception(where)
    {}
    const char* what() const noexcept override { return "Out of range"; }
    uint32_t code() const noexcept override { return 0x8ABC7007; }
};

class UnableToConvert : public Exception
{
public:
    explicit UnableToConvert(const std::source_location& where = std::source_location::current()) noexcept
        : Exception(where)
    {}
    const char* what() const noexcept override { return "Unable to convert."; }
    uint32_t code() const noexcept override { return 0x8ABC7034; }
};

class InvalidLocale : public Exception
{
public:
    explicit InvalidLocale(const std::source_location& where = std::source_location::current()) noexcept
        : Exception(where)
    {}
    const char* what() const noexcept override { return "Invalid locale"; }
    uint32_t code() const noexcept override { return 0x8ABC7024; }
};

} // namespace qb::vrl::exception
