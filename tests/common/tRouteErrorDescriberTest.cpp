// The reasons and descriptions of unusable route terminals: the table of back-plane reasons, what the facade is asked
// for them on a simulated device, and which items each attribute mode names.

#include "source/common/tRouteErrorDescriber.h"

#include "qbskw/primitiveSettings.h"
#include "simulator/machine/sampleDevices.h"
#include "simulator/machine/sampleMachine.h"
#include "tests/support/allocation.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using nTest::IsOk;
using nTest::reportItems;
using testing::ElementsAre;
using testing::Pair;

/// A board with the back-plane terminals whose availability depends on the chassis and the slot.
struct tBackplaneBoard
{
    static constexpr tClassID ___classID{"nTest::tBackplaneBoardTopography"};
    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        // Names left out matter as much as those listed: PXI_Star9 is absent, and a test relies on
        // it being reported as not found.
        for (const char* name : {"PFI0", "PXI_Star", "PXI_Star3", "PXI_Clk10_In", "PXIe_DStarB", "PXIe_DStarC1"})
            model.terminals.push_back({.name = name});
        model.routes.push_back({"PFI0", "PXI_Star"});
        return model;
    }
};
// Being at namespace scope, it is constructed before the tests run, so that the class is
// registered by the time one of them adds the board.
const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tBackplaneBoard>> backplaneClass;

const tGUID kBackplane = tPlainGUID{0xBAC0B1A7, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};

/// Installs the sample machine and the back-plane board with attribute words 1 to 5 as given.
void installBackplaneBoard(uint32_t a1, int32_t a2, uint32_t a4, uint32_t a5)
{
    // An ASSERT macro returns from this helper alone, and needs it to return void; the calling
    // test goes on after a failure.
    ASSERT_EQ(qbsim_installSampleMachine(), 0);
    const nQBSIM::tTopographySource& source = nQBSIM::topographySourceOf<tBackplaneBoard>();
    nQBSIM::tKernelDevice device = nQBSIM::kernelDevice(source.model(), source.compressed(), kBackplane.value());
    // The first word of the array is attribute 1. Attribute 2 is signed for the callers, and -1 is
    // stored as 0xFFFFFFFF; attribute 3 has no parameter and stays 0.
    device.attributes = {a1, static_cast<uint32_t>(a2), 0, a4, a5, 0};
    ASSERT_EQ(nQBSIM::kernelService().addDevice(device), 0);
}

TEST(RouteErrorDescriber, refinedCodeFollowsTheFirstRowThatApplies)
{
    struct tCase
    {
        const char* name;
        bool inTopography;
        uint32_t a1;
        int32_t a2;
        uint32_t a4;
        uint32_t a5;
        int32_t source;
        int32_t destination;
    };
    // A name missing from the topography, or one that is no back-plane terminal, keeps the plain
    // not-found code. For a listed PXI_Star, a4 and a5 both 0 give the back-plane reason, ahead of
    // the unsupported one that -1 in a2 would otherwise give. A nonzero a1 selects the A or B
    // reason by a5, so a1 1, a4 1 and a5 0 give the B codes. With a1 0, a 3 in a2 ends at not
    // found. PXI_Clk10_In and PXI_Star3 turn the test of a1 round: they need 0 there. Letter case
    // is ignored.
    const tCase cases[] = {
        {"PXI_Star", false, 1, -1, 1, 1, kStatusSourceNotFound, kStatusDestinationNotFound},
        {"PFI0", true, 0, -1, 0, 0, kStatusSourceNotFound, kStatusDestinationNotFound},
        {"pxi_star", true, 0, -1, 0, 0, kStatusBackplaneSourceUnavailable, kStatusBackplaneDestinationUnavailable},
        {"PXI_Star", true, 1, 0, 1, 1, kStatusStarSourceUnavailableA, kStatusStarDestinationUnavailableA},
        {"PXI_Star", true, 1, 0, 1, 0, kStatusStarSourceUnavailableB, kStatusStarDestinationUnavailableB},
        {"PXI_Star", true, 0, -1, 1, 1, kStatusStarSourceUnsupported, kStatusStarDestinationUnsupported},
        {"PXI_Star", true, 0, 3, 1, 1, kStatusSourceNotFound, kStatusDestinationNotFound},
        {"PXI_Clk10_In", true, 0, 0, 1, 1, kStatusClock10InUnavailableA, kStatusClock10InUnavailableA},
        {"pxi_clk10_in", true, 0, 0, 1, 0, kStatusClock10InUnavailableB, kStatusClock10InUnavailableB},
        {"PXI_Clk10_In", true, 1, 0, 1, 1, kStatusSourceNotFound, kStatusDestinationNotFound},
        {"PXI_Star3", true, 0, 0, 1, 1, kStatusNumberedStarSourceUnavailableA,
         kStatusNumberedStarDestinationUnavailableA},
        {"PXI_Star3", true, 0, 0, 1, 0, kStatusNumberedStarSourceUnavailableB,
         kStatusNumberedStarDestinationUnavailableB},
        {"PXI_Star3", true, 1, 0, 1, 1, kStatusSourceNotFound, kStatusDestinationNotFound},
        {"PXIe_DStarB", true, 1, 0, 1, 1, kStatusDStarSourceUnavailable, kStatusDStarDestinationUnavailable},
        {"PXIe_DStarB", true, 0, -1, 1, 0, kStatusDStarSourceUnavailable, kStatusDStarDestinationUnavailable},
        {"pxie_dstarc1", true, 0, 0, 1, 0, kStatusNumberedDStarSourceUnavailable,
         kStatusNumberedDStarDestinationUnavailable},
        {"PXIe_DStarD", true, 0, 0, 1, 0, kStatusSourceNotFound, kStatusDestinationNotFound},
        {"PXI_Sta", true, 0, 0, 1, 0, kStatusSourceNotFound, kStatusDestinationNotFound},
    };
    for (const tCase& c : cases) {
        const tTerminalFacts facts{.attribute1 = c.a1,
                                   .attribute2 = c.a2,
                                   .attribute4 = c.a4,
                                   .attribute5 = c.a5,
                                   .inTopography = c.inTopography};
        // The last argument picks the source or the destination code for the same facts; for
        // PXI_Clk10_In with a1 at 0 both are the same.
        EXPECT_EQ(tRouteErrorDescriber::refinedCode(facts, c.name, true), c.source) << c.name << " a1 " << c.a1;
        EXPECT_EQ(tRouteErrorDescriber::refinedCode(facts, c.name, false), c.destination) << c.name << " a1 " << c.a1;
    }
}

TEST(RouteErrorDescriber, refinesFromWhatTheFacadeSaysOfTheDevice)
{
    installBackplaneBoard(0, 0, 1, 1);
    struct tCase
    {
        std::string name;
        uint32_t isSource;
        int32_t code;
    };
    // PXI_Star9 has the shape of a numbered star line but is not among the board's terminals, so
    // it ends at the plain not-found code.
    for (const tCase& c :
         {tCase{"PXI_Star3", 0, kStatusNumberedStarDestinationUnavailableA},
          tCase{"PXIe_DStarB", 1, kStatusDStarSourceUnavailable}, tCase{"PXI_Star9", 1, kStatusSourceNotFound}}) {
        tStatus2 status;
        int32_t code = kStatusSoftwareFault;
        tRouteErrorDescriber::refineTerminalErrorCode(code, 0, "", kBackplane, c.name, c.isSource, status);
        EXPECT_THAT(status, IsOk());
        EXPECT_EQ(code, c.code) << c.name;
    }
}

TEST(RouteErrorDescriber, keepsTheCodeWhenTheFacadeCannotAnswer)
{
    // Only the sample machine is installed, so the id below names no device and the query itself
    // fails.
    ASSERT_EQ(qbsim_installSampleMachine(), 0);
    const tGUID unknown = tPlainGUID{0xDEAD0000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};
    tStatus2 status;
    int32_t code = kStatusSoftwareFault;
    tRouteErrorDescriber::refineTerminalErrorCode(code, 0, "", unknown, "PXI_Star", 1, status);
    EXPECT_TRUE(status.isError());
    EXPECT_EQ(code, kStatusSoftwareFault);

    // The digitizer exists, so here it is the error already in the status that keeps the code from
    // being refined.
    tStatus2 failed(kStatusTimeout);
    tRouteErrorDescriber::refineTerminalErrorCode(code, 0, "", nQBSIM::kDigitizerId, "Line0", 1, failed);
    EXPECT_EQ(code, kStatusSoftwareFault);
}

/// An error at this place, described by the describer for the attribute mode.
tStatus2 describedError(uint32_t mode, int32_t code = kStatusSoftwareFault)
{
    tStatus2 error;
    setError(error, code);
    tStatus2 status;
    // 12 and 34 are the attribute value and the polarity; distinct numbers show in the items which
    // of them a mode names.
    tRouteErrorDescriber::describeTerminalError(error, mode, nQBSIM::kDigitizerId, "Line0", nQBSIM::kGeneratorId,
                                                "Line1", 12, 34, status);
    EXPECT_THAT(status, IsOk());
    return error;
}

TEST(RouteErrorDescriber, namesWhatTheAttributeModeMakesRelevant)
{
    const std::string digitizer = tGUID(nQBSIM::kDigitizerId).toString();
    const std::string generator = tGUID(nQBSIM::kGeneratorId).toString();
    // Each pair is an item's number and text. 96 and 5 carry the device and terminal of the
    // source, 97 and 6 those of the destination, and 43 a number. Without an attribute both ends
    // are named, source first; the device's id may stand within a longer text.
    EXPECT_THAT(reportItems(describedError(nQBSKW220::kAttributeModeNone)),
                ElementsAre(Pair(96, testing::HasSubstr(digitizer)), Pair(5, "Line0"),
                            Pair(97, testing::HasSubstr(generator)), Pair(6, "Line1")));
    EXPECT_THAT(reportItems(describedError(nQBSKW220::kAttributeModeDestination)),
                ElementsAre(Pair(43, "12"), Pair(97, testing::_), Pair(6, "Line1")));
    // Both values go under the same item number 43, so only their order, 12 before 34, tells the
    // attribute from the polarity.
    EXPECT_THAT(reportItems(describedError(nQBSKW220::kAttributeModeDestinationAndPolarity)),
                ElementsAre(Pair(43, "12"), Pair(43, "34"), Pair(97, testing::_), Pair(6, "Line1")));
    EXPECT_THAT(reportItems(describedError(nQBSKW220::kAttributeModeSource)),
                ElementsAre(Pair(43, "12"), Pair(96, testing::_), Pair(5, "Line0")));
    EXPECT_THAT(reportItems(describedError(nQBSKW220::kAttributeModeSourceAndPolarity)),
                ElementsAre(Pair(43, "12"), Pair(43, "34"), Pair(96, testing::_), Pair(5, "Line0")));
    // Polarity alone belongs to neither end, so 34 is followed by both terminals and 12 is left
    // out.
    EXPECT_THAT(
        reportItems(describedError(nQBSKW220::kAttributeModePolarityOnly)),
        ElementsAre(Pair(43, "34"), Pair(96, testing::_), Pair(5, "Line0"), Pair(97, testing::_), Pair(6, "Line1")));
    // For these three codes in the same mode the terminals are dropped as well.
    for (int32_t polarityAlone : {kStatusInversionNotSupported, kStatusPolarityFailureA, kStatusPolarityFailureC})
        EXPECT_THAT(reportItems(describedError(nQBSKW220::kAttributeModePolarityOnly, polarityAlone)),
                    ElementsAre(Pair(43, "34")));
}

TEST(RouteErrorDescriber, leavesADescribedErrorAndASuccessAlone)
{
    tStatus2 described = describedError(nQBSKW220::kAttributeModeNone);
    tStatus2 status;
    // Describing it again in source mode would give three items, 43, 96 and 5; the four from the
    // first call show that nothing was replaced or added.
    tRouteErrorDescriber::describeTerminalError(described, nQBSKW220::kAttributeModeSource, tGUID(), "Other", tGUID(),
                                                "Other", 1, 2, status);
    EXPECT_THAT(status, IsOk());
    EXPECT_THAT(reportItems(described), testing::SizeIs(4));

    tStatus2 success;
    tRouteErrorDescriber::describeTerminalError(success, nQBSKW220::kAttributeModeNone, tGUID(), "A", tGUID(), "B", 1,
                                                2, status);
    EXPECT_THAT(success, IsOk());
    EXPECT_EQ(success.description(), nullptr);
}

TEST(RouteErrorDescriber, aNameThatCannotBeWidenedLeavesTheErrorUndescribed)
{
    tStatus2 located;
    // Set outside the lambda so that allocations made here are not among those failed; each run
    // then starts from its own copy.
    setError(located, kStatusSoftwareFault);
    nTest::failEachAllocation(
        [&] {
            tStatus2 error = located;
            tStatus2 status;
            tRouteErrorDescriber::describeTerminalError(error, nQBSKW220::kAttributeModeNone, nQBSIM::kDigitizerId,
                                                        "Line0", nQBSIM::kGeneratorId, "Line1", -1, -1, status);
            // A run that failed must leave no half-built description behind. A run that succeeded
            // is not checked for one, but the code must stand in both.
            if (status.isError()) {
                EXPECT_EQ(error.description(), nullptr);
            }
            EXPECT_EQ(error.code(), kStatusSoftwareFault);
            return status.code();
        },
        [](int32_t code) { EXPECT_THAT(code, testing::AnyOf(0, kStatusMemoryFull)); });
}

} // namespace
} // namespace nQBSKW230
