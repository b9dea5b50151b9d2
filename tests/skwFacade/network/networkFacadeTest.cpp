// One table of cases over both remotable facades: this host's own, and a network facade that reaches this same
// process over a loopback connection. Whatever the local facade answers, the network facade must answer alike.

#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleDevices.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/network/tNetworkSKWFacade.h"
#include "source/skwFacade/tSKWFacade.h"
#include "tests/skwFacade/network/servedHere.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

#include <memory>

namespace nQBSKW230 {
namespace {

using nQBSIM::kernelService;
using nTest::HasCode;
using nTest::IsOk;
using testing::ElementsAre;
using testing::SizeIs;

// Runs each case twice, once on the local facade and once on a network facade that connects back
// to this process. The fixture starts the server, installs the sample machine, adds a device with
// distinctive values and then asks for the facade that the parameter names. Most cases expect the
// same results of both; connecting by index and the terminal counter differ by design, and those
// cases branch on isNetwork(). Output arguments usually start with stale contents, which shows
// whether a call replaces them, leaves them alone or adds to them.
const tGUID kDigitizer = nQBSIM::kDigitizerId;
const tGUID kGenerator = nQBSIM::kGeneratorId;
/// A copy of the digitiser with attribute words, a partner and associated devices of its own.
const tGUID kDescribed = tPlainGUID{0x4E700000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
// Differs from kDescribed only in its last byte and is never added to the machine, so looking it
// up fails. It also serves as a stale entry in output lists.
const tGUID kUnknown = tPlainGUID{0x4E700000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};

// Looks the name up in the model of the first sample device. The tests use the number for the
// generator's terminals as well, so they rely on both devices numbering these vertices alike.
uint32_t vertexOf(const std::string& terminal)
{
    return nQBSIM::sampleMachineDevices().front().model->vertexOf(terminal);
}

enum class tWhich
{
    local,
    network
};

class RemotableFacade : public testing::TestWithParam<tWhich>
{
protected:
    RemotableFacade()
    {
        EXPECT_EQ(qbsim_installSampleMachine(), 0);
        nQBSIM::tKernelDevice described;
        EXPECT_TRUE(kernelService().findDevice(kDigitizer.value(), described));
        described.id = kDescribed.value();
        // The digitiser's own mask is 0xFFFFFFFF, so 5 shows that the mask belongs to the device
        // asked for.
        described.deviceMask = 0x5;
        // All six words differ, so a mix-up between two commands shows. The second reads as -2
        // when signed, which keeps it apart from the failure value -1.
        described.attributes = {11, 0xFFFFFFFE, 13, 14, 15, 16};
        described.partner = kGenerator.value();
        described.partnerTerminals = {{1, 2}, {3, 4}};
        described.associatedDevices = {kDigitizer.value(), kGenerator.value()};
        EXPECT_EQ(kernelService().addDevice(described), 0);

        tStatus2 status;
        // The host name is passed in both cases; the first argument alone decides which facade is
        // made.
        facade = getRemotableFacade(GetParam() == tWhich::network, served.host, status);
        EXPECT_THAT(status, IsOk());
        EXPECT_TRUE(facade);
    }

    bool isNetwork() const { return GetParam() == tWhich::network; }

    nTest::tServedHere served;
    // Declared after the server so that it is released first, while the server still runs.
    tRemotableFacadeHandle facade;
};

INSTANTIATE_TEST_SUITE_P(BothFacades, RemotableFacade, testing::Values(tWhich::local, tWhich::network),
                         [](const auto& info) { return info.param == tWhich::local ? "local" : "network"; });

TEST_P(RemotableFacade, givesTheTopographyClassNameAndTheMask)
{
    tStatus2 status;
    std::string name;
    uint32_t mask = 0;
    facade->getTopographyClassName(kDescribed, name, mask, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(name, nQBSIM::sampleMachineDevices().front().model->className);
    EXPECT_EQ(mask, 0x5u);
}

TEST_P(RemotableFacade, readsTheAttributeWordsAndGivesTheirFailureValuesWithTheServersStatus)
{
    tStatus2 status;
    EXPECT_EQ(facade->getDeviceAttribute1(kDescribed, status), 11u);
    EXPECT_EQ(facade->getDeviceAttribute2(kDescribed, status), -2);
    EXPECT_EQ(facade->getDeviceAttribute3(kDescribed, status), 13);
    EXPECT_EQ(facade->getDeviceAttribute4(kDescribed, status), 14u);
    EXPECT_EQ(facade->getDeviceAttribute5(kDescribed, status), 15u);
    EXPECT_EQ(facade->getDeviceAttribute6(kDescribed, status), 16u);
    EXPECT_THAT(status, IsOk());

    // The failure arrives whole: the code and the place where this process's own facade set it.
    tStatus2 here;
    // The local facade is called directly to learn where it raises the error. The source line is
    // not written into the test, so edits to the facade do not break it.
    processWide<tSKWFacade>().getDeviceAttribute1(kUnknown, here);
    ASSERT_THAT(here, HasCode(kStatusDriverDeviceGUIDNotFound));
    tStatus2 unknown;
    EXPECT_EQ(facade->getDeviceAttribute1(kUnknown, unknown), 0u);
    // The status already holds the first call's error, so this call and the next do no work, yet
    // each must still return its own failure value, -1 rather than 0.
    EXPECT_EQ(facade->getDeviceAttribute2(kUnknown, unknown), -1);
    EXPECT_EQ(facade->getDeviceAttribute3(kUnknown, unknown), -1);
    EXPECT_THAT(unknown, HasCode(kStatusDriverDeviceGUIDNotFound));
    EXPECT_STREQ(unknown.component(), here.component());
    // The network facade has to hand on the place where the server side raised the error, not the
    // place where it read the reply.
    EXPECT_STREQ(unknown.file(), here.file());
    EXPECT_EQ(unknown.line(), here.line());
}

TEST_P(RemotableFacade, copiesThePartnerTerminalsAndTheAssociatedDevices)
{
    tStatus2 status;
    tGUID partner;
    // The stale entry must be gone afterwards: the list is replaced, not extended.
    std::vector<tPartnerTerminalPair> pairs{{9, 9}};
    facade->getPartnerTerminals(kDescribed, partner, pairs, status);
    std::vector<tGUID> associated{kUnknown};
    facade->getAssociatedDevices(kDescribed, associated, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_EQ(partner, kGenerator);
    EXPECT_THAT(pairs, ElementsAre(tPartnerTerminalPair{1, 2}, tPartnerTerminalPair{3, 4}));
    EXPECT_THAT(associated, ElementsAre(kDigitizer, kGenerator));
}

TEST_P(RemotableFacade, handsOutATopographyOfThisProcessThatAnswers)
{
    tStatus2 status;
    tOwned<nQBSKW210::iTopography> topography;
    uint32_t mask = 0;
    facade->getTopography(topography, kDigitizer, mask, status);
    ASSERT_THAT(status, IsOk());
    ASSERT_TRUE(topography);
    EXPECT_EQ(mask, 0xFFFFFFFFu);
    const nQBSKW210::tTopographyInformation* information = topography->getTopographyInformation(status.code());
    ASSERT_THAT(status, IsOk());
    ASSERT_NE(information, nullptr);
    // The vertex number from the model is used as an index here, so the topography handed out must
    // number its vertices as the model does.
    EXPECT_STREQ(information->vertices[vertexOf("StartTrigger")].name, "StartTrigger");

    // The pointer still holds the topography of the first call. A failed call must empty it, so
    // that a caller cannot go on with another device's topography.
    facade->getTopography(topography, kUnknown, mask, status);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));
    EXPECT_FALSE(topography);
}

TEST_P(RemotableFacade, findsAPathOverASharedTriggerLineAndReplacesTheList)
{
    const uint32_t start = vertexOf("StartTrigger");
    // Both forms of the query must give the same path. Each round starts with a fresh status and a
    // stale entry in the list.
    for (const bool first : {true, false}) {
        tStatus2 status;
        std::vector<tDeviceIdRecord> path{{kUnknown, 1, 1}};
        uint32_t value = 0;
        if (first)
            facade->queryTerminalPath1(kDigitizer, start, kGenerator, start, path, value, status, 0);
        else
            facade->queryTerminalPath0(kDigitizer, start, kGenerator, start, path, value, status, 0);
        ASSERT_THAT(status, IsOk());
        ASSERT_THAT(path, SizeIs(4));
        // Only the two ends are compared; the entries between them are left open.
        EXPECT_EQ(path.front(), (tDeviceIdRecord{kDigitizer, start}));
        EXPECT_EQ(path.back(), (tDeviceIdRecord{kGenerator, start}));
        EXPECT_EQ(value, 2u);
    }

    tStatus2 status;
    std::vector<tDeviceIdRecord> path;
    uint32_t value = 7;
    facade->queryTerminalPath1(kUnknown, start, kGenerator, start, path, value, status, 0);
    EXPECT_THAT(status, HasCode(kStatusDriverDeviceGUIDNotFound));
    // A failed query leaves the caller's value as it was.
    EXPECT_EQ(value, 7u);
}

TEST_P(RemotableFacade, makesAndBreaksImmediateConnectionsByIndexOnlyOverTheNetwork)
{
    const uint32_t start = vertexOf("StartTrigger");
    const uint32_t line = vertexOf("Line0");
    tStatus2 status;
    facade->connectImmediateByIndex(kDigitizer, static_cast<int32_t>(start), kGenerator, static_cast<int32_t>(line), 0,
                                    status);
    // The local facade refuses to connect by index, so its case ends with that error.
    if (!isNetwork()) {
        EXPECT_THAT(status, HasCode(kStatusSoftwareFault)) << "this host connects by name";
        return;
    }
    ASSERT_THAT(status, IsOk());
    const auto connections = kernelService().connections();
    ASSERT_THAT(connections, SizeIs(1));
    // The kernel's own list is read, which proves that the connection was really made and that
    // both indexes arrived unchanged and in the right order.
    EXPECT_EQ(connections[0].source, (nQBSIM::tFabricPoint{kDigitizer.value(), start}));
    EXPECT_EQ(connections[0].destination, (nQBSIM::tFabricPoint{kGenerator.value(), line}));

    facade->disconnectImmediateByIndex(kDigitizer, static_cast<int32_t>(start), kGenerator, static_cast<int32_t>(line),
                                       status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(kernelService().connections(), testing::IsEmpty());
}

TEST_P(RemotableFacade, tellsWhetherTheHostsTerminalsChanged)
{
    uint32_t counter = 12345;
    tStatus2 status;
    const uint32_t changed = facade->haveTerminalsChanged(counter, status);
    EXPECT_THAT(status, IsOk());
    // The local facade reports no change and leaves the counter alone, whatever the caller passes.
    if (!isNetwork()) {
        EXPECT_EQ(changed, 0u);
        EXPECT_EQ(counter, 12345u);
        return;
    }
    // Any counter that differs from the host's is reported as a change, and the host's value is
    // stored in its place. The second call passes that value back and so gets 0.
    EXPECT_EQ(changed, 1u) << "the caller's counter is not the host's";
    EXPECT_NE(counter, 12345u);
    // Asked again with the host's counter, nothing changed since.
    EXPECT_EQ(facade->haveTerminalsChanged(counter, status), 0u);
    EXPECT_THAT(status, IsOk());
}

TEST_P(RemotableFacade, doesNothingWithAnErrorAlreadyInTheStatus)
{
    // The error is there before the first call. Both facades must then leave the outputs alone,
    // return their failure values and keep this first error.
    tStatus2 failed(kStatusTimeout);
    std::string name = "kept";
    uint32_t mask = 9;
    facade->getTopographyClassName(kDigitizer, name, mask, failed);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(facade->getDeviceAttribute2(kDigitizer, failed), -1);
    uint32_t counter = 3;
    // On failure the answer is 0, the same as for no change, so a caller has to look at the status
    // to tell them apart.
    EXPECT_EQ(facade->haveTerminalsChanged(counter, failed), 0u);
    EXPECT_EQ(counter, 3u);
    EXPECT_THAT(failed, HasCode(kStatusTimeout));
}

TEST_P(RemotableFacade, aCallWithoutMemoryFailsAloneAndTheNextOneGetsTheWholeAnswer)
{
    tGUID partner;
    std::vector<tPartnerTerminalPair> pairs;
    std::vector<tGUID> associated;
    const auto ask = [&] {
        // The outputs are cleared first so that the later check sees only what this run brought.
        // Both calls share one status: if the first fails, the second does nothing.
        partner = tGUID();
        pairs.clear();
        associated.clear();
        tStatus2 status;
        facade->getPartnerTerminals(kDescribed, partner, pairs, status);
        facade->getAssociatedDevices(kDescribed, associated, status);
        return status.code();
    };
    const auto expectWhole = [&] {
        EXPECT_EQ(partner, kGenerator);
        EXPECT_THAT(pairs, ElementsAre(tPartnerTerminalPair{1, 2}, tPartnerTerminalPair{3, 4}));
        EXPECT_THAT(associated, ElementsAre(kDigitizer, kGenerator));
    };
    nTest::failEachAllocation(ask, [&](int32_t code) {
        // A refused call leaves the facade and its connection as they were: the same call is then served whole.
        if (code != 0) {
            // After a failed run the outputs may be empty, so the request is repeated and the
            // check below looks at the repeated answer.
            EXPECT_EQ(ask(), 0);
        }
        expectWhole();
    });
}

} // namespace
} // namespace nQBSKW230
