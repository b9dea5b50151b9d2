/*
 * Puts a table of status codes through statusToHResult and compares each answer, covering both
 * codes that translate to a named result and codes that must come back unchanged.
 */
#include "source/SystemApi/statusToHResult.h"

#include "source/common/vocabulary.h"

#include <gtest/gtest.h>

namespace nQBSKW230 {
namespace {

struct tMapping
{
    int32_t status;
    tHResult result;
};

TEST(StatusToHResult, MapsEachKnownCodeAndPassesTheRestOn)
{
    // -54013 and -54009 pin both ends of the first range and -53999 the upper end of the second:
    // one step further out, a code must pass through.
    const tMapping mappings[] = {
        {kStatusMemoryFull, kResultOutOfMemory},
        {-54012, kResultInvalidArgument},
        {-54011, kResultInvalidArgument},
        {-54010, kResultInvalidArgument},
        {-54002, kResultItemNotFound},
        {-54001, kResultItemNotFound},
        {-54000, kResultItemNotFound},
        {kStatusNotSupported, kResultNotImplemented},
        {kStatusSoftwareFault, kResultUnexpected},
        {kStatusNullPointer, kResultPointer},
        {kStatusInvalidArgument, kResultInvalidArgument},
        {-50000, kResultTypeMismatch},
        // Just outside the ranges, between them, and the codes that mean success.
        {-54013, -54013},
        {-54009, -54009},
        {-54005, -54005},
        {-53999, -53999},
        {kStatusDeviceNotAvailable, kStatusDeviceNotAvailable},
        {0, kResultOk},
        {kWarningEndOfData, kWarningEndOfData},
    };
    // The status goes into the message because each row fails at the same place in the loop.
    for (const tMapping& mapping : mappings)
        EXPECT_EQ(statusToHResult(mapping.status), mapping.result) << "status " << mapping.status;
}

} // namespace
} // namespace nQBSKW230
