// The terminal-list exports over a session's dictionary, and the two kinds of terminal reset.

#include "tests/zuna-interop/routing-adaptor/pluginFixture.h"

#include <string>
#include <vector>

namespace nTest {
namespace {

using namespace nQBSKW230;
using tBoard = tPluginBoard;

// Each test starts with a session on the plug-in board and an iterator at the first entry of its
// terminal list.
class TerminalIterator : public testing::Test
{
protected:
    static void SetUpTestSuite() { tBoard::install(); }

    TerminalIterator()
    {
        tRecord status;
        session = qbzuna_ra_qbskw2u_createSession(tBoard::kText, tReplies::reallocate, &status);
        EXPECT_EQ(status.code(), 0) << status.json();
        // Takes the same status record as the session did. An error already held there would not
        // keep the iterator from being made.
        iterator = qbzuna_ra_qbskw2u_getAllTerminals(session, &status);
    }

    // Goes in the reverse order of creation, the iterator before the session it was taken from.
    ~TerminalIterator() override
    {
        qbzuna_ra_qbskw2u_TerminalIterator_destroy(iterator);
        qbzuna_ra_qbskw2u_destroySession(session);
    }

    /// Moves the iterator to the entry of that name.
    void moveTo(const std::string& name)
    {
        // The walk only goes forward, so a search starts over with a new iterator and finds names
        // that the old one had already passed.
        qbzuna_ra_qbskw2u_TerminalIterator_destroy(iterator);
        tRecord status;
        iterator = qbzuna_ra_qbskw2u_getAllTerminals(session, &status);
        // The end is tested before the name is read: reading there reports an error, which the
        // helper would count as a test failure.
        while (!qbzuna_ra_qbskw2u_TerminalIterator_isEnd(iterator) && text("name") != name)
            qbzuna_ra_qbskw2u_TerminalIterator_next(iterator, &status);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_FALSE(qbzuna_ra_qbskw2u_TerminalIterator_isEnd(iterator)) << name;
    }

    // An entry may lack an attribute, which gives null with a status of 0. The placeholder keeps
    // that apart from an empty string and keeps null out of std::string.
    std::string text(const char* attribute)
    {
        tRecord status;
        const char* value = qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute(iterator, attribute, &status);
        EXPECT_EQ(status.code(), 0) << attribute << ": " << status.json();
        return value ? value : "(null)";
    }

    bool flag(const char* attribute)
    {
        tRecord status;
        const bool value = qbzuna_ra_qbskw2u_TerminalIterator_getBoolAttribute(iterator, attribute, &status);
        EXPECT_EQ(status.code(), 0) << attribute << ": " << status.json();
        return value;
    }

    // For an entry without a value the export gives 0xFFFFFFFF, since 0 is a valid bus line.
    uint32_t number(const char* attribute)
    {
        tRecord status;
        const uint32_t value = qbzuna_ra_qbskw2u_TerminalIterator_getU32Attribute(iterator, attribute, &status);
        EXPECT_EQ(status.code(), 0) << attribute << ": " << status.json();
        return value;
    }

    // Built before the session and destroyed after it, so the scripted supervisor can be found for
    // the whole life of the session.
    tScriptedInterop scripted;
    qbzuna_ra_tSession* session = nullptr;
    qbzuna_ra_tTerminalIterator* iterator = nullptr;
};

// Four terminals give five entries because an alias has one of its own.
TEST_F(TerminalIterator, WalksEveryNameOnceAndKeepsCountingPastTheEnd)
{
    std::vector<std::string> names;
    tRecord status;
    for (; !qbzuna_ra_qbskw2u_TerminalIterator_isEnd(iterator);
         qbzuna_ra_qbskw2u_TerminalIterator_next(iterator, &status))
        names.push_back(text("name"));
    // The order is that of the board's vertices, not of the alphabet, with the alias just ahead of
    // the terminal it belongs to.
    EXPECT_EQ(names, (std::vector<std::string>{"APFI0", "PFI0", "PFI1", "PXI_Trig0", "ClkHF"}));
    // One step beyond the end is no error, and the iterator still reports the end.
    qbzuna_ra_qbskw2u_TerminalIterator_next(iterator, &status);
    EXPECT_TRUE(qbzuna_ra_qbskw2u_TerminalIterator_isEnd(iterator));
    EXPECT_EQ(status.code(), 0);

    // At the end there is no entry to read.
    tRecord atEnd;
    EXPECT_EQ(qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute(iterator, "name", &atEnd), nullptr);
    EXPECT_EQ(atEnd.code(), kStatusInvalidArgument);
}

// Compares a shared trigger line, which is external and not owned, with the alias of a terminal
// that the board owns.
TEST_F(TerminalIterator, AttributesOfTheCurrentEntry)
{
    moveTo("PXI_Trig0");
    EXPECT_EQ(text("busType"), "PXI_Trig");
    EXPECT_EQ(text("busName"), "(null)");
    EXPECT_EQ(text("visibility"), "public");
    EXPECT_EQ(text("canonicalName"), "PXI_Trig0");
    EXPECT_TRUE(flag("isExternal"));
    EXPECT_FALSE(flag("isOwned"));
    EXPECT_FALSE(flag("isAlias"));
    EXPECT_FALSE(flag("isMaskedOut"));
    EXPECT_EQ(number("busLine"), 0u);

    moveTo("APFI0");
    EXPECT_TRUE(flag("isAlias"));
    EXPECT_EQ(text("canonicalName"), "PFI0");
    EXPECT_EQ(text("busType"), "(null)");
    EXPECT_FALSE(flag("isExternal"));
    EXPECT_TRUE(flag("isOwned"));
    EXPECT_FALSE(flag("allowBounceOff"));
    EXPECT_EQ(number("busLine"), 0xFFFFFFFFu);
}

TEST_F(TerminalIterator, AnUnknownAttributeNameIsRefusedWithTheCallersText)
{
    // Generic because the three getters differ in their return types. The result is dropped and
    // only the status is checked.
    const auto refused = [&](auto read, const char* name) {
        tRecord status;
        read(iterator, name, &status);
        EXPECT_EQ(status.code(), kStatusInvalidArgument) << name;
        EXPECT_THAT(status.json(),
                    testing::HasSubstr(std::string(R"("qbskw2u_debug":{"requestedAttribute":")") + name + "\"}"));
    };
    // A name is good for one getter only: busLine is a number, name a string and isAlias a bool,
    // and each is refused by the others tried here. Name with a capital shows that case matters.
    refused(qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute, "busLine");
    refused(qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute, "Name");
    refused(qbzuna_ra_qbskw2u_TerminalIterator_getBoolAttribute, "name");
    refused(qbzuna_ra_qbskw2u_TerminalIterator_getU32Attribute, "isAlias");
}

// A status that comes in with an error makes the calls on an iterator do nothing, so a caller can
// chain them and check once at the end.
TEST_F(TerminalIterator, AnErrorHeldStopsTheIteratorButNotItsMaking)
{
    tRecord failed(kStatusTimeout);
    qbzuna_ra_qbskw2u_TerminalIterator_next(iterator, &failed);
    // Read through a fresh status of its own, this shows that the refused step left the iterator
    // on its first entry.
    EXPECT_EQ(text("name"), "APFI0");
    EXPECT_EQ(qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute(iterator, "name", &failed), nullptr);
    qbzuna_ra_tTerminalIterator* another = qbzuna_ra_qbskw2u_getAllTerminals(session, &failed);
    EXPECT_NE(another, nullptr);
    // The new iterator is made, yet the earlier error stays in the record for the caller to see.
    EXPECT_EQ(failed.code(), kStatusTimeout);
    qbzuna_ra_qbskw2u_TerminalIterator_destroy(another);

    tRecord status;
    EXPECT_EQ(qbzuna_ra_qbskw2u_getAllTerminals(nullptr, &status), nullptr);
    EXPECT_EQ(status.code(), kStatusNullPointer);
}

// Neither reset needs a calculation or a session argument: the iterator's current entry says which
// terminal is meant.
TEST_F(TerminalIterator, ResetsGoToTheServiceAtOnce)
{
    moveTo("PFI1");
    tRecord floating;
    qbzuna_ra_qbskw2u_TerminalIterator_resetTerminal(iterator, "floating", &floating);
    EXPECT_EQ(floating.code(), 0) << floating.json();
    tRecord byDefault;
    qbzuna_ra_qbskw2u_TerminalIterator_resetTerminal(iterator, "default", &byDefault);
    EXPECT_EQ(byDefault.code(), 0) << byDefault.json();
    const nQBSIM::tFabricPoint pfi1{tBoard::kId, tBoard::kPFI1};
    // The flag is true for a floating reset and false for a default one, and the list is compared
    // whole and in order.
    EXPECT_EQ(nQBSIM::kernelService().resets(), (std::vector<nQBSIM::tTerminalReset>{{pfi1, true}, {pfi1, false}}));

    tRecord unknown;
    qbzuna_ra_qbskw2u_TerminalIterator_resetTerminal(iterator, "Floating", &unknown);
    EXPECT_EQ(unknown.code(), kStatusInvalidArgument);
    EXPECT_THAT(unknown.json(), testing::HasSubstr(R"("qbskw2u_debug":{"typeOfReset":"Floating"})"));
    // The refused reset, misspelled only by its capital letter, must not have reached the service,
    // so the count stays at two.
    EXPECT_EQ(nQBSIM::kernelService().resets().size(), 2u);
}

// Unlike the immediate reset, the calculation accepts only the floating kind.
TEST_F(TerminalIterator, AResetCalculationAsksTheSupervisorForAFloatingReset)
{
    moveTo("APFI0");
    interopScript().answer(0x10a, tForm().u32(31).bytes);
    tRecord status;
    EXPECT_EQ(qbzuna_ra_qbskw2u_TerminalIterator_calculateResetTerminal(session, iterator, "floating", &status), 31u);
    EXPECT_EQ(status.code(), 0) << status.json();
    const auto sent = interopScript().calls(0x10a);
    ASSERT_EQ(sent.size(), 1u);
    // The alias is resolved before sending: APFI0 goes out as vertex 1, that of PFI0, followed by
    // a word of 2. The 31 in the script's reply comes back as the ticket.
    EXPECT_EQ(sent[0].request, tForm().u32(tBoard::kPFI0).u32(2).bytes);

    tRecord byDefault;
    EXPECT_EQ(qbzuna_ra_qbskw2u_TerminalIterator_calculateResetTerminal(session, iterator, "default", &byDefault), 0u);
    EXPECT_EQ(byDefault.code(), kStatusInvalidArgument);
    EXPECT_THAT(byDefault.json(), testing::HasSubstr(R"("typeOfReset":"default")"));
    // Still one call, so the default kind was turned down before the supervisor was asked, with 0
    // in place of a ticket.
    EXPECT_EQ(interopScript().calls(0x10a).size(), 1u);
}

} // namespace
} // namespace nTest
