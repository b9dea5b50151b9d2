// The simulated kernel-side service, called as the library calls it: routes are searched, refused when they conflict
// and programmed into the fabric, device removals wake the removal wait, and every request is answered once.

#include "simulator/kernel/kernelService.h"

#include "platform/object/objectStreams.h"
#include "platform/vos/library.h"
#include "simulator/kernel/wire.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>

// Most tests send calls through the static proxy as the library does, then look straight into the
// process-wide kernelService() to see which switches, lines, connections and log entries the calls
// left behind. The fixture empties that shared service and adds the same two devices and line
// before each test, so tests do not depend on their order. The removal tests park a blocking wait
// on a second thread while the test thread goes on calling. The last wire tests go below the proxy
// and hand bytes to the transport fetched through this function.
extern "C" void* vosGetInterface(const char* name);

namespace nQBSIM {
namespace {

using namespace nQBSKW230;
using namespace std::chrono_literals;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;
using tProxy = iSKWPrivateFacadeProxy;

// The number goes into both the first field and the last byte, so ids differ at either end:
// guidOf(1) starts with 5D1A0001 and ends in 01.
tPlainGUID guidOf(uint8_t n)
{
    return {0x5D1A0000u + n, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, n}};
}

const tPlainGUID kA = guidOf(1);
const tPlainGUID kB = guidOf(2);
// The highest vertex of a ten-vertex device. Terminals run from 1 to 9, since the refusal test
// below gets an index error for both 0 and 10.
constexpr uint32_t kTrig0 = 9;

class tRouteSettings : public tDerives<tRouteSettings, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nTest::tRouteSettings"};

    // Writing and reading must move the same single word, or whatever follows the settings in the
    // request would be read out of step. The value itself does not matter and is dropped on
    // reading.
    void writeExternal(iObjectWriter& writer, int32_t& status) const override { writer.writeU32(1, status); }
    void readExternal(iObjectReader& reader, int32_t& status) override { reader.readU32(status); }
};
const tClassRegistration<tRouteSettings> settingsClass;

/// Two devices whose vertex 9 is one shared trigger line. A: 1 -> 2 -> 9 -> 3 and 4 -> 9; B: 9 -> 2 and 1 -> 9. Each
/// driven vertex has a setting whose options are its drivers.
class KernelService : public testing::Test
{
protected:
    // The service outlives each fixture, so it has to be emptied first: an id that is still
    // present is refused, and adding kA again would fail. EXPECT is used because googletest's
    // ASSERT macros cannot return from a constructor.
    KernelService()
    {
        kernelService().reset();
        // The order of a setting's options matters, because snapshots report option indexes. For
        // kTrig0 the options are {4, 2}, so a route arriving from vertex 2 shows up as 1 and one
        // from vertex 4 as 0.
        EXPECT_EQ(kernelService().addDevice({kA,
                                             "nTest::tA",
                                             {},
                                             10,
                                             {{1, 2}, {2, kTrig0}, {kTrig0, 3}, {4, kTrig0}},
                                             {{2, {1}}, {3, {kTrig0}}, {kTrig0, {4, 2}}}}),
                  0);
        // Here the switch runs from the line to vertex 2, the reverse of A. That makes B's vertex
        // 2 a receiver only, with no way out of it.
        EXPECT_EQ(kernelService().addDevice(
                      {kB, "nTest::tB", {}, 10, {{kTrig0, 2}, {1, kTrig0}}, {{2, {kTrig0}}, {kTrig0, {1}}}}),
                  0);
        EXPECT_EQ(kernelService().addSharedLine({"PXI_Trig0", {{kA, kTrig0}, {kB, kTrig0}}}), 0);
    }

    // A fresh status for every call keeps an earlier error from reaching the next connection.
    static int32_t connect(const tPlainGUID& source, uint32_t from, const tPlainGUID& destination, uint32_t to)
    {
        tStatus2 status;
        tProxy::connectImmediate(source, from, destination, to, 0, tRouteSettings(), status);
        return status.code();
    }

    static std::vector<int32_t> snapshot(const tPlainGUID& device)
    {
        tStatus2 status;
        std::vector<int32_t> values;
        tProxy::getReservationSnapshot(device, values, status);
        EXPECT_THAT(status, IsOk());
        return values;
    }

    // Blocks until a removal or a cancelling releases it. The status belongs to the caller, so a
    // wait on another thread can have one of its own instead of sharing the test thread's.
    static std::vector<tDeviceIdRecord> waitForRemovals(tStatus2& status)
    {
        std::vector<tDeviceIdRecord> removals;
        tProxy::waitForDeviceRemovals(removals, status);
        return removals;
    }
};

TEST_F(KernelService, routesOverSwitchesAndSharedLinesAndProgramsTheFabric)
{
    // The path is 1, 2, 9 on A, across the line, then 9, 2 on B, which closes three switches.
    ASSERT_EQ(connect(kA, 1, kB, 2), 0);
    EXPECT_THAT(kernelService().closedSwitches(),
                ElementsAre(tClosedSwitch{kA, {1, 2}}, tClosedSwitch{kA, {2, kTrig0}}, tClosedSwitch{kB, {kTrig0, 2}}));
    // The line is listed with the terminal where the signal starts, vertex 1, and not with vertex
    // 9 where it enters the line.
    EXPECT_THAT(kernelService().drivenLines(), ElementsAre(std::pair<std::string, tFabricPoint>{"PXI_Trig0", {kA, 1}}));
    // One entry per setting: the index of the option that drives the setting's vertex. B's end of the line is driven
    // from A, by none of its own options.
    EXPECT_THAT(snapshot(kA), ElementsAre(0, -1, 1));
    // For A, vertex 2 is driven by its option 0, vertex 3 by nothing, and vertex 9 by vertex 2,
    // its option 1. For B, vertex 2 is driven by its only option, the line.
    EXPECT_THAT(snapshot(kB), ElementsAre(0, -1));
    const std::vector<tImmediateConnection> made = kernelService().connections();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].settingsClass, "nTest::tRouteSettings");

    // A path query that ignores what is in use still finds the path, and counts its switches.
    tStatus2 status;
    std::vector<tDeviceIdRecord> path;
    uint32_t switches = 0;
    tProxy::queryTerminalPath0(kA, 1, kB, 2, 0, path, switches, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(path, ElementsAre(tDeviceIdRecord{kA, 1}, tDeviceIdRecord{kA, 2}, tDeviceIdRecord{kA, kTrig0},
                                  tDeviceIdRecord{kB, kTrig0}, tDeviceIdRecord{kB, 2}));
    // Five points make four steps, but the step from A to B is the shared line itself and needs no
    // switch.
    EXPECT_EQ(switches, 3u);
    EXPECT_EQ(tProxy::shouldRedirectDevicePair(kA, kB, status), 0u) << "a line joins them";
}

TEST_F(KernelService, refusesADeviceWhoseSwitchesOrSettingsLeaveItsGraph)
{
    // With four vertices the last valid index is 3, so 4 is just outside. It is tried as a switch
    // end, as a setting's vertex and as an option; the last entry has a valid graph but reuses the
    // id of kA.
    const tKernelDevice refused[] = {
        {guidOf(3), "nTest::tC", {}, 4, {{1, 4}}},
        {guidOf(3), "nTest::tC", {}, 4, {{1, 2}}, {{4, {1}}}},
        {guidOf(3), "nTest::tC", {}, 4, {{1, 2}}, {{2, {1, 4}}}},
        {kA, "nTest::tC", {}, 4},
    };
    // The loop must bind by reference: the message subtracts the array's start from the element's
    // address to print the index of the failing entry.
    for (const tKernelDevice& device : refused)
        EXPECT_EQ(kernelService().addDevice(device), kStatusInvalidArgument) << &device - refused;
    tKernelDevice found;
    // A refusal leaves nothing behind, which is also why the same id can be added straight
    // afterwards with a valid graph.
    EXPECT_FALSE(kernelService().findDevice(guidOf(3), found));
    EXPECT_EQ(kernelService().addDevice({guidOf(3), "nTest::tC", {}, 4, {{1, 2}, {3, 2}}, {{2, {1, 3}}}}), 0);
}

TEST_F(KernelService, refusesConnectionsThatConflictOrCannotBeMade)
{
    ASSERT_EQ(connect(kA, 1, kB, 2), 0);
    // The codes separate a path that is busy from one that does not exist. From A's 1 to 3 the
    // only way leads over vertex 9, which the standing connection drives; from B's vertex 2 no
    // switch leads anywhere, whatever is free. The last row repeats the standing connection, which
    // is refused as a conflict and not counted twice.
    const struct
    {
        tFabricPoint source, destination;
        int32_t code;
    } refused[] = {
        {{kA, 1}, {kA, 3}, kStatusRouteResourcesInUse}, // the line is driven already
        {{kB, 2}, {kA, 1}, kStatusRouteNotSupported},
        {{kA, 1}, {kA, 1}, kStatusIdenticalTerminals},
        {{guidOf(7), 1}, {kA, 3}, kStatusDriverDeviceGUIDNotFound},
        {{kA, 1}, {kA, 10}, kStatusIndexOutOfRange},
        {{kA, 0}, {kA, 3}, kStatusIndexOutOfRange},
        {{kA, 1}, {kB, 2}, kStatusRouteResourcesInUse},
    };
    for (const auto& [source, destination, code] : refused) {
        EXPECT_EQ(connect(source.device, source.vertex, destination.device, destination.vertex), code)
            << source.vertex << " to " << destination.vertex;
    }
    // Seven refusals later the first connection and its three switches stand unchanged, so a
    // refused route is not programmed in part.
    EXPECT_EQ(kernelService().connections().size(), 1u);
    EXPECT_EQ(kernelService().closedSwitches().size(), 3u);

    tStatus2 status;
    std::vector<tDeviceIdRecord> path;
    uint32_t switches = 0;
    // Unlike queryTerminalPath0, this query respects what is in use, so it fails for the same busy
    // line as the connection did and returns no path.
    tProxy::queryTerminalPath1(kA, 1, kA, 3, 0, path, switches, status);
    EXPECT_THAT(status, HasCode(kStatusRouteResourcesInUse));
    EXPECT_THAT(path, IsEmpty());
}

TEST_F(KernelService, disconnectingAndResettingGiveTheResourcesBack)
{
    ASSERT_EQ(connect(kA, 1, kB, 2), 0);
    tStatus2 status;
    tProxy::disconnectImmediate(kA, 1, kB, 2, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().closedSwitches(), IsEmpty());
    EXPECT_THAT(kernelService().drivenLines(), IsEmpty());
    // The connection is already gone, so there is nothing to match and the call fails.
    tProxy::disconnectImmediate(kA, 1, kB, 2, status);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));

    ASSERT_EQ(connect(kA, 1, kA, 3), 0);
    // The failed disconnect left its error in the status, and the check after the two resets would
    // still find it there.
    status.clear();
    // Vertex 9 lies in the middle of 1, 2, 9, 3. Resetting it takes down the whole connection, not
    // just the switches that touch it.
    tProxy::resetTerminalFloating(kA, kTrig0, status);
    tProxy::resetTerminalDefault(kB, 4, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().connections(), IsEmpty()) << "the reset terminal lay on the path";
    EXPECT_THAT(snapshot(kA), ElementsAre(-1, -1, -1));
    // Both resets are recorded in call order, the one on B too although no connection used that
    // terminal. The flag tells floating from default.
    EXPECT_THAT(kernelService().resets(), ElementsAre(tTerminalReset{{kA, kTrig0}, true}, tTerminalReset{{kB, 4}}));
    // Connecting again succeeds only if the reset really freed the switches and the line.
    ASSERT_EQ(connect(kA, 1, kA, 3), 0);
}

TEST_F(KernelService, aRemovalReleasesTheWaitWhileOtherCallsGoOn)
{
    ASSERT_EQ(connect(kA, 1, kB, 2), 0);
    tStatus2 status;
    // The registration decides how the removal below is reported: with it the record carries a
    // nonzero cookie that must be acknowledged.
    EXPECT_EQ(tProxy::registerDemotionDevice(kB, status), 1u);
    tStatus2 waited;
    // The launch policy matters: a deferred task would run only inside get(), on this thread, and
    // wait_for would report deferred instead of timeout.
    auto removals = std::async(std::launch::async, [&] { return waitForRemovals(waited); });
    EXPECT_EQ(removals.wait_for(50ms), std::future_status::timeout);

    std::vector<tGUID> devices;
    // This call has to be answered while the other thread is still inside its wait; a service that
    // handled one request at a time would hang here.
    tProxy::getAllDevices(devices, status);
    EXPECT_THAT(devices, ElementsAre(tGUID(kA), tGUID(kB)));
    EXPECT_EQ(removals.wait_for(0ms), std::future_status::timeout);

    ASSERT_EQ(kernelService().removeDevice(kB), 0);
    // get() also orders the threads: the worker has finished writing its status by the time it
    // returns, so reading it below is no race.
    const std::vector<tDeviceIdRecord> removed = removals.get();
    EXPECT_THAT(waited, IsOk());
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].device, tGUID(kB));
    EXPECT_NE(removed[0].first, 0u) << "a device registered for demotion waits to be acknowledged";
    EXPECT_THAT(kernelService().unacknowledgedRemovals(), ElementsAre(removed[0].first));
    // Removing B also drops the connection from A that ended on it.
    EXPECT_THAT(kernelService().connections(), IsEmpty());

    tProxy::acknowledgeDeviceRemoval(removed[0], status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().unacknowledgedRemovals(), IsEmpty());
    // A cookie can be used once; the second acknowledgement finds no removal outstanding.
    tProxy::acknowledgeDeviceRemoval(removed[0], status);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));
}

TEST_F(KernelService, aCancellingReleasesTheWaitEvenWhenItComesFirst)
{
    tStatus2 status;
    tProxy::cancelRemovalWait(status);
    // The cancelling is remembered, so a wait that starts after it returns at once with no records
    // and no error.
    EXPECT_THAT(waitForRemovals(status), IsEmpty());
    EXPECT_THAT(status, IsOk());

    // Beginning a watch forgets an earlier cancelling; a cancelling while it waits releases it.
    tProxy::cancelRemovalWait(status);
    tProxy::beginRemovalWatch(status);
    tStatus2 waited;
    auto removals = std::async(std::launch::async, [&] { return waitForRemovals(waited); });
    EXPECT_EQ(removals.wait_for(50ms), std::future_status::timeout);
    tProxy::cancelRemovalWait(status);
    EXPECT_THAT(removals.get(), IsEmpty());
    EXPECT_THAT(waited, IsOk());

    ASSERT_EQ(kernelService().removeDevice(kA), 0);
    // Nobody was waiting when the device went, so the record was held until this call collects it.
    const std::vector<tDeviceIdRecord> removed = waitForRemovals(status);
    EXPECT_THAT(removed, ElementsAre(tDeviceIdRecord{kA, 0})) << "no cookie without a demotion registration";
}

TEST_F(KernelService, aReplyThatMustBeAskedForAgainActsOnce)
{
    // The service sends the caller's warning back, and this one does not fit the first reply storage.
    const std::string file(2000, 'f');
    tStatus2 status;
    status._allocateImplementationObject(77, "caller", file.c_str(), 1, nullptr);
    tProxy::connectImmediate(kA, 1, kB, 2, 0, tRouteSettings(), status);
    EXPECT_THAT(status, HasCode(77));
    EXPECT_EQ(status.file(), file);
    EXPECT_EQ(kernelService().connections().size(), 1u);
    // Two requests arrive, the original and the one that asks again with larger storage, yet the
    // log below holds one call. Running the method twice would show as a second call, and its
    // connection would meet the first one's resources.
    EXPECT_EQ(kernelService().requests().size(), 2u);
    EXPECT_EQ(kernelService().calls().count("connectImmediate"), 1u);
}

TEST_F(KernelService, theRemovalWaitLosesNoRecord)
{
    // Sixty records need more than the first reply storage.
    for (uint8_t n = 10; n < 70; ++n) {
        // Starting at 10 keeps clear of the fixture's ids 1 and 2. Each device is removed at once,
        // so 10 to 69 leave sixty records queued with no wait running.
        ASSERT_EQ(kernelService().addDevice({guidOf(n), "nTest::tA", {}, 2}), 0);
        ASSERT_EQ(kernelService().removeDevice(guidOf(n)), 0);
    }
    tStatus2 status;
    {
        // The reply storage cannot grow, so the records are never asked for again.
        const nQBVOS::tAllocationWatch refuseFirst(0);
        EXPECT_THAT(waitForRemovals(status), IsEmpty());
    }
    EXPECT_THAT(status, HasCode(kStatusMemoryFull));
    status.clear();
    // The failed wait must not have used up the records: all sixty come now, in the order of
    // removal.
    const std::vector<tDeviceIdRecord> removed = waitForRemovals(status);
    EXPECT_THAT(status, IsOk());
    ASSERT_EQ(removed.size(), 60u);
    EXPECT_EQ(removed.front().device, tGUID(guidOf(10)));
    EXPECT_EQ(removed.back().device, tGUID(guidOf(69)));
}

TEST_F(KernelService, aPlannedFailureStopsTheMethodAndEveryResultStillComes)
{
    kernelService().calls().fail("connectImmediate", -1234);
    EXPECT_EQ(connect(kA, 1, kA, 3), -1234);
    EXPECT_THAT(kernelService().connections(), IsEmpty());
    // A call that is made to fail is still logged, with its arguments, though it changed nothing
    // in the fabric.
    EXPECT_THAT(kernelService().calls().calls(),
                ElementsAre("connectImmediate " + tGUID(kA).toString() + "/1 " + tGUID(kA).toString() + "/3"));

    kernelService().calls().fail("getTopographyDescription", -1235);
    tStatus2 status;
    tTopographyDescription description;
    // A value set beforehand shows whether the failed reply overwrites the field or leaves it
    // alone.
    description.className = "earlier";
    tProxy::getTopographyDescription(kA, description, status);
    EXPECT_THAT(status, HasCode(-1235));
    EXPECT_STREQ(status.component(), "qbskw2k");
    EXPECT_EQ(description.className, "") << "the reply carried every field, empty";
}

/// Sends raw bytes, as a peer that the library does not build would.
std::pair<int32_t, tStatus2> sendRaw(uint32_t method, const std::vector<uint8_t>& request, uint32_t& result)
{
    auto* transport = static_cast<nQBVOS::iKernelTransport*>(vosGetInterface("qbskw2://iSKWFacade"));
    std::vector<uint8_t> reply(256);
    uint32_t length = 0;
    int32_t code = 0;
    transport->exchange(request.data(), static_cast<uint32_t>(request.size()), reply.data(), 256, &length, method, 0,
                        &code);
    // The buffer is larger than the reply, so the reader is limited to the bytes reported as
    // written; otherwise the check for leftover bytes could not work.
    tWireReader reader{std::span(reply).first(length)};
    tObjectReader objects(reader);
    int32_t reading = 0;
    // A reply starts with its own total length, this word included, then a result word if the
    // method has one, then the status. Reading must follow that order.
    EXPECT_EQ(objects.readU32(reading), length);
    result = method == 17 ? objects.readU32(reading) : 0;
    tStatus2 status;
    status.readExternal(objects, reading);
    EXPECT_EQ(reading, 0);
    EXPECT_EQ(reader.remaining(), 0u);
    return {code, status};
}

TEST_F(KernelService, readsEveryRequestWhole)
{
    std::vector<uint8_t> request{0};
    const auto guid = [&](const tPlainGUID& device) {
        tWireWriter writer(request);
        int32_t writing = 0;
        writer.writeGuid(device, writing);
    };
    guid(kA);
    request.insert(request.end(), {0, 0, 0, 0, 0});
    uint32_t mask = 7;
    auto [code, status] = sendRaw(17, request, mask);
    EXPECT_EQ(code, 0);
    EXPECT_THAT(status, IsOk());

    // A byte too many, then a status cut short: both are refused, and the result is still there.
    request.push_back(0);
    std::tie(code, status) = sendRaw(17, request, mask);
    EXPECT_THAT(status, HasCode(kStatusMalformedData));
    EXPECT_EQ(mask, 0u);
    // One of the two bytes is the extra one just added; the other comes off the end of the status,
    // leaving the request one byte short.
    request.resize(request.size() - 2);
    std::tie(code, status) = sendRaw(17, request, mask);
    EXPECT_THAT(status, HasCode(kStatusMalformedData));
    std::tie(code, status) = sendRaw(8, {0}, mask);
    EXPECT_THAT(status, HasCode(kStatusNotSupported));

    // The transport's own failures: an empty request, and a status that holds an error already.
    auto* transport = static_cast<nQBVOS::iKernelTransport*>(vosGetInterface("qbskw2://iSKWFacade"));
    // The 5 is a marker: neither of the two failing exchanges may write the length, and the last
    // check reads it back.
    uint32_t length = 5;
    uint8_t byte = 0;
    code = 0;
    transport->exchange(&byte, 0, &byte, 1, &length, 17, 0, &code);
    EXPECT_EQ(code, kStatusInvalidArgument);
    // An error already in the code stops the exchange before it starts, and the caller gets that
    // same error back.
    code = -9;
    transport->exchange(request.data(), static_cast<uint32_t>(request.size()), &byte, 1, &length, 17, 0, &code);
    EXPECT_EQ(code, -9);
    EXPECT_EQ(length, 5u) << "nothing is touched";
}

TEST_F(KernelService, aServiceThatAnswersForLongKeepsOnlyItsLatestCalls)
{
    // A host that serves the machine for days must not hold every call it ever answered.
    tStatus2 status;
    for (size_t call = 0; call < nQBVOS::tCallLog::kKeptCalls + 5; ++call)
        tProxy::getDeviceChangeCounter(0, status);
    // The differing argument marks the newest call, so the check on the last entry shows that the
    // oldest calls were dropped and not the latest.
    tProxy::getDeviceChangeCounter(1, status);
    ASSERT_THAT(status, IsOk());
    const std::vector<std::string> calls = kernelService().calls().calls();
    EXPECT_EQ(calls.size(), nQBVOS::tCallLog::kKeptCalls);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "getDeviceChangeCounter 1");
    // The count covers kept entries only: six more calls were made than it reports.
    EXPECT_EQ(kernelService().calls().count("getDeviceChangeCounter"), nQBVOS::tCallLog::kKeptCalls);

    // A failure planned after that many calls still comes, and so does the next one's answer.
    kernelService().calls().fail("getDeviceChangeCounter", -4321);
    tStatus2 failing;
    tProxy::getDeviceChangeCounter(0, failing);
    EXPECT_THAT(failing, HasCode(-4321));
}

} // namespace
} // namespace nQBSIM
