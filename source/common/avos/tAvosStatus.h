// The status record of the platform templates: the feature toggles, thread start and allocation with a status. Its
// texts lie inside it, so that setting it never allocates.

#pragma once

#include "source/common/vocabulary.h"

#include <array>
#include <cstdint>

namespace nQBSKW230 {

struct tAvosStatus
{
    /// The size of a record that carries details. A smaller record, from an older creator, carries only a code.
    static constexpr uint32_t kFullSize = 208;

    uint32_t size = kFullSize;
    int32_t code = 0;
    char component[10] = {};
    char file[101] = {};
    uint32_t line = 0;
    /// Further detail words, up to and including the first zero word.
    uint64_t extra[10] = {};

    bool isError() const { return code < 0; }
    bool hasDetails() const { return size >= kFullSize; }
};

static_assert(sizeof(tAvosStatus) == tAvosStatus::kFullSize);

/// Takes the code by the precedence rule, and with it the details when the record has room for them. A file of more
/// than 100 characters keeps its first and last 49 around "..". Returns whether the code was taken.
bool setAvosStatus(tAvosStatus& record, int32_t code, const char* component, const char* file, uint32_t line);

/// The same at the caller's place.
inline bool setAvosStatus(tAvosStatus& record, int32_t code, const tOrigin& origin = std::source_location::current())
{
    return setAvosStatus(record, code, origin.component, origin.file, origin.line);
}

/// An operating-system error number and the platform code that it stands for.
struct tWin32StatusRow
{
    uint32_t error;
    int32_t code;
};

/// Row 0 is success; the rest are searched in order.
extern const std::array<tWin32StatusRow, 22> win32StatusTable;

/// Sets the platform code of an operating-system error number: that of its row, or kStatusTemplateSystemError for a
/// number that has none. Error 0 changes nothing.
void win32ErrorToAvosStatus(uint32_t error, tAvosStatus& record);

/// Writes the decimal digits of `value` and a NUL, and returns the position of the NUL. `out` needs room for 21 bytes.
char* formatDecimalU64(char* out, uint64_t value);

} // namespace nQBSKW230
