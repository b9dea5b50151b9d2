// The digitizer sits on PCI and the generator on USB; the board of the 2.1 era has no node, as a device that the
// platform did not find.

#include "simulator/machine/sampleDeviceTree.h"

#include "simulator/machine/sampleDevices.h"

namespace nQBSIM {

namespace {

using namespace nQBVOS;

// Both identifiers are nonzero because sampleDeviceTreeNode returns 0 to say that a device has no
// node.
constexpr uint32_t kDigitizerNode = 0x5D1A0001;
constexpr uint32_t kGeneratorNode = 0x5D1A0002;

tDeviceTreeNodeFacts digitizerFacts()
{
    tDeviceTreeNodeFacts facts;
    // The current link rate and width equal their maxima, so the link reads as running at its full
    // capability.
    facts.busAttributes = {{kBusKind, kBusPci},
                           {kBusLinkRate, 5000},
                           {kBusMaximumLinkRate, 5000},
                           {kBusLinkWidth, 4},
                           {kBusMaximumLinkWidth, 4}};
    facts.deviceAttributes = {{kDeviceProductId, 0x7A01}, {kDeviceSerialNumber, 0x01A2B3C4},
                              {kDeviceBusNumber, 4},      {kDeviceNumber, 0},
                              {kDeviceFunction, 0},       {kDeviceSlot, 2}};
    facts.texts = {{kTextVendor, "Quillbeck"}, {kTextModel, "QB-8120 Digitizer"}};
    return facts;
}

tDeviceTreeNodeFacts generatorFacts()
{
    tDeviceTreeNodeFacts facts;
    // There are no link attributes on USB, and the device is located by its USB address instead of
    // bus, device, function and slot numbers.
    facts.busAttributes = {{kBusKind, kBusUsb}};
    facts.deviceAttributes = {{kDeviceProductId, 0x7B02}, {kDeviceSerialNumber, 0x00C0FFEE}, {kDeviceUsbAddress, 3}};
    facts.texts = {{kTextVendor, "Quillbeck Instruments"}, {kTextModel, "QB-2040 Generator"}};
    return facts;
}

} // namespace

uint32_t sampleDeviceTreeNode(const nQBLYX100::tPlainGUID& device)
{
    if (device == kDigitizerId)
        return kDigitizerNode;
    if (device == kGeneratorId)
        return kGeneratorNode;
    // The legacy board ends up here, and sampleMachineDevices stores this 0 as its deviceTreeNode.
    return 0;
}

tDeviceTreeNodeFacts sampleDeviceTreeFacts(uint32_t node)
{
    switch (node) {
    case kDigitizerNode:
        return digitizerFacts();
    case kGeneratorNode:
        return generatorFacts();
    default:
        // Node 0 lands here too, so a device without a node simply gets empty facts.
        return {};
    }
}

int32_t installSampleDeviceTree()
{
    for (uint32_t node : {kDigitizerNode, kGeneratorNode}) {
        // The first nonzero code ends the loop, and install() then returns it before adding any
        // device to the kernel service.
        if (const int32_t code = addDeviceTreeNode(node, sampleDeviceTreeFacts(node)))
            return code;
    }
    return 0;
}

} // namespace nQBSIM
