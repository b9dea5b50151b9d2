// The device-topography reference. It reaches up to the topography cache of the facade layer: the cache is what it
// counts in, and its header includes nothing of the floors above this one.

#include "source/skwFacade/tDeviceTopographyReference.h"

#include "source/common/tProcessWide.h"
#include "source/skwFacade/tTopographyCache.h"

#include <utility>

namespace nQBSKW230 {

tDeviceTopographyReference::tDeviceTopographyReference(tDeviceTopographyReference&& other) noexcept
    : device_(std::exchange(other.device_, tGUID())), registered_(std::exchange(other.registered_, 0))
{}

tDeviceTopographyReference& tDeviceTopographyReference::operator=(tDeviceTopographyReference&& other) noexcept
{
    if (this != &other) {
        tStatus2 dropped;
        release(dropped);
        device_ = std::exchange(other.device_, tGUID());
        registered_ = std::exchange(other.registered_, 0);
    }
    return *this;
}

tDeviceTopographyReference::~tDeviceTopographyReference()
{
    tStatus2 dropped;
    release(dropped);
}

void tDeviceTopographyReference::setDevice(const tGUID& device, tStatus2& status)
{
    if (status.isError() || device.isNull())
        return;
    if (device != device_) {
        release(status);
        device_ = device;
    }
    if (registered_ == 0)
        registered_ = processWide<tTopographyCache>().acquire(device_, status) ? 1 : 0;
}

void tDeviceTopographyReference::release(tStatus2& status)
{
    if (registered_ == 0)
        return;
    registered_ = 0;
    tStatus2 own;
    processWide<tTopographyCache>().release(device_, own);
    status.merge(own);
}

} // namespace nQBSKW230
