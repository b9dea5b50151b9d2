// The JSON replies of the routing plug-in: the handled constraints, the possibilities of a calculation, the conflicts
// of a failed reservation and a route's terminal path, each written into one growing buffer (docs/plugin.md).

#pragma once

#include "source/common/containers/noThrowRecords.h"
#include "source/common/containers/noThrowVector.h"
#include "source/common/json/tJsonWriter.h"
#include "source/zuna-interop/routing-adaptor/pluginRecords.h"

#include <cstddef>
#include <vector>

namespace nQBSKW230 {

class tTerminalDictionary;

/// A reply under construction: an in-place buffer from the runtime heap that starts as "[]" in 256 bytes and doubles
/// whenever a member does not fit. The writer appends each element after those before it.
class tReplyBuffer
{
public:
    static constexpr size_t kInitialSize = 256;

    tReplyBuffer();
    tReplyBuffer(const tReplyBuffer&) = delete;
    tReplyBuffer& operator=(const tReplyBuffer&) = delete;
    ~tReplyBuffer();

    /// False when the first buffer could not be had.
    bool made() const { return data_ != nullptr; }
    /// A writer on the array's closing bracket; its position is null when the buffer was not made.
    tJsonWriter& writer() { return writer_; }
    /// The text; valid while the buffer lives and was made.
    const char* text() const { return data_; }
    size_t size() const { return size_; }

private:
    static char* grow(char* pos, void* self);

    char* data_ = nullptr;
    size_t size_ = 0;
    tJsonWriter writer_{nullptr, grow, this};
};

/// ["inversionNeeded","passthroughGroup"]: the seed constraints that the plug-in understands.
void writeHandledConstraints(tJsonWriter& writer);

void writePossibilities(tJsonWriter& writer, const std::vector<tJsonPossibility>& possibilities);

void writeConflicts(tJsonWriter& writer, const std::vector<tSessionTicket>& conflicts);

/// The name of each index's first entry that is no alias; an index without one throws kStatusInvalidTerminal.
void writeTerminalPath(tJsonWriter& writer, const tTerminalDictionary& dictionary,
                       const tNoThrowVector<uint32_t>& terminals);

} // namespace nQBSKW230
