// A terminal as its device and its name on that device: the split form of a full terminal name, in which immediate
// connections carry their two ends. Resolving one finds its vertex in the device's topography, on this host or on
// another.

#pragma once

#include "qbskw/terminalIdentifier.h"
#include "source/common/vocabulary.h"

#include <string>

namespace nQBSKW230 {

class iSKWRemotableFacade;

struct tDeviceTerminal
{
    tGUID device;
    /// The terminal's name on the device, without the device part.
    std::string localName;
};

/// The terminal's vertex and alias ordinal in the topography that `facade` hands out for the device. kNoTerminal for a
/// name that the topography lacks (letter case aside) or that the device's terminal-set mask hides, and on an error
/// status. When the topography cannot be had the status tells, and the result is not to be used.
tTerminalIdentifier resolveDeviceTerminal(iSKWRemotableFacade& facade, const tDeviceTerminal& terminal,
                                          tStatus2& status);

} // namespace nQBSKW230
