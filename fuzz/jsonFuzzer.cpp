// Hands arbitrary bytes to the JSON readers, the strict test of one whole value and the conversion of a status record
// into a status. Every text must give a result or the described failure: no crash, no read past its end, the strict
// test and the reader agree on what they both accept, and a record's error must never give way to another code,
// whatever its JSON says. The text sits in a buffer of exactly its size plus the NUL (and, as a record, the end
// marker), so that the address sanitizer sees the first byte read beyond it.

#include "fuzz/require.h"
#include "source/common/json/jsonParse.h"
#include "source/common/json/jsonPut.h"
#include "source/common/json/jsonStrict.h"
#include "source/common/json/jsonText.h"
#include "source/common/json/jsonUnescape.h"
#include "source/common/json/jsonValues.h"
#include "source/common/status/statusBase64.h"
#include "source/common/status/statusToCStatus.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace nQBSKW230;

namespace {

constexpr int32_t kRecordCode = -89129;

using nFuzz::require;

bool sameToken(const tJsonToken& a, const tJsonToken& b)
{
    return a.type == b.type && a.start == b.start && a.length == b.length && a.isFloat == b.isFloat;
}

/// The parsers tried one by one must agree with the dispatch on the first byte.
void checkValueParsing(const char* text)
{
    tJsonValueParser copy[6];
    std::copy_n(jsonValueParsers, 6, copy);
    tJsonToken fast{};
    tJsonToken tried{};
    const char* end = jsonParseValue(jsonValueParsers, text, &fast);
    require(end == jsonParseValue(copy, text, &tried) && sameToken(fast, tried));
    require(end == jsonParseValue(jsonValueParsers, text, nullptr));

    std::copy_n(jsonShallowValueParsers, 6, copy);
    const char* shallow = jsonParseValue(jsonShallowValueParsers, text, &fast);
    require(shallow == jsonParseValue(copy, text, &tried) && sameToken(fast, tried));

    jsonParseKey(text, &fast);
    jsonParseMember(text, &fast);
}

/// What a lookup finds reads as a string and a number, and decodes into a buffer of its raw length.
void checkLookups(const char* text)
{
    for (const char* key : {"file", "line", "component", "translator", "translator_info", "a", ""}) {
        const char* value = jsonFindMember(text, key);
        size_t length = 0;
        const char* raw = jsonGetString(value, &length);
        const auto decoded = std::make_unique<char[]>(length + 1);
        char* end = jsonUnescape(raw, length, decoded.get());
        require(!end || end == decoded.get() + std::strlen(decoded.get()));
        require(!end || jsonKeyEquals(decoded.get(), raw, length));
        jsonGetInt(value);
    }
}

/// A container that the reader accepts takes a member at its end and at its front and stays well formed, and counting
/// its brackets alone finds the same end.
void checkAppends(const char* text)
{
    const char* bracket = jsonContainerEnd(text, tJsonContainerMatch::kBracketsOnly);
    require((bracket != nullptr) == (*text == '{' || *text == '['));
    const char* end = jsonContainerEnd(text);
    if (!end)
        return;
    require(*end == (*text == '{' ? '}' : ']'));
    require(bracket == end);
    const size_t length = std::strlen(text);
    constexpr size_t kFree = 32;
    const auto buffer = std::make_unique<char[]>(length + kFree + 2);
    std::memcpy(buffer.get(), text, length);
    std::memset(buffer.get() + length, 0, kFree + 1);
    buffer[length + kFree + 1] = kJsonBufferEnd;
    const char* key = *text == '{' ? "k" : nullptr;
    require(jsonPutString(buffer.get() + (end - text), key, "v") != nullptr);
    require(jsonPutInt(buffer.get(), key, -1) != nullptr);
    require(jsonContainerEnd(buffer.get()) != nullptr);
}

/// A value that passes the strict test is one that the reader reads whole; one that passes it for a place inside a
/// status's details may stand there as it is, and the text around it stays one value, to the strict test and to the
/// reader alike.
void checkStrict(const char* text, size_t size)
{
    constexpr char kAround[] = R"({"file":"f","qbzuna_debug":{"msg":"m"}})";
    constexpr unsigned kAroundDepth = 2;
    const bool fitsInside = isStrictJsonValue(text, size, kAroundDepth);
    if (!isStrictJsonValue(text, size)) {
        require(!fitsInside);
        return;
    }
    const char* start = skipJsonSpace(text);
    const char* end = jsonParseValue(jsonValueParsers, start, nullptr);
    require(end && *skipJsonSpace(end) == '\0');
    if (*start == '{' || *start == '[')
        require(jsonContainerEnd(start) == end - 1);
    if (!fitsInside)
        return;

    const size_t room = sizeof kAround + size + 16;
    const auto buffer = std::make_unique<char[]>(room);
    std::memset(buffer.get(), 0, room);
    std::memcpy(buffer.get(), kAround, sizeof kAround - 1);
    buffer[room - 1] = kJsonBufferEnd;
    char* inner = const_cast<char*>(jsonContainerEnd(jsonFindMember(buffer.get(), "qbzuna_debug")));
    char* value = jsonOpenMember(inner, "json", size);
    require(value != nullptr);
    std::memcpy(value, text, size);
    const size_t length = std::strlen(buffer.get());
    require(isStrictJsonValue(buffer.get(), length));
    require(jsonContainerEnd(buffer.get()) == buffer.get() + length - 1);
}

void checkRecord(char* json, uint32_t capacity)
{
    const tCStatus record{kRecordCode, capacity, nullptr, json};
    tStatus2 status;
    cStatusToStatus(record, status);
    require(status.code() == kRecordCode);

    tStatus2 translated;
    cStatusToStatusWithTranslator(record, translated);
    require(translated.code() == kRecordCode);

    // Whatever came in goes out again and back with its code.
    tCStatus again = emptyCStatus();
    statusToCStatus(status, again);
    tStatus2 back;
    cStatusToStatus(again, back);
    require(again.code == kRecordCode && back.code() == kRecordCode);
    releaseCStatusJson(&again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto bytes = std::make_unique<char[]>(size + 2);
    std::memcpy(bytes.get(), data, size);
    bytes[size] = '\0';
    bytes[size + 1] = kJsonBufferEnd;
    char* text = bytes.get();

    checkValueParsing(text);
    checkLookups(text);
    checkAppends(text);
    checkStrict(text, size);
    checkRecord(text, static_cast<uint32_t>(size + 2));

    // Raw bytes as the content of a string and as a base64 payload, NULs and all.
    const auto decoded = std::make_unique<char[]>(size + 1);
    jsonUnescape(text, size, decoded.get());
    jsonKeyEquals("translator", text, size);
    tStatus2 status(1);
    decodeStatusBase64(text, size, status);
    return 0;
}
