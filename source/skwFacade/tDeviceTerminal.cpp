// Resolving a device's terminal by name against a copy of the device's topography.

#include "source/skwFacade/tDeviceTerminal.h"

#include "qbskw/skwFacade.h"
#include "source/topography/tTopographyInformationWrapper.h"

namespace nQBSKW230 {

tTerminalIdentifier resolveDeviceTerminal(iSKWRemotableFacade& facade, const tDeviceTerminal& terminal,
                                          tStatus2& status)
{
    if (status.isError())
        return kNoTerminal;
    // The copy is the caller's alone and is destroyed through its class when this returns; the cache keeps its own.
    tOwned<nQBSKW210::iTopography> topography;
    uint32_t deviceMask = 0;
    facade.getTopography(topography, terminal.device, deviceMask, status);
    if (status.isError() || !topography)
        return kNoTerminal;
    const tTopographyInformation* information = topography->getTopographyInformation(status.code());
    const tTopographyInformationWrapper wrapper(information, deviceMask, status);
    const tTerminalIdentifier found = wrapper.findUnmaskedTerminal(terminal.localName, status);
    return status.isError() ? kNoTerminal : found;
}

} // namespace nQBSKW230
