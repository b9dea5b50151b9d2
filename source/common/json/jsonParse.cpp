#include "source/common/json/jsonParse.h"

#include "source/common/json/jsonText.h"
#include "source/common/json/jsonUnescape.h"

#include <array>

namespace nQBSKW230 {
namespace {

const char* fail(tJsonToken* token, const char* at, tJsonParseError error)
{
    if (token)
        *token = {kJsonTokenError, at, error, 0};
    return nullptr;
}

/// A failure that leaves no error, only the kind that was tried.
const char* miss(tJsonToken* token, const char* at, tJsonTokenType type)
{
    if (token)
        *token = {type, at, 0, 0};
    return nullptr;
}

enum tStringByte : uint8_t
{
    kPlain,
    kQuote,
    kBackslash,
    kControl,
};

constexpr std::array<uint8_t, 256> kStringBytes = [] {
    std::array<uint8_t, 256> kinds{};
    for (int byte = 0; byte < 0x20; ++byte)
        kinds[byte] = kControl;
    kinds['"'] = kQuote;
    kinds['\\'] = kBackslash;
    return kinds;
}();

/// Checks the escape at `escape` (a backslash) and returns the byte after it, or null at the offending byte.
const char* skipEscape(const char* escape, const char** offending)
{
    switch (escape[1]) {
    case '"':
    case '/':
    case '\\':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return escape + 2;
    case 'u':
        // Each digit is looked at only when the one before it was a digit, so the NUL stops the check.
        for (int i = 2; i < 6; ++i) {
            if (!isJsonHexDigit(escape[i])) {
                *offending = escape + i;
                return nullptr;
            }
        }
        return escape + 6;
    default:
        *offending = escape + 1;
        return nullptr;
    }
}

bool matchesLiteral(const char* text, const char* literal)
{
    for (; *literal; ++text, ++literal) {
        if (*text != *literal)
            return false;
    }
    return true;
}

const char* parseValueAt(const char* text, tJsonToken* token, unsigned depth);

/// Stops a walk over an object's members at the first member of a given name.
struct tMemberStop
{
    const char* key;
    const char* value = nullptr;
};

/// One member and what follows it. `depth` counts the containers around the member's value.
const char* memberAt(const char* text, tJsonToken* token, unsigned depth, tMemberStop* stop)
{
    tJsonToken name;
    const char* at = jsonParseKey(text, &name);
    if (!at) {
        if (token)
            *token = name;
        return nullptr;
    }
    if (stop && jsonKeyEquals(stop->key, name.start, name.length)) {
        stop->value = at;
        return at;
    }
    at = parseValueAt(at, token, depth);
    if (!at)
        return nullptr;
    at = skipJsonSpace(at);
    switch (*at) {
    case ',':
        at = skipJsonSpace(at + 1);
        return *at == '}' ? fail(token, at, kJsonErrorTrailingComma) : at;
    case '}':
        return at;
    case 0:
        return fail(token, at, kJsonErrorObject);
    default:
        return fail(token, at, kJsonErrorSeparator);
    }
}

/// The members from `text` to the closing brace, which it returns; or, with a stop, to the member it names. The one
/// walk behind the object parser, the container end and the member lookup.
const char* walkMembers(const char* text, tJsonToken* token, unsigned depth, tMemberStop* stop)
{
    while (*text != '}') {
        text = memberAt(text, token, depth, stop);
        if (!text || (stop && stop->value))
            return nullptr;
    }
    return text;
}

const char* parseObjectAt(const char* text, tJsonToken* token, unsigned depth)
{
    if (*text != '{' || depth >= kJsonMaxDepth)
        return fail(token, text, kJsonErrorObject);
    const char* at = skipJsonSpace(text + 1);
    if (*at == 0)
        return fail(token, at, kJsonErrorObject);
    const char* end = walkMembers(at, token, depth + 1, nullptr);
    if (!end)
        return nullptr;
    if (token)
        *token = {kJsonTokenObject, text, static_cast<uint64_t>(end + 1 - text), 0};
    return end + 1;
}

const char* parseArrayAt(const char* text, tJsonToken* token, unsigned depth)
{
    if (*text != '[' || depth >= kJsonMaxDepth)
        return fail(token, text, kJsonErrorArray);
    const char* at = skipJsonSpace(text + 1);
    if (*at == 0)
        return fail(token, at, kJsonErrorArray);
    while (*at != ']') {
        at = parseValueAt(at, token, depth + 1);
        if (!at)
            return nullptr;
        at = skipJsonSpace(at);
        if (*at == ',') {
            at = skipJsonSpace(at + 1);
            if (*at == ']')
                return fail(token, at, kJsonErrorTrailingComma);
        } else if (*at == 0) {
            return fail(token, at, kJsonErrorArray);
        } else if (*at != ']') {
            return fail(token, at, kJsonErrorSeparator);
        }
    }
    if (token)
        *token = {kJsonTokenArray, text, static_cast<uint64_t>(at + 1 - text), 0};
    return at + 1;
}

/// What trying the parsers of the full table in order comes to, decided by the first byte. Of the parsers that can
/// fail with an error, only the one that the first byte selects gets past that byte, so its error is the furthest; a
/// value that no parser takes reports the string parser's error at the first byte.
const char* parseValueAt(const char* text, tJsonToken* token, unsigned depth)
{
    const char* end = nullptr;
    switch (*text) {
    case '"':
        return jsonParseString(text, token);
    case '{':
        return parseObjectAt(text, token, depth);
    case '[':
        return parseArrayAt(text, token, depth);
    case 't':
    case 'f':
        end = jsonParseBool(text, token);
        break;
    case 'n':
        end = jsonParseNull(text, token);
        break;
    default:
        if (*text == '-' || isJsonDigit(*text))
            end = jsonParseNumber(text, token);
        break;
    }
    return end ? end : fail(token, text, kJsonErrorString);
}

const char* parseShallowValue(const char* text, tJsonToken* token)
{
    if (*text == '{')
        return jsonPeekObject(text, token);
    if (*text == '[')
        return jsonPeekArray(text, token);
    return parseValueAt(text, token, 0);
}

/// The bracket that closes the one at `text`, counting brackets of either kind outside strings; the text's NUL when
/// none does. A backslash in a string steps over the byte after it, unless that is the NUL.
const char* matchingBracket(const char* text)
{
    if (*text != '{' && *text != '[')
        return nullptr;
    unsigned depth = 0;
    const char* p = text;
    for (; *p; ++p) {
        if (*p == '"') {
            for (++p; *p && *p != '"'; ++p)
                if (*p == '\\' && p[1])
                    ++p;
            if (!*p)
                break;
        } else if (*p == '{' || *p == '[') {
            ++depth;
        } else if ((*p == '}' || *p == ']') && --depth == 0) {
            return p;
        }
    }
    return p;
}

/// Any other table: each parser in turn, keeping the furthest error.
const char* tryEachParser(const tJsonValueParser* table, const char* text, tJsonToken* token)
{
    tJsonToken furthest{kJsonTokenError, text, kJsonErrorString, 0};
    bool anyError = false;
    for (int i = 0; i < 6; ++i) {
        tJsonToken attempt{};
        if (const char* end = table[i](text, &attempt)) {
            if (token)
                *token = attempt;
            return end;
        }
        if (attempt.type == kJsonTokenError && (!anyError || attempt.start > furthest.start)) {
            furthest = attempt;
            anyError = true;
        }
    }
    if (token)
        *token = furthest;
    return nullptr;
}

} // namespace

const tJsonValueParser jsonValueParsers[6] = {jsonParseString, jsonParseNumber, jsonParseObject,
                                              jsonParseArray,  jsonParseBool,   jsonParseNull};
const tJsonValueParser jsonShallowValueParsers[6] = {jsonParseString, jsonParseNumber, jsonPeekObject,
                                                     jsonPeekArray,   jsonParseBool,   jsonParseNull};

const char* jsonParseString(const char* text, tJsonToken* token)
{
    if (*text != '"')
        return fail(token, text, kJsonErrorString);
    const char* at = text + 1;
    for (;;) {
        switch (kStringBytes[static_cast<unsigned char>(*at)]) {
        case kPlain:
            ++at;
            break;
        case kBackslash: {
            const char* offending = nullptr;
            at = skipEscape(at, &offending);
            if (!at)
                return fail(token, offending, kJsonErrorEscape);
            break;
        }
        case kQuote:
            if (token)
                *token = {kJsonTokenString, text + 1, static_cast<uint64_t>(at - (text + 1)), 0};
            return at + 1;
        default:
            return fail(token, at, kJsonErrorString);
        }
    }
}

const char* jsonParseNumber(const char* text, tJsonToken* token)
{
    const char* at = text;
    if (*at != '-' && !isJsonDigit(*at))
        return miss(token, text, kJsonTokenNumber);
    ++at;
    while (isJsonDigit(*at))
        ++at;
    uint8_t isFloat = 0;
    if (*at == '.') {
        isFloat = 1;
        ++at;
        while (isJsonDigit(*at))
            ++at;
    }
    if (*at == 'e' || *at == 'E') {
        ++at;
        if (*at != '+' && *at != '-' && !isJsonDigit(*at))
            return miss(token, text, kJsonTokenNumber);
        isFloat = 1;
        ++at;
        while (isJsonDigit(*at))
            ++at;
    }
    if (token)
        *token = {kJsonTokenNumber, text, static_cast<uint64_t>(at - text), isFloat};
    return at;
}

const char* jsonParseBool(const char* text, tJsonToken* token)
{
    const bool isTrue = matchesLiteral(text, "true");
    if (!isTrue && !matchesLiteral(text, "false"))
        return miss(token, text, kJsonTokenBool);
    if (token) {
        *token = {kJsonTokenBool, nullptr, 0, 0};
        const unsigned char value = isTrue ? 1 : 0;
        std::memcpy(&token->start, &value, 1);
    }
    return text + (isTrue ? 4 : 5);
}

const char* jsonParseNull(const char* text, tJsonToken* token)
{
    if (!matchesLiteral(text, "null"))
        return miss(token, text, kJsonTokenNull);
    if (token)
        *token = {kJsonTokenNull, text, 0, 0};
    return text + 4;
}

const char* jsonParseObject(const char* text, tJsonToken* token)
{
    return parseObjectAt(text, token, 0);
}

const char* jsonParseArray(const char* text, tJsonToken* token)
{
    return parseArrayAt(text, token, 0);
}

const char* jsonPeekObject(const char* text, tJsonToken* token)
{
    if (*text != '{')
        return fail(token, text, kJsonErrorObject);
    if (token)
        *token = {kJsonTokenObject, text, 0, 0};
    return text;
}

const char* jsonPeekArray(const char* text, tJsonToken* token)
{
    if (*text != '[')
        return fail(token, text, kJsonErrorArray);
    if (token)
        *token = {kJsonTokenArray, text, 0, 0};
    return text;
}

const char* jsonParseValue(const tJsonValueParser* table, const char* text, tJsonToken* token)
{
    if (table == jsonValueParsers)
        return parseValueAt(text, token, 0);
    if (table == jsonShallowValueParsers)
        return parseShallowValue(text, token);
    return tryEachParser(table, text, token);
}

const char* jsonParseKey(const char* text, tJsonToken* token)
{
    tJsonToken name;
    const char* at = jsonParseString(text, &name);
    if (!at) {
        if (token)
            *token = name;
        return nullptr;
    }
    at = skipJsonSpace(at);
    if (*at != ':')
        return fail(token, at, kJsonErrorColon);
    if (token)
        *token = name;
    return skipJsonSpace(at + 1);
}

const char* jsonParseMember(const char* text, tJsonToken* token)
{
    return memberAt(text, token, 1, nullptr);
}

const char* jsonFindMember(const char* objectText, const char* key)
{
    const char* at = skipJsonSpace(objectText);
    if (*at != '{')
        return nullptr;
    tMemberStop stop{key};
    walkMembers(skipJsonSpace(at + 1), nullptr, 1, &stop);
    return stop.value;
}

const char* jsonContainerEnd(const char* text, tJsonContainerMatch match)
{
    if (match == tJsonContainerMatch::kBracketsOnly)
        return matchingBracket(text);
    if (*text == '[') {
        const char* end = parseArrayAt(text, nullptr, 0);
        return end ? end - 1 : nullptr;
    }
    if (*text != '{')
        return nullptr;
    const char* at = skipJsonSpace(text + 1);
    return *at ? walkMembers(at, nullptr, 1, nullptr) : nullptr;
}

} // namespace nQBSKW230
