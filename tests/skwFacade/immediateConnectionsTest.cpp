// Immediate connections through the facade: made by the kernel-side service on the simulated fabric when they stay
// local, by the coordinator's immediate session when the redirection decision hands them over, and refused before
// anything is sent when a request cannot be made.

#include "source/skwFacade/tSKWFacade.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "tests/skwFacade/terminalRequestMachine.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using namespace nTest;
using nQBSIM::coordinatorCalls;
using nQBSIM::kernelService;
using nQBSIM::tConnectedRoute;
using nQBSIM::tFabricPoint;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;

constexpr const char* kFacadeFile = "source/skwFacade/tSKWFacade.cpp";
constexpr const char* kContextFile = "source/immediateRouting/tImmediateRoutingContext.cpp";

uint32_t sampleVertexOf(const std::string& terminal)
{
    return nQBSIM::sampleMachineDevices()[0].model->vertexOf(terminal);
}

class ImmediateConnections : public tTerminalRequestMachine
{
protected:
    nQBSKW220::iSKWFacade& facade = nQBSKW220::iSKWFacade::getSingleton();

    /// Whether anything was sent to make or break a connection, by anyone.
    static bool anythingSent()
    {
        return kernelService().calls().count("connectImmediate") +
                   kernelService().calls().count("disconnectImmediate") + coordinatorCalls().count("calculateRoute") +
                   coordinatorCalls().count("destroyImmediateRoute") !=
               0;
    }
};

TEST_F(ImmediateConnections, aLocalConnectionIsMadeOnTheFabricAndBrokenAgain)
{
    tStatus2 status;
    facade.connectImmediate(u"/Digitizer/StartTrigger", u"/Generator/Line0", 0, status);
    ASSERT_THAT(status, IsOk());

    const tFabricPoint source{kDigitizer.value(), sampleVertexOf("StartTrigger")};
    const tFabricPoint destination{kGenerator.value(), sampleVertexOf("Line0")};
    const auto connections = kernelService().connections();
    ASSERT_THAT(connections, SizeIs(1));
    EXPECT_EQ(connections[0].source, source);
    EXPECT_EQ(connections[0].destination, destination);
    EXPECT_EQ(connections[0].option, 0u);
    // The route runs over a trigger line that both boards share, which the source now drives.
    EXPECT_THAT(connections[0].path, SizeIs(testing::Ge(3u)));
    EXPECT_EQ(connections[0].path.front(), source);
    EXPECT_EQ(connections[0].path.back(), destination);
    const auto lines = kernelService().drivenLines();
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0].first, testing::StartsWith("PXI_Trig"));
    EXPECT_EQ(lines[0].second, source);
    EXPECT_THAT(kernelService().closedSwitches(), SizeIs(testing::Ge(2u)));
    EXPECT_THAT(coordinatorCalls().calls(), IsEmpty());

    facade.disconnectImmediate(u"/Digitizer/StartTrigger", u"/Generator/Line0", status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().connections(), IsEmpty());
    EXPECT_THAT(kernelService().drivenLines(), IsEmpty());
    EXPECT_THAT(kernelService().closedSwitches(), IsEmpty());
}

TEST_F(ImmediateConnections, aRedirectedConnectionIsTheImmediateSessions)
{
    useRedirectionLevels(3);
    tStatus2 status;
    facade.connectImmediate(u"/CoDev1/PFI2", u"/CoDev2/PFI2", 2, status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(nQBSIM::connectedRoutes(),
                ElementsAre(tConnectedRoute{"/CoDev1/PFI2", "/CoDev2/PFI2", "", true, true}));

    facade.disconnectImmediate(u"/CoDev1/PFI2", u"/CoDev2/PFI2", status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(nQBSIM::connectedRoutes(), IsEmpty());
    EXPECT_THAT(kernelService().connections(), IsEmpty());
}

TEST_F(ImmediateConnections, aTerminalConnectedToItselfIsRefusedBeforeAnythingIsSent)
{
    // Redirected, the facade refuses it before the coordinator is asked; locally, the context does.
    struct tCase
    {
        int32_t level;
        const char* file;
    };
    for (const tCase& row : {tCase{3, kFacadeFile}, tCase{0, kContextFile}}) {
        SCOPED_TRACE(row.level);
        useRedirectionLevels(row.level);
        tStatus2 status;
        facade.connectImmediate(u"/RequestBoard/Line0", u"/REQUESTBOARD/line0alias", 0, status);
        EXPECT_THAT(status, IsRaisedIn(kStatusIdenticalTerminals, row.file));
        EXPECT_THAT(reportItems(status),
                    ElementsAre(Pair(kUsageTypeSourceDevice, "{" + kRequestBoard.toString() + "}"),
                                Pair(kUsageTypeSourceTerminal, "Line0"),
                                Pair(kUsageTypeDestinationDevice, "{" + kRequestBoard.toString() + "}"),
                                Pair(kUsageTypeDestinationTerminal, "line0alias")));
    }
    EXPECT_FALSE(anythingSent());
    EXPECT_EQ(coordinatorCalls().count("createImmediateSession"), 0u);
}

TEST_F(ImmediateConnections, aNonRedirectedDisconnectionNamesTheSourceFirst)
{
    tStatus2 status;
    facade.disconnectImmediate(u"/Digitizer/NoSuchSource", u"/Generator/NoSuchLine", status);
    EXPECT_THAT(status, IsRaisedIn(kStatusSourceNotFound, kContextFile));
    tStatus2 destination;
    facade.disconnectImmediate(u"/Digitizer/StartTrigger", u"/RequestBoard/Masked", destination);
    EXPECT_THAT(destination, IsRaisedIn(kStatusDestinationNotFound, kContextFile));
    EXPECT_FALSE(anythingSent());
}

TEST_F(ImmediateConnections, nothingIsSentOnceTheStatusHoldsAnError)
{
    useRedirectionLevels(3);
    const std::function<void(tStatus2&)> requests[] = {
        [&](tStatus2& s) { facade.connectImmediate(u"/CoDev1/PFI0", u"/CoDev2/PFI0", 0, s); },
        [&](tStatus2& s) { facade.disconnectImmediate(u"/CoDev1/PFI0", u"/CoDev2/PFI0", s); },
        [&](tStatus2& s) { facade.connectImmediateOnHost("", u"/CoDev1/PFI0", u"/CoDev2/PFI0", 0, s); },
        [&](tStatus2& s) { facade.disconnectImmediateOnHost("", u"/CoDev1/PFI0", u"/CoDev2/PFI0", s); },
    };
    for (const auto& request : requests) {
        tStatus2 failed(kStatusTimeout);
        request(failed);
        EXPECT_THAT(failed, HasCode(kStatusTimeout));
    }
    // A name without its leading slash fails in the split, and nothing else runs.
    tStatus2 status;
    facade.connectImmediate(u"Digitizer/StartTrigger", u"/Generator/Line0", 0, status);
    EXPECT_THAT(status, IsRaisedIn(kStatusTerminalNotFound, "source/terminalUtilities/tTerminalUtilities.cpp"));
    // The redirection decision's own failure stops the request too.
    kernelService().calls().fail("isSimulatedDevice", kStatusTimeout);
    tStatus2 undecided;
    facade.connectImmediate(u"/Digitizer/StartTrigger", u"/Generator/Line0", 0, undecided);
    EXPECT_THAT(undecided, HasCode(kStatusTimeout));
    // So does a failure to make the coordinator's immediate session, which is made on first use.
    processWide<tImmediateRoutingSession>().end();
    coordinatorCalls().fail("createImmediateSession", kStatusMemoryFull);
    tStatus2 sessionless;
    facade.connectImmediate(u"/CoDev1/PFI0", u"/CoDev2/PFI0", 0, sessionless);
    EXPECT_THAT(sessionless, HasCode(kStatusMemoryFull));
    EXPECT_FALSE(anythingSent());
}

TEST_F(ImmediateConnections, anotherHostIsNeverRedirected)
{
    // Other hosts are reached through their network facade; where nothing answers, nothing is sent anywhere.
    useRedirectionLevels(3);
    tStatus2 status;
    facade.connectImmediateOnHost("127.0.0.1:1", u"/CoDev1/PFI0", u"/CoDev2/PFI0", 0, status);
    EXPECT_THAT(status, HasCode(kStatusRPCTransportFailure));
    tStatus2 disconnecting;
    facade.disconnectImmediateOnHost("127.0.0.1:1", u"/CoDev1/PFI0", u"/CoDev2/PFI0", disconnecting);
    EXPECT_THAT(disconnecting, HasCode(kStatusRPCTransportFailure));
    EXPECT_EQ(coordinatorCalls().count("createImmediateSession"), 0u);
    EXPECT_FALSE(anythingSent());

    // The empty host is this host.
    useRedirectionLevels(0);
    tStatus2 here;
    facade.connectImmediateOnHost("", u"/Digitizer/StartTrigger", u"/Generator/Line0", 0, here);
    EXPECT_THAT(here, IsOk());
    EXPECT_THAT(kernelService().connections(), SizeIs(1));
}

TEST_F(ImmediateConnections, survivesEveryAllocationThatFails)
{
    const std::u16string source = u"/Digitizer/StartTrigger";
    const std::u16string destination = u"/Generator/Line0";
    failEachAllocation(
        [&] {
            tStatus2 status;
            facade.connectImmediate(source, destination, 0, status);
            return status.code();
        },
        [&](int32_t code) {
            if (code == 0) {
                EXPECT_THAT(kernelService().connections(), SizeIs(1)) << "the whole connection is made";
                tStatus2 status;
                facade.disconnectImmediate(source, destination, status);
                EXPECT_THAT(status, IsOk());
            }
            EXPECT_THAT(kernelService().connections(), IsEmpty());
        });
}

TEST_F(ImmediateConnections, aRedirectedConnectionSurvivesEveryAllocationThatFails)
{
    useRedirectionLevels(3);
    const std::u16string source = u"/CoDev1/PFI2";
    const std::u16string destination = u"/CoDev2/PFI2";
    failEachAllocation(
        [&] {
            tStatus2 status;
            facade.connectImmediate(source, destination, 2, status);
            return status.code();
        },
        [&](int32_t code) {
            if (code == 0) {
                EXPECT_THAT(nQBSIM::connectedRoutes(),
                            ElementsAre(tConnectedRoute{"/CoDev1/PFI2", "/CoDev2/PFI2", "", true, true}));
                tStatus2 status;
                facade.disconnectImmediate(source, destination, status);
                EXPECT_THAT(status, IsOk());
            }
            EXPECT_THAT(nQBSIM::connectedRoutes(), IsEmpty());
            // Only the immediate session may stay, and it holds no route.
            for (const nQBSIM::tCoordinatorSession& session : nQBSIM::coordinatorSessions()) {
                EXPECT_TRUE(session.immediate);
                EXPECT_EQ(session.routes + session.immediateRoutes, 0u);
            }
            EXPECT_FALSE(kernelService().calls().count("connectImmediate"));
        });
}

} // namespace
} // namespace nQBSKW230
