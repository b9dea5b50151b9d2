// Binding to the caller's manager, and committing, updating and uncommitting through it.

#include "source/routeExperts/tPrimitiveAttachment.h"

#include "source/common/text/wideText.h"

namespace nQBSKW220 {

void tPrimitiveAttachment::bind(iPrimitiveSettingsManager& manager, uint32_t remote,
                                nQBTEV100::iPrimitiveSettings& settings, uint32_t family, tStatus2& status)
{
    if (status.isError())
        return;
    settings.setRuntimePrimitiveID(manager.getRuntimePrimitiveID(status), status);
    std::string hostName;
    if (remote != 0 && !status.isError()) {
        std::u16string host;
        manager.getHostName(host, status);
        int32_t narrowing = status.code();
        narrowString(host, hostName, narrowing);
        if (!status.isError())
            setError(status, narrowing);
    }
    environment_.setHostname(hostName, status);
    if (status.isError())
        return;
    manager_ = &manager;
    isRemote_ = remote;
    hostName_ = std::move(hostName);
    environment_.first = family;
    environment_.kind = remote != 0 ? nQBTEV100::kEnvironmentRemote : nQBTEV100::kEnvironmentLocal;
}

void tPrimitiveAttachment::commit(const nQBTEV100::iPrimitiveSettings& settings, std::string_view supervisorClassName,
                                  bool redirect, tStatus2& status)
{
    uncommit(settings, status);
    if (status.isError() || !manager_)
        return;
    environment_.first = redirect ? kRedirectSupervisorFamily : kLocalSupervisorFamily;
    guarded(status,
            [&] { manager_->commitPrimitive(settings, std::string(supervisorClassName), environment_, status); });
    if (status.isError())
        return;
    committed_ = 1;
    redirected_ = redirect;
}

void tPrimitiveAttachment::update(const nQBTEV100::iPrimitiveSettings& settings, tStatus2& status)
{
    if (!status.isError() && manager_)
        guarded(status, [&] { manager_->updatePrimitive(settings, environment_, 1, status); });
}

bool tPrimitiveAttachment::uncommit(const nQBTEV100::iPrimitiveSettings& settings, tStatus2& status)
{
    if (status.isError() || committed_ == 0 || !manager_)
        return false;
    uint32_t id = settings.getRuntimePrimitiveID(status);
    guarded(status, [&] { manager_->uncommitPrimitive(id, environment_, status); });
    if (status.isError())
        return false;
    committed_ = 0;
    return true;
}

} // namespace nQBSKW220
