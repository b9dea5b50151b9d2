// The JSON of the routing plug-in: the three texts of a route calculation read where they lie, and the four replies
// written into one growing buffer (docs/plugin.md). A reader that meets bad input throws qberr::Exception carrying the
// status that the coordinator is to see; the export that called it catches it.

#pragma once

#include "source/common/containers/noThrowRecords.h"
#include "source/common/containers/noThrowVector.h"
#include "source/common/json/tJsonWriter.h"
#include "source/zuna-interop/routing-adaptor/pluginRecords.h"

#include <cstddef>
#include <vector>

namespace nQBSKW230 {

class tTerminalDictionary;

/// What a terminal lookup needs: the session's dictionary, and the modifiers, whose remap flag holds for every name.
struct tParseContext
{
    const tTerminalDictionary& dictionary;
    const tRouteModifiers& modifiers;
};

/// Reads the modifiers text; anything but an object sets nothing.
void parseModifiers(const char* text, tRouteModifiers& modifiers);

/// Appends the seeds of the seeds text; anything but an array gives none.
void parseSeeds(const char* text, const tParseContext& context, tNoThrowVector<tRouteSeed>& seeds);

/// Appends the dictionary indexes of the destination-terminals text; anything but an array gives none.
void parseDestinationTerminals(const char* text, const tParseContext& context, tNoThrowVector<uint32_t>& destinations);

/// Whether the `length` bytes at `text` are exactly one JSON value by the standard's grammar, whitespace around it
/// allowed. Only such text may enter a reply or a status as it stands.
bool isStrictJsonValue(const char* text, size_t length);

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
