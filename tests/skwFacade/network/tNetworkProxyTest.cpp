// The client against servers that answer as a test scripts them: older servers that lack commands, short answers,
// replies that end early or name sizes that cannot be, failures of the server and of the connection.

#include "platform/runtime/controlParameterBlocks.h"
#include "simulator/machine/sampleDevices.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/network/hostConnections.h"
#include "source/skwFacade/network/tNetworkSKWFacade.h"
#include "source/skwFacade/network/tNetworkSocket.h"
#include "tests/skwFacade/network/servedHere.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace nQBSKW230 {
namespace {

using nQBTEV100::tFixedSizeControlParameterBlock;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::IsEmpty;

// Tests the client side of the protocol against a server whose replies each test writes itself.
// The fixture starts the server without the library's listener and registers a scripted one under
// the same name. A facade's call then reaches tScriptedSocket::handleRequest, which runs the
// current script and either sends its reply or passes the call to a real tNetworkSocket. Sockets
// refer to the listener's script instead of copying it, so a test can change the answers while a
// connection is open, but it must do so only when no call is running.
const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;

/// A registered class of another kind than a topography, which counts the objects made of it.
class tCountedObject : public tDerives<tCountedObject, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nTest::tCountedObject"};

    // Counting in the constructor catches every default-made object, even one that is discarded at
    // once.
    tCountedObject() { ++made; }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}

    static inline std::atomic<int> made{0};
};
// Registers the class before any test runs. Its name can then be found, so a refusal must come
// from its kind and not from an unknown name.
const tClassRegistration<tCountedObject> countedClass;

/// What a scripted server sees of a call, and what it answers.
struct tScriptedCall
{
    uint32_t command;
    // The size of the reply buffer that the client offered; the retry tests check how it grows.
    uint32_t capacity;
    // The status that came with the request, which is how a caller's warning reaches the server.
    int32_t incoming;
    /// Writes the reply; its size becomes the reply length unless `length` is set.
    tFixedSizeControlParameterBlock* reply;
    // Set to claim a length other than what was written, for example to cut a reply in the middle.
    std::optional<uint32_t> length;
    int32_t code = 0;
};

using tScript = std::function<void(tScriptedCall&)>;

/// Answers every call with the script, or, for a command it leaves alone (code kPassOn), as this library's server.
class tScriptedSocket final : public nQBYBRPCServer100::iNetworkSocket
{
public:
    // A script cannot answer with this status itself, because the socket takes it as a request to
    // pass the call on.
    static constexpr int32_t kPassOn = 1;

    explicit tScriptedSocket(const tScript& script) : script_(script) {}

    void handleRequest(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                       uint32_t* replyLength, uint32_t command, uint32_t extraWord, uint32_t* statusBuffer,
                       uint32_t statusBufferSize, int32_t* status) override
    {
        tStatus2 ignored;
        // The block writes straight into the server's reply buffer and is bounded by its capacity.
        tFixedSizeControlParameterBlock block(reply, replyCapacity, ignored);
        // The code starts as kPassOn, so a script that does not touch it leaves the call to the
        // real socket. To answer, a script must set the code, and it does so before writing,
        // because the writer uses the same code as its status.
        tScriptedCall call{command, replyCapacity, *status, &block, std::nullopt, kPassOn};
        script_(call);
        // The real socket gets the untouched request, buffer and incoming status, and so behaves
        // as if no script had run.
        if (call.code == kPassOn)
            return real_.handleRequest(request, requestLength, reply, replyCapacity, replyLength, command, extraWord,
                                       statusBuffer, statusBufferSize, status);
        *replyLength = call.length.value_or(block.getBufferSize());
        *status = call.code;
    }

private:
    // A reference to the listener's member, so the listener must outlive its sockets.
    const tScript& script_;
    tNetworkSocket real_;
};

class tScriptedListener final : public nQBYBRPCServer100::iNetworkSocketListener
{
public:
    // The socket made here is owned by the caller until it comes back through destroySocket, which
    // deletes it.
    nQBYBRPCServer100::iNetworkSocket* createSocket(const char*, uint32_t, int32_t&) override
    {
        return new tScriptedSocket(script);
    }
    void destroySocket(nQBYBRPCServer100::iNetworkSocket*& socket, int32_t&) override
    {
        delete socket;
        socket = nullptr;
    }

    // Until a test sets a script, every call goes to the real socket.
    tScript script = [](tScriptedCall&) {};
};

class NetworkProxy : public testing::Test
{
protected:
    NetworkProxy()
    {
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        int32_t status = 0;
        nQBYBRPCServer100::tRPCServer::registerSocketListener(&listener, kSocketListenerName, &status);
        EXPECT_EQ(status, 0);
    }
    // The facade goes first, while the server can still be reached. The listener is unregistered
    // in this body because the member is destroyed right after it.
    ~NetworkProxy() override
    {
        facade.reset();
        int32_t status = 0;
        nQBYBRPCServer100::tRPCServer::unregisterSocketListener(kSocketListenerName, &status);
    }

    // The new facade is made before the old one is released, so between two calls of connect() in
    // a test the host keeps a holder and its connection can be shared. The returned reference is
    // valid only until the next connect().
    iSKWRemotableFacade& connect()
    {
        tStatus2 status;
        facade = std::make_unique<tNetworkSKWFacade>(served.host, status);
        EXPECT_THAT(status, IsOk());
        return *facade;
    }

    /// Counts the calls of each command that the script saw.
    void script(std::function<void(tScriptedCall&)> body)
    {
        listener.script = [this, body](tScriptedCall& call) {
            {
                // The lock covers the records but not the body, so a script that sleeps does not
                // hold up other calls. The counts add up over all scripts of a test, whereas
                // `capacities` is cleared by the tests that need it.
                const std::lock_guard lock(mutex);
                ++calls[call.command];
                capacities.push_back(call.capacity);
            }
            body(call);
        };
    }

    // With false the name stays free. The library's own listener would otherwise make the
    // registration in the constructor fail.
    nTest::tServedHere served{false};
    tScriptedListener listener;
    std::unique_ptr<tNetworkSKWFacade> facade;
    std::mutex mutex;
    std::map<uint32_t, int> calls;
    std::vector<uint32_t> capacities;
};

TEST_F(NetworkProxy, answersForAServerOfTheOlderSetFromItsCombinedWord)
{
    struct tCase
    {
        int32_t combined;
        uint32_t word1;
        uint32_t word4;
        int32_t word2;
    };
    // Taken from the rows: word 1 is 1 only for a combined word of 2, and word 4 is 0 only for -1.
    // Word 2 is the combined word less 3 for 5 and 15, giving 2 and 12, and -1 for -1, 2 and 16.
    const tCase cases[] = {{2, 1, 1, -1}, {-1, 0, 0, -1}, {5, 0, 1, 2}, {15, 0, 1, 12}, {16, 0, 1, -1}};
    for (const tCase& each : cases) {
        script([&](tScriptedCall& call) {
            // Refuses commands 4 to 11, as a server without them would. Command 2 answers with the
            // combined word, and anything else goes to the real socket.
            if (call.command >= 4 && call.command <= 11)
                call.code = kStatusNotSupported;
            if (call.command == 2) {
                call.code = 0;
                call.reply->writeI32(each.combined, call.code);
            }
        });
        iSKWRemotableFacade& remote = connect();
        tStatus2 status;
        EXPECT_EQ(remote.getDeviceAttribute1(kDigitizer, status), each.word1) << each.combined;
        EXPECT_EQ(remote.getDeviceAttribute4(kDigitizer, status), each.word4) << each.combined;
        EXPECT_EQ(remote.getDeviceAttribute2(kDigitizer, status), each.word2) << each.combined;
        EXPECT_EQ(remote.getDeviceAttribute5(kDigitizer, status), 0u);
        EXPECT_EQ(remote.getDeviceAttribute6(kDigitizer, status), 0u);
        tGUID partner = kGenerator;
        std::vector<tPartnerTerminalPair> pairs{{1, 1}};
        remote.getPartnerTerminals(kDigitizer, partner, pairs, status);
        EXPECT_TRUE(partner.isNull());
        EXPECT_THAT(pairs, IsEmpty());
        std::vector<tGUID> devices{kGenerator};
        remote.getAssociatedDevices(kDigitizer, devices, status);
        EXPECT_THAT(devices, IsEmpty());
        EXPECT_THAT(status, IsOk()) << "a command that the server lacks is no failure";

        EXPECT_EQ(remote.getDeviceAttribute3(kDigitizer, status), -1);
        EXPECT_THAT(status, HasCode(kStatusNotSupported)) << "word 3 has no stand-in";
    }
    // Words 1, 4 and 2 each ask for the combined word once, which makes 3 calls for each of the 5
    // rows, 15 in all. The other calls do not ask for it.
    EXPECT_EQ(calls[2], 3 * static_cast<int>(std::size(cases)));
}

TEST_F(NetworkProxy, asksAgainWithTheSizeThatAShortAnswerNamesAndGivesUpOnOneThatKeepsGrowing)
{
    const std::string name(117, 'n');
    script([&](tScriptedCall& call) {
        if (call.command != 1)
            return;
        call.code = 0;
        // The reply needs 129 bytes: 117 for the name and 12 for the leading word, the string's
        // own overhead and the mask. The first offer of 128 is one short, so the server sends only
        // the size it needs, with a successful status.
        if (call.capacity < name.size() + 12)
            return call.reply->writeU32(static_cast<uint32_t>(name.size() + 12), call.code);
        // A leading 0 says that the whole answer follows; any other value is the size to offer
        // next time.
        call.reply->writeU32(0, call.code);
        call.reply->writeString(name, call.code);
        call.reply->writeU32(0x3, call.code);
    });
    tStatus2 status;
    std::string className;
    uint32_t mask = 0;
    connect().getTopographyClassName(kDigitizer, className, mask, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(className, name);
    EXPECT_EQ(mask, 0x3u);
    EXPECT_THAT(capacities, ElementsAre(128u, 129u));

    struct tCase
    {
        std::function<uint32_t(uint32_t)> answer;
        int32_t code;
    };
    // The first server always wants one byte more than it was offered, so no retry can satisfy it.
    // The second names a size above the frame limit, which is refused as malformed data rather
    // than offered.
    const tCase cases[] = {
        {[](uint32_t capacity) { return capacity + 1; }, kStatusReplyTooSmall},
        {[](uint32_t) { return kFrameLimit + 1; }, kStatusMalformedData},
    };
    for (const tCase& each : cases) {
        capacities.clear();
        script([&](tScriptedCall& call) {
            call.code = 0;
            call.reply->writeU32(each.answer(call.capacity), call.code);
        });
        tStatus2 failing;
        std::string kept = "kept";
        uint32_t keptMask = 9;
        std::vector<tGUID> devices{kGenerator};
        connect().getTopographyClassName(kDigitizer, kept, keptMask, failing);
        EXPECT_THAT(failing, HasCode(each.code));
        EXPECT_EQ(kept, "kept");
        EXPECT_EQ(keptMask, 9u);
        EXPECT_LE(capacities.size(), 3u) << "the retry ends";
    }
}

TEST_F(NetworkProxy, refusesAReplyThatEndsEarlyOrCountsMoreThanItHolds)
{
    // A whole answer is a leading 0, the partner's GUID, a count and then two words for each pair.
    // The replies break off in the pairs, after the count, inside the GUID and before the first
    // word.
    const std::function<void(tScriptedCall&)> replies[] = {
        [](tScriptedCall& call) {
            call.reply->writeU32(0, call.code);
            kGenerator.writeExternal(*call.reply, call.code);
            call.reply->writeU32(3, call.code); // three pairs announced, one sent
            call.reply->writeU32(1, call.code);
            call.reply->writeU32(2, call.code);
        },
        [](tScriptedCall& call) {
            call.reply->writeU32(0, call.code);
            kGenerator.writeExternal(*call.reply, call.code);
            // Taken at its word, this count would call for gigabytes. The expected error is the
            // end of data, so the count must be held against the bytes that are left and not just
            // used to reserve memory.
            call.reply->writeU32(0xFFFFFFFF, call.code);
        },
        [](tScriptedCall& call) {
            call.reply->writeU32(0, call.code);
            kGenerator.writeExternal(*call.reply, call.code);
            // The leading word takes 4 bytes, so 10 leaves only 6 of the GUID's 16.
            call.length = 10; // the length cuts the GUID
        },
        [](tScriptedCall& call) { call.length = 0; },
    };
    for (const auto& reply : replies) {
        script([&](tScriptedCall& call) {
            call.code = 0;
            reply(call);
        });
        tStatus2 status;
        tGUID partner = kDigitizer;
        std::vector<tPartnerTerminalPair> pairs{{7, 7}};
        connect().getPartnerTerminals(kDigitizer, partner, pairs, status);
        EXPECT_THAT(status, HasCode(kStatusEndOfData));
        EXPECT_EQ(partner, kDigitizer) << "a failed call leaves the outputs alone";
        EXPECT_THAT(pairs, ElementsAre(tPartnerTerminalPair{7, 7}));
    }

    // The change test leaves the caller's counter alone unless the whole answer came.
    script([](tScriptedCall& call) {
        call.code = 0;
        // The first word arrives but the rest is missing, so neither the result nor the counter
        // may be taken from it.
        call.reply->writeU32(99, call.code);
    });
    tStatus2 status;
    uint32_t counter = 5;
    EXPECT_EQ(connect().haveTerminalsChanged(counter, status), 0u);
    EXPECT_THAT(status, HasCode(kStatusEndOfData));
    EXPECT_EQ(counter, 5u);
}

TEST_F(NetworkProxy, offersARetrySizedForTheHopsAndFailsWhenThePathGrewMeanwhile)
{
    struct tCase
    {
        uint32_t firstHops;
        uint32_t secondHops;
        int32_t code;
    };
    // In the second case the path grows between the attempts, from 45 hops to 200. In the third, a
    // second attempt would succeed with its single hop, so the expected error shows that the
    // client gave up on the impossible count.
    for (const tCase each :
         {tCase{45, 45, 0}, tCase{45, 200, kStatusReplyTooSmall}, tCase{0x7FFFFFFF, 1, kStatusMalformedData}}) {
        capacities.clear();
        std::atomic<int> attempt{0};
        std::atomic<int> withoutWarning{0};
        script([&](tScriptedCall& call) {
            withoutWarning += call.incoming == kWarningEndOfData ? 0 : 1;
            const uint32_t hops = attempt++ == 0 ? each.firstHops : each.secondHops;
            call.code = 0;
            // An answer takes 8 bytes for the count and the final value, and 20 for each hop. The
            // first offer of 888 holds exactly 44 hops, so 45 fall short by 20 bytes. The 64-bit
            // factor keeps the product from wrapping for the huge count.
            if (call.capacity < 8 + 20ull * hops) {
                call.reply->writeU32(hops, call.code);
                // The error is set after the count is written, because the writer takes the same
                // code as its status.
                call.code = kStatusReplyTooSmall;
                return;
            }
            call.reply->writeU32(hops, call.code);
            for (uint32_t hop = 0; hop < hops; ++hop) {
                kGenerator.writeExternal(*call.reply, call.code);
                call.reply->writeU32(hop, call.code);
            }
            call.reply->writeU32(6, call.code);
        });
        // The caller's warning goes to the server with each attempt and comes back with the answer.
        tStatus2 status(kWarningEndOfData);
        std::vector<tDeviceIdRecord> path{{kDigitizer, 1, 1}};
        uint32_t value = 0;
        connect().queryTerminalPath0(kDigitizer, 1, kGenerator, 1, path, value, status, 0);
        // A success keeps the caller's warning, while an error replaces it.
        EXPECT_THAT(status, HasCode(each.code == 0 ? kWarningEndOfData : each.code));
        EXPECT_EQ(withoutWarning, 0);
        if (each.code != 0) {
            EXPECT_THAT(path, ElementsAre(tDeviceIdRecord{kDigitizer, 1, 1}));
            continue;
        }
        // The retry offers 88 bytes for each hop plus 8, here 3968. That is room for 198 hops of
        // 20 bytes, which is why the case that grows to 200 still fails.
        EXPECT_THAT(capacities, ElementsAre(888u, 88u * 45 + 8));
        ASSERT_EQ(path.size(), 45u);
        EXPECT_EQ(path[44], (tDeviceIdRecord{kGenerator, 44}));
        EXPECT_EQ(value, 6u);
    }
}

TEST_F(NetworkProxy, makesNoTopographyOfAClassThatIsUnknownHereOrIsNoTopographyButKeepsTheMask)
{
    // The first name is not registered at all. The other two are registered classes but no
    // topographies, so they must fail with a different code.
    const std::pair<std::string, int32_t> cases[] = {{"nTest::tNoSuchTopography", kStatusClassNotFound},
                                                     {std::string(tGUID::___classID.name), kStatusWrongClass},
                                                     {std::string(tCountedObject::___classID.name), kStatusWrongClass}};
    for (const auto& [className, code] : cases) {
        script([&](tScriptedCall& call) {
            call.code = 0;
            call.reply->writeU32(0, call.code);
            call.reply->writeString(className, call.code);
            call.reply->writeU32(0x6, call.code);
        });
        tStatus2 status;
        tOwned<nQBSKW210::iTopography> topography;
        uint32_t mask = 0;
        connect().getTopography(topography, kDigitizer, mask, status);
        // The file is checked as well, because the server's reply is a success and the refusal
        // must come from the client.
        EXPECT_THAT(status, nTest::IsRaisedIn(code, "tNetworkSKWFacade.cpp"));
        EXPECT_FALSE(topography);
        // The mask arrived in the same reply and is given to the caller even though no topography
        // could be made.
        EXPECT_EQ(mask, 0x6u);
    }
    EXPECT_EQ(tCountedObject::made, 0) << "a class of another kind is refused before any object of it is made";
}

TEST_F(NetworkProxy, carriesTheCallersWarningToTheServerAndBack)
{
    std::atomic<int32_t> seen{0};
    // The script only records the incoming status and leaves the code alone, so the real socket
    // answers and has to keep the warning.
    script([&](tScriptedCall& call) { seen = call.incoming; });
    tStatus2 status(kWarningEndOfData);
    EXPECT_EQ(connect().getDeviceAttribute1(kDigitizer, status), 0u);
    EXPECT_EQ(seen, kWarningEndOfData);
    EXPECT_THAT(status, HasCode(kWarningEndOfData));
}

TEST_F(NetworkProxy, reportsAServerThatStopsDuringACallAndReachesItOnceItIsBack)
{
    // Remembered because served.host contains it: the server must come back on this port to be
    // found again.
    const uint16_t port = nQBYBRPCServer100::tRPCServer::port();
    std::atomic<bool> entered{false};
    script([&](tScriptedCall& call) {
        // Command 6 is the one that getDeviceAttribute1 sends. The pause keeps that call in the
        // server long enough for the other thread to stop the server under it.
        if (call.command != 6)
            return;
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    iSKWRemotableFacade& remote = connect();
    std::thread stopper([&] {
        // Waits until the call is inside the handler; a stop before that would test a refused
        // connection instead of a broken call.
        while (!entered)
            std::this_thread::yield();
        nQBYBRPCServer100::tRPCServer::stop();
    });
    tStatus2 status;
    EXPECT_EQ(remote.getDeviceAttribute1(kDigitizer, status), 0u);
    stopper.join();
    EXPECT_TRUE(status.isError());
    // The component shows that the client raised this error, since the server could no longer
    // answer.
    EXPECT_STREQ(status.component(), "qbskw2u proxy");
    facade.reset();
    EXPECT_FALSE(processWide<tHostConnections>().isConnected(served.host)) << "the last facade closed it";

    int32_t starting = 0;
    nQBYBRPCServer100::tRPCServer::start({.address = "", .port = port}, &starting);
    ASSERT_EQ(starting, 0);
    // Replaces the script that sleeps on command 6 and refers to this test's flag; the empty one
    // passes all calls on to the real socket.
    script([](tScriptedCall&) {});
    tStatus2 again;
    EXPECT_EQ(connect().getDeviceAttribute5(kDigitizer, again), 0u);
    EXPECT_THAT(again, IsOk());
}

} // namespace
} // namespace nQBSKW230
