/*
 * Manages the record's JSON buffer and the rules by which codes enter a record. Buffers are
 * obtained and freed through the record's own callback, for which growCStatusJson is this
 * library's version. The setters and merges first ask takesCode, then store the code, and only
 * then touch the text, so a failed allocation costs the details but not the code.
 */
#include "source/common/status/tCStatus.h"

#include "platform/vos/status.h"
#include "source/common/json/jsonPut.h"
#include "source/common/status/cStatusJson.h"
#include "source/common/vocabulary.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace nQBSKW230 {
namespace {

constexpr uint32_t kSmallestBuffer = 512;
// bit_ceil of this limit is 0x80000000, which still fits in 32 bits; a request above that would
// have no representable power of two.
constexpr uint32_t kLargestBuffer = 0x7fffffff;
constexpr char kEmptyObject[] = "{}";

/// Lays out a buffer around a text that is already in place: NUL-filled free space and the end marker.
void closeBuffer(char* buffer, size_t textLength, uint32_t capacity)
{
    // Needs a capacity of at least textLength + 2. For "{}" in 512 bytes, bytes 2 to 510 become
    // NUL and byte 511 holds the marker.
    std::memset(buffer + textLength, 0, capacity - 1 - textLength);
    buffer[capacity - 1] = kJsonBufferEnd;
}

bool reallocateRecord(tCStatus* record, uint32_t capacity)
{
    return record->reallocate && record->reallocate(record, capacity);
}

/// "{}" in place of the old details, when there is a buffer.
void dropDetails(tCStatus& record)
{
    if (record.json)
        resetCStatusJson(&record, nullptr);
}

/// Stores the code and rewrites the JSON as the members that `write` adds.
template <class tWrite>
bool setCStatus(tCStatus& record, int32_t code, tWrite&& write)
{
    if (!takesCode(record.code, code))
        return false;
    record.code = code;
    if (char* pos = resetCStatusJson(&record, nullptr))
        write(pos);
    return true;
}

} // namespace

tStatusLocation statusLocationHere(const char* errorConstant, const std::source_location& where)
{
    return {where.file_name(), where.line(), kComponentName, errorConstant};
}

bool growCStatusJson(tCStatus* record, uint32_t newCapacity)
{
    if (newCapacity == 0) {
        std::free(record->json);
        record->json = nullptr;
        record->capacity = 0;
        return true;
    }
    // Buffers never shrink; a smaller request is already met.
    if (newCapacity <= record->capacity)
        return true;
    if (newCapacity > kLargestBuffer)
        return false;
    // A request for 4 bytes gives 512, and one for 513 gives 1024.
    const uint32_t size = std::max(kSmallestBuffer, std::bit_ceil(newCapacity));
    auto* buffer = static_cast<char*>(std::malloc(size));
    if (!buffer)
        return false;
    const char* text = record->json ? record->json : kEmptyObject;
    const size_t length = std::strlen(text);
    // The old text is copied before its buffer is freed, and a failed malloc above leaves the
    // record as it was.
    std::memcpy(buffer, text, length);
    closeBuffer(buffer, length, size);
    std::free(record->json);
    record->json = buffer;
    record->capacity = size;
    return true;
}

void releaseCStatusJson(tCStatus* record)
{
    if (record->json)
        reallocateRecord(record, 0);
}

char* resetCStatusJson(tCStatus* record, const char* text)
{
    if (!text)
        text = kEmptyObject;
    const size_t length = std::strlen(text);
    if (length > kLargestCStatusText)
        return nullptr;
    // The two extra bytes are the terminating NUL and the end marker, so "{}" needs 4.
    const auto needed = static_cast<uint32_t>(length + 2);
    if (record->capacity < needed && !reallocateRecord(record, needed))
        return nullptr;
    // The callback may belong to another module, so its success is checked against the record
    // itself before anything is written.
    if (!record->json || record->capacity < needed)
        return nullptr;
    std::memcpy(record->json, text, length);
    closeBuffer(record->json, length, record->capacity);
    return length ? record->json + length - 1 : record->json;
}

char* writeCStatusLocation(tCStatus* record, char* pos, const tStatusLocation& location)
{
    tJsonWriter writer{pos, growCStatusJsonForWriter, record};
    return writeStatusLocationJson(writer, location).pos;
}

bool setCStatusWithLocation(tCStatus& record, int32_t code, const tStatusLocation& location)
{
    return setCStatus(record, code, [&](char* pos) { writeCStatusLocation(&record, pos, location); });
}

bool setCStatusWithErrorConstant(tCStatus& record, int32_t code, const tStatusLocation& location)
{
    return setCStatus(record, code, [&](char* pos) {
        tJsonWriter writer{pos, growCStatusJsonForWriter, &record};
        writer.writeStringMember({"error_constant", location.errorConstant});
        // If the first member failed, writer.pos is null and this call writes nothing.
        writeCStatusLocation(&record, writer.pos, location);
    });
}

bool mergeCStatus(tCStatus& into, tCStatus& from)
{
    if (!takesCode(into.code, from.code))
        return false;
    into.code = from.code;
    // Different callbacks can mean different heaps, so the buffer must not change hands here.
    if (into.reallocate != from.reallocate) {
        // The old details go first, so that a copy that fails cannot leave them under the new code.
        dropDetails(into);
        resetCStatusJson(&into, from.json);
        return true;
    }
    // The target's buffer is freed before its pointer is overwritten. Clearing `from` afterwards
    // leaves the buffer with one owner, so it is not freed twice.
    releaseCStatusJson(&into);
    into.capacity = from.capacity;
    into.json = from.json;
    from.capacity = 0;
    from.json = nullptr;
    return true;
}

bool mergeCStatusCode(const int32_t& code, tCStatus& into)
{
    if (takesCode(into.code, code)) {
        into.code = code;
        dropDetails(into);
    }
    return true;
}

} // namespace nQBSKW230
