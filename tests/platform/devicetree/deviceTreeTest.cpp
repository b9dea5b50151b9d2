/*
 * Takes the process-wide device tree through adding, finding, observing and removing nodes. A
 * status is passed into the calls and keeps its error, and a look-up entered with an error finds
 * nothing. Removing a node first takes it out of the look-up and then tells the observers, all
 * before the removal returns. The tests share one tree, so each removes the nodes it added and
 * unregisters its observers, which live on its own stack.
 */
#include "platform/devicetree/deviceTree.h"

#include "platform/vos/statusCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace nQBVOS {
namespace {

constexpr uint32_t kNode = 41;

iDeviceTree& tree()
{
    return iDeviceTree::getDeviceTree();
}

/// Notes what it was told, and can keep a notice waiting until it is let go.
class tObserver final : public iDevObserverDeviceRemoved
{
public:
    void deviceRemoved(uint32_t node) override
    {
        // The node is still there to read while its removal is being told.
        int32_t status = 0;
        EXPECT_EQ(tree().findNode(node, status), nullptr) << "a removed node is out of the look-up at once";
        // Stored before entered is set, so whoever waits on entered can already read the node.
        heard = node;
        // A promise can be set only once and throws on a second try, so one tObserver can take a
        // single notice. A test must unregister it before removing another node that it would hear
        // of.
        entered.set_value();
        if (hold)
            release.get_future().wait();
    }

    // Atomic because the removal may run on another thread. 0 is no valid node, so it stands for
    // "nothing heard".
    std::atomic<uint32_t> heard{0};
    // Not atomic, so it has to be set before the observer is registered, while no other thread can
    // read it.
    bool hold = false;
    std::promise<void> entered;
    std::promise<void> release;
};

TEST(DeviceTree, NodesAnswerTheirFactsAndAbsentOnesTheirDefaults)
{
    tDeviceTreeNodeFacts facts;
    facts.busAttributes = {{kBusKind, kBusPci}};
    facts.deviceAttributes = {{kDeviceVendorId, 0x1234}};
    facts.texts = {{kTextVendor, "Vendor"}};
    ASSERT_EQ(addDeviceTreeNode(kNode, facts), 0);

    int32_t status = 0;
    const iDeviceTreeNode* node = tree().findNode(kNode, status);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->busAttribute(kBusKind, nullptr), kBusPci);
    EXPECT_EQ(node->busAttribute(kBusSubKind, nullptr), kUnknownFourCC);
    EXPECT_EQ(node->deviceAttribute(kDeviceVendorId, nullptr), 0x1234u);
    EXPECT_EQ(node->deviceAttribute(kDeviceProductId, nullptr), 0u);
    // Begins with old text so that a call which left the string alone would show. An absent text
    // empties the string, just as absent bus and device attributes give kUnknownFourCC and 0.
    std::string text = "old";
    node->textAttribute(kTextVendor, text, nullptr);
    EXPECT_EQ(text, "Vendor");
    node->textAttribute(kTextModel, text, nullptr);
    EXPECT_EQ(text, "");
    EXPECT_EQ(status, 0);

    EXPECT_EQ(tree().findNode(0, status), nullptr);
    EXPECT_EQ(status, 0) << "identifier 0 is no node, and no failure";
    EXPECT_EQ(tree().findNode(kNode + 1, status), nullptr);
    EXPECT_EQ(status, kStatusTemplateNotFound);
    // The node does exist. The status still holds the error of the look-up before, and that alone
    // makes the answer null.
    EXPECT_EQ(tree().findNode(kNode, status), nullptr) << "nothing under an error";

    EXPECT_EQ(removeDeviceTreeNode(kNode), 0);
    EXPECT_EQ(removeDeviceTreeNode(kNode), kStatusTemplateNotFound);
    EXPECT_EQ(addDeviceTreeNode(0, facts), kStatusInvalidArgument);
}

TEST(DeviceTree, RefusesRegistrationsItCannotServe)
{
    tObserver observer;
    // Each registration has a single flaw, and the fields that are not named keep their defaults.
    const tDevObserverRegistration registrations[] = {
        {.observer = nullptr}, {.version = 2, .observer = &observer}, {.events = 4, .observer = &observer}};
    const int32_t expected[] = {kStatusNullPointer, kStatusInvalidArgument, kStatusInvalidArgument};
    for (size_t index = 0; index < std::size(registrations); ++index) {
        int32_t status = 0;
        tree().registerObserver(registrations[index], status);
        EXPECT_EQ(status, expected[index]) << "registration " << index;
    }
    int32_t status = 0;
    // Finding nothing to unregister shows that the refused registrations of this observer were not
    // kept.
    tree().unregisterObserver({.observer = &observer}, status);
    EXPECT_EQ(status, kStatusTemplateNotFound);
}

TEST(DeviceTree, TellsObserversOfTheirNodesBeforeTheRemovalEnds)
{
    ASSERT_EQ(addDeviceTreeNode(kNode, {}), 0);
    ASSERT_EQ(addDeviceTreeNode(kNode + 1, {}), 0);
    tObserver every;
    tObserver other;
    int32_t status = 0;
    // Without a node in the registration the observer hears of any node, while the second one is
    // bound to node 42.
    tree().registerObserver({.observer = &every}, status);
    tree().registerObserver({.node = kNode + 1, .observer = &other}, status);
    ASSERT_EQ(status, 0);

    EXPECT_EQ(removeDeviceTreeNode(kNode), 0);
    EXPECT_EQ(every.heard, kNode);
    EXPECT_EQ(other.heard, 0u) << "it hears only of its own node";

    // Must come before node 42 is removed: this observer has used up its one notice on node 41.
    tree().unregisterObserver({.observer = &every}, status);
    tree().unregisterObserver({.node = kNode + 1, .observer = &other}, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(removeDeviceTreeNode(kNode + 1), 0);
    EXPECT_EQ(other.heard, 0u) << "an unregistered observer hears nothing";
}

TEST(DeviceTree, UnregisteringWaitsForANoticeInFlight)
{
    ASSERT_EQ(addDeviceTreeNode(kNode, {}), 0);
    tObserver observer;
    observer.hold = true;
    int32_t status = 0;
    tree().registerObserver({.observer = &observer}, status);
    ASSERT_EQ(status, 0);

    std::thread remover([] { EXPECT_EQ(removeDeviceTreeNode(kNode), 0); });
    // Makes sure that the notice is really in flight before the other thread starts to unregister.
    observer.entered.get_future().wait();
    std::atomic<bool> unregistered = false;
    std::thread leaver([&] {
        int32_t code = 0;
        tree().unregisterObserver({.observer = &observer}, code);
        EXPECT_EQ(code, 0);
        unregistered = true;
    });
    // Gives the unregistering time to return too early. A slow machine can only hide such a fault
    // here, not make a correct tree fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(unregistered) << "the notice has not returned yet";
    // Has to come before the joins: the remover waits in the notice and the leaver waits for the
    // remover, so neither would end.
    observer.release.set_value();
    leaver.join();
    remover.join();
    EXPECT_TRUE(unregistered);
}

} // namespace
} // namespace nQBVOS
