// A status's external form as base64 text, the form in which a status rides inside the JSON of a status record.

#pragma once

#include "source/common/vocabulary.h"

#include <vector>

namespace nQBSKW230 {

/// Serialises the status and writes its base64 text, without line breaks and followed by a NUL, to `out`. False when
/// that failed; the status is never touched.
bool encodeStatusBase64(const tStatus2& status, std::vector<char>& out);

/// Replaces `out` by the status serialised in the base64 text, in which bytes outside the alphabet are skipped. Only a
/// text that decodes whole (every byte read, nothing cut or damaged) counts; otherwise `out` stays as it was and the
/// result is false.
bool decodeStatusBase64(const char* text, uint64_t length, tStatus2& out);

} // namespace nQBSKW230
