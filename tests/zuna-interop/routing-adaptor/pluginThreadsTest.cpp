// Many coordinator threads at once: on one session, and on several sessions that register and drop demotion callbacks
// while a device is removed and interconnect events arrive. The threads preset checks that all of it is race free.

#include "platform/interconnect/interconnectTesting.h"
#include "simulator/machine/sampleDevices.h"
#include "tests/zuna-interop/routing-adaptor/pluginFixture.h"

#include <atomic>
#include <thread>

namespace nTest {
namespace {

using tBoard = tPluginBoard;

// Atomic because the callback may run on other threads while the test polls the count.
std::atomic<int> notices{0};

// The demotion callback of every session in the removal test. It counts and leaves its arguments
// alone, the status included.
void countNotice(void*, uint32_t, qbzuna_ra_tStatus*)
{
    ++notices;
}

// The script is shared by all sessions and threads. Its answers are set before a thread starts,
// and it runs them outside its lock, so calls from several threads can overlap in them.
class PluginThreads : public testing::Test
{
protected:
    static void SetUpTestSuite() { tBoard::install(); }

    PluginThreads()
    {
        nQBFEN::resetInterconnectEvents();
        interopScript().answer(0x100,
                               tForm().u32(1).u32(7).u32(tBoard::kPFI1).u32(5).i32(0).u32(0).text("").i32(2).bytes);
        // A terminal path is a count followed by that many vertices, here the two of PFI0 and
        // PFI1.
        interopScript().answer(0x106, tForm().u32(2).u32(tBoard::kPFI0).u32(tBoard::kPFI1).bytes);
    }

    tScriptedInterop scripted;
};

// Threads 0, 2 and 4 calculate routes while 1, 3 and 5 read terminal paths, and all six destroy
// routes, so different operations meet on the one session.
TEST_F(PluginThreads, OneSessionServesManyThreads)
{
    tRecord created;
    qbzuna_ra_tSession* session = qbzuna_ra_qbskw2u_createSession(tBoard::kText, tReplies::reallocate, &created);
    ASSERT_NE(session, nullptr);
    // The threads only count their failures, and the test checks the sum once they have ended.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                // Reply and status belong to one pass of one thread, so the session and the script
                // are what the threads share.
                tReply reply;
                tRecord status;
                if (t % 2 == 0)
                    qbzuna_ra_qbskw2u_calculateRoute(session, R"([{"terminal":"PFI0","cost":1,"constraints":{}}])",
                                                     R"(["PFI1"])", nullptr, &reply, &status);
                else
                    qbzuna_ra_qbskw2u_getRouteTerminalPath(session, static_cast<uint32_t>(i), &reply, &status);
                // The loop index serves as the ticket, though no calculation gave it out: the
                // script gives the same answers whatever the ticket.
                qbzuna_ra_qbskw2u_destroyRoute(session, static_cast<uint32_t>(i));
                if (status.code() != 0 || reply.text == nullptr)
                    ++failures;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // Six threads of 40 passes make 240, so each destroyed route must have sent exactly one
    // operation, with none lost or doubled.
    EXPECT_EQ(interopScript().calls(0x101).size(), 240u);
    qbzuna_ra_qbskw2u_destroySession(session);
}

// Six threads, two for each of three devices, open and close sessions without pause until the flag
// drops.
TEST_F(PluginThreads, SessionsComeAndGoWhileDevicesAreRemoved)
{
    const char* const devices[] = {tBoard::kText, "5d1a0000-0000-4000-8000-000000000001",
                                   "5d1a0000-0000-4000-8000-000000000002"};
    std::atomic<bool> running{true};
    std::vector<std::thread> threads;
    for (const char* device : devices)
        for (int t = 0; t < 2; ++t)
            threads.emplace_back([&, device] {
                // Nothing is checked in here: the device may be gone when its session is asked
                // for, and whatever comes back is handed on to the next two calls.
                while (running) {
                    tRecord status;
                    qbzuna_ra_tSession* session = qbzuna_ra_qbskw2u_createSessionWithDemotionFunc(
                        device, tReplies::reallocate, countNotice, nullptr, &status);
                    tReply reply;
                    qbzuna_ra_qbskw2u_calculateRoute(session, "[]", "[]", nullptr, &reply, &status);
                    qbzuna_ra_qbskw2u_destroySession(session);
                }
            });
    // A session that stays, so that some pair is always registered for the generator when it goes.
    tRecord status;
    qbzuna_ra_tSession* staying = qbzuna_ra_qbskw2u_createSessionWithDemotionFunc(devices[2], tReplies::reallocate,
                                                                                  countNotice, nullptr, &status);
    ASSERT_NE(staying, nullptr) << status.json();
    // Twenty events over three devices give the first two seven each and the last one six.
    for (int i = 0; i < 20; ++i)
        nQBFEN::postInterconnectEvent(1, devices[i % 3]);
    EXPECT_EQ(nQBSIM::kernelService().removeDevice(nQBSIM::kGeneratorId), 0);
    // Waits for notices at most 250 times 20 ms, about five seconds, and goes on as soon as two
    // have come.
    for (int i = 0; i < 250 && notices < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    running = false;
    for (std::thread& thread : threads)
        thread.join();
    // Only a lower bound can be checked, as the number of sessions registered at the moment of the
    // removal varies from run to run.
    EXPECT_GE(notices, 2);
    qbzuna_ra_qbskw2u_destroySession(staying);
}

} // namespace
} // namespace nTest
