// The transport's frames: what the readers refuse, so that no peer can make a reader take bytes it was not sent.

#include "platform/rpc/frames.h"

#include "platform/rpc/rpc.h"
#include "platform/vos/statusCodes.h"

#include <gmock/gmock.h>

#include <vector>

namespace nQBYBRPCServer100::nFrames {
namespace {

using namespace nQBVOS;

tBytes bodyOf(const std::vector<uint8_t>& frame)
{
    return tBytes(frame).subspan(kHeaderBytes);
}

const uint8_t kRequestBytes[] = {1, 2, 3};
const uint8_t kStatusBytes[] = {9, 0, 7};

tCallRequest sampleCall()
{
    return {5, 14, 0, 88800, 888, 0, 3072, kRequestBytes, kStatusBytes};
}

TEST(Frames, aCallRequestReadsBackAsItWasWritten)
{
    const std::vector<uint8_t> written = frame(42, sampleCall());
    int32_t status = 0;
    const tHeader header = readHeader(written, status);
    EXPECT_EQ(header.kind, static_cast<uint32_t>(tKind::kCall));
    EXPECT_EQ(header.tag, 42u);
    EXPECT_EQ(header.bodyLength, written.size() - kHeaderBytes);
    const tCallRequest read = readCallRequest(bodyOf(written), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read.socket, 5u);
    EXPECT_EQ(read.command, 14u);
    EXPECT_EQ(read.code, 88800);
    EXPECT_EQ(read.replyCapacity, 888u);
    EXPECT_EQ(read.statusBufferSize, 3072u);
    EXPECT_THAT(read.request, testing::ElementsAre(1, 2, 3));
    EXPECT_THAT(read.status, testing::ElementsAre(9, 0, 7));
}

TEST(Frames, everyCutAndEveryExtraByteOfABodyIsRefused)
{
    const std::vector<uint8_t> written = frame(1, sampleCall());
    const tBytes body = bodyOf(written);
    for (size_t size = 0; size < body.size(); ++size) {
        int32_t status = 0;
        const tCallRequest read = readCallRequest(body.first(size), status);
        EXPECT_EQ(status, kStatusRPCTransportFailure) << size;
        EXPECT_TRUE(read.request.empty()) << "nothing of a refused body is handed on";
    }
    std::vector<uint8_t> longer(body.begin(), body.end());
    longer.push_back(0);
    int32_t status = 0;
    readCallRequest(longer, status);
    EXPECT_EQ(status, kStatusRPCTransportFailure);
}

TEST(Frames, headersAndCallsThatBreakTheLimitsAreRefused)
{
    const std::vector<uint8_t> good = frame(1, tCloseRequest{3});
    const struct
    {
        const char* what;
        size_t index;
        uint8_t value;
        int32_t code;
    } damages[] = {
        {"magic", 0, 'X', kStatusRPCTransportFailure},
        {"unknown kind", 7, 9, kStatusRPCTransportFailure},
        {"kind 0", 7, 0, kStatusRPCTransportFailure},
        {"stray bits in the kind", 5, 1, kStatusRPCTransportFailure},
        {"a body above the limit", 12, 0x01, kStatusRPCFrameTooLarge},
    };
    for (const auto& damage : damages) {
        std::vector<uint8_t> bad = good;
        bad[damage.index] = damage.value;
        int32_t status = 0;
        readHeader(bad, status);
        EXPECT_EQ(status, damage.code) << damage.what;
    }
    int32_t status = 0;
    readHeader(tBytes(good).first(kHeaderBytes - 1), status);
    EXPECT_EQ(status, kStatusRPCTransportFailure) << "a short header";

    tCallRequest call = sampleCall();
    call.statusBufferSize = 2; // shorter than the status front that came with it
    status = 0;
    readCallRequest(bodyOf(frame(1, call)), status);
    EXPECT_EQ(status, kStatusRPCTransportFailure);

    call = sampleCall();
    call.replyCapacity = kMaxFrameBytes;
    status = 0;
    readCallRequest(bodyOf(frame(1, call)), status);
    EXPECT_EQ(status, kStatusRPCFrameTooLarge) << "its reply could not travel";
}

TEST(Frames, aCallReplyMayBringNoMoreThanTheCallOffered)
{
    const uint8_t reply[] = {1, 2, 3, 4};
    const uint8_t statusFront[] = {5, 6};
    const struct
    {
        const char* what;
        tCallReply reply;
        uint32_t capacity;
        uint32_t statusSize;
        int32_t code;
    } cases[] = {
        {"a whole reply", {-7, true, 4, reply, statusFront}, 4, 2, 0},
        {"more than the capacity", {0, true, 4, reply, {}}, 3, 0, kStatusRPCTransportFailure},
        {"more than the reply length", {0, true, 2, reply, {}}, 8, 0, kStatusRPCTransportFailure},
        {"more status than its buffer", {0, true, 0, {}, statusFront}, 0, 1, kStatusRPCTransportFailure},
        {"buffers of an unserved call", {-1, false, 4, reply, {}}, 4, 0, kStatusRPCTransportFailure},
    };
    for (const auto& test : cases) {
        int32_t status = 0;
        const std::vector<uint8_t> written = frame(3, test.reply);
        const tCallReply read = readCallReply(bodyOf(written), test.capacity, test.statusSize, status);
        EXPECT_EQ(status, test.code) << test.what;
        if (test.code == 0) {
            EXPECT_EQ(read.code, -7) << "a negative code brings its buffers along";
            EXPECT_THAT(read.reply, testing::ElementsAre(1, 2, 3, 4));
            EXPECT_THAT(read.status, testing::ElementsAre(5, 6));
        }
    }
    std::vector<uint8_t> notAFlag = frame(3, tCallReply{0, true, 0, {}, {}});
    notAFlag[kHeaderBytes + 7] = 2;
    int32_t status = 0;
    readCallReply(bodyOf(notAFlag), 0, 0, status);
    EXPECT_EQ(status, kStatusRPCTransportFailure);
}

TEST(Frames, onlyTrailingZerosAreLeftOffAStatusBuffer)
{
    const uint8_t bytes[] = {0, 3, 0, 4, 0, 0};
    EXPECT_THAT(withoutTrailingZeros(bytes), testing::ElementsAre(0, 3, 0, 4));
    const uint8_t zeros[] = {0, 0};
    EXPECT_TRUE(withoutTrailingZeros(zeros).empty());
    // Wherever the last non-zero byte lies, in a buffer longer than a machine word or two.
    for (size_t last = 0; last < 40; ++last) {
        std::vector<uint8_t> buffer(40);
        buffer[last] = 7;
        buffer[last / 2] = 1;
        EXPECT_EQ(withoutTrailingZeros(buffer).size(), last + 1) << last;
    }
    EXPECT_TRUE(withoutTrailingZeros(std::vector<uint8_t>(40)).empty());
}

} // namespace
} // namespace nQBYBRPCServer100::nFrames
