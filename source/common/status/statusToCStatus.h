// Carries a tStatus2 across a C-level interface as a status record and back, without losing its details: the record's
// JSON names the place and holds the serialised status, or is the status's own JSON description.

#pragma once

#include "source/common/status/tCStatus.h"
#include "source/common/vocabulary.h"

namespace nQBSKW230 {

/// The file of a status made from a record that has no JSON.
inline constexpr char kNoJsonFile[] = "json empty haskStatus_errStatus.h";

/// Copies the status into the record by the precedence rule (a status of 0, or one that the record's code keeps out,
/// changes nothing and gives true). The JSON becomes the status's JSON description when it has one, and otherwise
/// "file", "line", "component", "translator" and "translator_info" with the serialised status. False, with the code
/// stored and the JSON "{}", when the encoding or the writing failed.
bool statusToCStatus(const tStatus2& status, tCStatus& record);

/// Copies the record into the status by the precedence rule. The place comes from the record's JSON ("component" cut
/// to its last 23 characters, "file" to its last 100); a record without JSON gives this library's component and
/// kNoJsonFile. A serialised status in the JSON replaces the status whole when it decodes whole and carries the
/// record's code; otherwise the record's code stands with its place. Any other JSON becomes the status's JSON
/// description. False when a part of that could not be done.
bool cStatusToStatus(const tCStatus& record, tStatus2& status);

/// The same for records from the coordinator, which may describe an error by a translated description: when the JSON's
/// "translator" begins with "yblator_", its items become the status's description, and the place is read as above but
/// with the file's front left as it is. False when a part of that could not be done, the description included.
bool cStatusToStatusWithTranslator(const tCStatus& record, tStatus2& status);

} // namespace nQBSKW230
