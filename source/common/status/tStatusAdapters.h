// Scope objects that let code holding one kind of status call operations that take the other, and fold the result back
// into the first when the scope ends.

#pragma once

#include "source/common/status/tCStatus.h"
#include "source/common/vocabulary.h"

namespace nQBSKW230 {

/// Asks an adapter to start from its target's status, so that an error there makes the operations do nothing.
struct tFromTarget
{};
inline constexpr tFromTarget kFromTarget{};

/// A tStatus2 for code that holds a tCStatus. At scope end the status goes into the target by the precedence rule.
struct tStatus2ForCStatus
{
    /// The status starts at 0.
    explicit tStatus2ForCStatus(tCStatus& target) : target(&target) {}
    /// The status starts as the target's.
    tStatus2ForCStatus(tCStatus& target, tFromTarget);
    tStatus2ForCStatus(const tStatus2ForCStatus&) = delete;
    tStatus2ForCStatus& operator=(const tStatus2ForCStatus&) = delete;
    ~tStatus2ForCStatus();

    tCStatus* target;
    tStatus2 status;
};

/// A tCStatus, growing through `growCStatusJson`, for code that holds a tStatus2. At scope end the record goes into the
/// target by the precedence rule and its buffer is freed.
struct tCStatusForStatus2
{
    /// The record starts empty.
    explicit tCStatusForStatus2(tStatus2& target) : target(&target) {}
    /// The record starts as the target's status.
    tCStatusForStatus2(tStatus2& target, tFromTarget);
    tCStatusForStatus2(const tCStatusForStatus2&) = delete;
    tCStatusForStatus2& operator=(const tCStatusForStatus2&) = delete;
    ~tCStatusForStatus2();

    tStatus2* target;
    tCStatus status = emptyCStatus();
};

} // namespace nQBSKW230
