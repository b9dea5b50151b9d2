// What a device says of a terminal name, asked of the facade for the route error describer.

#include "source/common/terminalFactsAccess.h"

#include "source/skwFacade/tSKWFacade.h"
#include "source/topography/tTopographyInformationWrapper.h"

namespace nQBSKW230 {

void queryTerminalFacts(uint32_t remote, const std::string& host, const tGUID& device, std::string_view terminal,
                        tTerminalFacts& facts, tStatus2& status)
{
    if (status.isError())
        return;
    const tRemotableFacadeHandle facade = getRemotableFacade(remote, host, status);
    if (status.isError() || !facade)
        return;
    facts.attribute2 = facade->getDeviceAttribute2(device, status);
    facts.attribute1 = facade->getDeviceAttribute1(device, status);
    facts.attribute4 = facade->getDeviceAttribute4(device, status);
    facts.attribute5 = facade->getDeviceAttribute5(device, status);
    tOwned<nQBSKW210::iTopography> topography;
    uint32_t deviceMask = 0;
    facade->getTopography(topography, device, deviceMask, status);
    if (status.isError() || !topography)
        return;
    const tTopographyInformation* information = topography->getTopographyInformation(status.code());
    const tTopographyInformationWrapper wrapper(information, deviceMask, status);
    facts.inTopography = wrapper.findTerminal(terminal, status) != kNoTerminal && !status.isError();
}

} // namespace nQBSKW230
