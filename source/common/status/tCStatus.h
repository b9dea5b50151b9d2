// The plain status record of the C-level interfaces: the coordinator's function API, the plug-in exports and the error
// exceptions. It carries a code and a JSON text with the details, in a buffer that only its own callback may grow or
// free, so that a record can cross between modules that use different heaps.

#pragma once

#include "qbskw/routingPlugin.h"

#include <cstdint>
#include <source_location>
#include <type_traits>

namespace nQBSKW230 {

/// The record as the plug-in's header declares it: a plain structure, laid out as the C interfaces expect. It is that
/// type itself, not one laid out alike, because a record's callback may come from the other side: a function is only
/// to be called through the type that it was declared with, so the callbacks that a caller of the plug-in puts in its
/// records, and the one that the library puts in its own, share this declaration. The coordinator's function library
/// declares its record apart; its binding hands the library's callback over in that type.
using tCStatus = ::qbzuna_ra_tStatus;

/// Makes the record's buffer at least `newCapacity` bytes long, keeping the text; 0 frees it. False when it cannot.
using tCStatusReallocate = bool(tCStatus* record, uint32_t newCapacity);

static_assert(std::is_same_v<tCStatusReallocate*, qbzuna_ra_tStatusReallocate>);
static_assert(std::is_standard_layout_v<tCStatus> && std::is_trivial_v<tCStatus>);

/// Where a record is set: the raising place and the text of the code as the raising code spells it.
struct tStatusLocation
{
    const char* file;
    uint64_t line;
    const char* component;
    const char* errorConstant;
};

/// The location of the caller, in this library's component.
tStatusLocation statusLocationHere(const char* errorConstant = "",
                                   const std::source_location& where = std::source_location::current());

/// The callback of the records that this library makes: the runtime heap, in powers of two from 512 bytes.
bool growCStatusJson(tCStatus* record, uint32_t newCapacity);

/// A record with no code and no buffer, growing through `growCStatusJson`.
constexpr tCStatus emptyCStatus()
{
    return tCStatus{0, 0, growCStatusJson, nullptr};
}

/// Frees the buffer through the record's callback, when there is one.
void releaseCStatusJson(tCStatus* record);

/// Replaces the text by `text`, or by "{}" for null; `text` must not lie in the record's own buffer. Returns the
/// position of the text's last character (for "{}" the closing brace: where members are appended), null when the
/// buffer could not be had.
char* resetCStatusJson(tCStatus* record, const char* text);

/// Writes "file", "line" and, when the component is not null, "component" at `pos`, growing the buffer as needed.
/// Returns the position after them; null when `pos` is null or a member did not fit (those before it stay).
char* writeCStatusLocation(tCStatus* record, char* pos, const tStatusLocation& location);

/// When the precedence rule lets the code in: stores it and rewrites the JSON as the location's members. Returns
/// whether the code was taken; a JSON that could not be had leaves the code without details.
bool setCStatusWithLocation(tCStatus& record, int32_t code, const tStatusLocation& location);

/// The same with "error_constant" first. When that member cannot be written the location is not written either.
bool setCStatusWithErrorConstant(tCStatus& record, int32_t code, const tStatusLocation& location);

/// Takes `from`'s code and details by the precedence rule. A buffer moves when both records use the same callback
/// (`from` keeps its code but no text); otherwise the text is copied. Returns whether the code was taken.
bool mergeCStatus(tCStatus& into, tCStatus& from);

/// Takes a bare code by the precedence rule, dropping the old details. Always true.
bool mergeCStatusCode(const int32_t& code, tCStatus& into);

} // namespace nQBSKW230
