// The terminal tests of the redirection decisions.

#include "source/zuna-interop/redirect/helpers.h"

#include "source/skwFacade/iSKWPrivateFacadeProxy.h"

namespace nQBSKW230 {
namespace {

constexpr std::string_view kCompactChassisSuffix = "HF";

} // namespace

bool hasHFSuffix(std::string_view terminal)
{
    return terminal.size() > kCompactChassisSuffix.size() && terminal.ends_with(kCompactChassisSuffix);
}

bool deviceIsCompactChassis(const tGUID& device, tStatus2& status)
{
    if (status.isError() || device.isNull())
        return false;
    uint32_t isCompactChassis = 0;
    iSKWPrivateFacadeProxy::isCompactChassisDevice(device, isCompactChassis, status);
    return isCompactChassis != 0;
}

} // namespace nQBSKW230
