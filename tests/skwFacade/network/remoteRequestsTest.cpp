// Requests for another host's devices: a route specifier whose runtime is on another host resolves its terminals on
// that host, and the exported terminal queries list that host's terminals, through a network facade to this very
// process served on a loopback port.

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/routeSpecifier.h"
#include "qbskw/terminalQueries.h"
#include "simulator/machine/sampleDevices.h"
#include "source/common/vocabulary.h"
#include "tests/routeExperts/recordingManager.h"
#include "tests/skwFacade/network/servedHere.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::HasCode;
using nTest::IsOk;
using testing::Contains;

class RemoteRequests : public testing::Test
{
protected:
    RemoteRequests() { EXPECT_EQ(qbsim_installSampleMachine(), 0); }

    /// Compiles a route on a runtime of the host.
    tStatus2 compileOn(const std::string& host)
    {
        manager.remote = 1;
        manager.host = std::u16string(host.begin(), host.end());
        tStatus2 status;
        nQBSKW220::tRouteSpecifier specifier(manager, status);
        specifier.setSource(u"/Digitizer/StartTrigger", status);
        specifier.setDestination(u"/Generator/Line0", status);
        specifier.compile(status);
        return status;
    }

    nTest::tServedHere served;
    nTest::tRecordingManager manager;
};

TEST_F(RemoteRequests, aRouteOnAnotherHostsRuntimeResolvesItsTerminalsThere)
{
    EXPECT_THAT(compileOn(served.host), IsOk());
    ASSERT_TRUE(manager.last);
    EXPECT_EQ(manager.last->supervisor, "nQBSKW220::tRoutePrimitiveSupervisor");
    EXPECT_EQ(manager.last->environment.kind, nQBTEV100::kEnvironmentRemote);
    EXPECT_EQ(manager.last->environment.getHostname(), served.host);

    // With nothing at the host, nothing can be resolved there.
    manager.last.reset();
    EXPECT_TRUE(compileOn(nTest::kNobodyListens).isError());
    EXPECT_FALSE(manager.last);
}

TEST_F(RemoteRequests, theTerminalQueriesListAndPollAnotherHost)
{
    tStatus2 status;
    std::vector<std::u16string> names{u"stale"};
    QueryTerminals2(served.host, u"Digitizer", nQBSIM::kDigitizerId, 3, 2, 2, names, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(names, Contains(u"/Digitizer/StartTrigger"));
    EXPECT_THAT(names, testing::Not(Contains(u"stale")));

    uint32_t counter = 0xFFFF;
    EXPECT_EQ(haveTerminalsChanged2(served.host, counter, status), 1u);
    EXPECT_EQ(haveTerminalsChanged2(served.host, counter, status), 0u) << "nothing changed since";

    // A device that comes to the host's runtime is a change even when the host's counter stays the same.
    const uint32_t seen = counter;
    const tGUID late = tPlainGUID{0x1A7E0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
    nQBTEV120::registerSimulatedDevice("LateDevice", late, status);
    EXPECT_EQ(haveTerminalsChanged2(served.host, counter, status), 1u);
    EXPECT_EQ(counter, seen);
    nQBTEV120::unregisterSimulatedDevice(late, status);
    EXPECT_THAT(status, IsOk());
}

} // namespace
} // namespace nQBSKW230
