/*
 * Converts between tStatus2 and the C-level record in both directions. Outward, the code is stored
 * first, and the JSON then becomes either a copy of the status's own JSON description or the place
 * plus a base64 payload. Inward, the record's code and place go into the status first, and only
 * then are they refined by the payload or by attaching the JSON. The entry for translated records
 * falls back to the plain one when the JSON names no such translator. The public functions run
 * their work through catchMemoryFull with a fallback that gives false.
 */
#include "source/common/status/statusToCStatus.h"

#include "platform/status/descriptions.h"
#include "source/common/json/jsonValues.h"
#include "source/common/status/cStatusJson.h"
#include "source/common/status/recordText.h"
#include "source/common/status/statusBase64.h"
#include "source/common/translator/jsonStatus2Description.h"

#include <string_view>
#include <vector>

namespace nQBSKW230 {
namespace {

constexpr size_t kComponentKept = 23;
constexpr char kOwnTranslator[] = "hask";

/// The place that a record's JSON names.
struct tPlace
{
    // The buffer `file` is handed to readRecordFile, and filePath keeps the pointer that comes
    // back, so use filePath only while this object lives.
    explicit tPlace(const char* json, bool trimSeparators)
        : filePath(readRecordFile(json, file, trimSeparators)), line(jsonGetInt(jsonFindMember(json, "line")))
    {
        readRecordString(json, "component", component, kComponentKept, true);
    }
    tPlace(const tPlace&) = delete;

    char component[kComponentKept + 1];
    char file[kRecordFileKept + 1];
    const char* filePath;
    int32_t line;
};

// The whole string must match, length and case included, so "hask2" does not count.
bool hasOwnTranslator(const char* json)
{
    size_t length = 0;
    const char* raw = jsonGetString(jsonFindMember(json, "translator"), &length);
    return std::string_view(raw, length) == kOwnTranslator;
}

/// The serialised status replaces `status` only when it came whole and agrees with the record: a cut or damaged
/// payload must not put another code, or 0, in place of the record's error.
bool takeSerialised(const char* base64, size_t length, int32_t recordCode, tStatus2& status)
{
    tStatus2 decoded;
    // Decoding into a local leaves `status` with the code and place that takeRecord has already
    // given it when the payload is refused.
    if (!decodeStatusBase64(base64, length, decoded) || decoded.code() != recordCode)
        return false;
    status = decoded;
    return true;
}

bool attachJsonDescription(const tCStatus& record, tStatus2& status)
{
    tJSONStatusDescription description;
    int32_t code = 0;
    // The parse reports into its own `code`, so malformed JSON gives false without changing the
    // status; a warning still lets the description through.
    description.setJSON(record.json ? record.json : "{}", code);
    if (isError(code))
        return false;
    status.setDescription(description);
    return true;
}

/// The details beyond the place: the serialised status when the JSON carries one, else the JSON itself.
bool takeDetails(const tCStatus& record, tStatus2& status)
{
    if (record.json && hasOwnTranslator(record.json)) {
        const char* info = jsonFindMember(record.json, "translator_info");
        tJsonToken token;
        // A missing or unparsable "translator_info" ends here with false, and the JSON is not
        // attached. One that is no object, or an object whose payload is absent or empty, falls
        // through to the attachment below.
        if (!info || !jsonParseValue(jsonValueParsers, info, &token))
            return false;
        if (token.type == kJsonTokenObject) {
            size_t length = 0;
            const char* base64 = jsonGetString(jsonFindMember(info, "tStatus2_base64"), &length);
            if (length > 0)
                return takeSerialised(base64, length, record.code, status);
        }
    }
    return attachJsonDescription(record, status);
}

bool takeRecord(const tCStatus& record, tStatus2& status)
{
    // Nothing to take counts as success, so true does not tell the caller that the status changed.
    if (record.code == 0 || status.isError() || !takesCode(status.code(), record.code))
        return true;
    uint32_t taken = 0;
    if (record.json) {
        const tPlace place(record.json, true);
        taken = status._allocateImplementationObject(record.code, place.component, place.filePath,
                                                     static_cast<uint32_t>(place.line), nullptr);
    } else {
        taken = status._allocateImplementationObject(record.code, kComponentName, kNoJsonFile, 0, nullptr);
    }
    return taken == 0 || takeDetails(record, status);
}

bool writeRecord(const tStatus2& status, tCStatus& record)
{
    if (status.code() == 0 || !takesCode(record.code, status.code()))
        return true;
    // The code goes in before any step that can fail, and old text is reset at once, so the
    // previous error's details cannot stand under the new code.
    record.code = status.code();
    if (record.json)
        resetCStatusJson(&record, nullptr);
    if (const auto* json = classCast<tJSONStatusDescription>(status.description()))
        return resetCStatusJson(&record, json->getJSON()) != nullptr;

    std::vector<char> base64;
    tJsonWriter writer{};
    const bool encoded = encodeStatusBase64(status, base64);
    if (encoded) {
        openCStatusJsonWriter(record, writer);
        writeStatusLocationJson(writer, {status.file(), status.line(), status.component(), nullptr});
        writer.writeStringMember({"translator", kOwnTranslator})
            .openObjectMember({"translator_info"})
            .writeStringMember({"tStatus2_base64", base64.data()})
            .closeObject();
    }
    // The writer's position is null once a member did not fit, so this one test covers the whole
    // chain of writes.
    if (encoded && writer.pos)
        return true;
    // Members written before the failure are discarded; the record keeps its new code over "{}".
    if (record.json)
        resetCStatusJson(&record, nullptr);
    return false;
}

/// A record whose JSON names a peer's translator carries its details as translated report items.
bool isTranslated(const char* json)
{
    tJsonToken translator;
    const char* value = jsonFindMember(json, "translator");
    // The length is compared first, so the view never reaches past the token: "yblat" has 5
    // characters against the prefix's 8 and is refused without a comparison.
    return value && jsonParseString(value, &translator) && translator.length >= kTranslatedDescriptionPrefix.size() &&
           std::string_view(translator.start, kTranslatedDescriptionPrefix.size()) == kTranslatedDescriptionPrefix;
}

bool takeTranslatedRecord(const tCStatus& record, tStatus2& status)
{
    tStatus2Description description(status);
    const bool described = jsonToStatus2Description(record.json, description);
    const tPlace place(record.json, false);
    // The code and place are stored even when the items could not all be translated; the result
    // then reports the failed description.
    if (record.code != 0 && takesCode(status.code(), record.code))
        status._allocateImplementationObject(record.code, place.component, place.filePath,
                                             static_cast<uint32_t>(place.line), &description);
    return described;
}

} // namespace

bool statusToCStatus(const tStatus2& status, tCStatus& record)
{
    return catchMemoryFull([&] { return writeRecord(status, record); }, [] { return false; });
}

bool cStatusToStatus(const tCStatus& record, tStatus2& status)
{
    return catchMemoryFull([&] { return takeRecord(record, status); }, [] { return false; });
}

bool cStatusToStatusWithTranslator(const tCStatus& record, tStatus2& status)
{
    if (!record.json || !isTranslated(record.json))
        return cStatusToStatus(record, status);
    return catchMemoryFull([&] { return takeTranslatedRecord(record, status); }, [] { return false; });
}

} // namespace nQBSKW230
