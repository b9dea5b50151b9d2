// The plug-in exports against the simulated machine's own coordinator-interop supervisor, which routes on the switch
// fabric: a route is calculated, reserved, programmed and taken down again, and a second session meets the first
// one's reservation.

#include "simulator/machine/sampleDevices.h"
#include "tests/zuna-interop/routing-adaptor/pluginFixture.h"

#include <algorithm>
#include <cstdio>

namespace nTest {
namespace {

constexpr const char* kDigitizer = "5d1a0000-0000-4000-8000-000000000001";

/// The ticket of the first possibility in a reply; 0 when there is none.
uint32_t firstTicket(const tReply& reply)
{
    unsigned ticket = 0;
    const char* found = reply.text ? std::strstr(reply.text, "\"ticket\":") : nullptr;
    return found && std::sscanf(found, "\"ticket\":%u", &ticket) == 1 ? ticket : 0;
}

class PluginWithSimulator : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(qbsim_installSampleMachine(), 0); }

    ~PluginWithSimulator() override
    {
        for (qbzuna_ra_tSession* session : sessions)
            qbzuna_ra_qbskw2u_destroySession(session);
    }

    qbzuna_ra_tSession* open()
    {
        tRecord status;
        qbzuna_ra_tSession* session = qbzuna_ra_qbskw2u_createSession(kDigitizer, tReplies::reallocate, &status);
        EXPECT_EQ(status.code(), 0) << status.json();
        sessions.push_back(session);
        return session;
    }

    /// A route from the source to Line0; its ticket.
    uint32_t calculate(qbzuna_ra_tSession* session, const char* source, const char* modifiers = nullptr)
    {
        const std::string seeds = std::string(R"([{"terminal":")") + source + R"(","cost":0,"constraints":{}}])";
        tReply reply;
        tRecord status;
        EXPECT_EQ(qbzuna_ra_qbskw2u_calculateRoute(session, seeds.c_str(), R"(["Line0"])", modifiers, &reply, &status),
                  1u);
        EXPECT_EQ(status.code(), 0) << status.json();
        EXPECT_THAT(reply.str(), testing::HasSubstr(R"("destination":"Line0")"));
        return firstTicket(reply);
    }

    std::vector<qbzuna_ra_tSession*> sessions;
};

TEST_F(PluginWithSimulator, ARouteIsProgrammedOnTheFabricAndTakenDown)
{
    qbzuna_ra_tSession* session = open();
    const uint32_t ticket = calculate(session, "StartTrigger");
    tReply conflicts;
    tRecord reserved;
    qbzuna_ra_qbskw2u_reserveRoute(session, ticket, &conflicts, &reserved);
    ASSERT_EQ(reserved.code(), 0) << reserved.json();
    EXPECT_EQ(conflicts.text, nullptr);
    tRecord programmed;
    qbzuna_ra_qbskw2u_programRoute(session, ticket, &programmed);
    ASSERT_EQ(programmed.code(), 0) << programmed.json();
    EXPECT_FALSE(nQBSIM::kernelService().closedSwitches().empty());

    tReply path;
    tRecord pathStatus;
    qbzuna_ra_qbskw2u_getRouteTerminalPath(session, ticket, &path, &pathStatus);
    EXPECT_EQ(pathStatus.code(), 0) << pathStatus.json();
    EXPECT_THAT(path.str(), testing::StartsWith(R"(["StartTrigger")"));
    EXPECT_THAT(path.str(), testing::EndsWith(R"("Line0"])"));

    qbzuna_ra_qbskw2u_unprogramRoute(session, ticket);
    EXPECT_TRUE(nQBSIM::kernelService().closedSwitches().empty());
    qbzuna_ra_qbskw2u_unreserveRoute(session, ticket);
    qbzuna_ra_qbskw2u_destroyRoute(session, ticket);
}

TEST_F(PluginWithSimulator, AnotherSessionsReservationIsNamedAsAConflict)
{
    qbzuna_ra_tSession* first = open();
    const uint32_t held = calculate(first, "StartTrigger");
    tReply none;
    tRecord reserved;
    qbzuna_ra_qbskw2u_reserveRoute(first, held, &none, &reserved);
    ASSERT_EQ(reserved.code(), 0) << reserved.json();

    qbzuna_ra_tSession* second = open();
    // A calculation that looks past reservations finds the route that the first session holds a part of.
    const uint32_t wanted = calculate(second, "SampleClock", R"({"optional":{"calculateIgnoresReservations":true}})");
    tReply conflicts;
    tRecord refused;
    qbzuna_ra_qbskw2u_reserveRoute(second, wanted, &conflicts, &refused);
    EXPECT_LT(refused.code(), 0);
    // One conflict: the first session's reservation, by its session and ticket.
    const std::string text = conflicts.str();
    EXPECT_THAT(text, testing::StartsWith(R"([{"sessionId":)"));
    EXPECT_THAT(text, testing::EndsWith(R"(,"ticket":)" + std::to_string(held) + "}]"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '{'), 1);
}

} // namespace
} // namespace nTest
