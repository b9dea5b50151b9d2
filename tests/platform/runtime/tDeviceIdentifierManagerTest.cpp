// The runtime's devices: registration, look-ups in a session of this host or of another, and the change cookie.

#include "platform/runtime/tDeviceIdentifierManager.h"

#include "platform/rpc/rpc.h"
#include "platform/text/unicode.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBTEV120 {
namespace {

using namespace nQBVOS;
using nQBHASK100::tStatus2;
using nQBLYX100::tGUID;
using nTest::HasCode;
using nTest::IsOk;
using tManager = tDeviceIdentifierManager;

// Only data1 depends on n, so different numbers give different GUIDs: guidOf(1) has data1
// 0x7E570001 and guidOf(99) has 0x7E570063. The non-zero base keeps them apart from the null GUID
// that tGUID() gives.
tGUID guidOf(uint32_t n)
{
    nQBLYX100::tPlainGUID plain;
    plain.data1 = 0x7E570000 + n;
    return plain;
}

/// A local session, closed at the end.
class DeviceIdentifierManagerTest : public testing::Test
{
protected:
    // An empty host name asks for a session on this host. The result isn't checked here, so a test
    // that depends on the session asserts it itself.
    DeviceIdentifierManagerTest() { session = tManager::openRemoteSession("", status); }
    ~DeviceIdentifierManagerTest() override { tManager::closeRemoteSession(session, status); }

    tStatus2 status;
    tManager::tRemoteSession* session = nullptr;
};

TEST_F(DeviceIdentifierManagerTest, findsADeviceByGUIDAndByNameInAnyCase)
{
    // The fixture has already opened the session when these devices are registered, so the
    // look-ups below also show that an open session sees devices added later.
    registerSimulatedDevice("Digitizer", guidOf(1), status);
    registerSimulatedDevice("Generator", guidOf(2), status);
    ASSERT_NE(session, nullptr);

    // The identifier starts with its GUID alone. The query completes the same object in place, and
    // the name is then read from it.
    tDeviceIdentifier byGUID(guidOf(2), status);
    tManager::queryDeviceIdentifierByDeviceGUID(session, byGUID, status);
    EXPECT_EQ(byGUID.getDeviceName(status), u"Generator");

    tDeviceIdentifier byName(u"dIGITIZER", status);
    // The name matches whatever its case, and the query replaces it with the registered spelling:
    // "dIGITIZER" goes in and "Digitizer" comes out.
    tManager::queryDeviceIdentifierByDeviceName(session, byName, status);
    EXPECT_EQ(byName.getDeviceGUID(status), guidOf(1));
    EXPECT_EQ(byName.getDeviceName(status), u"Digitizer");
    EXPECT_THAT(status, IsOk());
}

TEST_F(DeviceIdentifierManagerTest, reportsWhatItCannotFind)
{
    registerSimulatedDevice("Digitizer", guidOf(1), status);

    // No test here registers guidOf(99) or the name Dev9, so these look-ups must fail whatever
    // order the tests run in.
    tDeviceIdentifier unknownGUID(guidOf(99), status);
    tManager::queryDeviceIdentifierByDeviceGUID(session, unknownGUID, status);
    EXPECT_THAT(status, HasCode(kStatusDeviceIdentifierNotFound));
    // clear() returns the status itself, so the expected error is dropped before getDeviceName()
    // uses it. The next query then starts without an error too. The empty name shows that a failed
    // look-up filled nothing in.
    EXPECT_EQ(unknownGUID.getDeviceName(status.clear()), u"");

    tDeviceIdentifier unknownName(u"Dev9", status);
    tManager::queryDeviceIdentifierByDeviceName(session, unknownName, status);
    EXPECT_THAT(status, HasCode(kStatusDeviceNameNotFound));
    EXPECT_TRUE(unknownName.getDeviceGUID(status.clear()).isNull());

    // This GUID is registered, so the null session is the only reason left for the query to fail.
    tDeviceIdentifier known(guidOf(1), status);
    tManager::queryDeviceIdentifierByDeviceGUID(nullptr, known, status);
    EXPECT_THAT(status, HasCode(kStatusNullPointer));
}

/// This process's server, reached as another host would reach it.
class RemoteDeviceSessions : public testing::Test
{
protected:
    // The port is asked for only after start(), because the host string is built from the port the
    // server really uses. The check is an EXPECT because gtest's ASSERT macros return from the
    // function, which a constructor doesn't allow.
    RemoteDeviceSessions()
    {
        int32_t code = 0;
        nQBYBRPCServer100::tRPCServer::start({"", 0}, &code);
        host = "127.0.0.1:" + std::to_string(nQBYBRPCServer100::tRPCServer::port());
        EXPECT_EQ(code, 0);
    }
    // Some tests stop the server themselves, in which case this is a second stop().
    ~RemoteDeviceSessions() override { nQBYBRPCServer100::tRPCServer::stop(); }

    std::string host;
    tStatus2 status;
};

TEST_F(RemoteDeviceSessions, findTheOtherHostsDevicesByGUIDAndByName)
{
    // Longer than the first reply offered, so the session has to ask again with more room.
    const std::string longName = "Board-" + std::string(300, 'x') + "-\xC3\xA9";
    registerSimulatedDevice("Digitizer", guidOf(1), status);
    registerSimulatedDevice(longName, guidOf(2), status);
    tManager::tRemoteSession* session = tManager::openRemoteSession(host, status);
    ASSERT_NE(session, nullptr);

    tDeviceIdentifier byGUID(guidOf(2), status);
    tManager::queryDeviceIdentifierByDeviceGUID(session, byGUID, status);
    // The name is registered as UTF-8 and comes back as UTF-16. Its 309 bytes (6 + 300 + 1 + 2)
    // become 308 units, because the last letter takes two bytes in UTF-8 but one unit in UTF-16.
    // The units alone fill 616 bytes of the reply.
    EXPECT_EQ(byGUID.getDeviceName(status), nQBPLOV100::toUtf16(longName));

    // Matching without regard to case and returning the registered spelling must work the same
    // through a connection as in a local session.
    tDeviceIdentifier byName(u"dIGITIZER", status);
    tManager::queryDeviceIdentifierByDeviceName(session, byName, status);
    EXPECT_EQ(byName.getDeviceGUID(status), guidOf(1));
    EXPECT_EQ(byName.getDeviceName(status), u"Digitizer");
    EXPECT_THAT(status, IsOk());

    tDeviceIdentifier unknownGUID(guidOf(99), status);
    tManager::queryDeviceIdentifierByDeviceGUID(session, unknownGUID, status);
    EXPECT_THAT(status, HasCode(kStatusDeviceIdentifierNotFound));
    EXPECT_EQ(unknownGUID.getDeviceName(status.clear()), u"") << "unchanged on failure";

    tDeviceIdentifier unknownName(u"Dev9", status);
    tManager::queryDeviceIdentifierByDeviceName(session, unknownName, status);
    EXPECT_THAT(status, HasCode(kStatusDeviceNameNotFound));
    // The status still holds the name error at this point, so this also shows that closing works
    // under an error. The session pointer is passed by reference and comes back null.
    tManager::closeRemoteSession(session, status);
    EXPECT_EQ(session, nullptr);
}

TEST_F(RemoteDeviceSessions, aHostThatCannotBeReachedGivesNoSession)
{
    // The host string keeps the port of the server that has just stopped, so nothing of this
    // fixture answers there. The failure must show when the session is opened, not at its first
    // question.
    nQBYBRPCServer100::tRPCServer::stop();
    tManager::tRemoteSession* session = tManager::openRemoteSession(host, status);
    EXPECT_EQ(session, nullptr);
    EXPECT_THAT(status, HasCode(kStatusRPCTransportFailure));

    // A name that can't be split into host and port is reported as a bad argument, not as a
    // transport failure. The status is cleared first, or the earlier error would stay in it.
    tManager::tRemoteSession* unnamed = tManager::openRemoteSession("bad:host:name", status.clear());
    EXPECT_EQ(unnamed, nullptr);
    EXPECT_THAT(status, HasCode(kStatusInvalidArgument));
}

TEST_F(RemoteDeviceSessions, aServerThatGoesAwayFailsTheSessionsQuestions)
{
    registerSimulatedDevice("Digitizer", guidOf(1), status);
    tManager::tRemoteSession* session = tManager::openRemoteSession(host, status);
    // The session was opened while the server still ran, so it's the query that fails. The device
    // is registered in this very process; an answer taken from the local list instead of the
    // connection would succeed and fail the test.
    nQBYBRPCServer100::tRPCServer::stop();
    tDeviceIdentifier known(guidOf(1), status);
    tManager::queryDeviceIdentifierByDeviceGUID(session, known, status);
    EXPECT_THAT(status, HasCode(kStatusRPCTransportFailure));
    tManager::closeRemoteSession(session, status);
}

/// Stands in for another host's device service and answers every question with the same bytes.
class tScriptedService : public nQBYBRPCServer100::iNetworkSocketListener, public nQBYBRPCServer100::iNetworkSocket
{
public:
    // One object plays both listener and socket. It lives on the test's stack, so destroySocket()
    // only nulls the caller's pointer and deletes nothing.
    nQBYBRPCServer100::iNetworkSocket* createSocket(const char*, uint32_t, int32_t&) override { return this; }
    void destroySocket(nQBYBRPCServer100::iNetworkSocket*& socket, int32_t&) override { socket = nullptr; }

    // Copies as much of the answer as fits and reports the copied length. The asker learns the
    // full size from the first four bytes of the answer, most significant byte first.
    void handleRequest(const void*, uint32_t, void* reply, uint32_t replyCapacity, uint32_t* replyLength, uint32_t,
                       uint32_t, uint32_t*, uint32_t, int32_t*) override
    {
        ++questions;
        // With 256 bytes offered, the answer becomes 0, 0, 1, 1, which announces 257. Only the two
        // low bytes are filled in, so this holds for capacities up to 65534.
        if (growing) // always a little more than the room offered
            answer = {0, 0, static_cast<uint8_t>((replyCapacity + 1) >> 8), static_cast<uint8_t>(replyCapacity + 1)};
        const size_t length = std::min<size_t>(answer.size(), replyCapacity);
        std::copy_n(answer.begin(), length, static_cast<uint8_t*>(reply));
        *replyLength = static_cast<uint32_t>(length);
    }

    std::vector<uint8_t> answer;
    bool growing = false;
    // Counts the requests, so that a test can tell a repeated question from a single one.
    int questions = 0;
};

TEST_F(RemoteDeviceSessions, aSizeOrNameFromTheOtherHostIsCheckedBeforeItIsUsed)
{
    // This process's own service steps aside for the scripted one.
    constexpr std::string_view kService = "nQBTEV120::tDeviceIdentifierService";
    int32_t code = 0;
    // The scripted service takes the same name, so the real one has to be unregistered before it
    // is added.
    nQBYBRPCServer100::tRPCServer::unregisterSocketListener(kService, &code);
    tScriptedService service;
    nQBYBRPCServer100::tRPCServer::registerSocketListener(&service, kService, &code);
    ASSERT_EQ(code, 0);
    tManager::tRemoteSession* session = tManager::openRemoteSession(host, status);
    ASSERT_NE(session, nullptr);

    // A whole answer: its size, a GUID, one UTF-16 unit of name.
    const std::vector<uint8_t> whole = {0, 0, 0, 26, 0, 0,  0,  1, 0, 2, 0, 3, 4,
                                        5, 6, 7, 8,  9, 10, 11, 0, 0, 0, 1, 0, 'A'};
    // A whole answer has 4 bytes of size, 16 of GUID, 4 of name length in units and 2 for each
    // unit: 4 + 16 + 4 + 2 = 26. The answer with the overlong name announces 9 units, which would
    // need 24 + 18 = 42 bytes, but it ends after 24.
    const struct
    {
        const char* what;
        std::vector<uint8_t> answer;
        int32_t code;
        // How often the service must be asked. An impossible size such as 0xFFFFFFF0 is refused
        // after one question, without a second try with that much room. A size that grows each
        // time is given up after three.
        int questions;
    } cases[] = {
        {"a whole answer", whole, 0, 1},
        {"a size beyond any frame", {0xFF, 0xFF, 0xFF, 0xF0}, kStatusRPCFrameTooLarge, 1},
        {"a size that keeps growing", {}, kStatusOverflow, 3},
        {"a size that is not the answer's", {0, 0, 0, 30, 1, 2, 3}, kStatusRPCTransportFailure, 1},
        {"a name longer than the answer",
         {0, 0, 0, 24, 0, 0, 0, 1, 0, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 9},
         kStatusRPCTransportFailure,
         1},
        {"nothing at all", {}, kStatusRPCTransportFailure, 1},
    };
    for (const auto& test : cases) {
        service.answer = test.answer;
        // Only the growing case expects an overflow, so the expected code serves as the switch.
        // That case's empty answer is overwritten by handleRequest(), while "nothing at all"
        // really sends no bytes.
        service.growing = test.code == kStatusOverflow;
        service.questions = 0;
        // A new identifier and a cleared status keep one case's result out of the next.
        tDeviceIdentifier identifier(guidOf(1), status.clear());
        tManager::queryDeviceIdentifierByDeviceGUID(session, identifier, status);
        EXPECT_THAT(status, HasCode(test.code)) << test.what;
        EXPECT_EQ(service.questions, test.questions) << test.what;
        // Only the whole answer may set the name. After a failure it must still be empty, even
        // when part of an answer arrived.
        EXPECT_EQ(identifier.getDeviceName(status.clear()), test.code == 0 ? u"A" : u"") << test.what;
    }
    tManager::closeRemoteSession(session, status);
    // The registered service is a local variable, so the server is stopped and the registration
    // removed before the function ends.
    nQBYBRPCServer100::tRPCServer::stop();
    nQBYBRPCServer100::tRPCServer::unregisterSocketListener(kService, &code);
}

TEST(DeviceIdentifierManager, theCookieTellsOfEachChangeOnce)
{
    tStatus2 status;
    uint32_t cookie = 0;
    // A cookie of 0 counts as out of date, so the first call reports a change although this test
    // has registered nothing yet. The call also updates the cookie, which makes the second one
    // return 0.
    EXPECT_EQ(tManager::haveDevicesChanged(cookie, status), 1u);
    EXPECT_EQ(tManager::haveDevicesChanged(cookie, status), 0u);

    const struct
    {
        const char* what;
        std::function<void()> change;
        // The expected answer after the step. Registering the same name and GUID again is no
        // change, while a new name for a known GUID is one.
        uint32_t changed;
    } steps[] = {
        {"a new device", [&] { registerSimulatedDevice("Dev1", guidOf(11), status); }, 1},
        {"the same again", [&] { registerSimulatedDevice("Dev1", guidOf(11), status); }, 0},
        {"a new name", [&] { registerSimulatedDevice("Dev2", guidOf(11), status); }, 1},
        {"a device gone", [&] { unregisterSimulatedDevice(guidOf(11), status); }, 1},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(tManager::haveDevicesChanged(cookie, status), step.changed) << step.what;
        // Asking again without a change in between shows that the previous call brought the cookie
        // up to date.
        EXPECT_EQ(tManager::haveDevicesChanged(cookie, status), 0u) << step.what;
    }
    EXPECT_THAT(status, IsOk());

    // A new cookie of 0 would normally report a change, as at the start of this test. Under an
    // error the call returns 0 and leaves the cookie alone, so the change isn't marked as seen.
    uint32_t untouched = 0;
    status = tStatus2(kStatusMemoryFull);
    EXPECT_EQ(tManager::haveDevicesChanged(untouched, status), 0u);
    EXPECT_EQ(untouched, 0u);
}

TEST(DeviceIdentifierManager, refusesRegistrationsThatWouldConfuseLookUps)
{
    tStatus2 status;
    registerSimulatedDevice("Chassis", guidOf(21), status);
    ASSERT_THAT(status, IsOk());
    // Look-ups ignore case, so "CHASSIS" next to "Chassis" would make a name ambiguous. Its GUID
    // is a new one, which leaves the name as the only ground for refusal.
    const struct
    {
        const char* name;
        tGUID guid;
        int32_t code;
    } cases[] = {
        {"CHASSIS", guidOf(22), kStatusDeviceNameInUse},
        {"", guidOf(22), kStatusInvalidArgument},
        {"Other", tGUID(), kStatusInvalidArgument},
    };
    for (const auto& test : cases) {
        // A status keeps its first error, so without this the second case would still show the
        // code of the first.
        status.clear();
        registerSimulatedDevice(test.name, test.guid, status);
        EXPECT_THAT(status, HasCode(test.code)) << test.name;
    }
    status.clear();
    // Two of the refused registrations used this GUID. That it can't be found shows that a refusal
    // leaves no entry behind.
    unregisterSimulatedDevice(guidOf(22), status);
    EXPECT_THAT(status, HasCode(kStatusDeviceIdentifierNotFound));
}

} // namespace
} // namespace nQBTEV120
