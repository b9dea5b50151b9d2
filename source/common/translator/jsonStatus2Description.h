// Turns the routing coordinator's translated status descriptions into report items. The coordinator describes an
// error by a JSON text that names a translator and lists typed items in order; filing those items in a
// tStatus2Description lets a coordinator error reach the caller with the same details as an error raised here.
//
// Accepted form: {"translator": "yblator_...", "translator_info": {"ordered_data": [item, ...]}}, each item one of
//     {"type": "usage", "usage": NAME, "value_type": TYPE, "value": SCALAR or [SCALAR, ...]}
//     {"type": "header", "usage": NAME}      a title
//     {"type": "empty"}                       a blank line
//     {"type": "comment", ...}                ignored
// where NAME is a usage name of the status library (usageTypeNames.h) and TYPE is "string", "int32_t", "uint32_t",
// "int64_t", "uint64_t", "float", "bool" or {"type": "enum", "id": NUMBER, "value_type": "int32_t"}.
//
// Peers rely on two leniencies, which are kept: strings are taken with their escape sequences undecoded, and a number
// is read from its first character for as long as the characters fit the type ("12abc" reads as 12, "0x10" in a string
// as 16). Numbers read the same whatever the process's locale.
//
// Nothing here throws, and nothing sets a caller's status: a failure only makes the result false.

#pragma once

#include "platform/status/descriptions.h"
#include "source/common/vocabulary.h"

#include <string>
#include <string_view>

namespace nQBSKW230 {

/// What a translated description's "translator" begins with; the rest names the peer's translator and is not examined.
inline constexpr std::string_view kTranslatedDescriptionPrefix = "yblator_";

/// The enumeration under which "bool" values are filed, as 1 and 0.
inline constexpr int32_t kBooleanEnumID = 10789;

/// Adds the items of a translated description in order; true when every item was taken. A failed item does not stop
/// the walk, and the items added before and after it stay. False with nothing added when the text is not of that form.
bool jsonToStatus2Description(const char* json, tStatus2Description& description);

/// Adds one item of type "usage" (`item` is its object).
bool addUsageItem(const char* item, tStatus2Description& description);

/// Builders of value items: each reads the item's "value", a scalar or an array of scalars, and adds one item holding
/// all of its values. A value that does not read adds nothing.
bool addStringUsageItem(int32_t usage, const char* item, tStatus2Description& description);
bool addI32UsageItem(int32_t usage, const char* item, tStatus2Description& description);
bool addU32UsageItem(int32_t usage, const char* item, tStatus2Description& description);
bool addI64UsageItem(int32_t usage, const char* item, tStatus2Description& description);
bool addU64UsageItem(int32_t usage, const char* item, tStatus2Description& description);
bool addDoubleUsageItem(int32_t usage, const char* item, tStatus2Description& description);
bool addBoolUsageItem(int32_t usage, const char* item, tStatus2Description& description);
bool addEnumUsageItem(int32_t usage, const char* item, int32_t enumID, tStatus2Description& description);

/// The usage number of the first `length` bytes of `name`; -1 when the vocabulary has no such name.
int32_t findUsageType(const char* name, uint64_t length);

/// Value readers. Each skips whitespace and reads the JSON value at `valueText`; false, with `out` unchanged, when the
/// value does not parse or is not of a kind the type accepts.
/// - Integers: a number without fraction or exponent, or a string, read in hexadecimal after a leading "0x" or "0X"
///   and in decimal otherwise. A value that does not fit the type is refused; a minus sign before an unsigned value,
///   and a hexadecimal value too large for a signed type, wrap around as they do in C.
/// - Doubles: a number or a string; the strings "NaN", "Infinity" and "-Infinity" give those values.
/// - Booleans: true or false, as 1 or 0.
/// - Strings: the raw content, escapes undecoded, from UTF-8 to UTF-16. Replaces the content of `out`.
bool jsonReadWideString(const char* valueText, std::u16string& out);
bool jsonReadI32(const char* valueText, int32_t& out);
bool jsonReadU32(const char* valueText, uint32_t& out);
bool jsonReadI64(const char* valueText, int64_t& out);
bool jsonReadU64(const char* valueText, uint64_t& out);
bool jsonReadDouble(const char* valueText, double& out);
bool jsonReadBool(const char* valueText, int32_t& out);

/// A cursor over the elements of a JSON array text. `jsonArrayFirst` gives the first element, null when the text is not
/// an array or the array is empty; `jsonArrayNext` the element after `element`, null after the last one or when
/// `element` does not parse. It does not check what follows the last element: parse the array whole first.
const char* jsonArrayFirst(const char* arrayText);
const char* jsonArrayNext(const char* element);

} // namespace nQBSKW230
