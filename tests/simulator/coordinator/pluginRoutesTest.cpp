// The simulated coordinator's routes on plug-in devices, against a plug-in of the test's own that records what it is
// asked and answers with possibilities that the test chooses.

#include "simulator/coordinator/qbzunaapi.h"
#include "simulator/coordinator/testing.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace nQBSIM {
namespace {

using nlohmann::json;
using nTest::tTestRecord;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

/// Calls one of the two operations of a demotion context, retain (0) or release (1), through the table that its first
/// word points to, as a plug-in built apart calls them.
void callContext(void* context, size_t slot)
{
    using tOperation = void (*)(void*);
    (*static_cast<tOperation* const*>(context))[slot](context);
}

/// What the fake plug-in was asked and what it is to answer.
struct tFake
{
    /// The terminals of every device.
    std::vector<std::string> terminals{"A", "B", "P/0", "Q\"uote", "PXI_Trig0", "PXI_Trig1"};
    /// Per calculation, in order: extra possibilities towards these names, besides one for each destination.
    std::vector<std::string> extra;
    /// The seed that the possibilities of a calculation name; -1 for the last seed.
    int32_t seed = 0;
    /// A ticket whose reservation fails.
    uint32_t refusedTicket = 0;
    // The calls that open or close a session or act on a ticket, in the order they came, as texts
    // such as "reserve 2". Calculations and terminal queries leave nothing here.
    std::vector<std::string> calls;
    // The seeds and the destinations of each calculation, as the JSON text received, so that a
    // test can also check how names were written.
    std::vector<std::pair<std::string, std::string>> calculations;
    // The open sessions by handle, with the callback and context each was created with. create()
    // adds an entry and destroy() erases it, so an empty map means that all were closed.
    std::map<void*, std::pair<qbzuna_ra_tDemotionCallback, void*>> sessions;
    // Counts on across sessions and devices, so a ticket number is unique within a test. It starts
    // at 1, which leaves 0 free in refusedTicket for "refuse none".
    uint32_t nextTicket = 1;
};

// The plug-in table holds plain function pointers, which can carry no state, so the functions and
// the tests share this one object.
tFake& fake()
{
    static tFake state;
    return state;
}

struct tSession
{
    std::string guid;
};

struct tIterator
{
    size_t index = 0;
};

uint32_t version()
{
    return 3;
}

qbzuna_ra_tSession* create(const char* guid, qbzuna_ra_tStringReallocator, qbzuna_ra_tDemotionCallback callback,
                           void* context, qbzuna_ra_tStatus*)
{
    // The handle given out is this object's address; destroy() casts it back to the same type
    // before deleting it.
    auto* session = new tSession{guid};
    fake().sessions[session] = {callback, context};
    fake().calls.push_back(std::string("create ") + guid);
    return reinterpret_cast<qbzuna_ra_tSession*>(session);
}

void destroy(qbzuna_ra_tSession* session)
{
    fake().calls.push_back("destroySession");
    fake().sessions.erase(session);
    delete reinterpret_cast<tSession*>(session);
}

// Answers with one possibility per destination and then one per extra name, each at the chosen
// seed's cost plus 1. With a seed at cost 0, destinations ["B"] and extra {"B", "A"}, tickets 1
// and 2 go to B and 3 to A, all at cost 1.
uint32_t calculate(qbzuna_ra_tSession*, const char* seeds, const char* destinations, const char*, char** reply,
                   qbzuna_ra_tStatus*)
{
    fake().calculations.emplace_back(seeds, destinations);
    const json seedList = json::parse(seeds);
    json possibilities = json::array();
    std::vector<std::string> names = json::parse(destinations);
    names.insert(names.end(), fake().extra.begin(), fake().extra.end());
    // With -1 and two seeds this gives index 1; with a single seed it gives 0, so a one-seed
    // calculation works under either setting.
    const int32_t seed = fake().seed < 0 ? static_cast<int32_t>(seedList.size()) - 1 : fake().seed;
    for (const std::string& name : names)
        possibilities.push_back({{"ticket", fake().nextTicket++},
                                 {"destination", name},
                                 {"cost", seedList[seed]["cost"].get<uint32_t>() + 1},
                                 {"indexOfStartingSeed", seed},
                                 {"constraints", json::object()}});
    // The reply is sized for the text and its terminating zero. The caller's pointer must be null
    // or a block of the C heap, as realloc demands, and it is replaced because the block may move.
    const std::string text = possibilities.dump();
    *reply = static_cast<char*>(std::realloc(*reply, text.size() + 1));
    std::memcpy(*reply, text.c_str(), text.size() + 1);
    return 1;
}

void reserve(qbzuna_ra_tSession*, uint32_t ticket, char**, qbzuna_ra_tStatus* status)
{
    // Logged before the refusal, so a failed attempt shows up in the sequence too.
    fake().calls.push_back("reserve " + std::to_string(ticket));
    if (ticket == fake().refusedTicket)
        status->code = -89123;
}

void program(qbzuna_ra_tSession*, uint32_t ticket, qbzuna_ra_tStatus*)
{
    fake().calls.push_back("program " + std::to_string(ticket));
}

// The name is a template argument, so each instantiation is a function of its own that fits a slot
// of the table and still knows what to log.
template <const char* kName>
void step(qbzuna_ra_tSession*, uint32_t ticket)
{
    // The parentheses make a std::string first; without them two character pointers would be
    // added, which does not compile.
    fake().calls.push_back(kName + (" " + std::to_string(ticket)));
}

// Named arrays with static storage, because a string literal cannot be a template argument.
constexpr char kUnprogram[] = "unprogram";
constexpr char kUnreserve[] = "unreserve";
constexpr char kDestroy[] = "destroy";

// Hands out a heap object that destroyIterator() must delete. The session is ignored, so every
// device reports the same terminals.
qbzuna_ra_tTerminalIterator* terminals(qbzuna_ra_tSession*, qbzuna_ra_tStatus*)
{
    return reinterpret_cast<qbzuna_ra_tTerminalIterator*>(new tIterator);
}

tIterator& at(qbzuna_ra_tTerminalIterator* iterator)
{
    return *reinterpret_cast<tIterator*>(iterator);
}

void next(qbzuna_ra_tTerminalIterator* iterator, qbzuna_ra_tStatus*)
{
    ++at(iterator).index;
}

bool isEnd(qbzuna_ra_tTerminalIterator* iterator)
{
    return at(iterator).index >= fake().terminals.size();
}

void destroyIterator(qbzuna_ra_tTerminalIterator* iterator)
{
    delete &at(iterator);
}

const char* text(qbzuna_ra_tTerminalIterator* iterator, const char* name, qbzuna_ra_tStatus*)
{
    // Compares the characters, not the pointers. The text returned belongs to fake().terminals and
    // stays valid until that list changes.
    return std::string_view(name) == "name" ? fake().terminals[at(iterator).index].c_str() : "";
}

bool flag(qbzuna_ra_tTerminalIterator*, const char*, qbzuna_ra_tStatus*)
{
    return false;
}

tRoutingPlugin fakePlugin()
{
    // The entries are matched by position. The three step functions have one signature, so
    // swapping them would still compile and show only in the logged names.
    return {version,
            create,
            destroy,
            calculate,
            reserve,
            program,
            step<kUnprogram>,
            step<kUnreserve>,
            step<kDestroy>,
            terminals,
            next,
            isEnd,
            destroyIterator,
            text,
            flag};
}

// Gives each test two plug-in devices, Dev1 and Dev2, with an open client session, and checks
// after each test that no plug-in session is left.
class PluginRoutes : public testing::Test
{
protected:
    PluginRoutes()
    {
        nTest::installSampleCoordinator();
        // The state is replaced before the plug-in is installed, so that tickets start at 1 again
        // and the settings of an earlier test are gone.
        fake() = tFake();
        EXPECT_EQ(useRoutingPlugin(fakePlugin()), 0);
        EXPECT_EQ(addPluginDevice("Dev1", "guid-1"), 0);
        EXPECT_EQ(addPluginDevice("Dev2", "guid-2"), 0);
        // Drops whatever adding the devices logged, so that the tests see their own calls alone.
        fake().calls.clear();
        session = qbzunaapi_createSession(&status);
    }

    ~PluginRoutes() override
    {
        // The client session goes first, since the plug-in sessions opened for it must be closed
        // before the two checks; the reset comes last so that it cannot hide one left open.
        qbzunaapi_destroySession(session);
        EXPECT_EQ(openPluginSessions(), 0u);
        EXPECT_THAT(fake().sessions, IsEmpty());
        resetCoordinator();
    }

    qbzunaapi_tTicket calculate(const char* source, const char* destination, qbzunaapi_tStatus* record)
    {
        return qbzunaapi_calculateRoute(session, source, destination, 0, record);
    }

    /// The plug-in's calls of route steps, without the session's own.
    std::vector<std::string> steps() const
    {
        std::vector<std::string> found;
        for (const std::string& call : fake().calls)
            if (!call.starts_with("create") && call != "destroySession")
                found.push_back(call);
        return found;
    }

    tTestRecord status;
    qbzunaapi_tSession session = 0;
};

TEST_F(PluginRoutes, aRouteWithinOneDeviceIsThePluginsAndUnusedTicketsAreDestroyed)
{
    fake().extra = {"B", "A"};
    const qbzunaapi_tTicket ticket = calculate("/Dev1/A", "/dev1/B", &status);
    ASSERT_EQ(status.code, 0);
    ASSERT_NE(ticket, 0u);
    ASSERT_EQ(fake().calculations.size(), 1u);
    // Compared as parsed JSON, so the order of keys does not matter. The device name is gone: the
    // plug-in sees the terminal's own name.
    EXPECT_EQ(json::parse(fake().calculations[0].first),
              json::parse(R"([{"terminal":"A","cost":0,"constraints":{}}])"));
    EXPECT_EQ(fake().calculations[0].second, R"(["B"])");
    EXPECT_THAT(fake().calls, Contains("create guid-1"));
    // The first possibility towards B is kept; the second towards B and the one towards A are not wanted.
    EXPECT_THAT(steps(), ElementsAre("destroy 2", "destroy 3"));

    fake().calls.clear();
    qbzunaapi_reserveRoute(session, ticket, &status);
    qbzunaapi_programRoute(session, ticket, &status);
    ASSERT_EQ(status.code, 0);
    // The destination was asked for as "/dev1/B" and is reported with the device name as it was
    // added.
    EXPECT_THAT(connectedRoutes(), ElementsAre(tConnectedRoute{"/Dev1/A", "/Dev1/B", "", false, false}));
    qbzunaapi_destroyRoute(session, ticket, &status);
    EXPECT_EQ(status.code, 0);
    // Destroying a programmed route undoes its steps in reverse before the ticket itself is
    // destroyed.
    EXPECT_THAT(steps(), ElementsAre("reserve 1", "program 1", "unprogram 1", "unreserve 1", "destroy 1"));
}

TEST_F(PluginRoutes, aRouteBetweenDevicesMeetsOnTheTriggerLineThatReachesTheDestination)
{
    // The last seed makes the second device choose the second line. Dev1 gives ticket 1 for
    // PXI_Trig0 and 2 for PXI_Trig1; Dev2 answers from seed 1, PXI_Trig1, with ticket 3. The route
    // is therefore 2 and 3, and ticket 1 is left over.
    fake().seed = -1;
    const qbzunaapi_tTicket ticket = calculate("/Dev1/A", "/Dev2/B", &status);
    ASSERT_EQ(status.code, 0);
    ASSERT_EQ(fake().calculations.size(), 2u);
    EXPECT_EQ(fake().calculations[0].second, R"(["PXI_Trig0","PXI_Trig1"])");
    // Each line is a seed on the second device, at the cost of reaching it on the first.
    EXPECT_EQ(json::parse(fake().calculations[1].first),
              json::parse(R"([{"terminal":"PXI_Trig0","cost":1,"constraints":{}},
                              {"terminal":"PXI_Trig1","cost":1,"constraints":{}}])"));
    EXPECT_THAT(steps(), ElementsAre("destroy 1"));

    fake().calls.clear();
    qbzunaapi_reserveRoute(session, ticket, &status);
    qbzunaapi_programRoute(session, ticket, &status);
    ASSERT_EQ(status.code, 0);
    // Both pieces are reserved before either is programmed, so a refusal can still be undone
    // without touching a connection.
    EXPECT_THAT(steps(), ElementsAre("reserve 2", "reserve 3", "program 2", "program 3"));
    EXPECT_THAT(connectedRoutes(), ElementsAre(tConnectedRoute{"/Dev1/A", "/Dev2/B", "PXI_Trig", false, false}));

    // Another source finds the line taken and uses the other one.
    tTestRecord other;
    // Cleared so that index 0 below is the new route's calculation on the first device.
    fake().calculations.clear();
    calculate("/Dev1/P/0", "/Dev2/A", &other);
    EXPECT_EQ(other.code, 0);
    ASSERT_FALSE(fake().calculations.empty());
    EXPECT_EQ(fake().calculations[0].second, R"(["PXI_Trig0"])");
}

TEST_F(PluginRoutes, aRefusedPieceLeavesNothingReserved)
{
    // Tickets 1 and 2 go to the first device, so 3 is the piece on the second device, refused when
    // piece 2 is already reserved.
    fake().refusedTicket = 3;
    fake().seed = -1;
    const qbzunaapi_tTicket ticket = calculate("/Dev1/A", "/Dev2/B", &status);
    ASSERT_EQ(status.code, 0);
    fake().calls.clear();
    qbzunaapi_reserveRoute(session, ticket, &status);
    EXPECT_EQ(status.code, -89123);
    // Piece 3 was never reserved and is not given back; the route falls back to "calculated" as a
    // whole.
    EXPECT_THAT(steps(), ElementsAre("reserve 2", "reserve 3", "unreserve 2"));
    EXPECT_THAT(heldRoutes(), ElementsAre(testing::Field(&tHeldRoute::state, "calculated")));
}

TEST_F(PluginRoutes, namesGoAsWrittenAndANameThatJSONWouldEscapeIsNotSent)
{
    calculate("/Dev1/P/0", "/Dev1/B", &status);
    EXPECT_EQ(status.code, 0);
    ASSERT_EQ(fake().calculations.size(), 1u);
    EXPECT_THAT(fake().calculations[0].first, HasSubstr(R"("P/0")"));
    // A slash may be written in JSON with or without a backslash; here it must go without.
    EXPECT_THAT(fake().calculations[0].first, Not(HasSubstr("\\")));

    tTestRecord refused;
    EXPECT_EQ(calculate("/Dev1/Q\"uote", "/Dev1/B", &refused), 0u);
    EXPECT_EQ(refused.code, QBZUNAAPI_STATUS_INVALID_TERMINAL);
    // Still the one calculation from above: the name with a quotation mark was refused before the
    // plug-in was asked.
    EXPECT_EQ(fake().calculations.size(), 1u);
}

TEST_F(PluginRoutes, aDemotedDeviceTakesNoNewRoutesAndItsContextOutlivesTheSession)
{
    ASSERT_NE(calculate("/Dev1/A", "/Dev1/B", &status), 0u);
    ASSERT_EQ(fake().sessions.size(), 1u);
    // The pair is copied, so both pointers remain at hand after the session's entry is erased from
    // the map.
    const auto [callback, context] = fake().sessions.begin()->second;
    ASSERT_TRUE(callback && context);
    // Takes a reference of the test's own, as a plug-in does while a notice is under way.
    callContext(context, 0);
    // The count is compared with this reading, so its starting value does not matter.
    const size_t before = pluginDemotions();
    callback(context, QBZUNA_RA_DEMOTION_REMOVED, nullptr);
    EXPECT_EQ(pluginDemotions(), before + 1);

    tTestRecord refused;
    EXPECT_EQ(calculate("/Dev1/A", "/Dev1/B", &refused), 0u);
    EXPECT_EQ(refused.code, QBZUNAAPI_STATUS_DEVICE_NOT_FOUND);
    // The session goes while a notice still holds the context; the notice's release is the last.
    qbzunaapi_destroySession(session);
    // Keeps the fixture's destructor from destroying the same session a second time.
    session = 0;
    callContext(context, 1);
}

TEST(PluginRoutesSetUp, refusesAnIncompleteTableAndAnotherVersion)
{
    tRoutingPlugin plugin = fakePlugin();
    plugin.destroyRoute = nullptr;
    EXPECT_EQ(useRoutingPlugin(plugin), kCoordinatorInvalidArgument);
    // Starts again from a full table, so that the version is the one thing wrong with it.
    plugin = fakePlugin();
    plugin.getAPIVersion = [] { return 2u; };
    EXPECT_EQ(useRoutingPlugin(plugin), kCoordinatorInvalidArgument);
}

} // namespace
} // namespace nQBSIM
