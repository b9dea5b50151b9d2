// Plain functions for tools: list the terminals of one device, and poll whether the machine's terminals may have
// changed, on this host or on another one. They are exported by their plain names, take the library's own types by
// reference with the status last, and do nothing when the status already holds an error. An empty host is this host.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/status/tStatus2.h"
#include "qbskw/export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQBSKW230 {

// What `visibility` selects: a terminal's visibility among the vertex flags. Any other value lists every visibility.
inline constexpr uint32_t kQueryPublicTerminals = 0;
inline constexpr uint32_t kQueryAdvancedTerminals = 1;
inline constexpr uint32_t kQueryPrivateTerminals = 2;

// What `direction` selects. Any other value lists both.
inline constexpr uint32_t kQuerySourceTerminals = 0;
inline constexpr uint32_t kQueryDestinationTerminals = 1;

// What the selector of the producer's flag (vertex flag 0x01) selects. Any other value lists both.
inline constexpr uint32_t kQueryProducerFlagClear = 0;
inline constexpr uint32_t kQueryProducerFlagSet = 1;

} // namespace nQBSKW230

extern "C" {

/// Replaces `names` by the full names ("/" + `deviceName` + "/" + terminal) of the device's terminals that pass the
/// three selectors and exist on the device's variant, in vertex order. `deviceName` is used as given. A failed listing
/// leaves only the names found before it failed; with an error at entry `names` is left alone. Failures: those of
/// fetching the device's topography (from the kernel-side service, or from the host), and kStatusMemoryFull.
QBSKW_API void QueryTerminals(const std::u16string& deviceName, const nQBLYX100::tGUID& device, uint32_t visibility,
                              uint32_t direction, uint32_t producerFlag, std::vector<std::u16string>& names,
                              nQBHASK100::tStatus2& status);

/// The same on a host.
QBSKW_API void QueryTerminals2(const std::string& host, const std::u16string& deviceName,
                               const nQBLYX100::tGUID& device, uint32_t visibility, uint32_t direction,
                               uint32_t producerFlag, std::vector<std::u16string>& names, nQBHASK100::tStatus2& status);

/// 1 when the terminals may have changed since the caller's `counter`, else 0; `counter` then holds the host's current
/// count for the next call. When the question fails the answer is 0 and `counter` is left alone; the failure is the
/// runtime's, the kernel-side service's or, on another host, the network's.
QBSKW_API uint32_t haveTerminalsChanged(uint32_t& counter, nQBHASK100::tStatus2& status);

/// The same on a host.
QBSKW_API uint32_t haveTerminalsChanged2(const std::string& host, uint32_t& counter, nQBHASK100::tStatus2& status);

} // extern "C"
