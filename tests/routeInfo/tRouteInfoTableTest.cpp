// The route information table on simulated devices: its terminals (partner terminals standing in for the device's own
// vertices), its cells and names, its selections and errors, hosts, and how often it asks for a device.

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/routeInfoTable.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/vocabulary.h"
#include "tests/stateTracking/tTestTopography.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <functional>
#include <span>

namespace nQBSKW220 {
namespace {

using nQBSIM::kernelService;
using nQBSKW210::kVertexFlagAdvanced;
using nQBSKW210::kVertexFlagDestination;
using nQBSKW210::kVertexFlagInitiallyFree;
using nQBSKW210::kVertexFlagPublic;
using nQBSKW210::kVertexFlagSource;
using nQBSKW210::tTopographyInformation;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::AnyOf;

constexpr uint32_t kSource = kVertexFlagSource | kVertexFlagPublic | kVertexFlagInitiallyFree;
constexpr uint32_t kDestination = kVertexFlagDestination | kVertexFlagPublic | kVertexFlagInitiallyFree;
constexpr uint32_t kNoValue = 0xFFFFFFFF;

constexpr const char* kImplementationFile = "tRouteInfoTableImplementation";
constexpr const char* kViewerFile = "tRouteInfoTableViewerStrategy";

tGUID guidOf(uint8_t last)
{
    return tPlainGUID{0x70B1E000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, last}};
}

const tGUID kTable = guidOf(1);
const tGUID kPartner = guidOf(2);
const tGUID kOther = guidOf(3);
const tGUID kSide = guidOf(4);
const tGUID kGone = guidOf(5);
const tGUID kOrphan = guidOf(6);

/// A topography class whose objects hand out the record that the test set for it.
template <class tSlot>
class tRecordTopography : public tDerives<tRecordTopography<tSlot>, iReferenceCountingTopography>
{
public:
    static constexpr tClassID ___classID = tSlot::___classID;
    static inline const tTopographyInformation* record = nullptr;

    void prepare(int32_t&) override {}
    void reserved() override {}
    const tTopographyInformation* getTopographyInformation(int32_t& status) override
    {
        if (!record)
            setError(status, kStatusNullPointer);
        return record;
    }
    tObject* clone(int32_t& status) const override { return cloneByAssignment(*this, status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}
};

struct tTableSlot
{
    static constexpr tClassID ___classID{"nTest::tRouteInfoTableTopography"};
};
struct tPartnerSlot
{
    static constexpr tClassID ___classID{"nTest::tRouteInfoPartnerTopography"};
};
struct tPlainSlot
{
    static constexpr tClassID ___classID{"nTest::tRouteInfoPlainTopography"};
};
using tTableTopography = tRecordTopography<tTableSlot>;
using tPartnerTopography = tRecordTopography<tPartnerSlot>;
using tPlainTopography = tRecordTopography<tPlainSlot>;
const tClassRegistration<tTableTopography> tableClass;
const tClassRegistration<tPartnerTopography> partnerClass;
const tClassRegistration<tPlainTopography> plainClass;

void registerDevice(std::string_view name, const tGUID& device)
{
    tStatus2 status;
    nQBTEV120::registerSimulatedDevice(name, device, status);
    ASSERT_THAT(status, IsOk());
}

nQBSIM::tKernelDevice deviceOfClass(const tGUID& id, std::string_view className, uint32_t mask)
{
    nQBSIM::tKernelDevice device;
    device.id = id.value();
    device.topographyClass = className;
    device.vertexCount = 2;
    device.deviceMask = mask;
    return device;
}

size_t descriptions()
{
    return kernelService().calls().count("getTopographyDescription");
}

/// "Table" has a source, a hub and three ports, and beside them a private and a masked-out terminal. "Partner" is
/// wired to it: two of its terminals stand in for Port0, a masked-out one for Port1, and two pairs name no terminal.
/// "Other" is associated with the table too, but wired to nothing, and a fourth associated device has gone. "Side"
/// shows the table of its partner, "Table".
class RouteInfoTable : public testing::Test
{
protected:
    RouteInfoTable()
    {
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        table.addVertex("In", kSource);
        table.addVertex("Hub", kVertexFlagInitiallyFree, nQBSKW210::kEveryTerminalSet, 5);
        table.addVertex("Port0", kDestination);
        table.addVertex("Port1", kDestination);
        table.addVertex("Port2", kDestination);
        table.addVertex("Private", kVertexFlagSource | kVertexFlagDestination | kVertexFlagInitiallyFree);
        table.addVertex(
            "Masked", kVertexFlagSource | kVertexFlagDestination | kVertexFlagAdvanced | kVertexFlagInitiallyFree, 0x2);
        table.addEdge(1, 2, 1);
        for (uint32_t to = 3; to <= 7; ++to)
            table.addEdge(2, to, 1);
        tTableTopography::record = &table.information();

        partner.addVertex("PA", kDestination);
        partner.addVertex("PB", kVertexFlagDestination | kVertexFlagAdvanced);
        partner.addVertex("PMasked", kDestination, 0x2);
        tPartnerTopography::record = &partner.information();

        plain.addVertex("Only", kDestination);
        tPlainTopography::record = &plain.information();

        nQBSIM::tKernelDevice tableDevice = deviceOfClass(kTable, tTableSlot::___classID.name, 0x1);
        tableDevice.associatedDevices = {kPartner.value(), kOther.value(), kGone.value()};
        nQBSIM::tKernelDevice partnerDevice = deviceOfClass(kPartner, tPartnerSlot::___classID.name, 0x1);
        partnerDevice.partner = kTable.value();
        partnerDevice.partnerTerminals = {{3, 1}, {3, 2}, {4, 3}, {5, 77}, {99, 1}};
        nQBSIM::tKernelDevice otherDevice = deviceOfClass(kOther, tPlainSlot::___classID.name, 0x1);
        otherDevice.partnerTerminals = {{1, 1}};
        nQBSIM::tKernelDevice sideDevice = deviceOfClass(kSide, tPlainSlot::___classID.name, 0x1);
        sideDevice.partner = kTable.value();
        nQBSIM::tKernelDevice orphanDevice = deviceOfClass(kOrphan, tPlainSlot::___classID.name, 0x1);
        orphanDevice.partner = kGone.value();
        for (const auto& device : {tableDevice, partnerDevice, otherDevice, sideDevice, orphanDevice})
            EXPECT_EQ(kernelService().addDevice(device), 0);
        registerDevice("Table", kTable);
        registerDevice("Partner", kPartner);
        registerDevice("Other", kOther);
        registerDevice("Side", kSide);
        registerDevice("Orphan", kOrphan);
    }

    void setDevice(const std::u16string& name)
    {
        tStatus2 status;
        routeTable.initialize(status);
        routeTable.setString(kRouteInfoDevice, name, status);
        ASSERT_THAT(status, IsOk());
    }

    uint32_t u32(tRouteInfoU32ID id)
    {
        tStatus2 status;
        const uint32_t value = routeTable.getU32(id, status);
        EXPECT_THAT(status, IsOk());
        return value;
    }

    void select(tRouteInfoU32ID id, uint32_t value)
    {
        tStatus2 status;
        routeTable.setU32(id, value, status);
        EXPECT_THAT(status, IsOk());
    }

    std::u16string text(tRouteInfoStringID id)
    {
        tStatus2 status;
        std::u16string out;
        routeTable.getString(id, out, status);
        EXPECT_THAT(status, IsOk());
        return out;
    }

    nTest::tTestTopography table;
    nTest::tTestTopography partner;
    nTest::tTestTopography plain;
    tStatus2 unused;
    tRouteInfoTable routeTable{unused};
};

TEST_F(RouteInfoTable, letsPartnerTerminalsStandInForTheVerticesTheyMeet)
{
    setDevice(u"Table");
    ASSERT_EQ(u32(kRouteInfoRowCount), 1u) << "only In: Private is private, Masked not on this variant";
    ASSERT_EQ(u32(kRouteInfoColumnCount), 3u);
    EXPECT_EQ(text(kRouteInfoSource), u"/Table/In");
    // The partner's terminals of one vertex stand in reverse order of their pairs; Port1's stand-in is masked out,
    // and so Port1 is offered by no one; Port2's pair names no vertex of the partner, and so Port2 is its own.
    const std::u16string columns[] = {u"/Partner/PB", u"/Partner/PA", u"/Table/Port2"};
    for (uint32_t column = 0; column < 3; ++column) {
        select(kRouteInfoSelectedColumn, column);
        EXPECT_EQ(text(kRouteInfoDestination), columns[column]);
        EXPECT_EQ(u32(kRouteInfoHasRoute), 1u);
        EXPECT_EQ(u32(kRouteInfoRouteVertexCount), 3u);
        EXPECT_EQ(u32(kRouteInfoElementCount), 1u);
        EXPECT_EQ(u32(kRouteInfoElementId), 5u) << "the hub's id";
    }

    // The route runs over the table device's own vertices, named in it.
    select(kRouteInfoSelectedColumn, 1);
    const std::u16string route[] = {u"/Table/In", u"/Table/Hub", u"/Table/Port0"};
    for (uint32_t vertex = 0; vertex < 3; ++vertex) {
        select(kRouteInfoSelectedRouteVertex, vertex);
        EXPECT_EQ(text(kRouteInfoRouteVertex), route[vertex]);
    }
}

TEST_F(RouteInfoTable, showsThePartnersTableForADeviceThatHasOne)
{
    setDevice(u"/Side");
    ASSERT_EQ(u32(kRouteInfoColumnCount), 3u);
    select(kRouteInfoSelectedColumn, 2);
    EXPECT_EQ(text(kRouteInfoDestination), u"/Table/Port2");
    select(kRouteInfoSelectedRouteVertex, 1);
    EXPECT_EQ(text(kRouteInfoRouteVertex), u"/Table/Hub");
}

TEST_F(RouteInfoTable, fetchesEachDeviceOnceHoweverOftenItIsAskedAbout)
{
    setDevice(u"Side");
    EXPECT_EQ(descriptions(), 4u) << "Side, Table, Partner and Other; the device that has gone is not asked for";
    for (uint32_t column = 0; column < 3; ++column) {
        select(kRouteInfoSelectedColumn, column);
        text(kRouteInfoDestination);
        text(kRouteInfoRouteVertex);
    }
    EXPECT_EQ(descriptions(), 4u) << "the table keeps the topographies it read";
}

TEST_F(RouteInfoTable, offersNoRowsForADeviceWithoutSources)
{
    setDevice(u"Other");
    EXPECT_EQ(u32(kRouteInfoRowCount), 0u);
    EXPECT_EQ(u32(kRouteInfoColumnCount), 0u);
    tStatus2 status;
    EXPECT_EQ(routeTable.getU32(kRouteInfoHasRoute, status), kNoValue);
    EXPECT_THAT(status, IsRaisedIn(kStatusTableEmpty, kViewerFile));
    std::u16string out = u"kept";
    status.clear();
    routeTable.getString(kRouteInfoDestination, out, status);
    EXPECT_THAT(status, IsRaisedIn(kStatusTableEmpty, kViewerFile));
    EXPECT_EQ(out, u"kept");
}

struct tRequestCase
{
    const char* what;
    std::function<void(tRouteInfoTable&, tStatus2&)> request;
    int32_t code;
    const char* file;
};

std::function<void(tRouteInfoTable&, tStatus2&)> reading(tRouteInfoU32ID id)
{
    return [id](tRouteInfoTable& table, tStatus2& status) { EXPECT_EQ(table.getU32(id, status), kNoValue); };
}

std::function<void(tRouteInfoTable&, tStatus2&)> reading(tRouteInfoStringID id)
{
    return [id](tRouteInfoTable& table, tStatus2& status) {
        std::u16string out;
        table.getString(id, out, status);
        EXPECT_EQ(out, u"");
    };
}

std::function<void(tRouteInfoTable&, tStatus2&)> setting(tRouteInfoU32ID id, uint32_t value = 0)
{
    return [id, value](tRouteInfoTable& table, tStatus2& status) { table.setU32(id, value, status); };
}

TEST_F(RouteInfoTable, refusesWhatItCannotAnswer)
{
    setDevice(u"Table");
    const auto withSelection = [](tRouteInfoU32ID id, uint32_t value, auto request) {
        return [id, value, request](tRouteInfoTable& table, tStatus2& status) {
            table.setU32(id, value, status);
            request(table, status);
        };
    };
    const tRequestCase cases[] = {
        {"an unknown U32", reading(static_cast<tRouteInfoU32ID>(10)), kStatusUnknownTableProperty, kViewerFile},
        {"an unknown string", reading(kRouteInfoDevice), kStatusUnknownTableProperty, kViewerFile},
        {"setting an unknown U32", setting(static_cast<tRouteInfoU32ID>(10)), kStatusUnknownTableProperty, kViewerFile},
        {"setting a count", setting(kRouteInfoColumnCount), kStatusTablePropertyReadOnly, kViewerFile},
        {"setting a cell's value", setting(kRouteInfoElementId), kStatusTablePropertyReadOnly, kViewerFile},
        {"setting a destination",
         [](tRouteInfoTable& table, tStatus2& status) { table.setString(kRouteInfoDestination, u"/x/y", status); },
         kStatusTableNotReady, kImplementationFile},
        {"a row beyond the rows", withSelection(kRouteInfoSelectedRow, 1, reading(kRouteInfoElementCount)),
         kStatusRowOutOfRange, kViewerFile},
        {"the source of that row", withSelection(kRouteInfoSelectedRow, 1, reading(kRouteInfoSource)),
         kStatusRowOutOfRange, kViewerFile},
        {"a column beyond the columns", withSelection(kRouteInfoSelectedColumn, 3, reading(kRouteInfoHasRoute)),
         kStatusColumnOutOfRange, kViewerFile},
        {"the destination of that column", withSelection(kRouteInfoSelectedColumn, 3, reading(kRouteInfoDestination)),
         kStatusColumnOutOfRange, kViewerFile},
        {"an element beyond the elements", withSelection(kRouteInfoSelectedElement, 1, reading(kRouteInfoElementId)),
         kStatusElementOutOfRange, kViewerFile},
        {"a vertex beyond the route", withSelection(kRouteInfoSelectedRouteVertex, 3, reading(kRouteInfoRouteVertex)),
         kStatusElementOutOfRange, kViewerFile},
    };
    for (const tRequestCase& refused : cases) {
        SCOPED_TRACE(refused.what);
        tStatus2 status;
        refused.request(routeTable, status);
        EXPECT_THAT(status, IsRaisedIn(refused.code, refused.file));
        for (const tRouteInfoU32ID selection : {kRouteInfoSelectedRow, kRouteInfoSelectedColumn,
                                                kRouteInfoSelectedElement, kRouteInfoSelectedRouteVertex})
            select(selection, 0);
    }
}

TEST_F(RouteInfoTable, answersNothingWithoutADevice)
{
    const tRequestCase cases[] = {
        {"a U32", reading(kRouteInfoRowCount), kStatusTableNotReady, kImplementationFile},
        {"a string", reading(kRouteInfoSource), kStatusTableNotReady, kImplementationFile},
        {"a selection", setting(kRouteInfoSelectedRow), kStatusTableNotReady, kImplementationFile},
        {"a device",
         [](tRouteInfoTable& table, tStatus2& status) { table.setString(kRouteInfoDevice, u"Table", status); },
         kStatusTableNotReady, kImplementationFile},
    };
    for (const tRequestCase& refused : cases) {
        SCOPED_TRACE(refused.what);
        tStatus2 status;
        refused.request(routeTable, status);
        EXPECT_THAT(status, IsRaisedIn(refused.code, refused.file)) << "never initialized";
    }
    tStatus2 status;
    routeTable.initialize(status);
    ASSERT_THAT(status, IsOk());
    for (const tRequestCase& refused : std::span(cases).first(3)) {
        SCOPED_TRACE(refused.what);
        refused.request(routeTable, status);
        EXPECT_THAT(status, IsRaisedIn(refused.code, refused.file)) << "initialized without a device";
        status.clear();
    }
}

TEST_F(RouteInfoTable, hasNoDeviceAfterSettingOneFails)
{
    struct tCase
    {
        std::u16string device;
        int32_t code;
    };
    const tCase cases[] = {
        {u"NoSuchDevice", kStatusDeviceNameNotFound},
        {u"Orphan", kStatusDeviceIdentifierNotFound}, // its partner is not known
    };
    for (const tCase& failing : cases) {
        setDevice(u"Table");
        tStatus2 status;
        routeTable.setString(kRouteInfoDevice, failing.device, status);
        EXPECT_THAT(status, HasCode(failing.code));
        status.clear();
        routeTable.getU32(kRouteInfoRowCount, status);
        EXPECT_THAT(status, IsRaisedIn(kStatusTableNotReady, kImplementationFile));
    }
}

TEST_F(RouteInfoTable, startsOverForEachDevice)
{
    setDevice(u"Table");
    select(kRouteInfoSelectedColumn, 2);
    EXPECT_EQ(u32(kRouteInfoColumnCount), 3u);

    tStatus2 status;
    routeTable.setString(kRouteInfoDevice, u"Other", status);
    ASSERT_THAT(status, IsOk());
    EXPECT_EQ(u32(kRouteInfoRowCount), 0u);
    EXPECT_EQ(u32(kRouteInfoSelectedColumn), 0u);

    routeTable.setString(kRouteInfoDevice, u"Table", status);
    EXPECT_EQ(u32(kRouteInfoColumnCount), 3u);

    routeTable.initialize(status);
    ASSERT_THAT(status, IsOk());
    routeTable.getU32(kRouteInfoColumnCount, status);
    EXPECT_THAT(status, HasCode(kStatusTableNotReady)) << "a second initialization starts afresh";
}

TEST_F(RouteInfoTable, keepsItsHostAndDeviceWhenAnotherHostCannotBeHad)
{
    setDevice(u"Table");
    tStatus2 status;
    routeTable.setString(kRouteInfoHost, u"127.0.0.1:1", status);
    EXPECT_THAT(status, HasCode(kStatusRPCTransportFailure)) << "nothing answers at that host";
    EXPECT_EQ(u32(kRouteInfoColumnCount), 3u);
    EXPECT_EQ(text(kRouteInfoSource), u"/Table/In");

    // This host again: a new host, so the device has to be set again.
    status.clear();
    routeTable.setString(kRouteInfoHost, u"", status);
    ASSERT_THAT(status, IsOk());
    routeTable.getU32(kRouteInfoColumnCount, status);
    EXPECT_THAT(status, IsRaisedIn(kStatusTableNotReady, kImplementationFile));
    status.clear();
    routeTable.setString(kRouteInfoDevice, u"Table", status);
    EXPECT_EQ(u32(kRouteInfoColumnCount), 3u);
}

TEST_F(RouteInfoTable, doesNothingUnderAnError)
{
    setDevice(u"Table");
    tStatus2 failed(kStatusTimeout);
    EXPECT_EQ(routeTable.getU32(kRouteInfoRowCount, failed), kNoValue);
    routeTable.setU32(kRouteInfoSelectedColumn, 2, failed);
    routeTable.setString(kRouteInfoDevice, u"Other", failed);
    routeTable.initialize(failed);
    std::u16string out = u"kept";
    routeTable.getString(kRouteInfoSource, out, failed);
    EXPECT_EQ(failed.code(), kStatusTimeout);
    EXPECT_EQ(out, u"kept");
    EXPECT_EQ(u32(kRouteInfoSelectedColumn), 0u);
    EXPECT_EQ(u32(kRouteInfoColumnCount), 3u);
}

TEST_F(RouteInfoTable, reportsMemoryRunningOutAndLeavesNothingBehind)
{
    uint32_t columns = 0;
    std::u16string destination;
    const auto fill = [&] {
        tStatus2 status;
        tRouteInfoTable fresh(status);
        fresh.initialize(status);
        fresh.setString(kRouteInfoHost, u"", status);
        fresh.setString(kRouteInfoDevice, u"Table", status);
        fresh.setU32(kRouteInfoSelectedColumn, 1, status);
        columns = fresh.getU32(kRouteInfoColumnCount, status);
        fresh.getString(kRouteInfoDestination, destination, status);
        return status.code();
    };
    const auto expectFull = [&] {
        EXPECT_EQ(columns, 3u);
        EXPECT_EQ(destination, u"/Partner/PA");
        destination.clear();
    };
    nTest::failEachAllocation(fill, [&](int32_t code) {
        if (code != 0) {
            // Whatever the failed table cached for the process, the next table gets the whole answer.
            destination.clear();
            EXPECT_EQ(fill(), 0);
        }
        expectFull();
    });
}

// The sample machine's digitizer: every terminal is a source and a destination, and every line reaches every other
// over the trigger or the clock.
TEST(RouteInfoTableSampleMachine, routesTheDigitizersLinesOverItsSignals)
{
    ASSERT_EQ(qbsim_installSampleMachine(), 0);
    registerDevice("Digitizer", nQBSIM::kDigitizerId);
    tStatus2 status;
    tRouteInfoTable table(status);
    table.initialize(status);
    table.setString(kRouteInfoDevice, u"/Digitizer", status);
    EXPECT_EQ(table.getU32(kRouteInfoRowCount, status), 18u);
    EXPECT_EQ(table.getU32(kRouteInfoColumnCount, status), 18u);

    const auto cell = [&](uint32_t row, uint32_t column) {
        table.setU32(kRouteInfoSelectedRow, row, status);
        table.setU32(kRouteInfoSelectedColumn, column, status);
    };
    cell(0, 0);
    EXPECT_EQ(table.getU32(kRouteInfoHasRoute, status), 0u) << "Line0 to itself";
    cell(0, 3);
    EXPECT_EQ(table.getU32(kRouteInfoRouteVertexCount, status), 3u);
    EXPECT_EQ(table.getU32(kRouteInfoElementCount, status), 1u);
    std::u16string source;
    std::u16string destination;
    std::u16string middle;
    table.getString(kRouteInfoSource, source, status);
    table.getString(kRouteInfoDestination, destination, status);
    table.setU32(kRouteInfoSelectedRouteVertex, 1, status);
    table.getString(kRouteInfoRouteVertex, middle, status);
    EXPECT_EQ(source, u"/Digitizer/Line0");
    EXPECT_EQ(destination, u"/Digitizer/Line3");
    EXPECT_THAT(middle, AnyOf(u"/Digitizer/StartTrigger", u"/Digitizer/SampleClock"));
    cell(0, 8);
    EXPECT_EQ(table.getU32(kRouteInfoRouteVertexCount, status), 2u) << "Line0 drives the start trigger itself";
    EXPECT_EQ(table.getU32(kRouteInfoElementCount, status), 0u);
    EXPECT_THAT(status, IsOk());
}

} // namespace
} // namespace nQBSKW220
