// The rules of a bare status code: it is the last argument, an error in it makes an operation do nothing, and the first
// failure stands.

#pragma once

#include "platform/vos/statusCodes.h"

#include <new>
#include <stdexcept>
#include <type_traits>

namespace nQBVOS {

constexpr bool isError(int32_t code)
{
    return code < 0;
}

/// The precedence rule of every merge: success takes any code, a warning gives way to an error, an error stays.
constexpr bool takesCode(int32_t held, int32_t offered)
{
    return held == 0 ? offered != 0 : held > 0 && offered < 0;
}

/// Sets an error or a warning by the precedence rule.
constexpr void setError(int32_t& status, int32_t code)
{
    if (takesCode(status, code))
        status = code;
}

/// Returns what `body` returns, or what `onMemoryFull` returns when it runs out of memory.
template <class tBody, class tHandler>
std::invoke_result_t<tBody> catchMemoryFull(tBody&& body, tHandler&& onMemoryFull)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return onMemoryFull();
}

/// Runs `body` unless the status holds an error, and turns a failed allocation into kStatusMemoryFull. In both of those
/// cases the result is value-initialised.
template <class tBody>
auto guarded(int32_t& status, tBody&& body)
{
    using tResult = std::invoke_result_t<tBody>;
    if (isError(status))
        return tResult();
    return catchMemoryFull(body, [&] {
        setError(status, kStatusMemoryFull);
        return tResult();
    });
}

} // namespace nQBVOS
