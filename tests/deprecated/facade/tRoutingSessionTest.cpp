// The 2.1 routing session: made by the facade for the sample machine's board of the 2.1 era, with and without the
// device's reservations, and made directly from topography objects that fail in each way they can.

#include "platform/vos/faults.h"
#include "qbskw/connectivityTable.h"
#include "qbskw/routingSession.h"
#include "qbskw/skwFacade.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/kernel/wire.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/vocabulary.h"
#include "source/skwFacade/tTopographyCache.h"
#include "tests/stateTracking/tTestTopography.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <span>

namespace nQBSKW210 {
namespace {

using nQBSIM::kernelService;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

const tGUID kLegacyBoard = nQBSIM::kLegacyBoardId;
const tGUID kUnknown = tPlainGUID{0xDEAD0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x21}};

/// A topography object that counts the objects alive and can be made to fail when asked for its record.
class tCountedTopography : public tDerives<tCountedTopography, iTopography>
{
public:
    static constexpr tClassID ___classID{"nTest::tSessionTopography"};
    static inline int alive = 0;
    static inline int32_t failure = 0;

    tCountedTopography() { ++alive; }
    tCountedTopography(const tCountedTopography&) = delete;
    tCountedTopography& operator=(const tCountedTopography&) = default; // how a copy is made
    ~tCountedTopography() override { --alive; }

    const tTopographyInformation* getTopographyInformation(int32_t& status) override
    {
        setError(status, failure);
        return isError(status) ? nullptr : &record();
    }
    tObject* clone(int32_t& status) const override { return cloneByAssignment(*this, status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}

    static const tTopographyInformation& record()
    {
        static nTest::tTestTopography topography = [] {
            nTest::tTestTopography built;
            built.addVertex("A", kVertexFlagSource | kVertexFlagPublic | kVertexFlagInitiallyFree);
            built.addVertex("B", kVertexFlagDestination | kVertexFlagPublic);
            return built;
        }();
        return topography.information();
    }
};
const tClassRegistration<tCountedTopography> countedClass;

tOwned<iTopography> newCounted()
{
    int32_t status = 0;
    tOwned<iTopography> made = newInstanceOf<iTopography>(tCountedTopography::___classID.name, status);
    EXPECT_EQ(status, 0);
    return made;
}

/// What the kernel-side service sends back for a reservation snapshot: the size word, the values and a clean status.
std::vector<uint8_t> snapshotReply(const std::vector<int32_t>& values)
{
    int32_t status = 0;
    std::vector<uint8_t> body;
    nQBSIM::tWireWriter writer(body);
    writer.writeU32(static_cast<uint32_t>(values.size()), status);
    for (const int32_t value : values)
        writer.writeI32(value, status);
    tObjectWriter objects(writer);
    tStatus2().writeExternal(objects, status);
    std::vector<uint8_t> reply;
    nQBSIM::tWireWriter(reply).writeU32(static_cast<uint32_t>(body.size() + 4), status);
    reply.insert(reply.end(), body.begin(), body.end());
    EXPECT_EQ(status, 0);
    return reply;
}

class RoutingSession : public testing::Test
{
protected:
    RoutingSession()
    {
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        tCountedTopography::failure = 0;
    }
    ~RoutingSession() override { EXPECT_EQ(tCountedTopography::alive, 0); }

    std::unique_ptr<tRoutingSession> create(const tGUID& device, uint8_t integrateReservations, tStatus2& status)
    {
        return std::unique_ptr<tRoutingSession>(facade.createRoutingSession(device, integrateReservations, status));
    }

    nQBSKW220::iSKWFacade& facade = nQBSKW220::iSKWFacade::getSingleton();
};

TEST_F(RoutingSession, holdsACopyOfTheDevicesTopographyAndItsGraphAsItStarts)
{
    tStatus2 status;
    const std::unique_ptr<tRoutingSession> session = create(kLegacyBoard, 0, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(kernelService().calls().count("getReservationSnapshot"), 0u);

    ASSERT_NE(session->getTopography(), nullptr);
    int32_t code = 0;
    EXPECT_EQ(session->getTopography()->getTopographyInformation(code), session->record().get());
    tGraphState& state = session->getState();
    EXPECT_EQ(state.vertexCount(), 6u) << "vertex 0, StartTrigger and four lines";
    EXPECT_EQ(state.mask(), kEveryTerminalSet) << "the device's mask";
    const std::span<const int32_t> values(state.connectionValues(), state.vertexCount());
    EXPECT_THAT(values, ElementsAre(kVertexClosed, kVertexFree, kVertexFree, kVertexFree, kVertexFree, kVertexFree));
    EXPECT_GE(state.findTerminal("line3"), 1);

    // The 2.1 way to the device's routes.
    tMetaDataTerminalConnectivityTable table;
    table.initialize(state, status);
    const tConnectivityRows& rows = table.getTable();
    ASSERT_THAT(rows, SizeIs(5));
    std::string source;
    std::string destination;
    table.getSourceTerminalName(1, source, status);
    table.getDestinationTerminalName(2, destination, status);
    EXPECT_THAT(status, IsOk());
    const auto vertexOf = [&](const std::string& name) {
        return static_cast<uint32_t>(state.findTerminal(name.c_str()));
    };
    EXPECT_THAT(rows[1][2].routeVertices,
                ElementsAre(vertexOf(destination), vertexOf("StartTrigger"), vertexOf(source)))
        << source << " to " << destination;
}

TEST_F(RoutingSession, takesInTheDevicesReservationsWhenAskedTo)
{
    // With the entry held, the snapshot is the only exchange of the session's making.
    tStatus2 holding;
    const nQBSKW230::tCachedTopography held(kLegacyBoard, holding);
    ASSERT_TRUE(held);
    const tTopographyInformation& record = *held->wrapper.information();
    ASSERT_GT(record.settingCount, 1u);
    std::vector<int32_t> snapshot(record.settingCount, -1);
    snapshot[1] = 0;
    kernelService().queueReply(snapshotReply(snapshot));

    tStatus2 status;
    const std::unique_ptr<tRoutingSession> session = create(kLegacyBoard, 1, status);
    ASSERT_THAT(status, IsOk());
    const tSettingRecord setting = record.settings[1];
    const tGraphState& state = session->getState();
    EXPECT_EQ(state.connectionValues()[setting.vertex], static_cast<int32_t>(setting.options[0].value));
    EXPECT_EQ(state.chosenOptions()[setting.vertex], 0);
    EXPECT_EQ(state.driveCounts()[setting.vertex], 1u);

    // A snapshot that does not fit the graph is taken in as far as it goes, and does not fail the session.
    kernelService().queueReply(snapshotReply({0}));
    const std::unique_ptr<tRoutingSession> unfit = create(kLegacyBoard, 1, status);
    ASSERT_THAT(status, IsOk());
    EXPECT_THAT(std::span(unfit->getState().driveCounts(), unfit->getState().vertexCount()), Each(0u));
}

TEST_F(RoutingSession, isNotMadeWhenTheTopographyOrTheReservationsCannotBeHad)
{
    tStatus2 status;
    EXPECT_EQ(create(kUnknown, 0, status), nullptr);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));

    kernelService().calls().fail("getReservationSnapshot", kStatusTimeout);
    status.clear();
    EXPECT_EQ(create(kLegacyBoard, 1, status), nullptr);
    EXPECT_THAT(status, HasCode(kStatusTimeout));

    kernelService().calls().start();
    tStatus2 failed(kStatusTimeout);
    EXPECT_EQ(create(kLegacyBoard, 1, failed), nullptr);
    EXPECT_THAT(failed, HasCode(kStatusTimeout));
    EXPECT_THAT(kernelService().calls().calls(), IsEmpty());
}

// A session whose graph state did not get its arrays is never handed out.
TEST_F(RoutingSession, aSessionThatRunsOutOfMemoryIsNotMade)
{
    nTest::failEachAllocation([&] {
        tStatus2 status;
        const std::unique_ptr<tRoutingSession> session = create(kLegacyBoard, 0, status);
        EXPECT_EQ(session == nullptr, status.isError());
        if (session) {
            EXPECT_NE(session->getState().connectionValues(), nullptr);
            EXPECT_NE(session->getState().initialFree(), nullptr);
        }
        return status.code();
    });
}

TEST_F(RoutingSession, aSessionThatFailsOnlyDestroysItsTopography)
{
    tStatus2 failed(kStatusTimeout);
    tRoutingSession entered(kLegacyBoard, true, newCounted(), kEveryTerminalSet, failed);
    EXPECT_THAT(failed, HasCode(kStatusTimeout));
    EXPECT_EQ(tCountedTopography::alive, 0);
    EXPECT_EQ(entered.getTopography(), nullptr);
    EXPECT_EQ(entered.record(), nullptr);
    EXPECT_EQ(entered.getState().vertexCount(), 0u);
    EXPECT_EQ(entered.getState().integrateSnapshot({}), 1u) << "a state without vertices is still a state";

    tCountedTopography::failure = kStatusResourceNotInitialized;
    tStatus2 status;
    const tRoutingSession refused(kLegacyBoard, false, newCounted(), kEveryTerminalSet, status);
    EXPECT_THAT(status, IsRaisedIn(kStatusResourceNotInitialized, "tRoutingSession"))
        << "the object's bare code is set where the session learnt of it";
    EXPECT_EQ(refused.getTopography(), nullptr);
    EXPECT_EQ(tCountedTopography::alive, 0);

    status.clear();
    const tRoutingSession none(kLegacyBoard, false, nullptr, kEveryTerminalSet, status);
    EXPECT_THAT(status, IsRaisedIn(kStatusNullPointer, "tRoutingSession"));
    EXPECT_THAT(kernelService().calls().calls(), IsEmpty());
}

TEST_F(RoutingSession, theRecordKeepsTheTopographyObjectAliveAfterTheSession)
{
    tStatus2 status;
    auto session = std::make_unique<tRoutingSession>(kUnknown, false, newCounted(), 0x1, status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(session->getState().mask(), 0x1u);
    EXPECT_EQ(session->getState().findTerminal("a"), 1);
    const std::shared_ptr<const tTopographyInformation> record = session->record();
    session.reset();
    EXPECT_EQ(tCountedTopography::alive, 1);
    EXPECT_EQ(record.get(), &tCountedTopography::record());
}

} // namespace
} // namespace nQBSKW210
