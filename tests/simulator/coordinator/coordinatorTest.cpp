// The simulated coordinator, called through its C functions as any binding would call it.

#include "simulator/coordinator/qbzunaapi.h"
#include "simulator/coordinator/testing.h"
#include "tests/simulator/coordinator/sampleCoordinator.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace nQBSIM {
namespace {

using nTest::tTestRecord;
using testing::ElementsAre;
using testing::IsEmpty;

// Calls the simulated coordinator's C functions and checks their status codes against lists the
// simulation offers of held routes, connected routes, resets and sessions. The fixture installs
// the sample coordinator and then opens a session. A route gets a ticket when it is calculated,
// takes its resources when it is reserved and connects when it is programmed; destroying it ends
// it from any of these states. A status record that already holds an error makes the calls tested
// here do nothing, so a step that must run after an expected failure needs a fresh record.
class Coordinator : public testing::Test
{
protected:
    Coordinator()
    {
        // Comes before the session is opened, so that the session belongs to the newly installed
        // sample.
        nTest::installSampleCoordinator();
        session_ = qbzunaapi_createSession(&status_);
    }

    /// A route calculated with attributes that ask for the given target state (none: no attributes).
    qbzunaapi_tTicket calculate(const char* source, const char* destination, int targetState, tTestRecord& status)
    {
        // Handle 0 stands for no attributes, which is what a negative target state asks for.
        qbzunaapi_tRouteAttributes attributes = 0;
        if (targetState >= 0) {
            attributes = qbzunaapi_RouteAttributes_new(&status);
            qbzunaapi_RouteAttributes_setCalculationTargetState(attributes, static_cast<uint32_t>(targetState),
                                                                &status);
        }
        const qbzunaapi_tTicket ticket = qbzunaapi_calculateRoute(session_, source, destination, attributes, &status);
        // The attributes are needed only during the calculation, so they can go before the ticket
        // is used. When none were made, this destroys handle 0, which is accepted.
        qbzunaapi_RouteAttributes_destroy(attributes);
        return ticket;
    }

    tTestRecord status_;
    // Not constant, because a test may destroy the session and store a new one here.
    qbzunaapi_tSession session_ = 0;
};

// Each list of steps leaves the route in a different state before it is destroyed: calculated,
// reserved, programmed or unprogrammed.
TEST_F(Coordinator, carriesARouteThroughItsStatesAndEndsItFromAnyState)
{
    ASSERT_NE(session_, 0u);
    for (const auto& steps : std::vector<std::vector<const char*>>{
             {}, {"reserve"}, {"reserve", "program"}, {"reserve", "program", "unprogram"}}) {
        tTestRecord status;
        const qbzunaapi_tTicket ticket = calculate("/CoDev1/PFI2", "/CoDev2/PFI2", -1, status);
        ASSERT_NE(ticket, 0u);
        // The steps are compared as string views, since comparing the character pointers would
        // compare addresses.
        for (const std::string_view step : steps) {
            if (step == "reserve")
                qbzunaapi_reserveRoute(session_, ticket, &status);
            else if (step == "program")
                qbzunaapi_programRoute(session_, ticket, &status);
            else
                qbzunaapi_unprogramRoute(session_, ticket, &status);
        }
        // Only the list of exactly two steps ends programmed; the list of three has already taken
        // the connection down again.
        const bool programmed = steps.size() == 2;
        EXPECT_EQ(connectedRoutes().size(), programmed ? 1u : 0u);
        // Destroying works directly from any of the four states, with no need to unprogram or
        // unreserve first.
        qbzunaapi_destroyRoute(session_, ticket, &status);
        EXPECT_EQ(status.code, 0);
        EXPECT_THAT(connectedRoutes(), IsEmpty());

        // Whatever it held is free again, and its ticket is gone.
        const qbzunaapi_tTicket next = calculate("/CoDev1/PFI2", "/CoDev2/PFI2", QBZUNAAPI_TARGET_RESERVED, status);
        EXPECT_EQ(status.code, 0);
        qbzunaapi_destroyRoute(session_, next, &status);
        // The ticket is not valid once its route is destroyed, even though an equal route was
        // calculated in between.
        qbzunaapi_reserveRoute(session_, ticket, &status);
        EXPECT_EQ(status.code, QBZUNAAPI_STATUS_ROUTE_NOT_FOUND);
    }
}

TEST_F(Coordinator, refusesStepsOutOfOrder)
{
    const qbzunaapi_tTicket ticket = calculate("/CoDev1/PFI2", "/CoDev2/PFI2", -1, status_);
    // The route is only calculated, and programming requires a reserved one.
    qbzunaapi_programRoute(session_, ticket, &status_);
    EXPECT_EQ(status_.code, kCoordinatorWrongRouteState);

    // A second record is needed because the first now holds the error of the refused step.
    tTestRecord programmed;
    const qbzunaapi_tTicket other = calculate("/CoDev1/PFI0", "/CoDev2/PFI0", QBZUNAAPI_TARGET_PROGRAMMED, programmed);
    // The way back is ordered too: a programmed route has to be unprogrammed before it can be
    // unreserved.
    qbzunaapi_unreserveRoute(session_, other, &programmed);
    EXPECT_EQ(programmed.code, kCoordinatorWrongRouteState);
}

TEST_F(Coordinator, refusesRoutesOfAnotherSourceThatShareResources)
{
    // This route holds the destination PFI3 of CoDev2 while the others try to take it.
    const qbzunaapi_tTicket first = calculate("/CoDev1/PFI3", "/CoDev2/PFI3", QBZUNAAPI_TARGET_RESERVED, status_);
    ASSERT_EQ(status_.code, 0);

    // Another source to the same destination: refused at the calculation that reserves, and at a later reserve.
    ASSERT_EQ(addCoordinatorLink({"/CoDev1/PFI0", "/CoDev2/PFI3", "", false}), 0);
    // The link just added makes the second route possible, so the refusal comes from the resources
    // in use and not from a missing path.
    tTestRecord refused;
    EXPECT_EQ(calculate("/CoDev1/PFI0", "/CoDev2/PFI3", QBZUNAAPI_TARGET_RESERVED, refused), 0u);
    EXPECT_EQ(refused.code, kCoordinatorResourcesInUse);
    tTestRecord later;
    // Calculating alone takes no resources, so this succeeds and yields a ticket; the conflict
    // shows only at the reserve.
    const qbzunaapi_tTicket second = calculate("/CoDev1/PFI0", "/CoDev2/PFI3", QBZUNAAPI_TARGET_CALCULATED, later);
    qbzunaapi_reserveRoute(session_, second, &later);
    EXPECT_EQ(later.code, kCoordinatorResourcesInUse);

    // The same source may share them.
    tTestRecord shared;
    calculate("/CoDev1/PFI3", "/CoDev2/PFI3", QBZUNAAPI_TARGET_PROGRAMMED, shared);
    EXPECT_EQ(shared.code, 0);

    qbzunaapi_destroyRoute(session_, first, &status_);
    EXPECT_EQ(status_.code, 0);
}

// Routes from different sources normally exclude each other at a shared destination. Naming the
// same wired-OR group on both lifts that, while another group or no group does not.
TEST_F(Coordinator, letsTheRoutesOfOneWiredOrGroupShareTheirDestination)
{
    ASSERT_EQ(addCoordinatorLink({"/CoDev1/PFI0", "/CoDev2/PFI3", "", false}), 0);
    // A wired-OR route of the group, or a plain route when the group is empty.
    const auto calculateInGroup = [&](const char* source, const char* group, tTestRecord& status) {
        const qbzunaapi_tRouteAttributes attributes = qbzunaapi_RouteAttributes_new(&status);
        qbzunaapi_RouteAttributes_setCalculationTargetState(attributes, QBZUNAAPI_TARGET_RESERVED, &status);
        // The modifiers are reached through a handle of the attributes and are not destroyed on
        // their own; destroying the attributes is enough to bring the live count back to 0.
        const qbzunaapi_tRouteModifiers modifiers = qbzunaapi_RouteAttributes_getOptionalModifiers(attributes);
        // For an empty group neither modifier is set, which makes the request a plain route.
        if (*group) {
            qbzunaapi_RouteModifiers_setStringModifier(modifiers, "wiredOrType", "SKWCompatibleWiredOr", &status);
            qbzunaapi_RouteModifiers_setStringModifier(modifiers, "wiredOrGroupName", group, &status);
        }
        const qbzunaapi_tTicket ticket =
            qbzunaapi_calculateRoute(session_, source, "/CoDev2/PFI3", attributes, &status);
        qbzunaapi_RouteAttributes_destroy(attributes);
        return ticket;
    };
    tTestRecord first;
    // PFI3 takes the destination for GroupA, and PFI0 may then join it because it names GroupA as
    // well.
    calculateInGroup("/CoDev1/PFI3", "GroupA", first);
    tTestRecord sameGroup;
    calculateInGroup("/CoDev1/PFI0", "GroupA", sameGroup);
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(sameGroup.code, 0);
    for (const char* other : {"GroupB", ""}) {
        tTestRecord refused;
        EXPECT_EQ(calculateInGroup("/CoDev1/PFI0", other, refused), 0u);
        EXPECT_EQ(refused.code, kCoordinatorResourcesInUse) << other;
    }
    const std::vector<tHeldRoute> held = heldRoutes();
    // The two refused requests leave nothing behind, so only the routes of GroupA are held.
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1].wiredOrGroup, "GroupA");
    EXPECT_EQ(held[1].state, "reserved");
    // The helper destroyed its attributes in each of the four calls, including the two whose
    // calculation was refused.
    EXPECT_EQ(liveRouteAttributes(), 0u);
}

// Unreserving keeps the ticket but gives up the resources, so an earlier successful reserve gives
// no claim to a later one.
TEST_F(Coordinator, checksConflictsAfreshWhenAKeptRouteIsReservedAgain)
{
    const qbzunaapi_tTicket kept = calculate("/CoDev1/PFI3", "/CoDev2/PFI3", QBZUNAAPI_TARGET_RESERVED, status_);
    // Takes the route back to calculated; its ticket stays usable for the reserves below.
    qbzunaapi_unreserveRoute(session_, kept, &status_);
    ASSERT_EQ(status_.code, 0);
    EXPECT_EQ(heldRoutes()[0].state, "calculated");

    // Meanwhile another session's route of another source takes the destination.
    ASSERT_EQ(addCoordinatorLink({"/CoDev1/PFI0", "/CoDev2/PFI3", "", false}), 0);
    tTestRecord other;
    // Conflicts are looked for across sessions, so a route of another session can block this one.
    const qbzunaapi_tSession otherSession = qbzunaapi_createSession(&other);
    const qbzunaapi_tTicket taken = qbzunaapi_calculateRoute(otherSession, "/CoDev1/PFI0", "/CoDev2/PFI3", 0, &other);
    qbzunaapi_reserveRoute(otherSession, taken, &other);
    ASSERT_EQ(other.code, 0);
    tTestRecord again;
    qbzunaapi_reserveRoute(session_, kept, &again);
    EXPECT_EQ(again.code, kCoordinatorResourcesInUse);

    // Destroying the other session also ends its route, which frees the destination.
    qbzunaapi_destroySession(otherSession);
    tTestRecord afterwards;
    // The same ticket can be reserved now: the refusal did not invalidate the route.
    qbzunaapi_reserveRoute(session_, kept, &afterwards);
    EXPECT_EQ(afterwards.code, 0);
}

TEST_F(Coordinator, tellsWhatEachHeldRouteWasCalculatedFor)
{
    const qbzunaapi_tRouteAttributes attributes = qbzunaapi_RouteAttributes_new(&status_);
    // Counts the attribute sets alive, so that the 0 expected further down shows that destroying
    // released this one.
    EXPECT_EQ(liveRouteAttributes(), 1u);
    qbzunaapi_RouteAttributes_setOwnerName(attributes, "Owner", &status_);
    // Set among the required modifiers, this one shows up as the oversampled mark of the held
    // route.
    qbzunaapi_RouteModifiers_setBoolModifier(qbzunaapi_RouteAttributes_getRequiredModifiers(attributes),
                                             "supportscVELOversampleClk", true, &status_);
    // The inversion is asked for as a constraint on the source and shows up as the inverted mark
    // of the held route.
    qbzunaapi_RouteConstraints_setBoolConstraint(qbzunaapi_RouteAttributes_getSourceConstraints(attributes),
                                                 "inversionNeeded", true, &status_);
    const qbzunaapi_tTicket ticket =
        qbzunaapi_calculateRoute(session_, "/CoDev1/PFI2", "/CoDev2/PFI2", attributes, &status_);
    qbzunaapi_RouteAttributes_destroy(attributes);
    // A reset gets a ticket and is held like a route. The terminal to reset appears as its
    // destination, and the reset type is kept with it.
    const qbzunaapi_tTicket reset = qbzunaapi_calculateResetTerminal(session_, "/CoDev2/PFI0", "floating", &status_);
    ASSERT_EQ(status_.code, 0);
    EXPECT_EQ(liveRouteAttributes(), 0u);
    // The held routes are listed in the order of their calculation, so index 0 is the route and
    // index 1 the reset.
    const std::vector<tHeldRoute> held = heldRoutes();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].ticket, ticket);
    EXPECT_EQ(held[0].session, session_);
    EXPECT_EQ(held[0].source, "/CoDev1/PFI2");
    EXPECT_EQ(held[0].state, "calculated");
    EXPECT_TRUE(held[0].oversampled);
    EXPECT_TRUE(held[0].inverted);
    EXPECT_EQ(held[0].owner, "Owner");
    EXPECT_EQ(held[1].ticket, reset);
    EXPECT_EQ(held[1].resetType, "floating");
    EXPECT_EQ(held[1].destination, "/CoDev2/PFI0");
}

// Two ways to connect without separate reserve and program calls: a programmed target state in an
// ordinary session, and the immediate lifetime in an immediate session.
TEST_F(Coordinator, targetStatesReserveAndProgramWhileCalculatingAndLifetimeOneConnectsAtOnce)
{
    calculate("/CoDev1/PFI0", "/CoDev2/PFI0", QBZUNAAPI_TARGET_PROGRAMMED, status_);
    // The last field is false here and true for the immediate route below.
    EXPECT_THAT(connectedRoutes(),
                ElementsAre(tConnectedRoute{"/CoDev1/PFI0", "/CoDev2/PFI0", "PXI_Trig", false, false}));

    const qbzunaapi_tSession immediate = qbzunaapi_createImmediateSession(&status_);
    const qbzunaapi_tRouteAttributes attributes = qbzunaapi_RouteAttributes_new(&status_);
    qbzunaapi_RouteAttributes_setLifetime(attributes, QBZUNAAPI_LIFETIME_IMMEDIATE, &status_);
    // Through the alias, which the coordinator names by its canonical terminal.
    EXPECT_NE(qbzunaapi_calculateRoute(immediate, "/codev1/alias0", "/CoDev2/PFI1", attributes, &status_), 0u);
    qbzunaapi_RouteAttributes_destroy(attributes);
    ASSERT_EQ(status_.code, 0);
    EXPECT_EQ(connectedRoutes().back(), (tConnectedRoute{"/CoDev1/PFI1", "/CoDev2/PFI1", "VSYN", false, true}));

    // An immediate route is ended by its two terminals instead of a ticket, and the canonical name
    // works although the route was made through the alias.
    qbzunaapi_destroyImmediateRoute(immediate, "/CoDev1/PFI1", "/CoDev2/PFI1", &status_);
    // The programmed route of the other session remains.
    EXPECT_EQ(connectedRoutes().size(), 1u);
    // The first call removed the route, so the same call again finds nothing to destroy.
    qbzunaapi_destroyImmediateRoute(immediate, "/CoDev1/PFI1", "/CoDev2/PFI1", &status_);
    EXPECT_EQ(status_.code, QBZUNAAPI_STATUS_ROUTE_NOT_FOUND);
}

TEST_F(Coordinator, honoursTriggerBusAndInversionRequests)
{
    struct tCase
    {
        const char* source;
        const char* destination;
        // Null means that no trigger bus is asked for, and the modifier is then left unset.
        const char* bus;
        bool inverted;
        int32_t code;
    };
    // PFI0 to PFI0 runs over PXI_Trig, so asking for VSYN finds no route, and it cannot be
    // inverted. PFI2 to PFI2 can be inverted but has no PXI_Trig. The links have a direction:
    // CoDev2 to CoDev1 finds none. Alias0 is PFI1, so that pair is identical. An unknown device
    // makes the terminal invalid, while an unknown name on a known device is not found.
    for (const tCase& request :
         {tCase{"/CoDev1/PFI0", "/CoDev2/PFI0", "PXI_Trig", false, 0},
          tCase{"/CoDev1/PFI0", "/CoDev2/PFI0", "VSYN", false, kCoordinatorNoRoute},
          tCase{"/CoDev1/PFI2", "/CoDev2/PFI2", "PXI_Trig", false, kCoordinatorNoRoute},
          tCase{"/CoDev1/PFI2", "/CoDev2/PFI2", nullptr, true, 0},
          tCase{"/CoDev1/PFI0", "/CoDev2/PFI0", nullptr, true, kCoordinatorInversionNotPossible},
          tCase{"/CoDev2/PFI0", "/CoDev1/PFI0", nullptr, false, kCoordinatorNoRoute},
          tCase{"/CoDev1/PFI1", "/CoDev1/Alias0", nullptr, false, kCoordinatorIdenticalTerminals},
          tCase{"/CoDev9/PFI0", "/CoDev1/PFI0", nullptr, false, QBZUNAAPI_STATUS_INVALID_TERMINAL},
          tCase{"/CoDev1/PFI9", "/CoDev1/PFI0", nullptr, false, QBZUNAAPI_STATUS_TERMINAL_NOT_FOUND}}) {
        SCOPED_TRACE(testing::Message() << request.source << " " << request.destination);
        tTestRecord status;
        // New attributes for each request, so that a bus or an inversion asked for in one does not
        // carry over to the next.
        const qbzunaapi_tRouteAttributes attributes = qbzunaapi_RouteAttributes_new(&status);
        if (request.bus) {
            qbzunaapi_RouteModifiers_setStringModifier(qbzunaapi_RouteAttributes_getOptionalModifiers(attributes),
                                                       "useTriggerBusType", request.bus, &status);
        }
        if (request.inverted) {
            qbzunaapi_RouteConstraints_setBoolConstraint(qbzunaapi_RouteAttributes_getConstraints(attributes),
                                                         "inversionNeeded", true, &status);
        }
        const qbzunaapi_tTicket ticket =
            qbzunaapi_calculateRoute(session_, request.source, request.destination, attributes, &status);
        EXPECT_EQ(status.code, request.code);
        // A ticket is given exactly when the code is 0, so a caller can test either.
        EXPECT_EQ(ticket != 0, request.code == 0);
        qbzunaapi_RouteAttributes_destroy(attributes);
    }
}

TEST_F(Coordinator, refusesAModifierSetWhereAConstraintSetBelongs)
{
    const qbzunaapi_tRouteAttributes attributes = qbzunaapi_RouteAttributes_new(&status_);
    // The call compiles because the handles convert into each other, so only the coordinator can
    // notice at run time that the set is of the wrong kind.
    qbzunaapi_RouteConstraints_setBoolConstraint(qbzunaapi_RouteAttributes_getOptionalModifiers(attributes),
                                                 "inversionNeeded", true, &status_);
    EXPECT_EQ(status_.code, kCoordinatorInvalidArgument);
    qbzunaapi_RouteAttributes_destroy(attributes);
}

// Covers an immediate route and a programmed one, each held by its own session, and then checks
// that both the sessions and the connections are gone.
TEST_F(Coordinator, destroyingASessionDropsWhatItHeld)
{
    const qbzunaapi_tSession immediate = qbzunaapi_createImmediateSession(&status_);
    const qbzunaapi_tRouteAttributes attributes = qbzunaapi_RouteAttributes_new(&status_);
    qbzunaapi_RouteAttributes_setLifetime(attributes, QBZUNAAPI_LIFETIME_IMMEDIATE, &status_);
    qbzunaapi_calculateRoute(immediate, "/CoDev1/PFI3", "/CoDev2/PFI3", attributes, &status_);
    calculate("/CoDev1/PFI0", "/CoDev2/PFI0", QBZUNAAPI_TARGET_PROGRAMMED, status_);
    ASSERT_EQ(status_.code, 0);
    // Both routes have to be connected first, or the empty list after the sessions are destroyed
    // would prove nothing.
    ASSERT_EQ(connectedRoutes().size(), 2u);

    qbzunaapi_destroySession(immediate);
    qbzunaapi_destroySession(session_);
    EXPECT_THAT(connectedRoutes(), IsEmpty());
    EXPECT_THAT(coordinatorSessions(), IsEmpty());

    // What they held is free for another source, and the old handles are no longer valid.
    ASSERT_EQ(addCoordinatorLink({"/CoDev1/PFI2", "/CoDev2/PFI3", "", false}), 0);
    // The old handle is dead, so the calculation below needs a new session.
    session_ = qbzunaapi_createSession(&status_);
    // PFI3 of CoDev2 was held by the immediate route from PFI3 of CoDev1. PFI2 is another source,
    // so this succeeds only if that route is really gone.
    calculate("/CoDev1/PFI2", "/CoDev2/PFI3", QBZUNAAPI_TARGET_RESERVED, status_);
    EXPECT_EQ(status_.code, 0);
    // The attributes do not belong to a session and can still be used here; it is the destroyed
    // session that is refused.
    qbzunaapi_calculateRoute(immediate, "/CoDev1/PFI3", "/CoDev2/PFI3", attributes, &status_);
    EXPECT_EQ(status_.code, QBZUNAAPI_STATUS_SESSION_NOT_VALID);
    qbzunaapi_RouteAttributes_destroy(attributes);
}

TEST_F(Coordinator, dropsItsSessionsAsIfItHadRestarted)
{
    // The client's handle keeps its value but no longer names a session, so the next call reports
    // the same code as for a destroyed session.
    dropCoordinatorSessions();
    EXPECT_FALSE(qbzunaapi_validateTerminalURI(session_, "/CoDev1/PFI0", &status_));
    EXPECT_EQ(status_.code, QBZUNAAPI_STATUS_SESSION_NOT_VALID);
}

// Handle 0 passes through as a neutral value: creating calls answer 0, the iterator is at its end,
// strings are null, and no error is reported.
TEST_F(Coordinator, acceptsAndIgnoresHandleZeroEverywhere)
{
    qbzunaapi_destroySession(0);
    qbzunaapi_RouteAttributes_destroy(0);
    qbzunaapi_TerminalContainer_destroy(0);
    EXPECT_EQ(qbzunaapi_calculateRoute(0, "/CoDev1/PFI0", "/CoDev2/PFI0", 0, &status_), 0u);
    // Ticket 0 is ignored without an error, unlike a ticket that was never given out, which is
    // reported as not found.
    qbzunaapi_reserveRoute(session_, 0, &status_);
    qbzunaapi_RouteAttributes_setLifetime(0, 1, &status_);
    qbzunaapi_RouteModifiers_setBoolModifier(0, "forceUnprogramAtCleanup", true, &status_);
    EXPECT_EQ(qbzunaapi_RouteAttributes_getConstraints(0), 0u);
    EXPECT_EQ(qbzunaapi_TerminalContainer_begin(0), 0u);
    // A loop over container 0 therefore stops before its first step.
    EXPECT_TRUE(qbzunaapi_TerminalIterator_isEnd(0, 0));
    EXPECT_EQ(qbzunaapi_TerminalIterator_getStringAttribute(0, 1, "name", &status_), nullptr);
    EXPECT_EQ(status_.code, 0);
    // No details were written either, so none of these calls touched the record.
    EXPECT_EQ(status_.json, nullptr);
}

// Each call is made with a record that already holds an error. It must give its neutral answer,
// leave the code alone and have no effect on the coordinator.
TEST_F(Coordinator, doesNothingUnderAnErrorStatus)
{
    const std::vector<std::function<void(tTestRecord&)>> calls{
        [](tTestRecord& status) { EXPECT_EQ(qbzunaapi_createSession(&status), 0u); },
        [&](tTestRecord& status) {
            EXPECT_EQ(qbzunaapi_calculateRoute(session_, "/CoDev1/PFI0", "/CoDev2/PFI0", 0, &status), 0u);
        },
        [&](tTestRecord& status) {
            EXPECT_EQ(qbzunaapi_getTerminalNamesAndAttributesForDevice(session_, "CoDev1", nullptr, &status), 0u);
        },
        [&](tTestRecord& status) { qbzunaapi_resetTerminal(session_, "/CoDev1/PFI0", "default", &status); },
        [&](tTestRecord& status) { EXPECT_FALSE(qbzunaapi_validateTerminalURI(session_, "/CoDev1/PFI0", &status)); },
        [](tTestRecord& status) { EXPECT_EQ(qbzunaapi_RouteAttributes_new(&status), 0u); }};
    for (size_t index = 0; index < calls.size(); ++index) {
        SCOPED_TRACE(index);
        tTestRecord status;
        // A negative code is an error; a positive one, such as the 5 used in a later test, is only
        // a warning and would not stop the call.
        status.code = -7;
        calls[index](status);
        EXPECT_EQ(status.code, -7);
        // The record's callback for more room was not used, so nothing was written to it.
        EXPECT_EQ(status.grows, 0);
    }
    // Only the fixture's session exists, so the refused createSession left none behind.
    EXPECT_EQ(coordinatorSessions().size(), 1u);
    EXPECT_THAT(terminalResets(), IsEmpty());
}

TEST_F(Coordinator, writesItsStatusThroughTheRecordsOwnCallbackAndKeepsTheFirstError)
{
    // No route has this ticket, which gives a simple error to examine.
    qbzunaapi_reserveRoute(session_, 999, &status_);
    ASSERT_EQ(status_.code, QBZUNAAPI_STATUS_ROUTE_NOT_FOUND);
    // The details need more room than the record starts with, and the coordinator gets it through
    // the record's callback.
    EXPECT_GT(status_.grows, 0);
    ASSERT_NE(status_.json, nullptr);
    const auto details = nlohmann::json::parse(status_.json);
    EXPECT_EQ(details.at("component"), "qbzunaapi");
    EXPECT_THAT(details.at("file").get<std::string>(), testing::HasSubstr("simulator/coordinator"));
    EXPECT_EQ(status_.json[status_.capacity - 1], 'J') << "the buffer's end belongs to its owner";

    // A warning gives way to an error; nothing replaces an error.
    tTestRecord warned;
    // The call is still carried out under a warning, and its error then replaces the 5.
    warned.code = 5;
    qbzunaapi_reserveRoute(session_, 999, &warned);
    EXPECT_EQ(warned.code, QBZUNAAPI_STATUS_ROUTE_NOT_FOUND);
    // The text is no valid terminal URI, but the record already holds an error, so the earlier
    // code has to stay.
    qbzunaapi_validateTerminalURI(session_, "nonsense", &status_);
    EXPECT_EQ(status_.code, QBZUNAAPI_STATUS_ROUTE_NOT_FOUND);
}

TEST_F(Coordinator, listsADevicesTerminalsWithTheAttributesAskedFor)
{
    // The null pointer marks the end of the list. The name is not among the attributes and can
    // still be read below.
    const char* const attributes[] = {"isAlias", "canonicalName", nullptr};
    const qbzunaapi_tTerminalContainer container =
        qbzunaapi_getTerminalNamesAndAttributesForDevice(session_, "codev1", attributes, &status_);
    ASSERT_NE(container, 0u);
    std::vector<std::string> listed;
    // The iterator is a plain value that is moved on through its address, and it has to be
    // compared with the end of the same container.
    for (qbzunaapi_tTerminalIterator it = qbzunaapi_TerminalContainer_begin(container);
         !qbzunaapi_TerminalIterator_isEnd(container, it); qbzunaapi_TerminalIterator_next(&it)) {
        const std::string name = qbzunaapi_TerminalIterator_getStringAttribute(container, it, "name", &status_);
        const bool alias = qbzunaapi_TerminalIterator_getBoolAttribute(container, it, "isAlias", &status_);
        // Builds one text per terminal, with an arrow for an alias and an equals sign otherwise:
        // Alias0 with the canonical name PFI1 becomes Alias0->PFI1.
        listed.push_back(name + (alias ? "->" : "=") +
                         qbzunaapi_TerminalIterator_getStringAttribute(container, it, "canonicalName", &status_));
    }
    EXPECT_EQ(status_.code, 0);
    EXPECT_THAT(listed, ElementsAre("PFI0=PFI0", "PFI1=PFI1", "PFI2=PFI2", "PFI3=PFI3", "Alias0->PFI1"));

    // An attribute that was not asked for is an error.
    const qbzunaapi_tTerminalContainer bare =
        qbzunaapi_getTerminalNamesAndAttributesForDevice(session_, "CoDev1", nullptr, &status_);
    tTestRecord unasked;
    // With no attribute list the canonical name is not available. The result is null together with
    // an error, so it must not be turned into a string unchecked.
    EXPECT_EQ(qbzunaapi_TerminalIterator_getStringAttribute(bare, qbzunaapi_TerminalContainer_begin(bare),
                                                            "canonicalName", &unasked),
              nullptr);
    EXPECT_EQ(unasked.code, kCoordinatorInvalidArgument);
    qbzunaapi_TerminalContainer_destroy(bare);
    qbzunaapi_TerminalContainer_destroy(container);
}

TEST_F(Coordinator, anUnknownDeviceIsAnErrorAndNoEmptyList)
{
    // The handle is 0 and not an empty container, so a caller can tell an unknown device from one
    // without terminals.
    EXPECT_EQ(qbzunaapi_getTerminalNamesAndAttributesForDevice(session_, "Nowhere", nullptr, &status_), 0u);
    EXPECT_EQ(status_.code, QBZUNAAPI_STATUS_DEVICE_NOT_FOUND);
}

TEST_F(Coordinator, answersQuestionsAboutTerminalURIs)
{
    // Device and terminal names are matched without regard to case.
    EXPECT_TRUE(qbzunaapi_validateTerminalURI(session_, "/CODEV1/pfi0", &status_));
    EXPECT_TRUE(qbzunaapi_areTerminalURIsEqual(session_, "/CoDev1/Alias0", "/codev1/PFI1", &status_));
    // Unequal terminals are an ordinary answer, so false comes with code 0; a caller needs the
    // status to tell it from a failure.
    EXPECT_FALSE(qbzunaapi_areTerminalURIsEqual(session_, "/CoDev1/PFI0", "/CoDev2/PFI0", &status_));
    EXPECT_EQ(status_.code, 0);

    // A missing terminal on a known device is not found. An unknown device or a missing leading
    // slash makes the URI invalid, and a null pointer is an invalid argument.
    for (const auto& [uri, code] :
         std::vector<std::pair<const char*, int32_t>>{{"/CoDev1/PFI7", QBZUNAAPI_STATUS_TERMINAL_NOT_FOUND},
                                                      {"/Nowhere/PFI0", QBZUNAAPI_STATUS_INVALID_TERMINAL},
                                                      {"CoDev1/PFI0", QBZUNAAPI_STATUS_INVALID_TERMINAL},
                                                      {nullptr, kCoordinatorInvalidArgument}}) {
        tTestRecord status;
        EXPECT_FALSE(qbzunaapi_validateTerminalURI(session_, uri, &status));
        EXPECT_EQ(status.code, code) << (uri ? uri : "null");
    }
}

TEST_F(Coordinator, resetsTerminalsAtOnceOrByAProgrammedResetRoute)
{
    // Done at once without a ticket, and recorded under PFI1, the terminal that the alias stands
    // for.
    qbzunaapi_resetTerminal(session_, "/CoDev1/Alias0", "default", &status_);
    const qbzunaapi_tTicket ticket = qbzunaapi_calculateResetTerminal(session_, "/CoDev2/PFI0", "floating", &status_);
    // Calculating a reset does not carry it out yet, so only the immediate one is recorded here.
    EXPECT_THAT(terminalResets(), ElementsAre(tTerminalResetDone{"/CoDev1/PFI1", "default"}));
    qbzunaapi_reserveRoute(session_, ticket, &status_);
    // Programming is the step that resets the terminal.
    qbzunaapi_programRoute(session_, ticket, &status_);
    qbzunaapi_destroyRoute(session_, ticket, &status_);
    EXPECT_EQ(status_.code, 0);
    // The reset stays on record after its route is destroyed.
    EXPECT_EQ(terminalResets().back(), (tTerminalResetDone{"/CoDev2/PFI0", "floating"}));

    // A reset type that the coordinator does not know is refused as an invalid argument.
    qbzunaapi_resetTerminal(session_, "/CoDev1/PFI0", "sideways", &status_);
    EXPECT_EQ(status_.code, kCoordinatorInvalidArgument);
}

TEST_F(Coordinator, aResetRouteConflictsWithARouteToItsTerminal)
{
    // Reserving takes the destination PFI0 of CoDev2, the terminal that the reset is meant for.
    calculate("/CoDev1/PFI0", "/CoDev2/PFI0", QBZUNAAPI_TARGET_RESERVED, status_);
    const qbzunaapi_tTicket reset = qbzunaapi_calculateResetTerminal(session_, "/CoDev2/PFI0", "floating", &status_);
    // As with two routes, calculating the reset succeeds and the conflict appears when it is
    // reserved.
    qbzunaapi_reserveRoute(session_, reset, &status_);
    EXPECT_EQ(status_.code, kCoordinatorResourcesInUse);
}

TEST_F(Coordinator, failsTheCallThatATestPlans)
{
    // The last argument lets one call through first, so the first calculation succeeds and the
    // second fails with -4711.
    coordinatorCalls().fail("calculateRoute", -4711, 1);
    calculate("/CoDev1/PFI0", "/CoDev2/PFI0", -1, status_);
    EXPECT_EQ(status_.code, 0);
    EXPECT_EQ(calculate("/CoDev1/PFI0", "/CoDev2/PFI0", -1, status_), 0u);
    EXPECT_EQ(status_.code, -4711);
    // The planned failure is used up by the call it hit.
    EXPECT_FALSE(coordinatorCalls().isFailurePending());
    // The failed call is counted as well as the successful one.
    EXPECT_EQ(coordinatorCalls().count("calculateRoute"), 2u);
}

TEST_F(Coordinator, saysWhatItDoesNotOffer)
{
    // These functions take no status record and return their code directly.
    EXPECT_EQ(qbzunaapi_createRemoteSession(1, 2), QBZUNAAPI_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(qbzunaapi_getRouteInfo(session_, 1, 0), QBZUNAAPI_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(qbzunaapi_completeDeviceReset(0, 0, 0), QBZUNAAPI_STATUS_NOT_SUPPORTED);
    // A call that is not supported still enters the call count.
    EXPECT_EQ(coordinatorCalls().count("getRouteInfo"), 1u);
}

} // namespace
} // namespace nQBSIM
