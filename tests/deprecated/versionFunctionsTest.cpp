// The version functions of the three interface generations.

#include "platform/vos/faults.h"
#include "platform/vos/statusCodes.h"
#include "qbskw/version.h"

#include <gmock/gmock.h>

namespace {

using nQBVOS::tRZVersion;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(VersionFunctions, reportEachGenerationsRange)
{
    // An error on entry neither keeps these functions from answering nor is changed by them.
    int32_t status = -5;
    EXPECT_EQ(nQBSKW210::getCurrentVersion(status).packed(), 0x0210C003u);
    EXPECT_EQ(nQBSKW210::getOldestCompatibleVersion(status).packed(), 0x02104002u);
    EXPECT_EQ(nQBSKW220::getCurrentVersion(status).packed(), 0x0220C000u);
    EXPECT_EQ(nQBSKW220::getOldestCompatibleVersion(status).packed(), 0x02204009u);
    EXPECT_EQ(nQBSKW230::getCurrentVersion(status).packed(), 0x1A30C0C8u);
    EXPECT_EQ(nQBSKW230::getOldestCompatibleVersion(status).packed(), 0x02304007u);
    EXPECT_EQ(status, -5);
}

TEST(VersionFunctions, mergeTheCheckAndTraceAFailure)
{
    // Lies below the oldest compatible version of this generation, 0x02304007, so it fails as the
    // caller's current version.
    const tRZVersion tooOld(0x02100000);
    struct tCase
    {
        int32_t before;
        tRZVersion current;
        int32_t after;
        bool traced;
    };
    const tRZVersion fits(0x1A30C0C8);
    // Four outcomes: an earlier error stands and nothing is traced, a warning stays when the
    // versions fit, and a mismatch replaces both a warning and a zero status.
    for (const tCase& check : {tCase{-1, tooOld, -1, false}, tCase{88800, fits, 88800, false},
                               tCase{88800, tooOld, nQBVOS::kStatusVersionMismatch, true},
                               tCase{0, tooOld, nQBVOS::kStatusVersionMismatch, true}}) {
        // Starts a new record, so the count below belongs to this case alone.
        nQBVOS::platformCalls().start();
        int32_t status = check.before;
        nQBSKW230::compareVersion(check.current, tooOld, status, "nidaq");
        EXPECT_EQ(status, check.after);
        EXPECT_EQ(nQBVOS::platformCalls().count("trace"), check.traced ? 1u : 0u);
    }
}

TEST(VersionFunctions, doNothingAtAllWhenTheStatusHoldsAnError)
{
    using tCompare = void (*)(const tRZVersion&, const tRZVersion&, int32_t&, const char*);
    const tRZVersion tooOld(0x02100000), fits(0x1A30C0C8);
    // The three functions share one signature, so one loop can take them as plain pointers.
    for (const tCompare compare : {tCompare(nQBSKW210::compareVersion), tCompare(nQBSKW220::compareVersion),
                                   tCompare(nQBSKW230::compareVersion)}) {
        for (const tRZVersion& current : {tooOld, fits}) {
            nQBVOS::platformCalls().start();
            int32_t status = -7;
            compare(current, tooOld, status, "nidaq");
            EXPECT_EQ(status, -7);
            // Stronger than a missing trace: with a good status the check itself is recorded too,
            // as the next test shows, so an empty record means that not even the check was
            // reached.
            EXPECT_THAT(nQBVOS::platformCalls().calls(), testing::IsEmpty()) << "no check point, no trace";
        }
    }
}

TEST(VersionFunctions, nameTheCallerInTheTraceWhenItIsGiven)
{
    const tRZVersion current(0x02100005), oldest(0x02100001);
    // The cast gives both elements the type const char*, which the braced list needs.
    for (const char* component : {"nidaq", static_cast<const char*>(nullptr)}) {
        nQBVOS::platformCalls().start();
        int32_t status = 0;
        nQBSKW220::compareVersion(current, oldest, status, component);
        const std::vector<std::string> calls = nQBVOS::platformCalls().calls();
        // Exactly two calls, in this order. The assertion is fatal because calls[1] is read next.
        ASSERT_THAT(calls, ElementsAre(HasSubstr("CHECK(vosStatusIsNonfatal(status))"), HasSubstr("trace")));
        EXPECT_THAT(calls[1], HasSubstr("compatibilityVersion"));
        // The caller's range comes from the arguments, oldest first: 0x02100001 prints as 2.1.0d1
        // and 0x02100005 as 2.1.0d5. The installed range is that of nQBSKW220, where 0x02204009
        // prints as 2.2.0a9.
        EXPECT_THAT(calls[1], HasSubstr(component ? "version check failed with status = -50253. Component 'nidaq' "
                                                    "desires the range 2.1.0d1 - 2.1.0d5 however the installed range "
                                                    "is 2.2.0a9 - 2.2.0f0"
                                                  : "version check failed with status = -50253. The calling component "
                                                    "desires the range 2.1.0d1 - 2.1.0d5 however the installed range "
                                                    "is 2.2.0a9 - 2.2.0f0"));
    }
}

} // namespace
