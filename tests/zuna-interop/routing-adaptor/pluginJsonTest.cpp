// The JSON of a route calculation as a coordinator sends it: what reaches the supervisor, and what bad input reports.

#include "source/zuna-interop/routing-adaptor/pluginJson.h"

#include "source/common/json/jsonParse.h"
#include "source/common/json/jsonStrict.h"
#include "tests/zuna-interop/routing-adaptor/pluginFixture.h"

namespace nTest {
namespace {

using namespace nQBSKW230;
using tBoard = tPluginBoard;

/// One seed as the request carries it.
tForm& seed(tForm& form, uint32_t terminal, uint32_t cost, bool inversion = false, std::string_view group = "")
{
    // The inversion goes out as a whole 32-bit word and the group as a length followed by its
    // characters, so an empty group still takes four zero bytes and a plain seed is 16 bytes long.
    return form.u32(terminal).u32(cost).u32(inversion ? 1 : 0).text(group);
}

// What follows the seeds in a request: a count and the destinations, the two flag bytes, then
// sixteen bytes for the runtime GUID. Without destinations this is 4 + 2 + 16 = 22 bytes, so a
// request with no seeds either is 26 bytes with its leading seed count.
tForm& tail(tForm& form, std::initializer_list<uint32_t> destinations, uint8_t ignore = 0, uint8_t force = 0)
{
    form.u32(static_cast<uint32_t>(destinations.size()));
    for (uint32_t destination : destinations)
        form.u32(destination);
    form.u8(ignore).u8(force);
    // These bytes stay zero when the modifiers name no runtime GUID. A test that sends one reads
    // it from this same place at the end of the request.
    for (int i = 0; i < 16; ++i)
        form.u8(0);
    return form;
}

// Each test gets a new session on the plug-in board, while the script behind it is shared by the
// whole process and is cleared when the scripted member is built.
class PluginJson : public testing::Test
{
protected:
    static void SetUpTestSuite() { tBoard::install(); }

    // Members are built before this body runs, so the script is already reset and the scripted
    // supervisor registered when the session is created. The checks are EXPECT because gtest's
    // ASSERT macros return and cannot stand in a constructor.
    PluginJson()
    {
        tRecord status;
        session = qbzuna_ra_qbskw2u_createSession(tBoard::kText, tReplies::reallocate, &status);
        EXPECT_EQ(status.code(), 0) << status.json();
        // The answer must be set after the reset that the scripted member does, since a reset
        // drops every answer but the one a session asks for at its start. Without it the script
        // would answer a calculation with an empty reply.
        interopScript().answer(0x100, tForm().u32(0).i32(0).bytes);
    }

    // The session ends here, before the members go, so the supervisor is still registered while it
    // is torn down.
    ~PluginJson() override { qbzuna_ra_qbskw2u_destroySession(session); }

    /// The request that the calculation sent; empty when it sent none.
    tBytes sent(const char* seeds, const char* destinations, const char* modifiers, tRecord& status)
    {
        // The script keeps every call of the test, and one test sends many rows through this
        // helper. Counting first tells a new request from the one an earlier row left behind.
        const size_t before = interopScript().calls(0x100).size();
        tReply reply;
        // The route count returned is not used: the tests judge by the recorded request and the
        // status. Both address operators are overloaded and hand over the coordinator's raw reply
        // pointer and status record.
        qbzuna_ra_qbskw2u_calculateRoute(session, seeds, destinations, modifiers, &reply, &status);
        const auto calls = interopScript().calls(0x100);
        return calls.size() > before ? calls.back().request : tBytes{};
    }

    // Declared before the session so that it is built first and destroyed last.
    tScriptedInterop scripted;
    qbzuna_ra_tSession* session = nullptr;
};

// A row of input that must be accepted. The modifiers may be null, and the request is compared
// byte for byte, so a field too many or too few fails as well.
struct tAccepted
{
    const char* what;
    const char* seeds;
    const char* destinations;
    const char* modifiers;
    tBytes request;
};

// Covers what is tolerated: values of an unexpected kind at the outermost level count as empty,
// unknown optional members are skipped, and costs that are no plain unsigned number are still
// turned into 32 bits.
TEST_F(PluginJson, WhatTheRequestCarries)
{
    // Runs a builder on a fresh form and returns the bytes, which lets each row spell out its
    // whole request in place.
    const auto with = [](auto build) {
        tForm form;
        build(form);
        return form.bytes;
    };
    // Costs lose their fraction and keep their low 32 bits: 2.9 becomes 2, -1 becomes 0xFFFFFFFF,
    // and 1e19, which is 0x8AC7230489E80000, leaves 0x89E80000 or 2313682944. Numbers too large to
    // scan end as 0xFFFFFFFF too. Of a repeated terminal the later one counts, but a later null
    // does not undo an inversion already set.
    const tAccepted cases[] = {
        {"no arrays", "{}", "7", "[]", with([](tForm& f) { tail(f.u32(0), {}); })},
        {"empty seed constraints", R"([{"terminal":"PFI0","cost":1,"constraints":{}}])", "[]", nullptr,
         with([](tForm& f) { tail(seed(f.u32(1), tBoard::kPFI0, 1), {}); })},
        {"fractional cost", R"([{"terminal":"PFI0","cost":2.9,"constraints":{}}])", "[]", nullptr,
         with([](tForm& f) { tail(seed(f.u32(1), tBoard::kPFI0, 2), {}); })},
        {"negative cost", R"([{"terminal":"PFI0","cost":-1,"constraints":{}}])", "[]", nullptr,
         with([](tForm& f) { tail(seed(f.u32(1), tBoard::kPFI0, 0xFFFFFFFF), {}); })},
        {"cost past 63 bits", R"([{"terminal":"PFI0","cost":1e19,"constraints":{}}])", "[]", nullptr,
         with([](tForm& f) { tail(seed(f.u32(1), tBoard::kPFI0, 2313682944u), {}); })},
        {"cost past 64 bits does not scan", R"([{"terminal":"PFI0","cost":1e30,"constraints":{}}])", "[]", nullptr,
         with([](tForm& f) { tail(seed(f.u32(1), tBoard::kPFI0, 0xFFFFFFFF), {}); })},
        {"cost beyond any double does not scan", R"([{"terminal":"PFI0","cost":-1e400,"constraints":{}}])", "[]",
         nullptr, with([](tForm& f) { tail(seed(f.u32(1), tBoard::kPFI0, 0xFFFFFFFF), {}); })},
        {"the later terminal", R"([{"terminal":"PFI0","terminal":"PFI1","cost":1,"constraints":{}}])", "[]", nullptr,
         with([](tForm& f) { tail(seed(f.u32(1), tBoard::kPFI1, 1), {}); })},
        {"constraints",
         R"([{"terminal":"PFI0","cost":1,"constraints":{"inversionNeeded":true,"passthroughGroup":"g",)"
         R"("other":3,"inversionNeeded":null}}])",
         "[]", nullptr, with([](tForm& f) { tail(seed(f.u32(1), tBoard::kPFI0, 1, true, "g"), {}); })},
        {"unknown members skipped",
         R"([{"x":{"terminal":[1,{}]},"terminal":"PFI0","y":[2],"cost":1,"constraints":{}}])", "[]",
         R"({"other":{"a":[1]},"optional":{"forceUnprogramAtCleanup":true}})",
         with([](tForm& f) { tail(seed(f.u32(1), tBoard::kPFI0, 1), {}, 0, 1); })},
        {"remap on", "[]", R"(["PFI0","ClkHF","APFI0"])", R"({"required":{"supportscVELOversampleClk":true}})",
         with([](tForm& f) {
             // With this modifier true, PFI0 goes out as PFI1, and so does its alias APFI0, which
             // shows that the alias is resolved before the remap. ClkHF goes out unchanged.
             tail(f.u32(0), {tBoard::kPFI1, tBoard::kClkHF, tBoard::kPFI1});
         })},
        {"remap off", "[]", R"(["PFI0","ClkHF"])", R"({"optional":{"calculateIgnoresReservations":true}})",
         with([](tForm& f) {
             // Without that modifier PFI0 keeps its own vertex. The 1 is the first flag byte, for
             // ignoring reservations; the second one, for the forced unprogramming, stays 0.
             tail(f.u32(0), {tBoard::kPFI0, tBoard::kClkHF}, 1);
         })},
        {"unknown optional bool", "[]", "[]", R"({"optional":{"whatever":true,"n":1}})",
         with([](tForm& f) { tail(f.u32(0), {}); })},
        {"the outer list ends silently", "[]", R"(["PFI0" "PFI1"])", nullptr,
         with([](tForm& f) { tail(f.u32(0), {tBoard::kPFI0}); })},
    };
    // All rows run on one session, each with its own status record, so an error from one row
    // cannot show up in the next.
    for (const tAccepted& c : cases) {
        tRecord status;
        EXPECT_EQ(sent(c.seeds, c.destinations, c.modifiers, status), c.request) << c.what;
        EXPECT_EQ(status.code(), 0) << c.what << ": " << status.json();
    }
}

// The GUID may be written in braces. An optional modifier is skipped when its name is unknown, but
// a known name with an unreadable value is an error.
TEST_F(PluginJson, AnOptionalRuntimeGuidIsSent)
{
    tRecord status;
    const tBytes request =
        sent("[]", "[]", R"({"optional":{"qbskw_runtime_guid":"{01020304-0506-0708-090A-0B0C0D0E0F10}"}})", status);
    // This has to stop the test: a refused calculation gives an empty request, and stepping 16
    // bytes back from its end would be undefined.
    ASSERT_EQ(status.code(), 0) << status.json();
    const tBytes guid(request.end() - 16, request.end());
    // The first three groups are stored little-endian and the last eight bytes as written:
    // 01020304 becomes 4, 3, 2, 1, then 0506 becomes 6, 5 and 0708 becomes 8, 7.
    EXPECT_EQ(guid, (tBytes{4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16}));

    tRecord bad;
    EXPECT_TRUE(sent("[]", "[]", R"({"optional":{"qbskw_runtime_guid":"nope"}})", bad).empty());
    EXPECT_EQ(bad.code(), kStatusInvalidArgument);
}

// A row of input that must be refused. The details are only a part of the status text to look for,
// not the whole of it.
struct tRefused
{
    const char* what;
    const char* seeds;
    const char* destinations;
    const char* modifiers;
    int32_t code;
    const char* details;
};

// Inside a seed, a constraint object or the modifiers a break is an error, unlike a missing comma
// between destinations, which just ends that list.
TEST_F(PluginJson, BadInputIsReportedAndSendsNothing)
{
    // A seed that the reader reads whole, but nested too deeply to stand as it is inside a status.
    const std::string deepSeed =
        R"([{"x":)" + std::string(kJsonMaxDepth - 1, '[') + std::string(kJsonMaxDepth - 1, ']') + "}]";
    const tRefused cases[] = {
        {"a seed that is no object", "[1]", "[]", nullptr, kStatusTemplateInvalidParameter,
         R"("error_constant":"qbavoserr_invalidParameter")"},
        {"no constraints", R"([{"terminal":"PFI0","cost":3}])", "[]", nullptr, kStatusTemplateInvalidParameter,
         R"("qbzuna_debug":{"msg":"constraints field missing","json":{"terminal":"PFI0","cost":3}})"},
        {"no cost", R"([{"terminal":"PFI0","constraints":{}}])", "[]", nullptr, kStatusTemplateInvalidParameter,
         R"("msg":"cost field missing or invalid")"},
        {"a terminal that is no string", R"([{"terminal":1,"cost":3,"constraints":{}}])", "[]", nullptr,
         kStatusTemplateInvalidParameter, R"("msg":"terminal name must be a string")"},
        {"an unknown terminal", "[]", R"(["PFI9"])", nullptr, kStatusInvalidTerminal,
         R"("skwra":{"msg":"terminal not found","terminal":"PFI9"})"},
        {"an escape is not decoded", "[]", R"(["P\u0046I0"])", nullptr, kStatusInvalidTerminal,
         R"("terminal":"P\\u0046I0")"},
        {"a destination that is no string", "[]", R"(["PFI0",2])", nullptr, kStatusTemplateInvalidParameter,
         R"("qbzuna_debug":{"msg":"Terminals must be strings","json":["PFI0",2]})"},
        {"a constraint of the wrong kind", R"([{"terminal":"PFI0","cost":1,"constraints":{"inversionNeeded":"y"}}])",
         "[]", nullptr, kStatusTemplateInvalidParameter,
         R"({"msg":"Unexpected constraint type","constraint":"inversionNeeded","expected_type":2,"actual_type":4})"},
        {"a modifiers member that is no object", "[]", "[]", R"({"required":true})", kStatusTemplateInvalidParameter,
         R"("msg":"modifiers type must be object","json":{"required":true})"},
        {"a required number", "[]", "[]", R"({"required":{"calculateIgnoresReservations":1}})",
         kStatusTemplateInvalidParameter, R"("qbzuna_debug":"Required route modifier has unrecognized type")"},
        {"an unknown required bool", "[]", "[]", R"({"required":{"fast":false}})", kStatusInvalidArgument,
         R"x("error_constant":"(-3 + -50000)","file")x"},
        {"a required string", "[]", "[]", R"({"required":{"qbskw_runtime_guid":"x\"y"}})", kStatusInvalidArgument,
         R"("qbskwra_debug":{"requestedModifier":"qbskw_runtime_guid","requestedValue":"x\\\"y"})"},
        {"a seed that breaks after its members", R"([{"terminal":"PFI0","cost":1,"constraints":{} "x":1}])", "[]",
         nullptr, kStatusTemplateInvalidParameter, R"("msg":"seed is not well formed")"},
        {"constraints that break", R"([{"terminal":"PFI0","cost":1,"constraints":{"a":1 "b":2}}])", "[]", nullptr,
         kStatusTemplateInvalidParameter, R"("msg":"constraints are not well formed")"},
        {"a modifier object that breaks", "[]", "[]", R"({"optional":{"a":true "b":false}})",
         kStatusTemplateInvalidParameter, R"("qbzuna_debug":"route modifiers are not well formed")"},
        // The seed's text goes into the status as a string when it is no JSON value of its own.
        {"a seed that never closes", R"([{"terminal":"PFI0","cost":1,"constraints":{},"x":"]}", "evil": 1)", "[]",
         nullptr, kStatusTemplateInvalidParameter,
         R"("json":"{\"terminal\":\"PFI0\",\"cost\":1,\"constraints\":{},\"x\":\"]}\", \"evil\": 1")"},
        {"a seed too deep to stand in a status", deepSeed.c_str(), "[]", nullptr, kStatusTemplateInvalidParameter,
         R"("msg":"terminal field missing","json":"{\"x\":[[[)"},
    };
    for (const tRefused& c : cases) {
        tRecord status;
        // An empty result means that no calculation reached the supervisor, so the refusal came
        // before anything was sent.
        EXPECT_TRUE(sent(c.seeds, c.destinations, c.modifiers, status).empty()) << c.what;
        EXPECT_EQ(status.code(), c.code) << c.what;
        EXPECT_THAT(status.json(), testing::HasSubstr(c.details)) << c.what;
        // The caller's text is copied into the status, broken or deeply nested as it may be. The
        // result must still be one strict JSON value, and the plug-in's own scan must find its
        // end.
        EXPECT_TRUE(isStrictJsonValue(status.json().c_str(), status.json().size())) << c.what << ": " << status.json();
        EXPECT_NE(jsonContainerEnd(status.json().c_str()), nullptr) << c.what;
    }
}

} // namespace
} // namespace nTest
