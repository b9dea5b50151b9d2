// The 2.1 routing session on the sample machine, taking in what the kernel-side service really holds: after an
// immediate connection, a session made with the device's reservations shows each vertex that the connection drives
// through the device's own switches as driven by the vertex before it, and every other vertex as it starts.

#include "platform/object/objectStreams.h"
#include "qbskw/routingSession.h"
#include "qbskw/skwFacade.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/vocabulary.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <ostream>
#include <span>

namespace nQBSKW210 {
namespace {

using nQBSIM::kernelService;
using nQBSIM::tFabricPoint;
using nTest::IsOk;
using testing::ElementsAreArray;
using testing::SizeIs;

/// The change list that travels with a connection; the service only notes its class.
class tReservedRouteSettings : public tDerives<tReservedRouteSettings, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nTest::tReservedRouteSettings"};

    void writeExternal(iObjectWriter& writer, int32_t& status) const override { writer.writeU32(1, status); }
    void readExternal(iObjectReader& reader, int32_t& status) override { reader.readU32(status); }
};
const tClassRegistration<tReservedRouteSettings> settingsClass;

struct tConnectionCase
{
    const char* name;
    tPlainGUID sourceDevice;
    const char* source;
    tPlainGUID destinationDevice;
    const char* destination;

    friend void PrintTo(const tConnectionCase& c, std::ostream* out) { *out << c.source << " to " << c.destination; }
};

const tConnectionCase kConnections[] = {
    {"onTheBoardOfThe21Era", nQBSIM::kLegacyBoardId, "Line1", nQBSIM::kLegacyBoardId, "Line3"},
    {"onOneBoard", nQBSIM::kDigitizerId, "Line2", nQBSIM::kDigitizerId, "Line6"},
    {"overATriggerLine", nQBSIM::kDigitizerId, "Line0", nQBSIM::kGeneratorId, "Line5"},
};

class RoutingSessionReservations : public testing::TestWithParam<tConnectionCase>
{
protected:
    RoutingSessionReservations() { EXPECT_EQ(qbsim_installSampleMachine(), 0); }

    static std::unique_ptr<tRoutingSession> sessionOf(const tGUID& device, tStatus2& status)
    {
        return std::unique_ptr<tRoutingSession>(
            nQBSKW220::iSKWFacade::getSingleton().createRoutingSession(device, 1, status));
    }

    /// The connection value that each vertex of the device should show: its value at the start, or the vertex that
    /// drives it through one of the device's switches on the path.
    static std::vector<int32_t> expectedValues(const tGraphState& state, const tPlainGUID& device,
                                               const std::vector<tFabricPoint>& path)
    {
        std::vector<int32_t> values;
        for (uint32_t vertex = 0; vertex < state.vertexCount(); ++vertex)
            values.push_back(state.initialFree()[vertex] ? kVertexFree : kVertexClosed);
        for (size_t i = 1; i < path.size(); ++i) {
            if (path[i].device == device && path[i - 1].device == device)
                values[path[i].vertex] = static_cast<int32_t>(path[i - 1].vertex);
        }
        return values;
    }
};

TEST_P(RoutingSessionReservations, showTheVerticesThatAConnectionDrives)
{
    const tConnectionCase& c = GetParam();
    const auto vertexOf = [](const tPlainGUID& device, const char* name) {
        tStatus2 status;
        const std::unique_ptr<tRoutingSession> plain(
            nQBSKW220::iSKWFacade::getSingleton().createRoutingSession(device, 0, status));
        EXPECT_THAT(status, IsOk());
        return plain ? static_cast<uint32_t>(plain->getState().findTerminal(name)) : 0u;
    };
    tStatus2 status;
    nQBSKW230::iSKWPrivateFacadeProxy::connectImmediate(
        c.sourceDevice, vertexOf(c.sourceDevice, c.source), c.destinationDevice,
        vertexOf(c.destinationDevice, c.destination), 0, tReservedRouteSettings(), status);
    ASSERT_THAT(status, IsOk());
    const std::vector<nQBSIM::tImmediateConnection> made = kernelService().connections();
    ASSERT_THAT(made, SizeIs(1));
    const std::vector<tFabricPoint>& path = made[0].path;
    ASSERT_GE(path.size(), 3u) << "the path passes a vertex between its ends";

    std::map<tPlainGUID, uint32_t> driven; // vertices that each device's own switches drive
    for (size_t i = 1; i < path.size(); ++i)
        driven[path[i].device] += path[i].device == path[i - 1].device ? 1 : 0;
    for (const auto& [device, count] : driven) {
        const std::unique_ptr<tRoutingSession> session = sessionOf(device, status);
        ASSERT_THAT(status, IsOk());
        const tGraphState& state = session->getState();
        EXPECT_THAT(std::span(state.connectionValues(), state.vertexCount()),
                    ElementsAreArray(expectedValues(state, device, path)))
            << tGUID(device).toString();
        uint32_t drives = 0;
        for (const uint32_t each : std::span(state.driveCounts(), state.vertexCount()))
            drives += each;
        EXPECT_EQ(drives, count) << "each driven vertex once";
    }

    // Once the connection is broken, a new session sees every vertex as it starts.
    nQBSKW230::iSKWPrivateFacadeProxy::disconnectImmediate(c.sourceDevice, path.front().vertex, c.destinationDevice,
                                                           path.back().vertex, status);
    ASSERT_THAT(status, IsOk());
    const std::unique_ptr<tRoutingSession> session = sessionOf(c.sourceDevice, status);
    ASSERT_THAT(status, IsOk());
    const tGraphState& state = session->getState();
    EXPECT_THAT(std::span(state.connectionValues(), state.vertexCount()),
                ElementsAreArray(expectedValues(state, c.sourceDevice, {})));
}

INSTANTIATE_TEST_SUITE_P(RoutingSession, RoutingSessionReservations, testing::ValuesIn(kConnections),
                         [](const testing::TestParamInfo<tConnectionCase>& info) { return info.param.name; });

} // namespace
} // namespace nQBSKW210
