// Where a route's attributes go, as its packed attribute mode says: the rules by which attaching an attribute to the
// source, the destination or the polarity changes the mode, shared by the route and wired-OR specifiers.

#pragma once

#include "qbskw/primitiveSettings.h"

#include <cstdint>

namespace nQBSKW220 {

/// An attribute on the source keeps a polarity attribute already attached. `tSettings` has `polarityAttributeID()`.
template <class tSettings>
uint32_t sourceAttributeMode(const tSettings& settings)
{
    return settings.polarityAttributeID() != kNoAttribute ? kAttributeModeSourceAndPolarity : kAttributeModeSource;
}

template <class tSettings>
uint32_t destinationAttributeMode(const tSettings& settings)
{
    return settings.polarityAttributeID() != kNoAttribute ? kAttributeModeDestinationAndPolarity
                                                          : kAttributeModeDestination;
}

/// A polarity attribute joins one on the source or the destination; alone it takes `alone`, which differs between the
/// kinds of request. `tSettings` has `attributeMode()`.
template <class tSettings>
uint32_t polarityAttributeMode(const tSettings& settings, uint32_t alone)
{
    switch (settings.attributeMode()) {
    case kAttributeModeDestination:
    case kAttributeModeDestinationAndPolarity:
        return kAttributeModeDestinationAndPolarity;
    case kAttributeModeSource:
    case kAttributeModeSourceAndPolarity:
        return kAttributeModeSourceAndPolarity;
    default:
        return alone;
    }
}

} // namespace nQBSKW220
