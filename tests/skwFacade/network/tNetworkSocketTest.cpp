// The serving end, called as the RPC server calls it: what each command reads and answers, what it refuses before it
// asks anything, and the status that goes back in the side channel.

#include "source/skwFacade/network/tNetworkSocket.h"

#include "platform/runtime/controlParameterBlocks.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/network/networkProtocol.h"
#include "source/skwFacade/network/tStatus2NetworkProxy.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>

namespace nQBSKW230 {
namespace {

using nQBSIM::kernelService;
using nQBTEV100::tFixedSizeControlParameterBlock;
using nQBTEV100::tGrowableControlParameterBlock;
using nTest::HasCode;
using nTest::IsOk;
using nTest::IsRaisedIn;
using testing::IsEmpty;

const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;
const tGUID kUnknown = tPlainGUID{0x50C00000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};

uint32_t vertexOf(const std::string& terminal)
{
    return nQBSIM::sampleMachineDevices().front().model->vertexOf(terminal);
}

using tBytes = std::vector<uint8_t>;
using tWrite = std::function<void(tGrowableControlParameterBlock&, int32_t&)>;

tBytes requestOf(const tWrite& write)
{
    tStatus2 status;
    tGrowableControlParameterBlock block(64, status);
    write(block, status.code());
    EXPECT_THAT(status, IsOk());
    return tBytes(block.getBufferPtr(), block.getBufferPtr() + block.getBufferSize());
}

tBytes deviceRequest(const tGUID& device, uint32_t version = kNetworkProtocolVersion)
{
    return requestOf([&](auto& block, int32_t& status) {
        block.writeU32(version, status);
        device.writeExternal(block, status);
    });
}

tBytes terminalRequest(const tGUID& source, int32_t from, const tGUID& destination, int32_t to, bool withOption)
{
    return requestOf([&](auto& block, int32_t& status) {
        block.writeObject(source, status);
        block.writeI32(from, status);
        block.writeObject(destination, status);
        block.writeI32(to, status);
        if (withOption)
            block.writeU32(0, status);
    });
}

/// What one call gave back.
struct tServed
{
    int32_t code = 0;
    tBytes reply;
    uint32_t length = 0;
    std::array<uint32_t, kStatusBufferSize / 4> statusBuffer{};

    /// The server's status as the client takes it.
    tStatus2 status() const
    {
        tStatus2 taken;
        nQBYBSL100::takeServerStatus(code, statusBuffer.data(), kStatusBufferSize, taken);
        return taken;
    }

    /// The reply as a block to read.
    uint32_t u32(size_t index) const
    {
        uint32_t value = 0;
        std::memcpy(&value, reply.data() + 4 * index, 4);
        return value;
    }
};

tServed serve(uint32_t command, const tBytes& request, uint32_t capacity = 1024, int32_t incoming = 0,
              uint32_t statusBufferSize = kStatusBufferSize)
{
    tNetworkSocket socket;
    tServed served;
    served.reply.assign(capacity, 0xEE);
    served.length = 77; // whatever the RPC layer started it at, only bytes written go back
    served.code = incoming;
    socket.handleRequest(request.data(), static_cast<uint32_t>(request.size()),
                         capacity ? served.reply.data() : nullptr, capacity, &served.length, command, 0,
                         served.statusBuffer.data(), statusBufferSize, &served.code);
    return served;
}

class NetworkSocket : public testing::Test
{
protected:
    NetworkSocket() { EXPECT_EQ(qbsim_installSampleMachine(), 0); }
};

TEST_F(NetworkSocket, refusesUnknownCommandsAndTheOlderCombinedOneWithoutAReply)
{
    for (const uint32_t command : {0u, 2u, 16u, 0xFFFFFFFFu}) {
        const tServed served = serve(command, deviceRequest(kDigitizer));
        EXPECT_EQ(served.code, kStatusNotSupported) << command;
        EXPECT_EQ(served.length, 0u) << command;
        EXPECT_THAT(served.status(), IsRaisedIn(kStatusNotSupported, "tNetworkSocket.cpp"));
    }
}

TEST_F(NetworkSocket, answersTheAttributeWordsWhateverVersionTheRequestCarries)
{
    nQBSIM::tKernelDevice device;
    ASSERT_TRUE(kernelService().findDevice(kDigitizer.value(), device));
    device.id = kUnknown.value();
    device.attributes = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(kernelService().addDevice(device), 0);
    // Commands 6 to 11 and the attribute word each answers.
    const std::pair<uint32_t, uint32_t> expected[] = {{6, 1}, {7, 4}, {8, 2}, {9, 5}, {10, 6}, {11, 3}};
    for (const auto& [command, word] : expected) {
        const tServed served = serve(command, deviceRequest(kUnknown, 0x7777), kAttributeBlockSize);
        EXPECT_EQ(served.code, 0) << command;
        EXPECT_EQ(served.length, 4u);
        EXPECT_EQ(served.u32(0), word) << command;
    }
}

TEST_F(NetworkSocket, refusesARequestThatEndsEarlyAsAWholeEvenUnderAWarning)
{
    const int32_t start = static_cast<int32_t>(vertexOf("StartTrigger"));
    const int32_t line = static_cast<int32_t>(vertexOf("Line0"));
    const std::pair<uint32_t, tBytes> requests[] = {
        {1, deviceRequest(kDigitizer)},
        {3, requestOf([](auto& block, int32_t& status) {
             block.writeU32(kNetworkProtocolVersion, status);
             block.writeU32(5, status);
         })},
        {4, deviceRequest(kDigitizer)},
        {5, deviceRequest(kDigitizer)},
        {6, deviceRequest(kDigitizer)},
        {11, deviceRequest(kDigitizer)},
        {12, terminalRequest(kDigitizer, start, kGenerator, line, true)},
        {13, terminalRequest(kDigitizer, start, kGenerator, line, false)},
        {14, terminalRequest(kDigitizer, start, kGenerator, start, true)},
    };
    for (const auto& [command, whole] : requests) {
        ASSERT_EQ(serve(command, whole).code, 0) << command;
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            const tBytes part(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
            const tServed served = serve(command, part, 1024, kWarningEndOfData);
            ASSERT_LT(served.code, 0) << "command " << command << " cut at " << cut;
            EXPECT_EQ(served.length, 0u);
        }
    }
    EXPECT_EQ(kernelService().calls().count("queryTerminalPath1"), 1u) << "only the whole request was served";
}

/// A class that a peer might name in place of a GUID. Making one would run its constructor on the peer's say-so.
class tBystander : public tDerives<tBystander, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nTest::tNetworkBystander"};
    static inline std::atomic<int> made{0};

    tBystander() { ++made; }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}
};
const tClassRegistration<tBystander> bystanderClass;

TEST_F(NetworkSocket, refusesAnObjectOfAnotherClassBeforeMakingOne)
{
    tBystander bystander;
    const int madeBefore = tBystander::made;
    for (const uint32_t command : {12u, 14u}) {
        const tBytes request = requestOf([&](auto& block, int32_t& status) {
            block.writeObject(bystander, status);
            block.writeI32(1, status);
            block.writeObject(kGenerator, status);
            block.writeI32(1, status);
            block.writeU32(0, status);
        });
        const tServed served = serve(command, request);
        EXPECT_EQ(served.code, kStatusWrongClass);
        EXPECT_EQ(served.length, 0u);
    }
    EXPECT_EQ(tBystander::made, madeBefore);
    EXPECT_THAT(kernelService().connections(), IsEmpty());
}

TEST_F(NetworkSocket, refusesATerminalIndexThatNamesNoTerminalOfTheDevice)
{
    const int32_t line = static_cast<int32_t>(vertexOf("Line0"));
    nQBSIM::tKernelDevice device;
    ASSERT_TRUE(kernelService().findDevice(kGenerator.value(), device));
    const auto vertexCount = static_cast<int32_t>(device.vertexCount);
    for (const int32_t index : {0, -1, vertexCount, std::numeric_limits<int32_t>::min()}) {
        for (const bool asSource : {true, false}) {
            const tServed served = serve(12, asSource ? terminalRequest(kDigitizer, index, kGenerator, line, true)
                                                      : terminalRequest(kDigitizer, line, kGenerator, index, true));
            EXPECT_EQ(served.code, kStatusTerminalNotFound) << index;
        }
    }
    EXPECT_THAT(kernelService().connections(), IsEmpty());
    // The device must be known here, too.
    EXPECT_EQ(serve(13, terminalRequest(kUnknown, 1, kGenerator, line, false)).code, kStatusDriverDeviceGUIDNotFound);
}

TEST_F(NetworkSocket, givesAShortAnswerWhenTheFullReplyWouldNotFit)
{
    const std::string& className = nQBSIM::sampleMachineDevices().front().model->className;
    const uint32_t need = static_cast<uint32_t>(className.size() + 12);
    tServed served = serve(1, deviceRequest(kDigitizer), need - 1);
    EXPECT_EQ(served.code, 0) << "a short class-name answer is no failure";
    EXPECT_EQ(served.length, 4u);
    EXPECT_EQ(served.u32(0), need);
    served = serve(1, deviceRequest(kDigitizer), need);
    EXPECT_EQ(served.length, need) << "a buffer of exactly the need takes the full reply";
    EXPECT_EQ(served.u32(0), 0u);

    nQBSIM::tKernelDevice device;
    ASSERT_TRUE(kernelService().findDevice(kDigitizer.value(), device));
    device.id = kUnknown.value();
    device.associatedDevices = {kDigitizer.value(), kGenerator.value()};
    ASSERT_EQ(kernelService().addDevice(device), 0);
    served = serve(5, deviceRequest(kUnknown), kFirstReplySize);
    EXPECT_EQ(served.code, 0);
    EXPECT_EQ(served.length, 4u);
    EXPECT_EQ(served.u32(0), 168u);

    // The path between the boards has four hops: 88 bytes in full.
    const int32_t start = static_cast<int32_t>(vertexOf("StartTrigger"));
    served = serve(14, terminalRequest(kDigitizer, start, kGenerator, start, true), 87);
    EXPECT_THAT(served.status(), IsRaisedIn(kStatusReplyTooSmall, "tNetworkSocket.cpp"));
    EXPECT_EQ(served.length, 4u);
    EXPECT_EQ(served.u32(0), 4u);
    served = serve(15, terminalRequest(kDigitizer, start, kGenerator, start, true), 88);
    EXPECT_EQ(served.code, 0);
    EXPECT_EQ(served.length, 88u);
}

TEST_F(NetworkSocket, sendsTheWholeStatusBackAndCutsOneThatDoesNotFit)
{
    tServed served = serve(6, deviceRequest(kUnknown));
    const tStatus2 whole = served.status();
    EXPECT_THAT(whole, HasCode(kStatusDriverDeviceGUIDNotFound));
    EXPECT_STRNE(whole.file(), "") << "the server's place arrives";
    EXPECT_STRNE(whole.component(), "qbskw2u proxy");

    // Too small for the status: what fits is sent, and the code arrives all the same.
    served = serve(6, deviceRequest(kUnknown), 32, 0, 12);
    EXPECT_EQ(served.statusBuffer[0], 1u);
    EXPECT_THAT(served.status(), HasCode(kStatusDriverDeviceGUIDNotFound));

    // Too small for its hasStatus word: left alone.
    served.statusBuffer.fill(0xABABABAB);
    tNetworkSocket socket;
    const tBytes request = deviceRequest(kUnknown);
    uint32_t length = 0;
    int32_t code = 0;
    socket.handleRequest(request.data(), static_cast<uint32_t>(request.size()), nullptr, 0, &length, 6, 0,
                         served.statusBuffer.data(), 3, &code);
    EXPECT_EQ(code, kStatusDriverDeviceGUIDNotFound);
    EXPECT_EQ(served.statusBuffer[0], 0xABABABABu);
}

TEST_F(NetworkSocket, sendsAnIncomingErrorStraightBackAndKeepsAnIncomingWarning)
{
    // Setting up the machine may read descriptions itself: only what the call asks counts.
    const size_t asked = kernelService().calls().count("getTopographyDescription");
    tServed served = serve(6, deviceRequest(kDigitizer), 32, kStatusTimeout);
    EXPECT_EQ(served.code, kStatusTimeout);
    EXPECT_EQ(served.statusBuffer[0], 0u) << "nothing was written";
    EXPECT_EQ(served.length, 77u) << "nor any reply";
    EXPECT_EQ(kernelService().calls().count("getTopographyDescription"), asked);

    served = serve(6, deviceRequest(kDigitizer), 32, kWarningEndOfData);
    EXPECT_EQ(served.code, kWarningEndOfData);
    EXPECT_EQ(served.length, 4u);
}

TEST(StatusSideChannel, theServersCodeReachesTheCallerWhateverBecameOfItsStatus)
{
    tStatus2 sent;
    setError(sent, kStatusTimeout);
    std::array<uint32_t, kStatusBufferSize / 4> buffer{};
    nQBYBSL100::writeStatusToBuffer(sent, buffer.data(), kStatusBufferSize);
    ASSERT_EQ(buffer[0], 1u);

    tStatus2 whole;
    nQBYBSL100::takeServerStatus(kStatusTimeout, buffer.data(), kStatusBufferSize, whole);
    EXPECT_THAT(whole, HasCode(kStatusTimeout));
    EXPECT_THAT(whole.file(), testing::HasSubstr("tNetworkSocketTest.cpp")) << "the server's place arrives";

    // Damaged so that it reads back as another code, or not at all: the code that came back stands, marked as the
    // network's.
    for (const uint32_t damage : {0x00000000u, 0xFFFFFFFFu}) {
        auto damaged = buffer;
        damaged[1] = damage;
        tStatus2 taken;
        nQBYBSL100::takeServerStatus(kStatusTimeout, damaged.data(), kStatusBufferSize, taken);
        EXPECT_THAT(taken, HasCode(kStatusTimeout));
        EXPECT_STREQ(taken.component(), "qbskw2u proxy");
    }
    tStatus2 cut;
    nQBYBSL100::takeServerStatus(kStatusTimeout, buffer.data(), 6, cut);
    EXPECT_THAT(cut, HasCode(kStatusTimeout));

    // A caller's error stays; a caller's warning gives way.
    tStatus2 failed(kStatusMemoryFull);
    nQBYBSL100::takeServerStatus(kStatusTimeout, buffer.data(), kStatusBufferSize, failed);
    EXPECT_THAT(failed, HasCode(kStatusMemoryFull));
    tStatus2 warned(kWarningEndOfData);
    nQBYBSL100::takeServerStatus(kStatusTimeout, buffer.data(), kStatusBufferSize, warned);
    EXPECT_THAT(warned, HasCode(kStatusTimeout));
}

TEST(StatusSideChannel, aCodeWithoutTheServersStatusCarriesTheProxysFixedPlace)
{
    // No status came back (the transport failed, or the server's status had nothing to describe), or one that
    // does not read back as the code: the place is always the same, wherever in the proxy it was set.
    std::array<uint32_t, kStatusBufferSize / 4> absent{};
    std::array<uint32_t, kStatusBufferSize / 4> damaged{};
    damaged[0] = 1;
    damaged[1] = 0xFFFFFFFFu;
    for (const auto* buffer : {&absent, &damaged}) {
        tStatus2 taken;
        nQBYBSL100::takeServerStatus(kStatusTimeout, buffer->data(), kStatusBufferSize, taken);
        EXPECT_THAT(taken, HasCode(kStatusTimeout));
        EXPECT_STREQ(taken.component(), "qbskw2u proxy");
        EXPECT_STREQ(taken.file(), "This is NOT an error in qbskw2u. See qbybsl/tStatus2NetworkProxy for information");
        EXPECT_EQ(taken.line(), 406u);
    }
}

} // namespace
} // namespace nQBSKW230
