// Names, text and statuses between the library and the coordinator.

#include "source/zuna-interop/redirect/helpers.h"

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/terminalUtilities.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleMachine.h"
#include "simulator/machine/simulatedTopography.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;

// Checks the helpers that split, compare, convert and build terminal names, and those that carry a
// coordinator status into a library status. The first tests are tables of inputs and results that
// need no device. The fixture further down installs the sample machine and adds a compact chassis,
// because building a URI turns a device's GUID into its registered name. Several tests also pass
// in a status that already holds an error and expect the helper to leave its output alone.
TEST(RedirectHelpers, findsTheSlashThatEndsTheDevicePart)
{
    // A slash at position 0 is the leading one and never the separator, so "/Dev1" gives -1, while
    // in "//x" the second slash, at 1, counts.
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
    // An error already held gives false even for identical names.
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
    // The pair D83D DE00 joins into U+1F600 and takes four bytes. A high surrogate at the end with
    // no partner is dropped, while a low surrogate on its own is written as three bytes.
    for (const tCase& text : {tCase{u"\u00e9", "\xC3\xA9"}, tCase{u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
                              tCase{u"a\xD800", "a"}, tCase{u"\xDC00", "\xED\xB0\x80"}, tCase{u"", ""}}) {
        tStatus2 status;
        // The slash put in first must still be there afterwards, which shows that the text is
        // appended and does not replace the output.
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
        // The text is too long for a string's inline buffer, so the conversion has to allocate. A
        // run that ends in an error must report it as memory full, raised in the helpers.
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
        // The parameter hides the member of the same name, hence the explicit this.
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
    // A held error stays whatever is offered. A held warning gives way to an error but not to
    // another warning, so 3 with -5 gives -5 and 3 with 5 stays 3. A held 0 takes either.
    for (const tCase& merge : {tCase{0, 5, 5}, tCase{0, -5, -5}, tCase{3, 5, 3}, tCase{3, -5, -5}, tCase{-3, -5, -3},
                               tCase{-3, 5, -3}, tCase{3, 0, 3}}) {
        tStatus2 status(merge.held);
        // True is expected in every row, also where the held code wins, so the result does not
        // tell whether the offered code was taken.
        EXPECT_TRUE(mergeCoordinatorStatus(tRecord(merge.offered, R"({"file":"zuna.c","line":3})"), status));
        EXPECT_THAT(status, HasCode(merge.result)) << merge.held << " " << merge.offered;
    }
    // Starting from a clean status, the offered error is taken, and its file and line come from
    // the JSON text.
    tStatus2 located;
    mergeCoordinatorStatus(tRecord(-5, R"({"file":"zuna.c","line":3,"component":"coordinator"})"), located);
    EXPECT_STREQ(located.file(), "zuna.c");
    EXPECT_EQ(located.line(), 3u);
}

TEST(RedirectHelpers, takesATranslatedDescriptionAsReportItems)
{
    tStatus2 status;
    // The one entry of ordered_data becomes one report item under its usage, with the number 9
    // held as text.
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

/// A compact chassis whose "HF" terminals the coordinator knows by their base names, beside the sample machine.
struct tCompactChassis
{
    static constexpr tClassID ___classID{"nTest::tCompactChassisTopography"};
    // The kernel device, the registered name and the terminal lookups must all use this one
    // identifier, or the URIs would not resolve to the chassis.
    static constexpr tPlainGUID kId{0x7E570000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xCC}};

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        for (const char* name : {"PFI0", "PFI0HF", "HF", "Trig0hf"})
            model.terminals.push_back({.name = name, .flags = nQBSIM::kRoutableTerminal});
        return model;
    }
};

class TerminalURIs : public testing::Test
{
protected:
    TerminalURIs()
    {
        // The constructor runs for each test, but a static local is initialized once, so the class
        // is registered a single time.
        static const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tCompactChassis>> chassisClass;
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        nQBSIM::tKernelDevice chassis =
            nQBSIM::kernelDevice(tCompactChassis::describe(),
                                 nQBSIM::topographySourceOf<tCompactChassis>().compressed(), tCompactChassis::kId);
        chassis.compactChassis = true;
        EXPECT_EQ(nQBSIM::kernelService().addDevice(chassis), 0);
        tStatus2 registered;
        // The name given here is the first part of the URIs expected for the chassis.
        nQBTEV120::registerSimulatedDevice("Chassis1", tCompactChassis::kId, registered);
        EXPECT_THAT(registered, IsOk());
    }

    // Looks the terminal up by name through the library's own utilities, so the tests need no
    // fixed identifiers. One status passes through both the factory and the lookup, and a failure
    // of either is reported with the terminal's name.
    static tTerminalIdentifier idOf(const tGUID& device, const std::string& terminal)
    {
        tStatus2 status;
        std::unique_ptr<nQBSKW220::iTerminalUtilities> utilities(
            nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(status));
        const tTerminalIdentifier id = utilities->terminalId(device, terminal, status);
        EXPECT_THAT(status, IsOk()) << terminal;
        return id;
    }

    static constexpr tPlainGUID kDigitizer{0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
};

TEST_F(TerminalURIs, nameTheTerminalsOfADeviceInFull)
{
    tStatus2 status;
    // Unlike the UTF-16 conversion, this call replaces what the string held: "old" must be gone.
    std::string uri = "old";
    getTerminalURI(kDigitizer, "Line0", uri, status);
    EXPECT_EQ(uri, "/Digitizer/Line0");
    std::string fullName;
    buildFullTerminalName(kDigitizer, idOf(kDigitizer, "SampleClock"), fullName, status);
    EXPECT_EQ(fullName, "/Digitizer/SampleClock");
    EXPECT_THAT(status, IsOk());

    tStatus2 failed(-1);
    std::string untouched;
    getTerminalURI(kDigitizer, "Line0", untouched, failed);
    EXPECT_EQ(untouched, "");
}

TEST_F(TerminalURIs, nameACompactChassissHFTerminalsByTheirBaseNames)
{
    struct tCase
    {
        tGUID device;
        const char* terminal;
        const char* uri;
        bool oversampled;
    };
    // The suffix is removed only when it is upper case and something remains before it: PFI0HF
    // becomes PFI0 and is flagged as oversampled, while Trig0hf and a bare HF keep their names. A
    // plain PFI0 yields the same URI as PFI0HF, so only the flag tells the two apart.
    for (const tCase& terminal : {tCase{tCompactChassis::kId, "PFI0HF", "/Chassis1/PFI0", true},
                                  tCase{tCompactChassis::kId, "Trig0hf", "/Chassis1/Trig0hf", false},
                                  tCase{tCompactChassis::kId, "HF", "/Chassis1/HF", false},
                                  tCase{tCompactChassis::kId, "PFI0", "/Chassis1/PFI0", false},
                                  tCase{kDigitizer, "Line0", "/Digitizer/Line0", false}}) {
        tStatus2 status;
        std::string uri;
        bool oversampled = false;
        getDeviceTerminalURI(terminal.device, idOf(terminal.device, terminal.terminal), uri, oversampled, status);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(uri, terminal.uri);
        EXPECT_EQ(oversampled, terminal.oversampled) << terminal.terminal;
    }
}

TEST_F(TerminalURIs, takeWiredOrMembersOfKindZeroAndTwoOnly)
{
    for (const auto& [kind, two] : std::vector<std::pair<int32_t, bool>>{{0, false}, {2, true}}) {
        tStatus2 status;
        std::string uri;
        // Starts as the opposite of the expected value, so the check passes only if the call
        // writes the flag.
        bool kindIsTwo = !two;
        getWiredOrMemberURI(kDigitizer, "Line1", kind, uri, kindIsTwo, status);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(uri, "/Digitizer/Line1");
        EXPECT_EQ(kindIsTwo, two);
    }
    // Kinds on either side of the accepted ones and between them are refused as an invalid
    // argument, and both outputs must keep their initial values: an empty URI and a true flag.
    for (const int32_t kind : {1, 3, -1}) {
        tStatus2 status;
        std::string uri;
        bool kindIsTwo = true;
        getWiredOrMemberURI(kDigitizer, "Line1", kind, uri, kindIsTwo, status);
        EXPECT_THAT(status, IsRaisedIn(kStatusInvalidArgument, "zuna-interop/redirect/helpers"));
        EXPECT_EQ(uri, "");
        EXPECT_TRUE(kindIsTwo);
    }
}

} // namespace
} // namespace nQBSKW230
