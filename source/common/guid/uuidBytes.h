// A device's UUID as 16 bytes in RFC 4122 order, the form in which device GUIDs cross to the coordinator.

#pragma once

#include <array>
#include <cstdint>

namespace nQBSKW230 {

/// The first three fields big-endian, then the last eight bytes.
using tUuidBytes = std::array<uint8_t, 16>;

} // namespace nQBSKW230
