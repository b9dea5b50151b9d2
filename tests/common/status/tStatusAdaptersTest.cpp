/*
 * An operation that reports in one status form is run for a caller that holds the other, through
 * an adapter that lends it a temporary status. The adapter folds the outcome into its target as it
 * is destroyed, so each adapter sits in its own block and the target is checked after that block
 * closes. Without kFromTarget the temporary starts at 0 whatever the target holds; with it the
 * target's code is handed in, and an earlier error then stops the operation.
 */
#include "source/common/status/tStatusAdapters.h"

#include "source/common/status/statusToCStatus.h"
#include "tests/support/matchers.h"

#include <gtest/gtest.h>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsRaisedIn;

/// An operation that takes a tStatus2: sets its error unless the status already holds one.
void failWith(int32_t code, tStatus2& status, const std::source_location& where = std::source_location::current())
{
    if (!status.isError())
        setError(status, code, tOrigin(where, kComponentName));
}

/// An operation that takes a tCStatus, in the same way.
void failWith(int32_t code, tCStatus& record)
{
    if (record.code >= 0)
        setCStatusWithLocation(record, code, statusLocationHere());
}

TEST(StatusAdapters, StatusForARecordFoldsBackAtScopeEnd)
{
    tCStatus record = emptyCStatus();
    {
        tStatus2ForCStatus adapter(record);
        failWith(-4, adapter.status);
    }
    EXPECT_EQ(record.code, -4);
    tStatus2 back;
    cStatusToStatus(record, back);
    EXPECT_THAT(back, IsRaisedIn(-4, "tStatusAdaptersTest.cpp"));
    releaseCStatusJson(&record);
}

TEST(StatusAdapters, StartingFromTheTargetStopsTheOperation)
{
    tCStatus record = emptyCStatus();
    setCStatusWithLocation(record, -1, statusLocationHere());
    {
        // The record stays at -1 when this adapter closes: its untouched 0 does not overwrite the
        // error, as the next adapter shows by starting at -1.
        tStatus2ForCStatus fresh(record);
        EXPECT_THAT(fresh.status, HasCode(0));
    }
    {
        tStatus2ForCStatus adapter(record, kFromTarget);
        EXPECT_THAT(adapter.status, HasCode(-1));
        failWith(-4, adapter.status);
    }
    EXPECT_EQ(record.code, -1);
    releaseCStatusJson(&record);
}

TEST(StatusAdapters, RecordForAStatusFoldsBackAndFreesItsBuffer)
{
    // The warning 7 is not handed in, so the record starts at 0; the error -6 then replaces the
    // warning on the way back.
    tStatus2 status(7);
    {
        tCStatusForStatus2 adapter(status);
        EXPECT_EQ(adapter.status.code, 0);
        failWith(-6, adapter.status);
        EXPECT_NE(adapter.status.json, nullptr);
    }
    EXPECT_THAT(status, IsRaisedIn(-6, "tStatusAdaptersTest.cpp"));

    tStatus2 failed(-2);
    {
        tCStatusForStatus2 adapter(failed, kFromTarget);
        EXPECT_EQ(adapter.status.code, -2);
        failWith(-6, adapter.status);
    }
    EXPECT_THAT(failed, HasCode(-2));

    // A warning handed in comes back unchanged, or gives way to an error.
    tStatus2 warning(9);
    {
        tCStatusForStatus2 adapter(warning, kFromTarget);
        EXPECT_EQ(adapter.status.code, 9);
    }
    EXPECT_THAT(warning, HasCode(9));
}

} // namespace
} // namespace nQBSKW230
