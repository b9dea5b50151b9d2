// Reads JSON where it lies in a NUL-terminated text: the value parsers hand out positions and lengths inside the text
// and never write to it or allocate. A syntax error is reported as a token that tells its kind and position.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nQBSKW230 {

enum tJsonTokenType : uint32_t
{
    kJsonTokenError = 0,
    kJsonTokenNull = 1,
    kJsonTokenBool = 2,
    kJsonTokenNumber = 3,
    kJsonTokenString = 4,
    kJsonTokenArray = 5,
    kJsonTokenObject = 6,
};

enum tJsonParseError : uint32_t
{
    /// A string was expected, or it is not closed, or it holds a raw control byte.
    kJsonErrorString = 2,
    /// An opening brace was expected, the text ends inside the object, or objects nest too deeply.
    kJsonErrorObject = 3,
    /// The same for arrays.
    kJsonErrorArray = 4,
    kJsonErrorColon = 5,
    /// Neither a comma nor the closing brace or bracket after a value.
    kJsonErrorSeparator = 6,
    kJsonErrorEscape = 7,
    /// A comma directly before a closing brace or bracket.
    kJsonErrorTrailingComma = 8,
};

/// Containers nested deeper than this are refused, so that a run of brackets cannot exhaust the stack.
inline constexpr unsigned kJsonMaxDepth = 256;

/// A parsed value.
struct tJsonToken
{
    tJsonTokenType type;
    /// A string: the byte after its opening quote. A number: its first byte. A container: its opening bracket. An
    /// error: where parsing stopped. A bool keeps its value (1 or 0) in the first byte of this field instead.
    const char* start;
    /// A string: the raw length of its content, escapes not decoded. A number: the length of its text. A container:
    /// the length of its whole text. An error: its `tJsonParseError`.
    uint64_t length;
    /// 1 for a number with a fraction or an exponent.
    uint8_t isFloat;
};

inline bool jsonTokenBool(const tJsonToken& token)
{
    unsigned char value;
    std::memcpy(&value, &token.start, 1);
    return value != 0;
}

inline tJsonParseError jsonTokenError(const tJsonToken& token)
{
    return static_cast<tJsonParseError>(static_cast<uint32_t>(token.length));
}

/// Each starts at the first byte of its value, skips no whitespace before it, and returns the position just after the
/// value, or null. The token may be null.
using tJsonValueParser = const char* (*)(const char* text, tJsonToken* token);

const char* jsonParseString(const char* text, tJsonToken* token);
/// Lenient: a lone minus sign, a number that ends in its point and one that ends in the sign of its exponent are
/// numbers. A failure leaves no error in the token.
const char* jsonParseNumber(const char* text, tJsonToken* token);
/// "true" and "false" are matched as prefixes: the byte after them is not examined. A failure leaves no error.
const char* jsonParseBool(const char* text, tJsonToken* token);
/// "null", matched as a prefix. A failure leaves no error.
const char* jsonParseNull(const char* text, tJsonToken* token);
const char* jsonParseObject(const char* text, tJsonToken* token);
const char* jsonParseArray(const char* text, tJsonToken* token);
/// Recognise a container by its opening bracket alone, and return that same position.
const char* jsonPeekObject(const char* text, tJsonToken* token);
const char* jsonPeekArray(const char* text, tJsonToken* token);

/// String, number, object, array, bool and null, in this order.
extern const tJsonValueParser jsonValueParsers[6];
/// The same with the peek parsers for containers: for callers that need only the kind of a value and then walk a
/// container's content themselves.
extern const tJsonValueParser jsonShallowValueParsers[6];

/// Tries the six parsers of `table` in order; the first that succeeds decides. When all fail, the token gets the error
/// found furthest into the text (of equally far ones the first), so that a bare word reports kJsonErrorString at its
/// first byte and a malformed container the error deepest inside it.
const char* jsonParseValue(const tJsonValueParser* table, const char* text, tJsonToken* token);

/// A member name, then whitespace, the colon and whitespace; returns the position of the value. The token is the name.
const char* jsonParseKey(const char* text, tJsonToken* token);

/// One member of an object and what follows it: returns the start of the next member or the object's closing brace.
const char* jsonParseMember(const char* text, tJsonToken* token);

/// The value of the first member named `key` of the object at `objectText` (whitespace before it is skipped), or null
/// when there is none or the object is malformed before it. Nothing after the match is examined, and each value before
/// it is parsed whole.
const char* jsonFindMember(const char* objectText, const char* key);

/// How `jsonContainerEnd` finds where a container ends.
enum class tJsonContainerMatch
{
    /// The container must be well formed: its content is parsed whole.
    kWellFormed,
    /// Only brackets count, of either kind and outside strings, whatever lies between them: for quoting a peer's text
    /// as it was sent, well formed or not. A container that never closes ends at the text's NUL.
    kBracketsOnly,
};

/// The closing brace or bracket of the object or array that starts at `text`: for a well-formed one the append point
/// of a writer. Null for anything else, leading whitespace included, and for a container that is not well formed when
/// that is asked for.
const char* jsonContainerEnd(const char* text, tJsonContainerMatch match = tJsonContainerMatch::kWellFormed);

inline char* jsonContainerEnd(char* text)
{
    return const_cast<char*>(jsonContainerEnd(static_cast<const char*>(text)));
}

} // namespace nQBSKW230
