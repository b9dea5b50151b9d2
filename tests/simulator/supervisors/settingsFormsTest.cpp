// The supervisors' own readers against the library's writers: a field that one side places differently from the other
// shows here, since neither shares code with the other.

#include "simulator/supervisors/settingsForms.h"

#include "platform/vos/statusCodes.h"
#include "qbskw/primitiveSettings.h"
#include "simulator/machine/sampleDevices.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSIM {
namespace {

using nQBHASK100::tStatus2;
using nQBSKW230::tTerminalIdentifier;
using nTest::IsOk;
using testing::SizeIs;

std::vector<uint8_t> formOf(const nQBTEV100::iPrimitiveSettings& settings)
{
    std::vector<uint8_t> bytes;
    EXPECT_EQ(externalFormOf(settings, bytes), 0);
    return bytes;
}

std::span<const uint8_t> cut(const std::vector<uint8_t>& bytes, size_t length)
{
    return std::span(bytes).first(length);
}

/// A route with every field given, its destinations on another device than its source.
void fillRoute(nQBSKW220::tRoutePrimitiveSettings& settings, tStatus2& status)
{
    settings.setRuntimePrimitiveID(12, status);
    settings.setSource(kDigitizerId, {9, 1}, "/Remote/PFI0", 1, status, 0);
    settings.setDestinations({kGeneratorId, kGeneratorId}, {tTerminalIdentifier{1, 0}, tTerminalIdentifier{2, 0}},
                             {"", "/Remote/PFI2"}, {0, 1}, status, 0);
    settings.setSignalModifiers(2, status);
    settings.setAttributes(nQBSKW220::kAttributeModeSourceAndPolarity, 31, 32, status);
    settings.setPreferredTriggerGroupName("Trig3", status);
    settings.setBounceOffPreferredTriggerGroup(1, status);
    settings.setPassthroughTerminalGroupName("Pass", status);
    settings.setDescriptive(5, u"Trigger", status);
}

TEST(SettingsForms, aRouteReadsBackFieldByField)
{
    tStatus2 status;
    nQBSKW220::tRoutePrimitiveSettings settings;
    fillRoute(settings, status);
    ASSERT_THAT(status, IsOk());

    tRouteRequest request;
    ASSERT_EQ(readRouteRequest(formOf(settings), request), 0);
    EXPECT_EQ(request.primitiveID, 12u);
    EXPECT_EQ(request.signalModifiers, 2u);
    EXPECT_EQ(request.attributeMode, 7u);
    EXPECT_EQ(request.attributeID, 31);
    EXPECT_EQ(request.polarityAttributeID, 32);
    EXPECT_EQ(request.preferredTriggerGroup, "Trig3");
    EXPECT_TRUE(request.bounceOffPreferredTriggerGroup);
    EXPECT_EQ(request.source.device, kDigitizerId);
    EXPECT_EQ(request.source.vertex, 9u);
    EXPECT_EQ(request.source.alias, 1u);
    EXPECT_EQ(request.source.uri, "/Remote/PFI0");
    EXPECT_EQ(request.source.coordinatorFlag, 1);
    ASSERT_THAT(request.destinations, SizeIs(2));
    EXPECT_EQ(request.destinations[1].device, kGeneratorId);
    EXPECT_EQ(request.destinations[1].vertex, 2u);
    EXPECT_EQ(request.destinations[1].uri, "/Remote/PFI2");
    EXPECT_EQ(request.destinations[1].coordinatorFlag, 1);
    EXPECT_EQ(request.descriptiveID, 5);
    EXPECT_EQ(request.descriptiveName, u"Trigger");
    EXPECT_EQ(request.passthroughTerminalGroup, "Pass");
}

TEST(SettingsForms, destinationsOnTheSourceDeviceTakeItsGUIDAndAPolarityAloneTravels)
{
    tStatus2 status;
    nQBSKW220::tRoutePrimitiveSettings settings;
    settings.setSource(kDigitizerId, {9, 0}, "", 0, status, 0);
    settings.setDestinations({kDigitizerId, kDigitizerId}, {tTerminalIdentifier{1, 0}, tTerminalIdentifier{2, 0}},
                             {"", ""}, {0, 0}, status, 0);
    settings.setAttributes(nQBSKW220::kAttributeModePolarityOnly, -1, 44, status);
    ASSERT_THAT(status, IsOk());

    tRouteRequest request;
    ASSERT_EQ(readRouteRequest(formOf(settings), request), 0);
    ASSERT_THAT(request.destinations, SizeIs(2));
    EXPECT_EQ(request.destinations[0].device, kDigitizerId);
    EXPECT_EQ(request.destinations[1].device, kDigitizerId);
    EXPECT_EQ(request.attributeID, -1);
    EXPECT_EQ(request.polarityAttributeID, 44);
    EXPECT_EQ(request.preferredTriggerGroup, "Triggerx");
}

/// Cut at every length, a form fails exactly while its required part is incomplete; cut inside its optional groups
/// it reads with their defaults.
template <class tRequest>
void expectOptionalTail(const std::vector<uint8_t>& bytes, size_t tailBytes,
                        int32_t (*read)(std::span<const uint8_t>, tRequest&), auto&& isDefaultTail)
{
    for (size_t length = 0; length < bytes.size(); ++length) {
        tRequest request;
        request.primitiveID = 99;
        const int32_t code = read(cut(bytes, length), request);
        if (length < bytes.size() - tailBytes) {
            EXPECT_EQ(code, nQBVOS::kStatusEndOfData) << "cut at " << length;
            EXPECT_EQ(request.primitiveID, 99u) << "a failed read changes nothing";
        } else {
            EXPECT_EQ(code, 0) << "cut at " << length;
            EXPECT_TRUE(isDefaultTail(request)) << "cut at " << length;
        }
    }
}

TEST(SettingsForms, aRouteCutInItsOptionalGroupsTakesTheirDefaults)
{
    tStatus2 status;
    nQBSKW220::tRoutePrimitiveSettings settings;
    fillRoute(settings, status);
    const std::vector<uint8_t> bytes = formOf(settings);
    // Group A (ID, name of 7 units), group B ("Pass"), group C (source and two destinations).
    const size_t tail = (4 + 4 + 14) + (4 + 4) + (4 + 12 + 4) + (4 + 0 + 4) + (4 + 12 + 4);
    expectOptionalTail<tRouteRequest>(bytes, tail, readRouteRequest, [](const tRouteRequest& request) {
        return request.source.uri.empty() && request.destinations[1].coordinatorFlag == 0 &&
               request.destinations.size() == 2;
    });
}

TEST(SettingsForms, aTerminalOperationReadsBackAndItsTailIsOptional)
{
    tStatus2 status;
    nQBSKW230::tTerminalOperationPrimitiveSettings settings;
    settings.setWhatToDo(static_cast<nQBSKW230::tTerminalOperationFlavor>(1), status);
    settings.setTerminalLists({kDigitizerId, {}}, {"Line3", "PFI1"}, status);
    settings.setTerminalURIs({"", "/Remote/PFI1"}, {0, 1}, status);
    settings.setErrorOnReservationFailure(0, status);
    ASSERT_THAT(status, IsOk());
    const std::vector<uint8_t> bytes = formOf(settings);

    tTerminalOperationRequest request;
    ASSERT_EQ(readTerminalOperationRequest(bytes, request), 0);
    EXPECT_EQ(request.flavor, 1);
    EXPECT_EQ(request.errorOnReservationFailure, 0u);
    ASSERT_THAT(request.terminals, SizeIs(2));
    EXPECT_EQ(request.terminals[0].device, kDigitizerId);
    EXPECT_EQ(request.terminals[0].name, "Line3");
    EXPECT_EQ(request.terminals[1].uri, "/Remote/PFI1");
    EXPECT_EQ(request.terminals[1].coordinatorFlag, 1);

    const size_t tail = (4 + 0 + 4) + (4 + 12 + 4);
    expectOptionalTail<tTerminalOperationRequest>(
        bytes, tail, readTerminalOperationRequest, [](const tTerminalOperationRequest& cutRequest) {
            return cutRequest.terminals.size() == 2 && cutRequest.terminals[1].uri.empty() &&
                   cutRequest.terminals[1].coordinatorFlag == 0;
        });
}

TEST(SettingsForms, aWiredOrReadsBackAndWithoutItsGroupNameKeepsTheOneItHad)
{
    tStatus2 status;
    nQBSKW220::tWiredOrPrimitiveSettings settings;
    settings.addSource({kDigitizerId, "StartTrigger", 2}, status);
    settings.addDestination({kGeneratorId, "Line4", 0}, status);
    settings.setAttributes(nQBSKW220::kAttributeModeDestination, 8, 9, status);
    settings.setWiredOrMode(static_cast<nQBSKW210::tWiredOrMode>(3), status);
    ASSERT_THAT(status, IsOk());
    const std::vector<uint8_t> bytes = formOf(settings);

    tWiredOrRequest request;
    ASSERT_EQ(readWiredOrRequest(bytes, request), 0);
    EXPECT_EQ(request.wiredOrMode, 3u);
    EXPECT_EQ(request.attributeID, 8);
    EXPECT_EQ(request.polarityAttributeID, -1) << "mode 4 carries no polarity ID";
    ASSERT_THAT(request.sources, SizeIs(1));
    EXPECT_EQ(request.sources[0].name, "StartTrigger");
    EXPECT_EQ(request.sources[0].kind, 2u);
    EXPECT_EQ(request.destinations[0].device, kGeneratorId);
    EXPECT_EQ(request.groupName, "SKWWiredOrRoutes");

    const size_t groupName = 4 + 16;
    tWiredOrRequest renamed;
    renamed.groupName = "Mine";
    ASSERT_EQ(readWiredOrRequest(cut(bytes, bytes.size() - groupName), renamed), 0);
    EXPECT_EQ(renamed.groupName, "Mine");
    expectOptionalTail<tWiredOrRequest>(bytes, groupName + 4 + 4, readWiredOrRequest,
                                        [](const tWiredOrRequest& cutRequest) {
                                            return cutRequest.descriptiveID == 0 && cutRequest.sources.size() == 1;
                                        });
}

TEST(SettingsForms, aCountBeyondTheDataSizesNothing)
{
    // Base part, attribute mode, wired-OR mode, the empty device set, then four billion sources in 20 bytes.
    std::vector<uint8_t> bytes(5 * 4, 0);
    bytes[12] = 4;
    const std::vector<uint8_t> count = {0xFF, 0xFF, 0xFF, 0xFF};
    bytes.insert(bytes.end(), count.begin(), count.end());
    bytes.resize(bytes.size() + 20, 0);
    tWiredOrRequest request;
    EXPECT_EQ(readWiredOrRequest(bytes, request), nQBVOS::kStatusEndOfData);
    EXPECT_TRUE(request.sources.empty());
}

} // namespace
} // namespace nQBSIM
