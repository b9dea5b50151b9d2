#include "source/common/status/cStatusJson.h"

#include "source/common/json/jsonParse.h"

namespace nQBSKW230 {

char* growCStatusJsonForWriter(char* pos, void* context)
{
    auto* record = static_cast<tCStatus*>(context);
    const uint32_t capacity = record->capacity;
    if (!pos || !record->json || 2 * capacity - 4 > kLargestCStatusText)
        return nullptr;
    const uint32_t wanted = 2 * capacity - 2;
    const auto offset = pos - record->json;
    // A callback that says yes without adding room would make the writer retry for ever.
    if (capacity >= wanted || !record->reallocate || !record->reallocate(record, wanted) ||
        record->capacity <= capacity || !record->json)
        return nullptr;
    if (!jsonContainerEnd(record->json))
        return nullptr;
    return record->json + offset;
}

tJsonWriter& openCStatusJsonWriter(tCStatus& record, tJsonWriter& out)
{
    out = tJsonWriter{nullptr, growCStatusJsonForWriter, &record};
    if (record.capacity < 4 && (!record.reallocate || !record.reallocate(&record, 4)))
        return out;
    // A first buffer from a callback of the other side's holds no text yet; the members go into an empty object.
    if (record.json && !*record.json && !resetCStatusJson(&record, nullptr))
        return out;
    if (record.json)
        out.pos = jsonContainerEnd(record.json);
    return out;
}

tJsonWriter& writeStatusLocationJson(tJsonWriter& writer, const tStatusLocation& location)
{
    writer.writeStringMember({"file", location.file});
    writer.write([&](char* at) { return jsonPutLine(at, static_cast<int32_t>(location.line)); });
    if (location.component)
        writer.writeStringMember({"component", location.component});
    return writer;
}

} // namespace nQBSKW230
