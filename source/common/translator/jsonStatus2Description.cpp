// Translated status descriptions into report items.

#include "source/common/translator/jsonStatus2Description.h"

#include "platform/text/unicode.h"
#include "source/common/json/jsonParse.h"
#include "source/common/json/jsonText.h"
#include "source/common/json/jsonValues.h"
#include "source/common/translator/usageTypeNames.h"

#include <charconv>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace nQBSKW230 {

namespace {

// Numbers are read here rather than by the C library's scanning, so that they read the same in every locale. The
// grammar is the lenient one of that scanning, which peers rely on: leading white space (of the C library's kind) and
// a sign are taken, and the number ends at the first character that does not fit.

constexpr bool isCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view skipCSpace(std::string_view text)
{
    while (!text.empty() && isCSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

/// Takes a leading sign off `text`; true for a minus.
bool takeSign(std::string_view& text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    return negative;
}

bool startsWithHexPrefix(std::string_view text)
{
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

/// An integer in base 10 or 16 (where a "0x" of its own may follow the sign). A decimal value outside the type's range
/// is refused; an unsigned or hexadecimal value wraps around when negated, and a hexadecimal one fills the type's bits.
template <class T>
std::optional<T> scanInteger(std::string_view text, int base)
{
    using tBits = std::make_unsigned_t<T>;
    text = skipCSpace(text);
    const bool negative = takeSign(text);
    if (base == 16 && startsWithHexPrefix(text) && text.size() > 2 && isJsonHexDigit(text[2]))
        text.remove_prefix(2);

    tBits magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc())
        return std::nullopt;

    if (std::is_signed_v<T> && base == 10) {
        const tBits limit = static_cast<tBits>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<T>(negative ? static_cast<tBits>(tBits(0) - magnitude) : magnitude);
}

/// A floating-point number in decimal or, after "0x", hexadecimal form, or an infinity or NaN as the C library spells
/// them. A value too large or too small for a double is refused.
std::optional<double> scanDouble(std::string_view text)
{
    text = skipCSpace(text);
    const bool negative = takeSign(text);
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        return std::nullopt;

    std::chars_format format = std::chars_format::general;
    if (startsWithHexPrefix(text) && text.size() > 2 && (isJsonHexDigit(text[2]) || text[2] == '.')) {
        text.remove_prefix(2);
        format = std::chars_format::hex;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (error != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

/// The value at `text`, white space skipped, parsed whole; of type error when there is none or it does not parse.
tJsonToken parseValueAt(const char* text)
{
    tJsonToken token{};
    if (!text || !jsonParseValue(jsonValueParsers, skipJsonSpace(text), &token))
        token.type = kJsonTokenError;
    return token;
}

/// A string token's raw content, or a number token's text.
std::string_view textOf(const tJsonToken& token)
{
    return {token.start, static_cast<size_t>(token.length)};
}

/// The raw content of a string member; empty when the member is absent or not a string.
std::string_view stringMember(const char* object, const char* key)
{
    size_t length = 0;
    const char* text = jsonGetString(object ? jsonFindMember(object, key) : nullptr, &length);
    return {text, length};
}

template <class T>
bool readInteger(const char* valueText, T& out)
{
    const tJsonToken token = parseValueAt(valueText);
    std::optional<T> value;
    if (token.type == kJsonTokenNumber && !token.isFloat) {
        value = scanInteger<T>(textOf(token), 10);
    } else if (token.type == kJsonTokenString) {
        const std::string_view text = textOf(token);
        value = startsWithHexPrefix(text) ? scanInteger<T>(text.substr(2), 16) : scanInteger<T>(text, 10);
    }
    if (value)
        out = *value;
    return value.has_value();
}

/// Reads the "value" of `item`, one value or an array of them, and adds the item that `makeItem` builds from the
/// vector of values. Failures go to a status of its own, whose state is the result.
template <class T, class tMakeItem>
bool addValueItem(int32_t usage, const char* item, tStatus2Description& description, bool (&read)(const char*, T&),
                  tMakeItem&& makeItem)
{
    const char* valueText = item ? jsonFindMember(item, "value") : nullptr;
    const tJsonToken value = parseValueAt(valueText);
    if (value.type == kJsonTokenError || value.type == kJsonTokenObject)
        return false;

    tStatus2 local;
    std::vector<T> values;
    bool complete = true;
    guarded(local, [&] {
        if (value.type != kJsonTokenArray) {
            T one{};
            complete = read(valueText, one);
            values.push_back(std::move(one));
            return;
        }
        // The array parsed whole, so the cursor walks well-formed elements only.
        for (const char* element = jsonArrayFirst(value.start); element && complete; element = jsonArrayNext(element)) {
            T one{};
            complete = read(element, one);
            values.push_back(std::move(one));
        }
    });
    if (!complete)
        return false;
    guarded(local, [&] { description.addReportItem(usage, makeItem(values, local), local); });
    return !local.isError();
}

template <class T>
bool addIntrinsicItem(int32_t usage, const char* item, tStatus2Description& description, bool (&read)(const char*, T&))
{
    return addValueItem(usage, item, description, read, [](const std::vector<T>& values, tStatus2& status) {
        return tIntrinsicTypeReportable<T>(values, status);
    });
}

bool addEnumeratedItem(int32_t usage, const char* item, int32_t enumID, tStatus2Description& description,
                       bool (&read)(const char*, int32_t&))
{
    return addValueItem(usage, item, description, read, [enumID](const std::vector<int32_t>& values, tStatus2& status) {
        return tEnumPropertyReportable(enumID, values, status);
    });
}

template <class tMark>
bool addMarkItem(int32_t usage, tStatus2Description& description)
{
    tStatus2 local;
    guarded(local, [&] { description.addReportItem(usage, tMark(local), local); });
    return !local.isError();
}

bool addListedItem(const char* element, tStatus2Description& description)
{
    // The array parsed whole, so an element that opens with a brace is an object.
    if (*element != '{')
        return false;
    const std::string_view type = stringMember(element, "type");
    if (type == "usage")
        return addUsageItem(element, description);
    if (type == "header") {
        const std::string_view name = stringMember(element, "usage");
        const int32_t usage = findUsageType(name.data(), name.size());
        return usage >= 0 && addMarkItem<tTitleReportable>(usage, description);
    }
    if (type == "empty")
        return addMarkItem<tWhiteSpaceReportable>(kUsageTypeBlankLine, description);
    return type == "comment";
}

/// The builders of the value types that are named by a string.
struct tValueType
{
    std::string_view name;
    bool (*add)(int32_t usage, const char* item, tStatus2Description& description);
};

constexpr tValueType kValueTypes[] = {
    {"string", addStringUsageItem}, {"int32_t", addI32UsageItem},  {"uint32_t", addU32UsageItem},
    {"int64_t", addI64UsageItem},   {"uint64_t", addU64UsageItem}, {"float", addDoubleUsageItem},
    {"bool", addBoolUsageItem},
};

/// An enumeration type is {"type": "enum", "id": NUMBER, "value_type": "int32_t"}; its values read as int32_t.
bool addEnumTypedItem(int32_t usage, const char* item, const char* valueType, tStatus2Description& description)
{
    if (stringMember(valueType, "type") != "enum")
        return false;
    const tJsonToken id = parseValueAt(jsonFindMember(valueType, "id"));
    int32_t enumID = 0;
    if (id.type != kJsonTokenNumber || !jsonNumberToInt(id, &enumID))
        return false;
    if (stringMember(valueType, "value_type") != "int32_t")
        return false;
    return addEnumUsageItem(usage, item, enumID, description);
}

} // namespace

int32_t findUsageType(const char* name, uint64_t length)
{
    return name ? usageNumberOf(std::string_view(name, static_cast<size_t>(length))) : -1;
}

bool jsonReadI32(const char* valueText, int32_t& out)
{
    return readInteger(valueText, out);
}

bool jsonReadU32(const char* valueText, uint32_t& out)
{
    return readInteger(valueText, out);
}

bool jsonReadI64(const char* valueText, int64_t& out)
{
    return readInteger(valueText, out);
}

bool jsonReadU64(const char* valueText, uint64_t& out)
{
    return readInteger(valueText, out);
}

bool jsonReadDouble(const char* valueText, double& out)
{
    const tJsonToken token = parseValueAt(valueText);
    std::optional<double> value;
    if (token.type == kJsonTokenNumber) {
        value = scanDouble(textOf(token));
    } else if (token.type == kJsonTokenString) {
        const std::string_view text = textOf(token);
        if (text == "NaN")
            value = std::numeric_limits<double>::quiet_NaN();
        else if (text == "Infinity")
            value = std::numeric_limits<double>::infinity();
        else if (text == "-Infinity")
            value = -std::numeric_limits<double>::infinity();
        else
            value = scanDouble(text);
    }
    if (value)
        out = *value;
    return value.has_value();
}

bool jsonReadBool(const char* valueText, int32_t& out)
{
    const tJsonToken token = parseValueAt(valueText);
    if (token.type != kJsonTokenBool)
        return false;
    out = jsonTokenBool(token) ? 1 : 0;
    return true;
}

bool jsonReadWideString(const char* valueText, std::u16string& out)
{
    const tJsonToken token = parseValueAt(valueText);
    if (token.type != kJsonTokenString)
        return false;
    return catchMemoryFull(
        [&] {
            out.clear();
            utf8ToUtf16Append(textOf(token), out);
            return true;
        },
        [] { return false; });
}

const char* jsonArrayFirst(const char* arrayText)
{
    if (!arrayText)
        return nullptr;
    const char* text = skipJsonSpace(arrayText);
    if (*text != '[')
        return nullptr;
    text = skipJsonSpace(text + 1);
    return *text == ']' || *text == '\0' ? nullptr : text;
}

const char* jsonArrayNext(const char* element)
{
    const char* text = element ? jsonParseValue(jsonValueParsers, element, nullptr) : nullptr;
    if (!text)
        return nullptr;
    text = skipJsonSpace(text);
    return *text == ',' ? skipJsonSpace(text + 1) : nullptr;
}

bool addStringUsageItem(int32_t usage, const char* item, tStatus2Description& description)
{
    return addIntrinsicItem(usage, item, description, jsonReadWideString);
}

bool addI32UsageItem(int32_t usage, const char* item, tStatus2Description& description)
{
    return addIntrinsicItem(usage, item, description, jsonReadI32);
}

bool addU32UsageItem(int32_t usage, const char* item, tStatus2Description& description)
{
    return addIntrinsicItem(usage, item, description, jsonReadU32);
}

bool addI64UsageItem(int32_t usage, const char* item, tStatus2Description& description)
{
    return addIntrinsicItem(usage, item, description, jsonReadI64);
}

bool addU64UsageItem(int32_t usage, const char* item, tStatus2Description& description)
{
    return addIntrinsicItem(usage, item, description, jsonReadU64);
}

bool addDoubleUsageItem(int32_t usage, const char* item, tStatus2Description& description)
{
    return addIntrinsicItem(usage, item, description, jsonReadDouble);
}

bool addBoolUsageItem(int32_t usage, const char* item, tStatus2Description& description)
{
    return addEnumeratedItem(usage, item, kBooleanEnumID, description, jsonReadBool);
}

bool addEnumUsageItem(int32_t usage, const char* item, int32_t enumID, tStatus2Description& description)
{
    return addEnumeratedItem(usage, item, enumID, description, jsonReadI32);
}

bool addUsageItem(const char* item, tStatus2Description& description)
{
    const std::string_view name = stringMember(item, "usage");
    const int32_t usage = findUsageType(name.data(), name.size());
    if (usage < 0)
        return false;
    const char* valueType = jsonFindMember(item, "value_type");
    const tJsonToken type = parseValueAt(valueType);
    if (type.type == kJsonTokenObject)
        return addEnumTypedItem(usage, item, valueType, description);
    if (type.type != kJsonTokenString)
        return false;
    for (const tValueType& known : kValueTypes) {
        if (known.name == textOf(type))
            return known.add(usage, item, description);
    }
    return false;
}

bool jsonToStatus2Description(const char* json, tStatus2Description& description)
{
    if (!json || !stringMember(json, "translator").starts_with(kTranslatedDescriptionPrefix))
        return false;
    const char* info = jsonFindMember(json, "translator_info");
    if (parseValueAt(info).type != kJsonTokenObject)
        return false;
    const tJsonToken items = parseValueAt(jsonFindMember(info, "ordered_data"));
    if (items.type != kJsonTokenArray)
        return false;

    return catchMemoryFull(
        [&] {
            bool result = true;
            for (const char* element = jsonArrayFirst(items.start); element; element = jsonArrayNext(element))
                result = addListedItem(element, description) && result;
            return result;
        },
        [] { return false; });
}

} // namespace nQBSKW230
