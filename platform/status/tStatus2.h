// The status that nearly every operation takes last. An error in it makes the operation do nothing, a warning does not,
// and the first failure stands.

#pragma once

#include "platform/export.h"
#include "platform/vos/status.h"

#include <concepts>
#include <memory>
#include <source_location>
#include <string>

// The name that a binary's statuses bear. The build sets it for each of the stack's binaries.
#ifndef QB_COMPONENT
#define QB_COMPONENT "application"
#endif

namespace nQBLYX100 {
class iObjectReader;
class iObjectWriter;
} // namespace nQBLYX100

namespace nQBHASK100 {

class iStatus2Description;

/// A code and, optionally, its details: where it was set and a description. Nothing here throws, `toString` excepted;
/// a clean status and any copy allocate nothing.
class QBPLATFORM_API tStatus2
{
public:
    tStatus2() = default;
    explicit tStatus2(int32_t code) : code_(code) {}

    int32_t code() const { return code_; }
    bool isError() const { return code_ < 0; }

    /// For the operations that take a bare code. The details count only while the code is the one they came with.
    int32_t& code() { return code_; }

    /// Empty texts, 0 and null when there are no details.
    const char* component() const;
    const char* file() const;
    uint32_t line() const;
    const iStatus2Description* description() const;

    /// Sets the code whatever the status holds, with copies of the details. Returns 0 when there was no memory for
    /// them; the code is set all the same. Ordinary code calls `setError`.
    uint32_t _allocateImplementationObject(int32_t code, const char* component, const char* file, uint32_t line,
                                           const iStatus2Description* description);

    /// Attaches a copy of the description to a status that has a code.
    void setDescription(const iStatus2Description& description);

    void _assign(const tStatus2& other) { *this = other; }

    /// Takes the other status, details included, when the precedence rule lets its code in.
    void merge(const tStatus2& other)
    {
        if (nQBVOS::takesCode(code_, other.code_))
            *this = other;
    }

    tStatus2& clear() { return *this = tStatus2(); }

    /// The external form starts with the code and delimits itself.
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const;

    /// Replaces this status. When the data is cut or damaged after the code, the code is kept without details and
    /// `status` tells; when the code itself is missing, nothing changes. `status` must not be this status's own code.
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status);

    /// The code, its place and its description as lines of UTF-8 text.
    std::string toString() const;

private:
    struct tDetails;

    const tDetails* details() const;

    std::shared_ptr<const tDetails> details_;
    int32_t code_ = 0;
};

/// Where a status is set. It converts from the caller's source location.
struct tOrigin
{
    tOrigin(const std::source_location& where, const char* component = QB_COMPONENT)
        : component(component), file(where.file_name()), line(where.line())
    {}
    tOrigin(const char* component, const char* file, uint32_t line) : component(component), file(file), line(line) {}

    const char* component;
    const char* file;
    uint32_t line;
};

/// Sets an error or a warning by the precedence rule; 0 changes nothing.
inline void setError(tStatus2& status, int32_t code, const tOrigin& origin = std::source_location::current())
{
    if (nQBVOS::takesCode(status.code(), code))
        status._allocateImplementationObject(code, origin.component, origin.file, origin.line, nullptr);
}

/// The same with a description. A failure that building the description left in the status stands instead.
inline void setError(tStatus2& status, int32_t code, const iStatus2Description& description,
                     const tOrigin& origin = std::source_location::current())
{
    if (nQBVOS::takesCode(status.code(), code))
        status._allocateImplementationObject(code, origin.component, origin.file, origin.line, &description);
}

/// Runs `body` unless the status holds an error, and turns a failed allocation into kStatusMemoryFull at the caller's
/// place. In both of those cases the result is `neutral`.
template <class tResult, std::invocable tBody>
tResult guarded(tStatus2& status, tResult neutral, tBody&& body,
                const tOrigin& origin = std::source_location::current())
{
    if (status.isError())
        return neutral;
    return nQBVOS::catchMemoryFull([&]() -> tResult { return body(); },
                                   [&] {
                                       setError(status, nQBVOS::kStatusMemoryFull, origin);
                                       return std::move(neutral);
                                   });
}

/// The same for a body without a result, or whose neutral result is the value-initialised one.
template <class tBody, class tResult = std::invoke_result_t<tBody>>
tResult guarded(tStatus2& status, tBody&& body, const tOrigin& origin = std::source_location::current())
{
    if (status.isError())
        return tResult();
    return nQBVOS::catchMemoryFull(body, [&] {
        setError(status, nQBVOS::kStatusMemoryFull, origin);
        return tResult();
    });
}

} // namespace nQBHASK100
