// The plug-in's JSON readers and writers. The readers walk the coordinator's text in place with the JSON kit and copy
// only the strings that they keep; names are compared and looked up as raw text, escapes not decoded.

#include "source/zuna-interop/routing-adaptor/pluginJson.h"

#include "source/common/json/jsonParse.h"
#include "source/common/json/jsonText.h"
#include "source/common/status/Exception.h"
#include "source/common/status/cStatusJson.h"
#include "source/zuna-interop/terminal-dictionary/tTerminalDictionary.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace nQBSKW230 {

namespace {

constexpr const char* kInvalidParameterConstant = "qbavoserr_invalidParameter";
constexpr const char* kInvalidTerminalConstant = "kInvalidTerminal";

/// Writes the debug members of a raised status.
using tDebugWriter = std::function<void(tJsonWriter&)>;

/// Throws the code with its error constant, the raising place and whatever `debug` adds.
[[noreturn]] void raise(int32_t code, const char* errorConstant, const tDebugWriter& debug,
                        const std::source_location& where = std::source_location::current())
{
    qberr::Exception exception;
    if (setCStatusWithErrorConstant(exception.status, code, statusLocationHere(errorConstant, where)) && debug) {
        tJsonWriter writer;
        openCStatusJsonWriter(exception.status, writer);
        debug(writer);
    }
    throw exception;
}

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
        raise(code, (std::string("stlCheckStatus(") + listName + ")").c_str(), nullptr, where);
}

std::string_view rawText(const tJsonToken& token)
{
    return {token.start, static_cast<size_t>(token.length)};
}

/// Inserts `"key":` and the text as it stands when it is one strictly valid JSON value, else as an escaped string, so
/// that the caller's text can neither break the JSON around it nor add members to it.
tJsonWriter& writeJsonMember(tJsonWriter& writer, const char* key, std::string_view text)
{
    if (!isStrictJsonValue(text.data(), text.size()))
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
    raise(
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
    raise(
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

/// The end of the object that starts at `open`: just after its matching brace, or the end of the text when it never
/// closes. Strings are stepped over, so that braces inside them do not count.
const char* objectTextEnd(const char* open)
{
    unsigned depth = 0;
    const char* p = open;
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
            return p + 1;
        }
    }
    return p;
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
        raise(kStatusInvalidTerminal, kInvalidTerminalConstant, [&](tJsonWriter& writer) {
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
    const bool negative = !digits.empty() && digits.front() == '-';
    uint64_t value = 0;
    for (char c : digits.substr(negative ? 1 : 0)) {
        if (!isJsonDigit(c))
            break;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    return static_cast<uint32_t>(negative ? 0 - value : value);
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
                    raise(kStatusTemplateInvalidParameter, kInvalidParameterConstant, [&](tJsonWriter& writer) {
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
    const tSeedText seedText{{open, static_cast<size_t>(objectTextEnd(open) - open)}};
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
                raise(kStatusInvalidArgument, kInvalidArgumentConstant, [&](tJsonWriter& writer) {
                    writer.openObjectMember({"qbskwra_debug"});
                    writeRawStringMember(writer, "requestedModifier", rawText(key));
                    writer.write([&](char* at) { return jsonPutBool(at, "requestedValue", jsonTokenBool(value)); });
                    writer.closeObject();
                });
        } else if (required) {
            // No string modifier may be required, not even the runtime GUID.
            raise(kStatusInvalidArgument, kInvalidArgumentConstant, [&](tJsonWriter& writer) {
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

namespace nQBSKW230 {

namespace {

/// A strict reader of one JSON value: it answers only whether the text is one, and stops at the depth limit.
class tStrictJson
{
public:
    tStrictJson(const char* text, size_t length) : p_(text), end_(text + length) {}

    bool wholeValue()
    {
        skipSpace();
        if (!value(0))
            return false;
        skipSpace();
        return p_ == end_;
    }

private:
    bool value(unsigned depth)
    {
        if (p_ == end_ || depth > kJsonMaxDepth)
            return false;
        switch (*p_) {
        case '{':
            return container('}', depth, true);
        case '[':
            return container(']', depth, false);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    bool container(char close, unsigned depth, bool isObject)
    {
        ++p_;
        skipSpace();
        if (p_ != end_ && *p_ == close)
            return ++p_, true;
        for (;;) {
            if (isObject) {
                if (p_ == end_ || *p_ != '"' || !string())
                    return false;
                skipSpace();
                if (p_ == end_ || *p_ != ':')
                    return false;
                ++p_;
                skipSpace();
            }
            if (!value(depth + 1))
                return false;
            skipSpace();
            if (p_ == end_)
                return false;
            if (*p_ == close)
                return ++p_, true;
            if (*p_ != ',')
                return false;
            ++p_;
            skipSpace();
        }
    }

    bool string()
    {
        for (++p_; p_ != end_; ++p_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"')
                return ++p_, true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (++p_ == end_)
                return false;
            if (*p_ == 'u') {
                for (int i = 0; i < 4; ++i)
                    if (++p_ == end_ || !isJsonHexDigit(*p_))
                        return false;
            } else if (!std::strchr("\"\\/bfnrt", *p_) || *p_ == '\0') {
                return false;
            }
        }
        return false;
    }

    bool word(std::string_view text)
    {
        if (static_cast<size_t>(end_ - p_) < text.size() || std::string_view(p_, text.size()) != text)
            return false;
        p_ += text.size();
        return true;
    }

    bool digits()
    {
        const char* start = p_;
        while (p_ != end_ && isJsonDigit(*p_))
            ++p_;
        return p_ != start;
    }

    bool number()
    {
        if (p_ != end_ && *p_ == '-')
            ++p_;
        if (p_ != end_ && *p_ == '0')
            ++p_;
        else if (!digits())
            return false;
        if (p_ != end_ && *p_ == '.' && (++p_, !digits()))
            return false;
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (!digits())
                return false;
        }
        return true;
    }

    void skipSpace()
    {
        while (p_ != end_ && isJsonSpace(*p_))
            ++p_;
    }

    const char* p_;
    const char* end_;
};

} // namespace

bool isStrictJsonValue(const char* text, size_t length)
{
    return text && tStrictJson(text, length).wholeValue();
}

tReplyBuffer::tReplyBuffer()
{
    data_ = static_cast<char*>(std::calloc(kInitialSize, 1));
    if (!data_)
        return;
    size_ = kInitialSize;
    std::memcpy(data_, "[]", 2);
    data_[size_ - 1] = kJsonBufferEnd;
    writer_.pos = data_ + 1;
}

tReplyBuffer::~tReplyBuffer()
{
    std::free(data_);
}

char* tReplyBuffer::grow(char* pos, void* self)
{
    auto& buffer = *static_cast<tReplyBuffer*>(self);
    const size_t offset = static_cast<size_t>(pos - buffer.data_);
    if (buffer.size_ > SIZE_MAX / 2)
        return nullptr;
    const size_t grown = buffer.size_ * 2;
    auto* data = static_cast<char*>(std::realloc(buffer.data_, grown));
    if (!data)
        return nullptr;
    std::memset(data + buffer.size_ - 1, 0, grown - buffer.size_ + 1);
    data[grown - 1] = kJsonBufferEnd;
    buffer.data_ = data;
    buffer.size_ = grown;
    return data + offset;
}

void writeHandledConstraints(tJsonWriter& writer)
{
    writer.writeStringMember({nullptr, "inversionNeeded"}).writeStringMember({nullptr, "passthroughGroup"});
}

void writePossibilities(tJsonWriter& writer, const std::vector<tJsonPossibility>& possibilities)
{
    for (const tJsonPossibility& p : possibilities) {
        writer.openObjectMember({nullptr});
        writer.pos = writer.writeUIntMember(writer.pos, "ticket", p.ticket);
        writer.writeStringMember({"destination", p.destination.c_str()});
        writer.pos = writer.writeUIntMember(writer.pos, "cost", p.cost);
        writer.pos =
            writer.writeUIntMember(writer.pos, "indexOfStartingSeed", static_cast<uint32_t>(p.indexOfStartingSeed));
        writer.openObjectMember({"constraints"});
        if (p.inversionNeeded)
            writer.write([](char* at) { return jsonPutBool(at, "inversionNeeded", true); });
        if (!p.passthroughGroup.empty())
            writer.writeStringMember({"passthroughGroup", p.passthroughGroup.c_str()});
        if (p.qbfenUseIDevice != kNoInterconnectDevice)
            writer.pos = writer.writeUIntMember(writer.pos, "qbfenUseIDevice", p.qbfenUseIDevice);
        writer.closeObject().closeObject();
    }
}

void writeConflicts(tJsonWriter& writer, const std::vector<tSessionTicket>& conflicts)
{
    for (const tSessionTicket& conflict : conflicts) {
        writer.openObjectMember({nullptr});
        writer.write([&](char* at) { return jsonPutU64(at, "sessionId", conflict.sessionId); });
        writer.pos = writer.writeUIntMember(writer.pos, "ticket", conflict.ticket);
        writer.closeObject();
    }
}

void writeTerminalPath(tJsonWriter& writer, const tTerminalDictionary& dictionary,
                       const tNoThrowVector<uint32_t>& terminals)
{
    for (uint32_t index : terminals) {
        const TerminalData* entry = dictionary.findPrimaryByIndex(index);
        if (!entry)
            raise(kStatusInvalidTerminal, kInvalidTerminalConstant, [&](tJsonWriter& debug) {
                debug.openObjectMember({"skwra"}).writeStringMember({"msg", "terminal not found"});
                debug.pos = debug.writeUIntMember(debug.pos, "terminalID", index);
                debug.closeObject();
            });
        writer.writeStringMember({nullptr, entry->name.c_str()});
    }
}

} // namespace nQBSKW230
