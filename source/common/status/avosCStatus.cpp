/*
 * Carries errors between a tAvosStatus and a tCStatus. writeAvosStatusToCStatus moves a code
 * across and rewrites the JSON text with its place. tAvosStatusForCStatus covers both directions:
 * its constructor loads the platform record from the target, and its destructor writes it back.
 * allocateWithStatus reports a failed allocation in the platform record.
 */
#include "source/common/status/avosCStatus.h"

#include "source/common/json/jsonParse.h"
#include "source/common/json/jsonPut.h"
#include "source/common/json/jsonValues.h"
#include "source/common/status/recordText.h"
#include "source/common/text/fixedField.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace nQBSKW230 {
namespace {

/// Room for a file of 100 characters with its line, or a component, in a fresh object.
constexpr uint32_t kMemberRoom = 258;

/// The closing brace of the record's object in a buffer of at least `kMemberRoom` bytes, or null.
char* appendPoint(tCStatus& record)
{
    if (record.capacity < kMemberRoom && (!record.reallocate || !record.reallocate(&record, kMemberRoom)))
        return nullptr;
    return record.json ? jsonContainerEnd(record.json) : nullptr;
}

} // namespace

bool writeAvosStatusToCStatus(const tAvosStatus& from, tCStatus& into)
{
    if (from.code == 0 || !takesCode(into.code, from.code))
        return true;
    into.code = from.code;
    // The old text belonged to the code just replaced, so it is reset before new members go in.
    if (into.json)
        resetCStatusJson(&into, nullptr);
    if (!from.hasDetails())
        return true;

    char file[sizeof from.file + 1];
    char component[sizeof from.component + 1];
    // A peer may have filled a field to its last byte.
    copyField(file, sizeof file, from.file, sizeof from.file);
    copyField(component, sizeof component, from.component, sizeof from.component);
    bool lastFitted = true;
    if (*file) {
        lastFitted = false;
        if (char* pos = appendPoint(into)) {
            pos = jsonPutString(pos, "file", file);
            lastFitted = pos && jsonPutUInt(pos, "line", from.line);
        }
    }
    if (*component) {
        // The closing brace is looked up again, because writing "file" and "line" moves it.
        char* pos = appendPoint(into);
        lastFitted = pos && jsonPutString(pos, "component", component);
    }
    return lastFitted;
}

void* allocateWithStatus(uint64_t size, tAvosStatus& record, const tOrigin& origin)
{
    if (record.isError())
        return nullptr;
    // The size is compared first because the cast would cut a 64-bit size down where size_t is
    // narrower.
    void* block = size <= SIZE_MAX ? std::malloc(static_cast<size_t>(size)) : nullptr;
    if (!block)
        setAvosStatus(record, kStatusTemplateMemoryFull, origin);
    return block;
}

tAvosStatusForCStatus::tAvosStatusForCStatus(tCStatus& target) : target(&target)
{
    // With no error in the target the record keeps its initial state, and the text is not read.
    if (target.code == 0)
        return;
    char component[sizeof record.component] = "";
    char file[kRecordFileKept + 1] = "";
    const char* path = file;
    uint32_t line = 0;
    if (target.json) {
        readRecordString(target.json, "component", component, sizeof component - 1, false);
        path = readRecordFile(target.json, file, true);
        line = static_cast<uint32_t>(jsonGetInt(jsonFindMember(target.json, "line")));
    }
    setAvosStatus(record, target.code, component, path, line);
}

tAvosStatusForCStatus::~tAvosStatusForCStatus()
{
    // The target must outlive this object, and whether the members fitted is not reported from
    // here.
    writeAvosStatusToCStatus(record, *target);
}

} // namespace nQBSKW230
