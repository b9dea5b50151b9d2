// The plug-in exports driven the way a coordinator drives them, against a scripted coordinator-interop supervisor.

#include "source/common/json/jsonStrict.h"
#include "source/common/tProcessWide.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "tests/support/allocation.h"
#include "tests/zuna-interop/routing-adaptor/pluginFixture.h"

#include <stdexcept>
#include <thread>

namespace nTest {
namespace {

using namespace nQBSKW230;
using tBoard = tPluginBoard;

/// The GUID's external form: the three numbers little-endian, then the eight bytes.
tForm& boardGuid(tForm& form)
{
    form.u32(tBoard::kId.data1).u8(0).u8(0).u8(0).u8(0x40);
    for (uint8_t byte : tBoard::kId.data4)
        form.u8(byte);
    return form;
}

tForm& nullGuid(tForm& form)
{
    for (int i = 0; i < 16; ++i)
        form.u8(0);
    return form;
}

class PluginExports : public testing::Test
{
protected:
    static void SetUpTestSuite() { tBoard::install(); }

    PluginExports() { tReplies::refuse = false; }

    ~PluginExports() override { qbzuna_ra_qbskw2u_destroySession(session); }

    void open()
    {
        tRecord status;
        session = qbzuna_ra_qbskw2u_createSession(tBoard::kText, tReplies::reallocate, &status);
        ASSERT_EQ(status.code(), 0) << status.json();
        ASSERT_NE(session, nullptr);
    }

    /// The index that the session's dictionary gives a name.
    uint32_t indexOf(const char* name) const
    {
        const TerminalData* entry = reinterpret_cast<tSKWRoutingAdaptor*>(session)->dictionary().findByName(name);
        return entry ? entry->index : 0;
    }

    uint32_t calculate(const char* seeds, const char* destinations, const char* modifiers, tReply& reply,
                       tRecord& status)
    {
        return qbzuna_ra_qbskw2u_calculateRoute(session, seeds, destinations, modifiers, &reply, &status);
    }

    tScriptedInterop scripted;
    qbzuna_ra_tSession* session = nullptr;
};

TEST_F(PluginExports, ASessionCommitsItsPrimitiveAndTellsTheSupervisorItsOptions)
{
    EXPECT_EQ(qbzuna_ra_qbskw2u_getAPIVersion(), 3u);
    open();
    // The settings: the primitive ID, the device and the session's address.
    const tBytes settings = interopScript().settings();
    ASSERT_EQ(settings.size(), 4u + 16u + 8u);
    tForm device;
    EXPECT_EQ(tBytes(settings.begin() + 4, settings.begin() + 20), boardGuid(device).bytes);
    uint64_t address = 0;
    std::memcpy(&address, settings.data() + 20, 8);
    EXPECT_EQ(address, reinterpret_cast<uintptr_t>(session));

    const auto vsyn = interopScript().calls(0x107);
    ASSERT_EQ(vsyn.size(), 1u);
    EXPECT_EQ(vsyn[0].request, tForm().u8(0).bytes);
    EXPECT_EQ(vsyn[0].replyCapacity, 0u);
    const auto interconnect = interopScript().calls(0x109);
    ASSERT_EQ(interconnect.size(), 1u);
    EXPECT_TRUE(interconnect[0].request.empty());
    EXPECT_EQ(interconnect[0].replyCapacity, 4u);
}

TEST_F(PluginExports, ASessionThatCannotBeMadeIsNotHandedOut)
{
    struct tCase
    {
        const char* what;
        const char* guid;
        qbzuna_ra_tStringReallocator reallocator;
        int32_t held;
        int32_t expected;
    };
    const tCase cases[] = {
        {"not a GUID", "Dev1", tReplies::reallocate, 0, kStatusInvalidArgument},
        {"no GUID", nullptr, tReplies::reallocate, 0, kStatusNullPointer},
        {"no reallocator", tBoard::kText, nullptr, 0, kStatusNullPointer},
        {"an error held", tBoard::kText, tReplies::reallocate, kStatusTimeout, kStatusTimeout},
    };
    for (const tCase& c : cases) {
        interopScript().reset();
        tRecord status(c.held);
        EXPECT_EQ(qbzuna_ra_qbskw2u_createSession(c.guid, c.reallocator, &status), nullptr) << c.what;
        EXPECT_EQ(status.code(), c.expected) << c.what;
        EXPECT_TRUE(interopScript().calls(0x109).empty()) << c.what;
    }
    // A supervisor that answers the interconnect-device query with no data fails the session.
    interopScript().answer(0x109, tBytes{});
    tRecord status;
    EXPECT_EQ(qbzuna_ra_qbskw2u_createSession(tBoard::kText, tReplies::reallocate, &status), nullptr);
    EXPECT_EQ(status.code(), kStatusEndOfData);
    qbzuna_ra_qbskw2u_destroySession(nullptr);
}

TEST_F(PluginExports, EveryFailedAllocationOfASessionEndsInMemoryFullAndHandsOutNothing)
{
    failEachAllocation([&] {
        tRecord status;
        qbzuna_ra_tSession* made = qbzuna_ra_qbskw2u_createSession(tBoard::kText, tReplies::reallocate, &status);
        EXPECT_EQ(made == nullptr, status.code() != 0) << status.json();
        if (made) {
            // The test's own reading is no allocation of the session's.
            const nQBVOS::tPeerScope unwatched;
            session = made;
            EXPECT_NE(indexOf("PFI0"), 0u) << "the dictionary is whole";
            EXPECT_EQ(interopScript().settings().size(), 4u + 16u + 8u);
            session = nullptr;
        }
        qbzuna_ra_qbskw2u_destroySession(made);
        return status.code();
    });
}

TEST_F(PluginExports, CalculateRouteSendsTheRequestAndWritesThePossibilities)
{
    open();
    interopScript().answer(0x100, tForm()
                                      .u32(2)
                                      .u32(7)
                                      .u32(indexOf("PXI_Trig0"))
                                      .u32(5)
                                      .i32(0)
                                      .u32(1)
                                      .text("g")
                                      .u32(8)
                                      .u32(indexOf("PFI1"))
                                      .u32(6)
                                      .i32(-1)
                                      .u32(0)
                                      .text("")
                                      .i32(9)
                                      .bytes);
    tReply reply;
    tRecord status;
    const uint32_t result =
        calculate(R"([{"terminal":"APFI0","cost":3,"constraints":{"inversionNeeded":true,"passthroughGroup":"g"}}])",
                  R"(["PXI_Trig0", "PFI1"])", R"({"optional":{"forceUnprogramAtCleanup":true}})", reply, status);
    ASSERT_EQ(status.code(), 0) << status.json();
    EXPECT_EQ(result, 9u);
    tForm request;
    request.u32(1).u32(tBoard::kPFI0).u32(3).u32(1).text("g").u32(2).u32(tBoard::kTrig0).u32(tBoard::kPFI1).u8(0).u8(1);
    nullGuid(request);
    const auto sent = interopScript().calls(0x100);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request, request.bytes);
    EXPECT_EQ(sent[0].replyCapacity, 4096u);
    // The shared trigger line is not the board's own and the seed starts elsewhere: the interconnect device serves it.
    EXPECT_EQ(reply.str(), R"([{"ticket":7,"destination":"PXI_Trig0","cost":5,"indexOfStartingSeed":0,)"
                           R"("constraints":{"inversionNeeded":true,"passthroughGroup":"g","qbfenUseIDevice":42}},)"
                           R"({"ticket":8,"destination":"PFI1","cost":6,"indexOfStartingSeed":4294967295,)"
                           R"("constraints":{}}])");
}

TEST_F(PluginExports, TheInterconnectDeviceServesOnlyRoutesOntoABusThatTheDeviceDoesNotOwn)
{
    struct tCase
    {
        const char* what;
        int32_t level;
        const char* seed;
        const char* destination;
        int32_t startingSeed;
        bool served;
    };
    const tCase cases[] = {
        {"from another terminal", 1, R"({"terminal":"PFI0","cost":1,"constraints":{}})", "PXI_Trig0", 0, true},
        {"from no seed", 1, R"({"terminal":"PFI0","cost":1,"constraints":{}})", "PXI_Trig0", -1, true},
        {"at level 2", 2, R"({"terminal":"PFI0","cost":1,"constraints":{}})", "PXI_Trig0", 0, false},
        {"onto the device's own terminal", 1, R"({"terminal":"PFI0","cost":1,"constraints":{}})", "PFI1", 0, false},
        {"from the bus line with a token", 1,
         R"({"terminal":"PXI_Trig0","cost":1,"srcDeviceToken":"t","constraints":{}})", "PXI_Trig0", 0, false},
        {"from the bus line without a token", 1, R"({"terminal":"PXI_Trig0","cost":1,"constraints":{}})", "PXI_Trig0",
         0, true},
    };
    auto& levels = processWide<tRedirectionLevels>();
    for (const tCase& c : cases) {
        levels.level = c.level;
        levels.levelKnown = true;
        open();
        const uint32_t destination = indexOf(c.destination);
        interopScript().answer(
            0x100, tForm().u32(1).u32(7).u32(destination).u32(5).i32(c.startingSeed).u32(0).text("").i32(1).bytes);
        tReply reply;
        tRecord status;
        const std::string seeds = std::string("[") + c.seed + "]";
        const std::string destinations = std::string("[\"") + c.destination + "\"]";
        calculate(seeds.c_str(), destinations.c_str(), nullptr, reply, status);
        EXPECT_EQ(status.code(), 0) << c.what << ": " << status.json();
        EXPECT_EQ(reply.str().find(R"("qbfenUseIDevice":42)") != std::string::npos, c.served)
            << c.what << ": " << reply.str();
        qbzuna_ra_qbskw2u_destroySession(session);
        session = nullptr;
    }
}

TEST_F(PluginExports, APossibilityThatNamesNothingKnownIsRefused)
{
    open();
    // A destination without an entry, and a starting seed that the request did not have.
    const std::pair<uint32_t, int32_t> replies[] = {{77, -1}, {tBoard::kPFI1, 1}};
    for (const auto& [destination, seed] : replies) {
        interopScript().answer(0x100,
                               tForm().u32(1).u32(7).u32(destination).u32(5).i32(seed).u32(0).text("").i32(1).bytes);
        tReply reply;
        tRecord status;
        EXPECT_EQ(
            calculate(R"([{"terminal":"PFI0","cost":1,"constraints":{}}])", R"(["PFI1"])", nullptr, reply, status), 0u);
        EXPECT_LT(status.code(), 0);
        EXPECT_EQ(reply.text, nullptr);
    }
}

TEST_F(PluginExports, CalculateRouteWithoutPossibilitiesDeliversAnEmptyArray)
{
    open();
    interopScript().answer(0x100, tForm().u32(0).i32(4).bytes);
    tReply reply;
    tRecord status;
    EXPECT_EQ(calculate("[]", "[]", nullptr, reply, status), 4u);
    EXPECT_EQ(status.code(), 0);
    EXPECT_EQ(reply.str(), "[]");
    // The variable's buffer is handed back to the reallocator, which would otherwise leak it.
    const int before = tReplies::calls;
    EXPECT_EQ(calculate("[]", "[]", nullptr, reply, status), 4u);
    EXPECT_EQ(tReplies::calls, before + 1);
    EXPECT_EQ(reply.str(), "[]");
    tForm request;
    request.u32(0).u32(0).u8(0).u8(0);
    EXPECT_EQ(interopScript().calls(0x100).at(0).request, nullGuid(request).bytes);
}

TEST_F(PluginExports, AReplyTooLargeForItsBlockIsFetchedAgainAtTheSizeNamed)
{
    open();
    const std::string group(6000, 'x');
    interopScript().answer(0x100,
                           tForm().u32(1).u32(7).u32(tBoard::kPFI1).u32(5).i32(-1).u32(0).text(group).i32(1).bytes);
    tReply reply;
    tRecord status;
    EXPECT_EQ(calculate("[]", R"(["PFI1"])", nullptr, reply, status), 1u);
    ASSERT_EQ(status.code(), 0) << status.json();
    const auto sent = interopScript().calls(0x100);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].replyCapacity, 4u + 5u * 4u + 4u + group.size() + 4u);
    EXPECT_EQ(sent[1].request, sent[0].request);
    EXPECT_NE(reply.str().find(group), std::string::npos);
}

TEST_F(PluginExports, ASizeThatIsNotLargerEndsTheRetry)
{
    open();
    // A supervisor that keeps asking for what it was given would otherwise be asked for ever.
    interopScript().answer(0x106, tForm().u32(4096).bytes, kStatusEndOfData);
    tReply reply;
    tRecord status;
    qbzuna_ra_qbskw2u_getRouteTerminalPath(session, 3, &reply, &status);
    EXPECT_EQ(status.code(), kStatusEndOfData);
    EXPECT_EQ(interopScript().calls(0x106).size(), 1u);
    EXPECT_EQ(reply.text, nullptr);
}

TEST_F(PluginExports, TerminalPathNamesThePrimaryEntries)
{
    open();
    interopScript().answer(0x106, tForm().u32(3).u32(tBoard::kPFI0).u32(tBoard::kTrig0).u32(tBoard::kClkHF).bytes);
    tReply reply;
    tRecord status;
    qbzuna_ra_qbskw2u_getRouteTerminalPath(session, 3, &reply, &status);
    ASSERT_EQ(status.code(), 0) << status.json();
    EXPECT_EQ(reply.str(), R"(["PFI0","PXI_Trig0","ClkHF"])");
    EXPECT_EQ(interopScript().calls(0x106).at(0).request, tForm().u32(3).bytes);

    interopScript().answer(0x106, tForm().u32(2).u32(tBoard::kPFI0).u32(77).bytes);
    tRecord missing;
    qbzuna_ra_qbskw2u_getRouteTerminalPath(session, 3, &reply, &missing);
    EXPECT_EQ(missing.code(), kStatusInvalidTerminal);
    EXPECT_THAT(missing.json(), testing::HasSubstr(R"("skwra":{"msg":"terminal not found","terminalID":77})"));
    EXPECT_EQ(reply.str(), R"(["PFI0","PXI_Trig0","ClkHF"])");
}

TEST_F(PluginExports, ReserveRouteWritesConflictsOnlyWhenItFails)
{
    open();
    tReply conflicts;
    conflicts.text = static_cast<char*>(std::malloc(8));
    std::strcpy(conflicts.text, "kept");
    tRecord reserved;
    qbzuna_ra_qbskw2u_reserveRoute(session, 5, &conflicts, &reserved);
    EXPECT_EQ(reserved.code(), 0);
    EXPECT_EQ(conflicts.str(), "kept");
    const auto sent = interopScript().calls(0x102);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request, tForm().u32(5).bytes);
    EXPECT_EQ(sent[0].replyCapacity, 4096u);

    interopScript().answer(0x102, tForm().u32(2).u64(0x100000002).u32(3).u64(9).u32(4).bytes,
                           kStatusRouteResourcesInUse);
    tRecord refused;
    qbzuna_ra_qbskw2u_reserveRoute(session, 5, &conflicts, &refused);
    EXPECT_EQ(refused.code(), kStatusRouteResourcesInUse);
    EXPECT_EQ(conflicts.str(), R"([{"sessionId":4294967298,"ticket":3},{"sessionId":9,"ticket":4}])");

    interopScript().answer(0x102, tForm().u32(0).bytes, kStatusRouteResourcesInUse);
    tRecord empty;
    qbzuna_ra_qbskw2u_reserveRoute(session, 5, &conflicts, &empty);
    EXPECT_EQ(conflicts.str(), "[]");
}

TEST_F(PluginExports, TicketOperationsCarryTheTicketAndOnlyProgrammingReports)
{
    open();
    interopScript().answer(0x105, tBytes{}, kStatusInvalidArgument);
    qbzuna_ra_qbskw2u_unprogramRoute(session, 11);
    qbzuna_ra_qbskw2u_unreserveRoute(session, 12);
    qbzuna_ra_qbskw2u_beginExceptionalRouteDestruction(session, 13);
    qbzuna_ra_qbskw2u_destroyRoute(session, 14);
    const std::pair<uint32_t, uint32_t> sent[] = {{0x105, 11}, {0x104, 12}, {0x108, 13}, {0x101, 14}};
    for (const auto& [opcode, ticket] : sent) {
        const auto calls = interopScript().calls(opcode);
        ASSERT_EQ(calls.size(), 1u) << opcode;
        EXPECT_EQ(calls[0].request, tForm().u32(ticket).bytes) << opcode;
        EXPECT_EQ(calls[0].replyCapacity, 0u) << opcode;
    }
    interopScript().answer(0x103, tBytes{}, kStatusRouteNotSupported);
    tRecord programmed(kWarningEndOfData);
    qbzuna_ra_qbskw2u_programRoute(session, 15, &programmed);
    EXPECT_EQ(programmed.code(), kStatusRouteNotSupported);
    EXPECT_EQ(interopScript().calls(0x103).at(0).request, tForm().u32(15).bytes);
}

TEST_F(PluginExports, AWarningTravelsAndAnErrorStopsEverything)
{
    open();
    interopScript().answer(0x100, tForm().u32(0).i32(3).bytes);
    tReply reply;
    tRecord warned(kWarningEndOfData);
    EXPECT_EQ(calculate("[]", "[]", nullptr, reply, warned), 3u);
    EXPECT_EQ(warned.code(), kWarningEndOfData);
    EXPECT_EQ(reply.str(), "[]");

    tReply untouched;
    tRecord failed(kStatusTimeout);
    const int before = tReplies::calls;
    EXPECT_EQ(calculate("[]", "[]", nullptr, untouched, failed), 0u);
    qbzuna_ra_qbskw2u_getHandledConstraints(session, &untouched, &failed);
    qbzuna_ra_qbskw2u_reserveRoute(session, 1, &untouched, &failed);
    EXPECT_EQ(failed.code(), kStatusTimeout);
    EXPECT_EQ(untouched.text, nullptr);
    EXPECT_EQ(tReplies::calls, before);
    EXPECT_EQ(interopScript().calls(0x100).size(), 1u);
}

TEST_F(PluginExports, AFailureReachesTheCoordinatorsRecordThroughItsOwnCallback)
{
    // A refused argument, and a supervisor's failure with its place, each written into a buffer that only the record's
    // callback may grow.
    interopScript().reserveFailure = kStatusRouteResourcesInUse;
    for (const bool fromSupervisor : {false, true}) {
        tRecord status;
        const int before = tRecord::grown;
        if (fromSupervisor)
            EXPECT_EQ(qbzuna_ra_qbskw2u_createSession(tBoard::kText, tReplies::reallocate, &status), nullptr);
        else
            qbzuna_ra_qbskw2u_programRoute(nullptr, 1, &status);
        EXPECT_EQ(status.code(), fromSupervisor ? kStatusRouteResourcesInUse : kStatusNullPointer);
        EXPECT_GT(tRecord::grown, before) << fromSupervisor;
        EXPECT_EQ(status.record.reallocate, &tRecord::grow);
        EXPECT_THAT(status.json(), testing::HasSubstr("\"file\"")) << fromSupervisor;
    }
}

TEST_F(PluginExports, HandledConstraintsAskForTheWholeWorkingBuffer)
{
    open();
    tReply reply;
    tRecord status;
    qbzuna_ra_qbskw2u_getHandledConstraints(session, &reply, &status);
    EXPECT_EQ(status.code(), 0);
    EXPECT_EQ(reply.str(), R"(["inversionNeeded","passthroughGroup"])");

    tReplies::refuse = true;
    tRecord refused;
    qbzuna_ra_qbskw2u_getHandledConstraints(session, &reply, &refused);
    reply.text = nullptr; // the reallocator freed it
    EXPECT_EQ(refused.code(), kStatusTemplateMemoryFull);
    EXPECT_THAT(refused.json(), testing::HasSubstr(R"("error_constant":"qbavoserr_memoryFull")"));
}

TEST_F(PluginExports, AReallocatorThatRefusesLeavesNoReply)
{
    open();
    interopScript().answer(0x100, tForm().u32(0).i32(3).bytes);
    tReplies::refuse = true;
    tReply reply;
    tRecord status;
    EXPECT_EQ(calculate("[]", "[]", nullptr, reply, status), 0u);
    EXPECT_EQ(status.code(), kStatusMemoryFull);
    EXPECT_THAT(status.json(), testing::HasSubstr(R"x("error_constant":"(-352 + -50000)")x"));
    EXPECT_EQ(reply.text, nullptr);
}

TEST_F(PluginExports, NoExceptionLeavesAnExport)
{
    tRecord status;
    session = qbzuna_ra_qbskw2u_createSession(
        tBoard::kText, [](void*, uint64_t) -> void* { throw std::runtime_error("coordinator broke"); }, &status);
    ASSERT_NE(session, nullptr);
    interopScript().answer(0x100, tForm().u32(0).i32(3).bytes);
    tReply reply;
    tRecord thrown;
    EXPECT_EQ(calculate("[]", "[]", nullptr, reply, thrown), 0u);
    EXPECT_EQ(thrown.code(), kStatusSoftwareFault);
    EXPECT_THAT(thrown.json(), testing::HasSubstr(R"("std_exception_what":"coordinator broke")"));
    EXPECT_TRUE(isStrictJsonValue(thrown.json().c_str(), thrown.json().size())) << thrown.json();
}

TEST_F(PluginExports, EveryFailedAllocationOfACalculationEndsInMemoryFullAndLeavesNoReply)
{
    open();
    interopScript().answer(0x100,
                           tForm().u32(1).u32(7).u32(tBoard::kTrig0).u32(5).i32(0).u32(1).text("g").i32(9).bytes);
    std::string text;
    uint32_t result = 0;
    const auto once = [&] {
        tReply reply;
        tRecord status;
        result =
            calculate(R"([{"terminal":"PFI0","cost":3,"srcDeviceToken":"t","constraints":{"passthroughGroup":"g"}}])",
                      R"(["PXI_Trig0"])", R"({"optional":{"forceUnprogramAtCleanup":true}})", reply, status);
        EXPECT_EQ(reply.text == nullptr, status.code() != 0);
        const nQBVOS::tPeerScope unwatched;
        text = reply.str();
        return status.code();
    };
    ASSERT_EQ(once(), 0);
    ASSERT_EQ(result, 9u);
    const std::string whole = text;
    failEachAllocation(once, [&](int32_t code) {
        if (code == 0) {
            EXPECT_EQ(result, 9u);
            EXPECT_EQ(text, whole);
            return;
        }
        EXPECT_EQ(result, 0u);
        // The session is not left held: another thread's calculation gets the whole answer.
        int32_t other = -1;
        std::thread([&] { other = once(); }).join();
        EXPECT_EQ(other, 0);
        EXPECT_EQ(text, whole);
    });
}

TEST_F(PluginExports, MissingArgumentsAreRefused)
{
    open();
    tReply reply;
    const auto refused = [](auto call) {
        tRecord status;
        call(status);
        return status.code();
    };
    EXPECT_EQ(refused([&](tRecord& s) { calculate(nullptr, "[]", nullptr, reply, s); }), kStatusNullPointer);
    EXPECT_EQ(refused([&](tRecord& s) { calculate("[]", nullptr, nullptr, reply, s); }), kStatusNullPointer);
    EXPECT_EQ(refused([&](tRecord& s) { qbzuna_ra_qbskw2u_calculateRoute(session, "[]", "[]", nullptr, nullptr, &s); }),
              kStatusNullPointer);
    EXPECT_EQ(refused([&](tRecord& s) { qbzuna_ra_qbskw2u_calculateRoute(nullptr, "[]", "[]", nullptr, &reply, &s); }),
              kStatusNullPointer);
    EXPECT_EQ(refused([&](tRecord& s) { qbzuna_ra_qbskw2u_reserveRoute(session, 1, nullptr, &s); }),
              kStatusNullPointer);
    EXPECT_EQ(refused([&](tRecord& s) { qbzuna_ra_qbskw2u_programRoute(nullptr, 1, &s); }), kStatusNullPointer);
    EXPECT_EQ(refused([&](tRecord& s) { qbzuna_ra_qbskw2u_getRouteTerminalPath(session, 1, nullptr, &s); }),
              kStatusNullPointer);
    qbzuna_ra_qbskw2u_destroyRoute(nullptr, 1);
    EXPECT_TRUE(interopScript().calls(0x100).empty());
}

} // namespace
} // namespace nTest
