// The plug-in session's exchanges with its supervisor, seen from the session itself.

#include "tests/zuna-interop/routing-adaptor/pluginFixture.h"

namespace nTest {
namespace {

using namespace nQBSKW230;
using tBoard = tPluginBoard;

class RoutingAdaptor : public testing::Test
{
protected:
    static void SetUpTestSuite() { tBoard::install(); }

    void SetUp() override
    {
        tStatus2 made;
        session = std::make_unique<tSKWRoutingAdaptor>(tBoard::kText, tReplies::reallocate, nullptr, nullptr, made);
        ASSERT_EQ(made.code(), 0);
    }

    tScriptedInterop scripted;
    std::unique_ptr<tSKWRoutingAdaptor> session;
};

TEST_F(RoutingAdaptor, ASupervisorsFailureEndsTheExchangeAndItsReplyIsNotRead)
{
    // The failed operation left bytes that would read as a whole reply of each kind.
    interopScript().answer(0x106, tForm().u32(2).u32(tBoard::kPFI0).u32(tBoard::kPFI1).bytes, kStatusInvalidArgument);
    interopScript().answer(0x10a, tForm().u32(9).bytes, kStatusInvalidArgument);

    tNoThrowVector<uint32_t> terminals;
    tStatus2 path;
    session->getRouteTerminalPath(3, terminals, path);
    EXPECT_EQ(path.code(), kStatusInvalidArgument);
    EXPECT_EQ(terminals.size(), 0u);

    uint32_t ticket = 5;
    tStatus2 reset;
    session->calculateResetTerminal("PFI1", "floating", ticket, reset);
    EXPECT_EQ(reset.code(), kStatusInvalidArgument);
    EXPECT_EQ(ticket, 5u);
    EXPECT_EQ(interopScript().calls(0x106).size(), 1u);
    EXPECT_EQ(interopScript().calls(0x10a).size(), 1u);
}

} // namespace
} // namespace nTest
