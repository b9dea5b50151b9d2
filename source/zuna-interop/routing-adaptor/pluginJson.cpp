// The plug-in's JSON readers. They walk the coordinator's text in place with the JSON kit and copy only the strings
// that they keep; names are compared and looked up as raw text, escapes not decoded.

#include "source/zuna-interop/routing-adaptor/pluginJson.h"

#include "source/common/json/jsonParse.h"
#include "source/common/json/jsonStrict.h"
#include "source/common/json/jsonText.h"
#include "source/common/status/Exception.h"
#include "source/common/text/decimalScan.h"
#include "source/zuna-interop/routing-adaptor/pluginErrors.h"
#include "source/zuna-interop/terminal-dictionary/tTerminalDictionary.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <source_location>
#include <string>
#include <string_view>

namespace nQBSKW230 {

namespace {

constexpr const char* kInvalidParameterConstant = "qbavoserr_invalidParameter";

/// Throws a bare code, without details.
[[noreturn]] void raiseCode(int32_t code)
{
    qberr::Exception exception;
    mergeCStatusCode(code, exception.status);
    throw exception;
}

/// Throws a failure that a no-throw container left in `code`.
void raiseIfFailed(int32_t code, const char* listName,
                   const std::source_location& where = std::source_location::current())
{
    if (isError(code))
        raisePluginError(code, (std::string("stlCheckStatus(") + listName + ")").c_str(), nullptr, where);
}

std::string_view rawText(const tJsonToken& token)
{
    return {token.start, static_cast<size_t>(token.length)};
}

/// The containers around a debug member's value: the status's object and the debug object.
constexpr unsigned kDebugValueDepth = 2;

/// Inserts `"key":` and the text as it stands when it is one strictly valid JSON value that can stand as a debug
/// member's value, else as an escaped string, so that the caller's text can neither break the JSON around it nor add
/// members to it.
tJsonWriter& writeJsonMember(tJsonWriter& writer, const char* key, std::string_view text)
{
    if (!isStrictJsonValue(text.data(), text.size(), kDebugValueDepth))
        return writer.writeStringMember({key, std::string(text).c_str()});
    return writer.write([&](char* at) -> char* {
        char* out = jsonOpenMember(at, key, text.size());
        if (!out)
            return nullptr;
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    });
}

tJsonWriter& writeRawStringMember(tJsonWriter& writer, const char* key, std::string_view text)
{
    return writer.writeStringMember({key, std::string(text).c_str()});
}

/// -52005 with "qbzuna_debug": {"msg": message, "json": text}.
[[noreturn]] void raiseWithJson(const char* message, std::string_view text,
                                const std::source_location& where = std::source_location::current())
{
    raisePluginError(
        kStatusTemplateInvalidParameter, kInvalidParameterConstant,
        [&](tJsonWriter& writer) {
            writer.openObjectMember({"qbzuna_debug"}).writeStringMember({"msg", message});
            writeJsonMember(writer, "json", text).closeObject();
        },
        where);
}

/// -52005 with "qbzuna_debug": message.
[[noreturn]] void raiseWithMessage(const char* message,
                                   const std::source_location& where = std::source_location::current())
{
    raisePluginError(
        kStatusTemplateInvalidParameter, kInvalidParameterConstant,
        [&](tJsonWriter& writer) {
            writer.writeStringMember({"qbzuna_debug", message});
        },
        where);
}

bool isNamed(const tJsonToken& key, std::string_view name)
{
    return rawText(key) == name;
}

/// The text of the object that starts at `open` as the coordinator sent it: through its matching brace, or to the end
/// of the text when it never closes, whether or not it is well formed.
std::string_view objectText(const char* open)
{
    const char* close = jsonContainerEnd(open, tJsonContainerMatch::kBracketsOnly);
    return {open, static_cast<size_t>((*close ? close + 1 : close) - open)};
}

/// The position after a member's value and whitespace: on ',' (then moved past it, to the next member) or on the
/// closing bracket. Null when neither follows.
const char* nextMember(const char* after, char close, bool& closed)
{
    const char* p = skipJsonSpace(after);
    closed = *p == close;
    if (closed)
        return p + 1;
    if (*p == ',')
        return skipJsonSpace(p + 1);
    return nullptr;
}

uint32_t lookUpTerminal(const tJsonToken& name, const tParseContext& context)
{
    const TerminalData* entry = findTerminalDataByName(context.dictionary, name.start, name.length);
    if (!entry)
        raisePluginError(kStatusInvalidTerminal, kInvalidTerminalConstant, [&](tJsonWriter& writer) {
            writer.openObjectMember({"skwra"}).writeStringMember({"msg", "terminal not found"});
            writeRawStringMember(writer, "terminal", rawText(name)).closeObject();
        });
    return context.modifiers.supportscVELOversampleClk ? terminalIndexForName(context.dictionary, *entry)
                                                       : entry->index;
}

/// An integer as C's "%u" reads it: a leading minus wraps around, and a value beyond the unsigned long range stands at
/// its largest before it is cut to 32 bits.
uint32_t scanUnsigned(std::string_view digits)
{
    uint32_t value = 0;
    scanDecimal(digits, value, tDecimalRange::kWrap);
    return value;
}

/// A number with a fraction or an exponent, truncated toward zero to 64 bits, of which the cost keeps the low 32.
/// False when it does not scan or lies beyond 64 bits; the decimal mark is the JSON point in every locale.
bool scanFractional(std::string_view text, uint32_t& cost)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || !std::isfinite(value))
        return false;
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (value >= 2 * kTwoTo63 || value < -kTwoTo63)
        return false;
    const uint64_t truncated =
        value < 0 ? static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
    cost = static_cast<uint32_t>(truncated);
    return true;
}

struct tSeedText
{
    std::string_view json;
};

/// The constraints object of a seed, which starts at `open`; returns the position after it.
const char* parseSeedConstraints(const char* open, const tSeedText& seedText, tRouteSeed& seed)
{
    struct tHandledConstraint
    {
        const char* name;
        uint64_t id;
        tJsonTokenType kind;
    };
    static constexpr tHandledConstraint kHandled[] = {{"inversionNeeded", 1, kJsonTokenBool},
                                                      {"passthroughGroup", 2, kJsonTokenString}};
    const char* p = skipJsonSpace(open + 1);
    bool closed = *p == '}';
    if (closed)
        return p + 1;
    while (p) {
        tJsonToken key{}, value{};
        const char* at = jsonParseKey(p, &key);
        const char* after = at ? jsonParseValue(jsonValueParsers, at, &value) : nullptr;
        if (!after)
            break;
        if (value.type == kJsonTokenBool || value.type == kJsonTokenString || value.type == kJsonTokenNumber) {
            for (const tHandledConstraint& row : kHandled) {
                if (!isNamed(key, row.name))
                    continue;
                if (row.kind != value.type)
                    raisePluginError(kStatusTemplateInvalidParameter, kInvalidParameterConstant,
                                     [&](tJsonWriter& writer) {
                                         writer.openObjectMember({"qbzuna_debug"})
                                             .writeStringMember({"msg", "Unexpected constraint type"});
                                         writer.writeStringMember({"constraint", row.name});
                                         writer.pos = writer.writeUIntMember(writer.pos, "expected_type", row.kind);
                                         writer.pos = writer.writeUIntMember(writer.pos, "actual_type", value.type);
                                         writer.closeObject();
                                     });
                int32_t code = 0;
                if (row.id == 1)
                    seed.inversionNeeded = jsonTokenBool(value);
                else
                    seed.passthroughGroup.assign(value.start, value.length, code);
                raiseIfFailed(code, "passthroughGroup");
            }
        }
        p = nextMember(after, '}', closed);
        if (closed)
            return p;
    }
    raiseWithJson("constraints are not well formed", seedText.json);
}

/// Fills one seed from the object that starts at `open`; returns the position after it.
const char* parseSeed(const char* open, const tParseContext& context, tRouteSeed& seed)
{
    const tSeedText seedText{objectText(open)};
    bool hasTerminal = false, hasCost = false, hasConstraints = false;
    seed.cost = 0xFFFFFFFF; // what a cost that does not scan leaves
    const char* p = skipJsonSpace(open + 1);
    bool closed = *p == '}';
    if (closed)
        ++p;
    while (!closed && p) {
        tJsonToken key{}, value{};
        const char* at = jsonParseKey(p, &key);
        const char* after = at ? jsonParseValue(jsonShallowValueParsers, at, &value) : nullptr;
        if (!after)
            break;
        if (isNamed(key, "terminal")) {
            if (value.type != kJsonTokenString)
                raiseWithJson("terminal name must be a string", seedText.json);
            seed.terminal = lookUpTerminal(value, context);
            hasTerminal = true;
        } else if (isNamed(key, "srcDeviceToken")) {
            if (value.type != kJsonTokenString)
                raiseWithJson("srcDeviceToken name must be a string", seedText.json);
            int32_t code = 0;
            seed.srcDeviceToken.assign(value.start, value.length, code);
            raiseIfFailed(code, "srcDeviceToken");
        } else if (isNamed(key, "cost")) {
            if (value.type != kJsonTokenNumber)
                raiseWithJson("cost must be a number", seedText.json);
            const std::string_view number = rawText(value);
            if (!value.isFloat)
                seed.cost = scanUnsigned(number);
            else
                scanFractional(number, seed.cost);
            hasCost = true;
        } else if (isNamed(key, "constraints")) {
            if (value.type != kJsonTokenObject)
                raiseWithJson("constraints must be an object", seedText.json);
            after = parseSeedConstraints(at, seedText, seed);
            hasConstraints = true;
        } else if (value.type == kJsonTokenObject || value.type == kJsonTokenArray) {
            // A member of no known name is skipped whole, whatever its value.
            after = jsonParseValue(jsonValueParsers, at, nullptr);
            if (!after)
                break;
        }
        p = nextMember(after, '}', closed);
    }
    if (!hasTerminal)
        raiseWithJson("terminal field missing", seedText.json);
    if (!hasCost)
        raiseWithJson("cost field missing or invalid", seedText.json);
    if (!hasConstraints)
        raiseWithJson("constraints field missing", seedText.json);
    if (!closed)
        raiseWithJson("seed is not well formed", seedText.json);
    return p;
}

/// Walks the elements of the array at the start of `text` with `element(position) -> position after it`; anything
/// but an array, and any break between elements, ends the walk without a word.
template <class tElement>
void walkArray(const char* text, tElement&& element)
{
    const char* p = skipJsonSpace(text);
    if (*p != '[')
        return;
    p = skipJsonSpace(p + 1);
    bool closed = *p == ']';
    while (!closed && p)
        p = nextMember(element(p), ']', closed);
}

const char* parseModifierMembers(const char* open, bool required, tRouteModifiers& modifiers)
{
    const char* p = skipJsonSpace(open + 1);
    bool closed = *p == '}';
    if (closed)
        return p + 1;
    while (p) {
        tJsonToken key{}, value{};
        const char* at = jsonParseKey(p, &key);
        const char* after = at ? jsonParseValue(jsonValueParsers, at, &value) : nullptr;
        if (!at || (!after && !required))
            break;
        if (!after || (value.type != kJsonTokenBool && value.type != kJsonTokenString)) {
            if (required)
                raiseWithMessage("Required route modifier has unrecognized type");
        } else if (value.type == kJsonTokenBool) {
            bool* field = isNamed(key, "supportscVELOversampleClk")      ? &modifiers.supportscVELOversampleClk
                          : isNamed(key, "calculateIgnoresReservations") ? &modifiers.calculateIgnoresReservations
                          : isNamed(key, "forceUnprogramAtCleanup")      ? &modifiers.forceUnprogramAtCleanup
                                                                         : nullptr;
            if (field)
                *field = jsonTokenBool(value);
            else if (required)
                raisePluginError(kStatusInvalidArgument, kInvalidArgumentConstant, [&](tJsonWriter& writer) {
                    writer.openObjectMember({"qbskwra_debug"});
                    writeRawStringMember(writer, "requestedModifier", rawText(key));
                    writer.write([&](char* at) { return jsonPutBool(at, "requestedValue", jsonTokenBool(value)); });
                    writer.closeObject();
                });
        } else if (required) {
            // No string modifier may be required, not even the runtime GUID.
            raisePluginError(kStatusInvalidArgument, kInvalidArgumentConstant, [&](tJsonWriter& writer) {
                writer.openObjectMember({"qbskwra_debug"});
                writeRawStringMember(writer, "requestedModifier", rawText(key));
                writeRawStringMember(writer, "requestedValue", rawText(value)).closeObject();
            });
        } else if (isNamed(key, "qbskw_runtime_guid")) {
            int32_t code = 0;
            modifiers.runtimeGuid.fromString(rawText(value), code);
            if (isError(code))
                raiseCode(code);
        }
        p = nextMember(after, '}', closed);
        if (closed)
            return p;
    }
    raiseWithMessage("route modifiers are not well formed");
}

} // namespace

void parseModifiers(const char* text, tRouteModifiers& modifiers)
{
    const char* p = skipJsonSpace(text);
    if (*p != '{')
        return;
    p = skipJsonSpace(p + 1);
    bool closed = *p == '}';
    while (!closed && p) {
        tJsonToken key{}, value{};
        const char* at = jsonParseKey(p, &key);
        if (!at)
            return;
        const char* after = jsonParseValue(jsonShallowValueParsers, at, &value);
        if (!after || value.type != kJsonTokenObject)
            raiseWithJson("modifiers type must be object", text);
        if (isNamed(key, "required") || isNamed(key, "optional"))
            after = parseModifierMembers(at, isNamed(key, "required"), modifiers);
        else
            after = jsonParseValue(jsonValueParsers, at, nullptr); // a member of no known name is skipped whole
        if (!after)
            return;
        p = nextMember(after, '}', closed);
    }
}

void parseSeeds(const char* text, const tParseContext& context, tNoThrowVector<tRouteSeed>& seeds)
{
    walkArray(text, [&](const char* at) -> const char* {
        tJsonToken value{};
        if (!jsonParseValue(jsonShallowValueParsers, at, &value) || value.type != kJsonTokenObject)
            raiseWithMessage("seed must be an object");
        int32_t code = 0;
        tRouteSeed* seed = seeds.insert(seeds.end(), tRouteSeed(), code);
        raiseIfFailed(code, "seeds");
        return parseSeed(at, context, *seed);
    });
}

void parseDestinationTerminals(const char* text, const tParseContext& context, tNoThrowVector<uint32_t>& destinations)
{
    walkArray(text, [&](const char* at) -> const char* {
        tJsonToken value{};
        const char* after = jsonParseValue(jsonValueParsers, at, &value);
        if (!after || value.type != kJsonTokenString)
            raiseWithJson("Terminals must be strings", text);
        int32_t code = 0;
        destinations.insert(destinations.end(), lookUpTerminal(value, context), code);
        raiseIfFailed(code, "destinations");
        return after;
    });
}

} // namespace nQBSKW230
