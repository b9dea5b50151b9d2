// The property tags of the configuration tool: which property of an item a bag's value is. The tool shows each under
// its own caption; experts fill the ones that apply to their items.

#pragma once

#include <cstdint>

namespace nQBSYSAPI {

// Every item.
inline constexpr uint32_t kTagItemGuid = 0x01022000;       // GUID
inline constexpr uint32_t kTagItemClass = 0x0101C000;      // long
inline constexpr uint32_t kTagItemName = 0x0101D000;       // string
inline constexpr uint32_t kTagItemCategory = 0x0102A000;   // long
inline constexpr uint32_t kTagUserName = 0x0101F000;       // string
inline constexpr uint32_t kTagIdentifierText = 0x16003000; // string
inline constexpr uint32_t kTagServingLibrary = 0x16002000; // string
inline constexpr uint32_t kTagPresent = 0x01001000;        // bool
inline constexpr uint32_t kTagParentSlot = 0x01048000;     // long
inline constexpr uint32_t kTagParentName = 0x01075000;     // string
inline constexpr uint32_t kTagComment = 0x0100A000;        // string
inline constexpr uint32_t kTagFlags = 0x0107A000;          // ulong

// What the platform knows of an item's hardware.
inline constexpr uint32_t kTagVendorName = 0x01004000;    // string
inline constexpr uint32_t kTagModelName = 0x01006000;     // string
inline constexpr uint32_t kTagMakersProduct = 0x01008000; // bool
inline constexpr uint32_t kTagSerialNumber = 0x01007000;  // string
inline constexpr uint32_t kTagVendorId = 0x01003000;      // ulong
inline constexpr uint32_t kTagProductId = 0x01005000;     // ulong
inline constexpr uint32_t kTagBusCategory = 0x01002000;   // ulong

// Bus-specific.
inline constexpr uint32_t kTagPciBus = 0x01018000;           // ulong
inline constexpr uint32_t kTagPciDevice = 0x01019000;        // ulong
inline constexpr uint32_t kTagPciFunction = 0x0101A000;      // ulong
inline constexpr uint32_t kTagSlot = 0x0100B000;             // long
inline constexpr uint32_t kTagLinkRate = 0x01078000;         // long
inline constexpr uint32_t kTagMaximumLinkRate = 0x01079000;  // long
inline constexpr uint32_t kTagMaximumLinkWidth = 0x01030000; // long
inline constexpr uint32_t kTagLinkWidth = 0x01031000;        // long
inline constexpr uint32_t kTagUsbAddress = 0x0101B000;       // ulong
inline constexpr uint32_t kTagNetworkAddress = 0x01025000;   // string
inline constexpr uint32_t kTagNetworkDevice = 0x0102B000;    // long
inline constexpr uint32_t kTagHostName = 0x0102C000;         // string

/// The values of kTagBusCategory.
enum tBusCategory : uint32_t
{
    kBusCategoryOther = 0,
    kBusCategoryPci = 1,
    kBusCategoryUsb = 2,
    kBusCategoryGpib = 3,
    kBusCategorySerial = 5,
    kBusCategoryNetwork = 6,
    kBusCategoryConditioningChassis = 8,
    kBusCategoryCompactChassis = 9,
    kBusCategoryPersonality = 10,
};

} // namespace nQBSYSAPI
