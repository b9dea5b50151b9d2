// Names, text and statuses between the library and the coordinator.

#include "source/zuna-interop/redirect/binding/helpers.h"

#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;

TEST(RedirectHelpers, findsTheSlashThatEndsTheDevicePart)
{
    for (const auto& [name, separator] : std::vector<std::pair<std::string_view, int64_t>>{
             {"/Dev1/PFI0", 5}, {"", -1}, {"/", -1}, {"//x", 1}, {"/Dev1", -1}, {"Dev1/PFI0", 4}})
        EXPECT_EQ(findDeviceSeparator(name), separator) << name;
}

TEST(RedirectHelpers, comparesDevicesByCaseFoldingAndTerminalsByAsciiCase)
{
    struct tCase
    {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    for (const tCase& names :
         {tCase{"/dev1/pfi0", "/DEV1/PFI0", true}, tCase{"/Ger\u00e4t/PFI0", "/GER\u00c4T/pfi0", true},
          tCase{"/Dev1/\u00e4", "/Dev1/\u00c4", false}, tCase{"/Dev1/PFI0", "/Dev2/PFI0", false},
          tCase{"/Dev1/PFI0", "/Dev1/PFI1", false}, tCase{"PFI0", "pfi0", true}, tCase{"", "", false},
          tCase{"/Dev1/PFI0", "", false}}) {
        tStatus2 status;
        EXPECT_EQ(terminalNamesEqual(names.a, names.b, status), names.equal) << names.a << " " << names.b;
        EXPECT_THAT(status, IsOk());
    }
    tStatus2 failed(-1);
    EXPECT_FALSE(terminalNamesEqual("/a/b", "/a/b", failed));
}

TEST(RedirectHelpers, convertsUtf16ToUtf8AppendingToTheOutput)
{
    struct tCase
    {
        std::u16string text;
        std::string utf8;
    };
    for (const tCase& text : {tCase{u"\u00e9", "\xC3\xA9"}, tCase{u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
                              tCase{u"a\xD800", "a"}, tCase{u"\xDC00", "\xED\xB0\x80"}, tCase{u"", ""}}) {
        tStatus2 status;
        std::string out = "/";
        wideToUtf8(text.text.c_str(), out, status);
        EXPECT_EQ(out, "/" + text.utf8);
        EXPECT_THAT(status, IsOk());
    }
    tStatus2 failed(-1);
    std::string untouched;
    wideToUtf8(u"abc", untouched, failed);
    EXPECT_EQ(untouched, "");

    nTest::failEachAllocation([] {
        tStatus2 status;
        std::string out;
        wideToUtf8(u"a name long enough to need the heap for its bytes", out, status);
        if (status.isError()) {
            EXPECT_THAT(status, IsRaisedIn(kStatusMemoryFull, "zuna-interop/redirect/helpers"));
        }
        return status.code();
    });
}

/// A coordinator status record holding a code and a JSON text.
struct tRecord : tCoordinatorStatus
{
    tRecord(int32_t code, const char* json)
    {
        this->code = code;
        resetCStatusJson(this, json);
    }
};

TEST(RedirectHelpers, takesACoordinatorStatusByThePrecedenceRule)
{
    struct tCase
    {
        int32_t held;
        int32_t offered;
        int32_t result;
    };
    for (const tCase& merge : {tCase{0, 5, 5}, tCase{0, -5, -5}, tCase{3, 5, 3}, tCase{3, -5, -5}, tCase{-3, -5, -3},
                               tCase{-3, 5, -3}, tCase{3, 0, 3}}) {
        tStatus2 status(merge.held);
        EXPECT_TRUE(mergeCoordinatorStatus(tRecord(merge.offered, R"({"file":"zuna.c","line":3})"), status));
        EXPECT_THAT(status, HasCode(merge.result)) << merge.held << " " << merge.offered;
    }
    tStatus2 located;
    mergeCoordinatorStatus(tRecord(-5, R"({"file":"zuna.c","line":3,"component":"coordinator"})"), located);
    EXPECT_STREQ(located.file(), "zuna.c");
    EXPECT_EQ(located.line(), 3u);
}

TEST(RedirectHelpers, takesATranslatedDescriptionAsReportItems)
{
    tStatus2 status;
    EXPECT_TRUE(mergeCoordinatorStatus(
        tRecord(-11, R"({"translator":"yblator_peer","file":"zuna.c","line":6,"component":"coordinator",)"
                     R"("translator_info":{"ordered_data":[{"type":"usage","usage":"kUsageTypeSpecifiedValue",)"
                     R"("value_type":"uint32_t","value":9}]}})"),
        status));
    EXPECT_THAT(status, HasCode(-11));
    EXPECT_STREQ(status.component(), "coordinator");
    EXPECT_THAT(nTest::reportItems(status), testing::ElementsAre(testing::Pair(kUsageTypeSpecifiedValue, "9")));

    // A translated description that is not of its form still gives the code, and says that it was not taken whole.
    tStatus2 malformed;
    EXPECT_FALSE(mergeCoordinatorStatus(tRecord(-12, R"({"translator":"yblator_peer","file":"zuna.c"})"), malformed));
    EXPECT_THAT(malformed, HasCode(-12));
}

} // namespace
} // namespace nQBSKW230
