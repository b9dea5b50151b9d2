// The immediate routing context: the primitive settings manager that an immediate connection compiles its route
// against, what it refuses before anything is sent, and what it sends to the kernel-side service.

#include "source/immediateRouting/tImmediateRoutingContext.h"

#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "tests/skwFacade/terminalRequestMachine.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using namespace nTest;
using nQBSIM::kernelService;
using nQBTEV100::tRuntimeSpecificationChange;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;

// Goes to IsRaisedIn beside the expected code, so a refusal is tied to the context's own source
// file and not just to its number.
constexpr const char* kContextFile = "source/immediateRouting/tImmediateRoutingContext.cpp";

const tDeviceTerminal kStartTrigger{kDigitizer, "StartTrigger"};
const tDeviceTerminal kGeneratorLine0{kGenerator, "Line0"};

class ImmediateRoutingContext : public tTerminalRequestMachine
{
protected:
    // Counts calls, whereas connections() lists what stands. A call that the service turns down
    // also leaves connections() empty, so only a count of zero shows that the context refused by
    // itself.
    static size_t connectionsSent() { return kernelService().calls().count("connectImmediate"); }
};

TEST_F(ImmediateRoutingContext, answersAsTheManagerOfItsHost)
{
    tStatus2 status;
    tImmediateRoutingContext local("", status);
    std::u16string host;
    local.getHostName(host, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(local.isRemote(status), 0u);
    EXPECT_EQ(host, u"localhost");
    EXPECT_EQ(local.getRuntimePrimitiveID(status), 66u);
    // The context casts to the plain manager interface but not to the descriptive one, so code
    // that probes for the latter gets null and has to manage without it.
    EXPECT_EQ(classCast<nQBSKW220::iPrimitiveSettingsManager>(&local), &local);
    EXPECT_EQ(classCast<nQBSKW220::iDescriptivePrimitiveSettingsManager>(&local), nullptr);

    // Another host's context needs that host's network facade: where nothing answers, the context is refused.
    tStatus2 remoteStatus;
    tImmediateRoutingContext remote("127.0.0.1:1", remoteStatus);
    EXPECT_THAT(remoteStatus, HasCode(kStatusRPCTransportFailure));
    // A fresh status, because remoteStatus already holds the transport failure. The object stays
    // usable after its constructor failed: it still tells its host name and that it is remote, and
    // neither answer sets an error.
    tStatus2 asking;
    remote.getHostName(host, asking);
    EXPECT_EQ(remote.isRemote(asking), 1u);
    EXPECT_EQ(host, u"127.0.0.1:1");
    // Checked before resolveTerminal reuses the same status, which is the first call here that
    // needs the facade and so the first to fail.
    EXPECT_THAT(asking, IsOk());
    EXPECT_EQ(remote.resolveTerminal(kStartTrigger, asking), kNoTerminal);
    EXPECT_THAT(asking, HasCode(kStatusResourceNotInitialized)) << "it has no facade to ask";
    // Connecting and disconnecting each get a status of their own. With a shared one, the error
    // left by the first call would satisfy the check on the second.
    tStatus2 connecting;
    remote.connect(kStartTrigger, kGeneratorLine0, 0, connecting);
    EXPECT_THAT(connecting, HasCode(kStatusResourceNotInitialized));
    tStatus2 disconnecting;
    remote.disconnect(kStartTrigger, kGeneratorLine0, disconnecting);
    EXPECT_THAT(disconnecting, HasCode(kStatusResourceNotInitialized));
    EXPECT_EQ(connectionsSent(), 0u);
    EXPECT_EQ(kernelService().calls().count("disconnectImmediate"), 0u);
}

TEST_F(ImmediateRoutingContext, resolvesNamesAndAliasesButNotHiddenTerminals)
{
    tStatus2 status;
    tImmediateRoutingContext context("", status);
    // Names are matched without regard to case: "LINE0ALIAS" here and "Line0Alias" in the refusal
    // cases below both reach the same alias.
    const tTerminalIdentifier line0 = context.resolveTerminal({kRequestBoard, "line0"}, status);
    const tTerminalIdentifier alias = context.resolveTerminal({kRequestBoard, "LINE0ALIAS"}, status);
    EXPECT_NE(line0, kNoTerminal);
    // An alias shares the vertex of its terminal and differs only in the ordinal. Two identifiers
    // must therefore be compared by vertex to tell whether they mean one terminal.
    EXPECT_EQ(alias.vertex, line0.vertex);
    EXPECT_NE(alias.aliasOrdinal, line0.aliasOrdinal);
    // A hidden terminal and an absent one look the same to the caller: kNoTerminal with the status
    // still good. It is connect and disconnect that turn this into an error for the source or the
    // destination.
    EXPECT_EQ(context.resolveTerminal({kRequestBoard, "Masked"}, status), kNoTerminal);
    EXPECT_EQ(context.resolveTerminal({kRequestBoard, "Nowhere"}, status), kNoTerminal);
    EXPECT_THAT(status, IsOk());

    // An unknown device, unlike an unknown name, is reported as an error by the look-up itself.
    context.resolveTerminal({kNobodysDevice, "Line0"}, status);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));
}

TEST_F(ImmediateRoutingContext, sendsTheRouteThatItCompiledOnItself)
{
    // The route is compiled for the local supervisor even where routes go to the coordinator.
    useRedirectionLevels(3);
    tStatus2 status;
    tImmediateRoutingContext context("", status);
    // The option 2 is followed through to both ends: it arrives in the service's connection and as
    // signalModifiers in the compiled settings.
    context.connect(kStartTrigger, kGeneratorLine0, 2, status);
    ASSERT_THAT(status, IsOk());

    const auto connections = kernelService().connections();
    ASSERT_THAT(connections, SizeIs(1));
    EXPECT_EQ(connections[0].option, 2u);
    EXPECT_EQ(connections[0].settingsClass, context.changeList()->getClass(status.code()).name());

    // The list that was sent held the route's primitive; it was uncommitted again after the sending.
    const std::vector<tRuntimeSpecificationChange>& changes = context.changeList()->getChanges();
    // The list keeps its history instead of cancelling an add against its remove, which is why the
    // settings can still be examined after connect has returned. The order is fixed: add first,
    // remove second, both for primitive 66.
    ASSERT_THAT(changes, SizeIs(2));
    EXPECT_EQ(changes[0].kind, tRuntimeSpecificationChange::tKind::add);
    EXPECT_EQ(changes[0].primitiveID, 66u);
    EXPECT_EQ(changes[0].supervisorClassName, "nQBSKW220::tRoutePrimitiveSupervisor");
    // The change holds its settings through a more general type, so they are cast back. The null
    // check must be an ASSERT, since the lines after it dereference the result.
    const auto* settings = classCast<nQBSKW220::tRoutePrimitiveSettings>(changes[0].settings.get());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->fields().attributeMode, nQBSKW220::kAttributeModeImmediate);
    EXPECT_EQ(settings->fields().signalModifiers, 2u);
    EXPECT_EQ(settings->fields().sourceDevice, kDigitizer);
    EXPECT_EQ(changes[1].kind, tRuntimeSpecificationChange::tKind::remove);
    EXPECT_EQ(changes[1].primitiveID, 66u);
    // With the redirection level at 3, an empty record here shows that the immediate route did not
    // go through the coordinator.
    EXPECT_THAT(nQBSIM::coordinatorCalls().calls(), IsEmpty());
}

TEST_F(ImmediateRoutingContext, refusesWhatCannotBeConnectedBeforeAnythingIsSent)
{
    const std::string board = "{" + kRequestBoard.toString() + "}";
    const std::string digitizer = "{" + kDigitizer.toString() + "}";
    struct tCase
    {
        tDeviceTerminal source;
        tDeviceTerminal destination;
        uint32_t option;
        int32_t code;
        // Pairs of item number and text. Items 96 and 5 carry the source's device and name, 97 and
        // 6 the destination's, and 204 the refused option in decimal. Names are reported as the
        // caller spelled them, so "line0" stays in lower case.
        tReportItems items;
    };
    // Each row has one reason to be refused. The alias row uses option 2, which is accepted
    // elsewhere, so only the shared terminal can be the cause. Of the options, 3 shows that an
    // extra bit beside the accepted 2 is enough, and 0x80000000 that the value is printed
    // unsigned, as 2147483648 and not as a negative number.
    const tCase cases[] = {
        {{kDigitizer, "Nowhere"},
         kGeneratorLine0,
         0,
         kStatusSourceNotFound,
         {{96, digitizer}, {5, "Nowhere"}, {97, "{" + kGenerator.toString() + "}"}, {6, "Line0"}}},
        {{kRequestBoard, "StartTrigger"},
         {kRequestBoard, "Masked"},
         0,
         kStatusDestinationNotFound,
         {{96, board}, {5, "StartTrigger"}, {97, board}, {6, "Masked"}}},
        {{kRequestBoard, "Line0Alias"},
         {kRequestBoard, "line0"},
         2,
         kStatusIdenticalTerminals,
         {{96, board}, {5, "Line0Alias"}, {97, board}, {6, "line0"}}},
        {kStartTrigger, kGeneratorLine0, 1, kStatusInvalidSignalModifiers, {{204, "1"}}},
        {kStartTrigger, kGeneratorLine0, 3, kStatusInvalidSignalModifiers, {{204, "3"}}},
        {kStartTrigger, kGeneratorLine0, 0x80000000, kStatusInvalidSignalModifiers, {{204, "2147483648"}}},
    };
    for (const tCase& row : cases) {
        SCOPED_TRACE(testing::Message() << row.source.localName << " to " << row.destination.localName << ", option "
                                        << row.option);
        // Status and context are new for each row, so neither an error nor a change list is
        // carried over from the row before.
        tStatus2 status;
        tImmediateRoutingContext context("", status);
        context.connect(row.source, row.destination, row.option, status);
        EXPECT_THAT(status, IsRaisedIn(row.code, kContextFile));
        EXPECT_EQ(reportItems(status), row.items);
        // No add and no remove: these refusals come before the primitive is committed, unlike a
        // refusal by the service, which leaves both changes in the list.
        EXPECT_THAT(context.changeList()->getChanges(), IsEmpty());
    }
    EXPECT_EQ(connectionsSent(), 0u);
}

TEST_F(ImmediateRoutingContext, theServicesRefusalReachesTheCallerAndThePrimitiveIsUncommitted)
{
    kernelService().calls().fail("connectImmediate", kStatusTimeout);
    tStatus2 status;
    tImmediateRoutingContext context("", status);
    context.connect(kStartTrigger, kGeneratorLine0, 0, status);
    EXPECT_THAT(status, HasCode(kStatusTimeout));
    EXPECT_THAT(kernelService().connections(), IsEmpty());
    // The same two changes as after a success. The remove has to run on the failure path too, or
    // the primitive would stay committed for a route that was never made.
    ASSERT_THAT(context.changeList()->getChanges(), SizeIs(2));
    EXPECT_EQ(context.changeList()->getChanges()[1].kind, tRuntimeSpecificationChange::tKind::remove);
}

TEST_F(ImmediateRoutingContext, disconnectsWhatItResolves)
{
    tStatus2 status;
    tImmediateRoutingContext context("", status);
    context.connect(kStartTrigger, kGeneratorLine0, 0, status);
    // Spelled in another case than in connect. Both calls resolve to the same terminals, so the
    // connection is found and taken away.
    context.disconnect({kDigitizer, "starttrigger"}, {kGenerator, "LINE0"}, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().connections(), IsEmpty());

    // In the first row both ends are unknown and the source's error is the one reported, so the
    // source is judged first. The second row has a good source, which lets the destination's error
    // through.
    for (const auto& [source, destination, code] :
         {std::tuple{tDeviceTerminal{kDigitizer, "Nowhere"}, tDeviceTerminal{kGenerator, "Nowhere"},
                     kStatusSourceNotFound},
          std::tuple{kStartTrigger, tDeviceTerminal{kRequestBoard, "Masked"}, kStatusDestinationNotFound}}) {
        tStatus2 refused;
        context.disconnect(source, destination, refused);
        EXPECT_THAT(refused, IsRaisedIn(code, kContextFile));
    }
    // The one call is the successful disconnect above; neither refused request reached the
    // service.
    EXPECT_EQ(kernelService().calls().count("disconnectImmediate"), 1u);
}

TEST_F(ImmediateRoutingContext, survivesEveryAllocationThatFails)
{
    // The first function is the work in which allocations fail, and the second judges the code
    // that it returned. The context is local to the work, so it is already destroyed when the
    // connections are looked at.
    failEachAllocation(
        [] {
            tStatus2 status;
            tImmediateRoutingContext context("", status);
            context.connect(kStartTrigger, kGeneratorLine0, 0, status);
            return status.code();
        },
        [](int32_t code) {
            // A run that reports success must have made the connection in full. It is disconnected
            // here so that the next run starts with none.
            if (code == 0) {
                EXPECT_THAT(kernelService().connections(), SizeIs(1)) << "the whole connection is made";
                tStatus2 status;
                tImmediateRoutingContext context("", status);
                context.disconnect(kStartTrigger, kGeneratorLine0, status);
                EXPECT_THAT(status, IsOk());
            }
            // Holds on both paths: a failed run may leave no connection behind, and a successful
            // one has just been disconnected.
            EXPECT_THAT(kernelService().connections(), IsEmpty());
        });
}

} // namespace
} // namespace nQBSKW230
