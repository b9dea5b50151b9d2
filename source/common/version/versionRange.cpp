// Version range checks, with their trace line.

#include "source/common/version/versionRange.h"

#include "platform/status/tTrace.h"
#include "platform/vos/status.h"

namespace nQBSKW230 {

namespace {

// These two constants only label the report. The condition is passed on as text and is not
// evaluated here; the test that counts is the isError call after the check.
constexpr const char* kSeverity = "warning";
constexpr const char* kCondition = "CHECK(vosStatusIsNonfatal(status))";
constexpr uint32_t kTraceCategory = 105;

} // namespace

// An error already in the status ends the call at once, so an earlier failure is neither replaced
// nor traced. Otherwise the result goes into the status first and the trace follows, so the caller
// learns of a mismatch even when no trace is written.
void compareVersionRange(const tVersionRange& installed, const nQBVOS::tRZVersion& callerCurrent,
                         const nQBVOS::tRZVersion& callerOldestCompatible, int32_t& status, const char* component,
                         const nQBHASK100::tOrigin& origin)
{
    if (nQBVOS::isError(status))
        return;
    // The caller's pair comes first and the installed pair second, each as current, then oldest
    // compatible. Swapping the pairs would still compile, since all four have the same type.
    nQBVOS::setError(status, nQBVOS::tRZVersion::check(callerCurrent, callerOldestCompatible, installed.current,
                                                       installed.oldestCompatible));
    if (!nQBVOS::isError(status))
        return;

    char callerOldestText[nQBVOS::tRZVersion::kTextSize];
    char callerCurrentText[nQBVOS::tRZVersion::kTextSize];
    char oldestText[nQBVOS::tRZVersion::kTextSize];
    char currentText[nQBVOS::tRZVersion::kTextSize];
    callerOldestCompatible.toString(callerOldestText);
    callerCurrent.toString(callerCurrentText);
    installed.oldestCompatible.toString(oldestText);
    installed.current.toString(currentText);

    // A false result suppresses the report only; the error stays in the status.
    if (!nQBHASK100::evalCheck(kSeverity, origin.component, 0, origin.line, origin.file))
        return;
    nQBHASK100::notificationAction(kSeverity, origin.component, 0, origin.line, origin.file, kCondition);
    nQBHASK100::continuationAction(kSeverity, origin.component, 0, origin.line, origin.file);
    nQBHASK100::tTrace& trace = nQBHASK100::tTrace::getInstance(nullptr);
    trace.putPrefix(origin.component, 0, origin.line, origin.file, kTraceCategory, 0);
    // A null name must not reach a %s, hence the second message. Both print a range from oldest to
    // current, the reverse of the parameter order.
    if (component) {
        trace.putf("version check failed with status = %d. Component '%s' desires the range %s - %s however the "
                   "installed range is %s - %s",
                   status, component, callerOldestText, callerCurrentText, oldestText, currentText);
    } else {
        trace.putf("version check failed with status = %d. The calling component desires the range %s - %s however "
                   "the installed range is %s - %s",
                   status, callerOldestText, callerCurrentText, oldestText, currentText);
    }
    trace.endl();
}

} // namespace nQBSKW230
