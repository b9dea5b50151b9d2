// The sample machine's nodes in the platform's device tree: the bus facts that the platform found for its boards.

#pragma once

#include "platform/devicetree/deviceTree.h"
#include "platform/object/tGUID.h"

#include <cstdint>

namespace nQBSIM {

/// The node of a sample device; 0 for a device that has none.
uint32_t sampleDeviceTreeNode(const nQBLYX100::tPlainGUID& device);

/// The facts of a sample node, or none for an identifier that the machine does not use.
nQBVOS::tDeviceTreeNodeFacts sampleDeviceTreeFacts(uint32_t node);

/// Gives the device tree the machine's nodes afresh. Returns a status code.
int32_t installSampleDeviceTree();

} // namespace nQBSIM
