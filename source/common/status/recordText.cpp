/*
 * Copies decoded strings from a record's JSON into fixed fields by decoding twice, first to
 * measure and then to store the part kept.
 */
#include "source/common/status/recordText.h"

#include "source/common/json/jsonUnescape.h"
#include "source/common/json/jsonValues.h"

namespace nQBSKW230 {

size_t readRecordString(const char* json, const char* key, char* out, size_t keep, bool keepEnd)
{
    size_t rawLength = 0;
    const char* raw = jsonGetString(jsonFindMember(json, key), &rawLength);
    // The first pass counts, so that the second can keep the end without a buffer for the whole text.
    size_t total = 0;
    for (tJsonEscapeCursor cursor{0, rawLength, raw}; jsonNextDecodedByte(cursor) > 0;)
        ++total;
    // With 130 decoded bytes and a keep of 100, keeping the end stores indexes 30 to 129,
    // otherwise 0 to 99.
    const size_t first = keepEnd && total > keep ? total - keep : 0;
    const size_t last = keepEnd || total <= keep ? total : keep;
    tJsonEscapeCursor cursor{0, rawLength, raw};
    char* next = out;
    // The first pass counted this many good bytes, so no step here can meet the end or a failure.
    for (size_t index = 0; index < last; ++index) {
        const int byte = jsonNextDecodedByte(cursor);
        if (index >= first)
            *next++ = static_cast<char>(byte);
    }
    *next = 0;
    return total;
}

const char* readRecordFile(const char* json, char* out, bool trimSeparators)
{
    const char* path = out;
    if (readRecordString(json, "file", out, kRecordFileKept, true) > kRecordFileKept && trimSeparators) {
        while (*path == '\\')
            ++path;
    }
    return path;
}

} // namespace nQBSKW230
