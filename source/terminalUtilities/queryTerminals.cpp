// The exported terminal queries: listing a device's terminals from its topography, and the change test that combines
// the runtime's device changes with the kernel-side service's change counter.

#include "source/terminalUtilities/queryTerminals.h"

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "platform/text/unicode.h"
#include "qbskw/terminalQueries.h"
#include "qbskw/topography.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/tSKWFacade.h"
#include "source/topography/tTopographyInformationWrapper.h"

namespace nQBSKW230 {
namespace {

bool passesVisibility(uint32_t flags, uint32_t visibility)
{
    const uint32_t shown = flags & nQBSKW210::kVertexVisibility;
    switch (visibility) {
    case kQueryPublicTerminals:
        return shown == nQBSKW210::kVertexFlagPublic;
    case kQueryAdvancedTerminals:
        return shown == nQBSKW210::kVertexFlagAdvanced;
    case kQueryPrivateTerminals:
        return shown == 0;
    default:
        return true;
    }
}

bool passesDirection(uint32_t flags, uint32_t direction)
{
    switch (direction) {
    case kQuerySourceTerminals:
        return (flags & nQBSKW210::kVertexFlagSource) != 0;
    case kQueryDestinationTerminals:
        return (flags & nQBSKW210::kVertexFlagDestination) != 0;
    default:
        return true;
    }
}

bool passesProducerFlag(uint32_t flags, uint32_t producerFlag)
{
    switch (producerFlag) {
    case kQueryProducerFlagClear:
        return (flags & nQBSKW210::kVertexFlagProducer) == 0;
    case kQueryProducerFlagSet:
        return (flags & nQBSKW210::kVertexFlagProducer) != 0;
    default:
        return true;
    }
}

struct tSelectors
{
    uint32_t visibility;
    uint32_t direction;
    uint32_t producerFlag;
};

/// Appends the full name of every vertex from 1 up that the selectors and the device's terminal-set mask let through.
/// A failure ends the walk; the names found before it stay.
void listTerminals(const tTopographyInformationWrapper& wrapper, std::u16string_view deviceName,
                   const tSelectors& selectors, std::vector<std::u16string>& names, tStatus2& status)
{
    for (uint32_t vertex = 1; vertex < wrapper.vertexCount() && !status.isError(); ++vertex) {
        const uint32_t flags = wrapper.vertex(vertex)->flags;
        if (!passesVisibility(flags, selectors.visibility) || !passesDirection(flags, selectors.direction) ||
            !passesProducerFlag(flags, selectors.producerFlag) || !wrapper.isUnmasked(vertex))
            continue;
        std::u16string name = guarded(status, [&] {
            std::u16string full(1, u'/');
            full += deviceName;
            full += u'/';
            full += widened(wrapper.primaryName(vertex));
            return full;
        });
        if (!status.isError())
            guarded(status, [&] { names.push_back(std::move(name)); });
    }
}

/// The listing of a device on a host (this host for an empty one) through the host's remotable facade.
void queryTerminalsOnHost(const std::string& host, const std::u16string& deviceName, const tGUID& device,
                          const tSelectors& selectors, std::vector<std::u16string>& names, tStatus2& status)
{
    if (status.isError())
        return;
    // Whatever follows, no name of an earlier listing may stay.
    names.clear();
    tOwned<nQBSKW210::iTopography> topography;
    uint32_t deviceMask = 0;
    if (const tRemotableFacadeHandle facade = getRemotableFacade(!host.empty(), host, status))
        facade->getTopography(topography, device, deviceMask, status);
    if (status.isError() || !topography)
        return;
    const tTopographyInformation* information = topography->getTopographyInformation(status.code());
    const tTopographyInformationWrapper wrapper(information, deviceMask, status);
    if (!status.isError())
        listTerminals(wrapper, deviceName, selectors, names, status);
}

/// The change test of this host: a change of the runtime's devices, or a kernel-side counter other than the caller's.
/// A failure answers 0 and leaves the counter alone.
uint32_t haveLocalTerminalsChanged(uint32_t& counter, tStatus2& status)
{
    if (status.isError())
        return 0;
    const uint32_t devicesChanged = haveDevicesChangedSinceLastTest(status);
    if (status.isError())
        return 0;
    const uint32_t current = iSKWPrivateFacadeProxy::getDeviceChangeCounter(devicesChanged, status);
    if (status.isError())
        return 0;
    const uint32_t changed = counter != current || devicesChanged != 0 ? 1 : 0;
    counter = current;
    return changed;
}

} // namespace

uint32_t haveDevicesChangedSinceLastTest(tStatus2& status)
{
    if (status.isError())
        return 0;
    std::atomic<uint32_t>& cookie = processWide<tDeviceCookie>().value;
    uint32_t seen = cookie.load();
    uint32_t updated = seen;
    const uint32_t changed = nQBTEV120::tDeviceIdentifierManager::haveDevicesChanged(updated, status);
    // Another caller may have stored a newer state meanwhile; it is kept.
    if (!status.isError())
        cookie.compare_exchange_strong(seen, updated);
    return changed;
}

} // namespace nQBSKW230

using nQBSKW230::tSelectors;

extern "C" void QueryTerminals(const std::u16string& deviceName, const nQBLYX100::tGUID& device, uint32_t visibility,
                               uint32_t direction, uint32_t producerFlag, std::vector<std::u16string>& names,
                               nQBHASK100::tStatus2& status)
{
    const tSelectors selectors{visibility, direction, producerFlag};
    nQBSKW230::queryTerminalsOnHost(std::string(), deviceName, device, selectors, names, status);
}

extern "C" void QueryTerminals2(const std::string& host, const std::u16string& deviceName,
                                const nQBLYX100::tGUID& device, uint32_t visibility, uint32_t direction,
                                uint32_t producerFlag, std::vector<std::u16string>& names, nQBHASK100::tStatus2& status)
{
    const tSelectors selectors{visibility, direction, producerFlag};
    nQBSKW230::queryTerminalsOnHost(host, deviceName, device, selectors, names, status);
}

extern "C" uint32_t haveTerminalsChanged(uint32_t& counter, nQBHASK100::tStatus2& status)
{
    return nQBSKW230::haveLocalTerminalsChanged(counter, status);
}

extern "C" uint32_t haveTerminalsChanged2(const std::string& host, uint32_t& counter, nQBHASK100::tStatus2& status)
{
    using namespace nQBSKW230;
    if (host.empty())
        return haveLocalTerminalsChanged(counter, status);
    if (status.isError())
        return 0;
    // Another host answers with its own cookie and counter, through its network facade.
    const tRemotableFacadeHandle facade = getRemotableFacade(1, host, status);
    if (!facade || status.isError())
        return 0;
    uint32_t answered = counter;
    const uint32_t changed = facade->haveTerminalsChanged(answered, status);
    if (status.isError())
        return 0;
    counter = answered;
    return changed;
}
