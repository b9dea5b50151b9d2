// Binding to the caller's manager, and committing, updating and uncommitting through it.

#include "source/routeExperts/tPrimitiveAttachment.h"

#include "source/common/text/wideText.h"

namespace nQBSKW220 {

// Ties a specifier's settings to a caller's primitive settings manager and carries them through
// commit, update and uncommit there. `bind` keeps the manager's address and puts its primitive ID
// on the settings; committing, updating and uncommitting then go through that manager with the
// environment kept here, and do nothing before a manager is bound. `commitOrUpdate` chooses
// between a fresh commit and an update from `committed_` and `redirected_`, which record the last
// successful commit. The manager must outlive its use here.
std::string narrowedHostOf(iPrimitiveSettingsManager& manager, tStatus2& status, const std::source_location& where)
{
    const tOrigin origin(where, kComponentName);
    std::string hostName;
    guarded(
        status,
        [&] {
            std::u16string host;
            manager.getHostName(host, status);
            if (status.isError())
                return;
            int32_t narrowing = status.code();
            narrowString(host, hostName, narrowing);
            setError(status, narrowing, origin);
        },
        origin);
    return hostName;
}

bool tPrimitiveAttachment::bind(iPrimitiveSettingsManager& manager, uint32_t remote,
                                nQBTEV100::iPrimitiveSettings& settings, uint32_t family, tStatus2& status,
                                tHostInEnvironment hosts)
{
    if (status.isError())
        return false;
    // This comes before the settings take the new ID, because `uncommit` reads the ID from them
    // and the old manager knows the primitive by the old one. Binding again to the same manager
    // leaves the primitive committed.
    const bool uncommitted = manager_ != &manager && uncommit(settings, status);
    if (status.isError())
        return false;
    std::string hostName;
    if (hosts == tHostInEnvironment::ofEveryManager)
        hostName = narrowedHostOf(manager, status);
    settings.setRuntimePrimitiveID(manager.getRuntimePrimitiveID(status), status);
    if (hosts == tHostInEnvironment::ofRemoteManager && remote != 0)
        hostName = narrowedHostOf(manager, status);
    environment_.setHostname(hostName, status);
    if (status.isError())
        return uncommitted;
    // The manager, its remote flag and its host change together, after the last step that can
    // report an error.
    manager_ = &manager;
    isRemote_ = remote;
    hostName_ = std::move(hostName);
    environment_.first = family;
    environment_.kind = remote != 0 ? nQBTEV100::kEnvironmentRemote : nQBTEV100::kEnvironmentLocal;
    return uncommitted;
}

void tPrimitiveAttachment::commit(const nQBTEV100::iPrimitiveSettings& settings, std::string_view supervisorClassName,
                                  bool redirect, tStatus2& status)
{
    uncommit(settings, status);
    if (status.isError() || !manager_)
        return;
    // The family is set before the commit because the manager receives it inside the environment.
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

void tPrimitiveAttachment::commitOrUpdate(const nQBTEV100::iPrimitiveSettings& settings,
                                          const tSupervisorNames& supervisors, bool redirect, tStatus2& status)
{
    // An update carries no supervisor name, so a primitive committed locally and now wanted with
    // `redirect` true has to be committed anew.
    if (committed_ == 0 || redirect != redirected_)
        commit(settings, redirect ? supervisors.redirect : supervisors.local, redirect, status);
    else
        update(settings, status);
}

bool tPrimitiveAttachment::describes(int32_t& id, std::u16string& name, tStatus2& status) const
{
    auto* descriptive = nQBLYX100::classCast<iDescriptivePrimitiveSettingsManager>(manager_);
    if (!descriptive || status.isError())
        return false;
    id = descriptive->getDescriptiveID(status);
    guarded(status, [&] { descriptive->getDescriptiveName(name, status); });
    return true;
}

bool tPrimitiveAttachment::uncommit(const nQBTEV100::iPrimitiveSettings& settings, tStatus2& status)
{
    if (status.isError() || committed_ == 0 || !manager_)
        return false;
    uint32_t id = settings.getRuntimePrimitiveID(status);
    guarded(status, [&] { manager_->uncommitPrimitive(id, environment_, status); });
    if (status.isError())
        return false;
    // Cleared only after the manager removed the primitive, so a failed attempt can be repeated.
    committed_ = 0;
    return true;
}

} // namespace nQBSKW220
