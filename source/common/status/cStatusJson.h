// Writers that append members to a status record's JSON object, growing its buffer through the record's own callback.

#pragma once

#include "source/common/json/tJsonWriter.h"
#include "source/common/status/tCStatus.h"

namespace nQBSKW230 {

/// The longest text that a record's buffer may hold: its NUL and the end marker must fit a 32-bit signed size.
inline constexpr uint32_t kLargestCStatusText = 0x7ffffffd;

/// The grow callback of a record's writer; `record` is the `tCStatus`. It asks the record's callback for twice the
/// capacity less 2 bytes, refuses beyond 2 GB, checks that the buffer still holds a well-formed container and returns
/// `pos`'s offset in the new buffer; null on failure.
char* growCStatusJsonForWriter(char* pos, void* record);

/// A writer on the closing brace of the record's JSON object; its `pos` is null when no buffer could be had or the text
/// is no container.
tJsonWriter& openCStatusJsonWriter(tCStatus& record, tJsonWriter& out);

/// "file", "line" (signed decimal) and, when the component is not null, "component".
tJsonWriter& writeStatusLocationJson(tJsonWriter& writer, const tStatusLocation& location);

} // namespace nQBSKW230
