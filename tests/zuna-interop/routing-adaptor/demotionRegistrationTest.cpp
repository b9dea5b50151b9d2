// Demotion notices: sessions with a callback hear of their device's removal and of interconnect events, in the order
// they registered, from the watchers that the first registration started.

#include "source/zuna-interop/routing-adaptor/demotionRegistration.h"

#include "platform/interconnect/interconnectTesting.h"
#include "platform/os/threads.h"
#include "source/common/tProcessWide.h"
#include "tests/zuna-interop/routing-adaptor/pluginFixture.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

namespace nTest {
namespace {

using namespace nQBSKW230;
using tBoard = tPluginBoard;

/// A context as the coordinator hands it over: an object whose first two virtual operations count.
class tCountedContext final : public iDemotionContext
{
public:
    explicit tCountedContext(int tag) : tag(tag) {}
    void retain() override { ++retained; }
    void release() override { ++released; }

    const int tag;
    std::atomic<int> retained{0};
    std::atomic<int> released{0};
};

/// A context must outlive its last notice, which ends with its release.
void awaitReleases(const tCountedContext& context, int count)
{
    for (int i = 0; i < 500 && context.released < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(context.released, count);
}

struct tNotice
{
    int tag;
    uint32_t reason;
    friend bool operator==(const tNotice&, const tNotice&) = default;
};

class tNotices
{
public:
    static tNotices& instance()
    {
        static tNotices notices;
        return notices;
    }

    /// Contexts of odd tags fail their notices.
    static void callback(void* context, uint32_t reason, tCStatus* record)
    {
        const int tag = context ? static_cast<tCountedContext*>(context)->tag : 0;
        if (tag % 2)
            setCStatusWithErrorConstant(*record, kStatusInvalidArgument, statusLocationHere("(-3 + -50000)"));
        instance().add({tag, reason});
    }

    void add(tNotice notice)
    {
        const std::lock_guard hold(mutex_);
        notices_.push_back(notice);
        arrived_.notify_all();
    }

    /// The notices once there are `count` of them, or after a few seconds.
    std::vector<tNotice> await(size_t count)
    {
        std::unique_lock hold(mutex_);
        arrived_.wait_for(hold, std::chrono::seconds(10), [&] { return notices_.size() >= count; });
        return notices_;
    }

    void clear()
    {
        const std::lock_guard hold(mutex_);
        notices_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<tNotice> notices_;
};

auto* const kCallback = reinterpret_cast<qbzuna_ra_tDemotionCallback>(&tNotices::callback);

class DemotionRegistration : public testing::Test
{
protected:
    static void SetUpTestSuite() { tBoard::install(); }

    DemotionRegistration()
    {
        nQBFEN::resetInterconnects();
        nQBFEN::resetInterconnectEvents();
        tNotices::instance().clear();
    }

    ~DemotionRegistration() override
    {
        for (qbzuna_ra_tSession* session : sessions)
            qbzuna_ra_qbskw2u_destroySession(session);
    }

    qbzuna_ra_tSession* open(tCountedContext* context, int32_t expected = 0)
    {
        tRecord status;
        qbzuna_ra_tSession* session = qbzuna_ra_qbskw2u_createSessionWithDemotionFunc(
            tBoard::kText, tReplies::reallocate, kCallback, context, &status);
        EXPECT_EQ(status.code(), expected) << status.json();
        if (session)
            sessions.push_back(session);
        return session;
    }

    void close(qbzuna_ra_tSession* session)
    {
        std::erase(sessions, session);
        qbzuna_ra_qbskw2u_destroySession(session);
    }

    tScriptedInterop scripted;
    std::vector<qbzuna_ra_tSession*> sessions;
};

TEST_F(DemotionRegistration, ARemovalCallsEverySessionInOrderAndIsAcknowledged)
{
    tCountedContext first(1), second(2);
    nQBSIM::kernelService().calls().start();
    open(&first);
    open(&second);
    // One watch for the process; each registration asks the service for its device.
    EXPECT_EQ(nQBSIM::kernelService().calls().count("beginRemovalWatch"), 1u);
    EXPECT_EQ(nQBSIM::kernelService().calls().count("registerDemotionDevice"), 2u);
    ASSERT_EQ(nQBSIM::kernelService().removeDevice(tBoard::kId), 0);
    EXPECT_EQ(tNotices::instance().await(2), (std::vector<tNotice>{{1, 100}, {2, 100}}));
    // Each context is held across its notice; the first callback's failure kept neither the second callback nor the
    // acknowledgement from happening.
    awaitReleases(first, 1);
    awaitReleases(second, 1);
    EXPECT_EQ(first.retained, 1);
    EXPECT_EQ(second.retained, 1);
    EXPECT_TRUE(nQBSIM::kernelService().unacknowledgedRemovals().empty());
}

TEST_F(DemotionRegistration, InterconnectEventsOfTheDeviceCallWithReasonChanged)
{
    tCountedContext context(3);
    open(&context);
    // Ignored: an event of another type, and one about no device.
    nQBFEN::postInterconnectEvent(3, tBoard::kText);
    nQBFEN::postInterconnectEvent(1, "not a GUID");
    nQBFEN::postInterconnectEvent(2, tBoard::kText);
    EXPECT_EQ(tNotices::instance().await(1), (std::vector<tNotice>{{3, 101}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(tNotices::instance().await(1).size(), 1u);
    awaitReleases(context, 1);
}

TEST_F(DemotionRegistration, ASessionRemovesOnlyThePairThatItRegistered)
{
    tCountedContext context(4);
    open(&context);
    qbzuna_ra_tSession* twin = open(&context);
    // A session that fails before it registers must not take the other session's equal pair with it.
    interopScript().reserveFailure = kStatusRouteResourcesInUse;
    EXPECT_EQ(open(&context, kStatusRouteResourcesInUse), nullptr);
    interopScript().reserveFailure = 0;
    close(twin);
    nQBFEN::postInterconnectEvent(1, tBoard::kText);
    EXPECT_EQ(tNotices::instance().await(1), (std::vector<tNotice>{{4, 101}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(tNotices::instance().await(1).size(), 1u);
    awaitReleases(context, 1);
}

TEST_F(DemotionRegistration, ANullContextIsPassedOnButNeverRetained)
{
    open(nullptr);
    nQBFEN::postInterconnectEvent(1, tBoard::kText);
    EXPECT_EQ(tNotices::instance().await(1), (std::vector<tNotice>{{0, 101}}));
}

TEST_F(DemotionRegistration, ARefusedDeviceAddsNothing)
{
    tStatus2 status;
    registerDemotionCallback(tGUID(tPlainGUID{0xDEAD, 0, 0, {}}), &tNotices::callback, nullptr, status);
    EXPECT_EQ(status.code(), kStatusDeviceNotAvailable);
}

TEST_F(DemotionRegistration, AFailedFirstRegistrationLeavesNoWatcherAndTheNextStartsAfresh)
{
    nQBOS::planThreadFault(nQBOS::tThreadFault::kStartRefused);
    tStatus2 refused;
    registerDemotionCallback(tBoard::kId, &tNotices::callback, nullptr, refused);
    EXPECT_EQ(refused.code(), kStatusTemplateInternalError);

    // The bus watcher cannot start after the removal watcher did: the removal watcher is stopped and waited for.
    nQBFEN::interconnectCalls().start();
    nQBFEN::interconnectCalls().fail("createObserver", kStatusTemplateNotReady);
    tStatus2 noObserver;
    registerDemotionCallback(tBoard::kId, &tNotices::callback, nullptr, noObserver);
    EXPECT_EQ(noObserver.code(), kStatusTemplateNotReady);

    tCountedContext context(5);
    open(&context);
    nQBFEN::postInterconnectEvent(1, tBoard::kText);
    EXPECT_EQ(tNotices::instance().await(1), (std::vector<tNotice>{{5, 101}}));
    awaitReleases(context, 1);
}

/// A context that counts its references, the coordinator's one included, and notes a retain that comes after its
/// last reference went, when the coordinator may have freed it. Retaining the first of them can be made to wait.
class tReferencedContext final : public iDemotionContext
{
public:
    void retain() override
    {
        if (references.fetch_add(1) == 0)
            retainedAfterItsEnd = true;
        if (holdsItsRetain) {
            inRetain = true;
            for (int i = 0; i < 30 && !released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void release() override { references.fetch_sub(1); }

    bool holdsItsRetain = false;
    std::atomic<int> references{1};
    std::atomic<bool> retainedAfterItsEnd{false};
    std::atomic<bool> inRetain{false};
    /// Set by the test once the other context's session went, with its last reference.
    std::atomic<bool> released{false};
};

TEST_F(DemotionRegistration, AContextIsRetainedBeforeItsSessionCanGo)
{
    static std::atomic<int> notices{0};
    const qbzuna_ra_tDemotionCallback callback = [](void*, uint32_t, qbzuna_ra_tStatus*) { ++notices; };
    tReferencedContext first, second;
    first.holdsItsRetain = true;
    tStatus2 status;
    registerDemotionCallback(tBoard::kId, callback, &first, status);
    registerDemotionCallback(tBoard::kId, callback, &second, status);
    ASSERT_EQ(status.code(), 0);

    nQBFEN::postInterconnectEvent(1, tBoard::kText);
    while (!first.inRetain)
        std::this_thread::yield();
    // While the watcher retains the first context, the second one's session goes, and the coordinator drops its
    // reference. The watcher must have the second context retained by then, or see nothing of it.
    std::thread closing([&] {
        unregisterDemotionCallback(tBoard::kId, callback, &second);
        second.release();
        first.released = true;
    });
    closing.join();
    for (int i = 0; i < 500 && (notices < 2 || first.references > 1 || second.references > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(second.retainedAfterItsEnd);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(second.references, 0);
    unregisterDemotionCallback(tBoard::kId, callback, &first);
}

/// A coordinator whose callback waits for a lock of its own.
struct tLockingCoordinator
{
    static inline std::mutex lock;
    static inline std::atomic<bool> inCallback{false};

    static void callback(void*, uint32_t, tCStatus*)
    {
        inCallback = true;
        const std::lock_guard waited(lock);
    }
};

bool registryIsStopping()
{
    tDemotionRegistry& registry = processWide<tDemotionRegistry>();
    const tCriticalSectionLock hold(registry.lock);
    return registry.stopping;
}

TEST_F(DemotionRegistration, StoppingWaitsForACallbackWithoutBlockingARegistration)
{
    if (!nQBOS::kExitHandlersMayJoinThreads)
        GTEST_SKIP() << "here the watchers are not waited for at the end";
    std::unique_lock coordinator(tLockingCoordinator::lock);
    tStatus2 first;
    registerDemotionCallback(tBoard::kId, &tLockingCoordinator::callback, nullptr, first);
    ASSERT_EQ(first.code(), 0);
    ASSERT_EQ(nQBSIM::kernelService().removeDevice(tBoard::kId), 0);
    while (!tLockingCoordinator::inCallback)
        std::this_thread::yield();

    // The module ends while a watcher waits in the callback for the coordinator, and the coordinator, holding its lock,
    // opens a session.
    std::thread ending(stopDemotionWatchers);
    while (!registryIsStopping())
        std::this_thread::yield();
    tStatus2 late;
    auto registering = std::async(std::launch::async, [&] {
        registerDemotionCallback(tBoard::kId, &tLockingCoordinator::callback, nullptr, late);
    });
    const bool returned = registering.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    coordinator.unlock(); // lets the callback end in any case, so that a failure here cannot hang the run
    EXPECT_TRUE(returned) << "the registration waited for the watcher that waits for the coordinator";
    registering.wait();
    ending.join();
    EXPECT_EQ(late.code(), kStatusResourceNotInitialized);
}

TEST(DemotionNotices, EveryPairIsCalledAndTheFirstCodeStands)
{
    static std::vector<int> called;
    const auto failing = [](void*, uint32_t reason, tCStatus* record) {
        called.push_back(1);
        EXPECT_EQ(reason, 100u);
        setCStatusWithErrorConstant(*record, kStatusInvalidArgument,
                                    {"callback/file.c", 12, "coordinator", "(-3 + -50000)"});
    };
    const auto quiet = [](void*, uint32_t, tCStatus*) { called.push_back(2); };
    tStatus2 status;
    notifyDemotionCallbacks(5, {{failing, nullptr}, {quiet, nullptr}}, status);
    EXPECT_EQ(called, (std::vector<int>{1, 2}));
    EXPECT_EQ(status.code(), kStatusInvalidArgument);
    EXPECT_STREQ(status.file(), "callback/file.c");
    EXPECT_EQ(status.line(), 12u);
}

} // namespace
} // namespace nTest
