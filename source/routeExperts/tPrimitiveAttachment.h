// How a request specifier's settings reach the caller's runtime: through the caller's primitive settings manager, which
// attaches them as a primitive under the class name of the supervisor that is to carry the request out. The route,
// wired-OR and terminal-operation specifiers each hold one, and differ only in their settings and their supervisors.

#pragma once

#include "qbskw/primitiveSettingsManager.h"
#include "source/common/vocabulary.h"

#include <source_location>
#include <string>
#include <string_view>

namespace nQBSKW220 {

/// The environment's first value, which tells the runtime the supervisor family of a committed primitive.
inline constexpr uint32_t kRedirectSupervisorFamily = 1;
inline constexpr uint32_t kLocalSupervisorFamily = 2;

/// Which managers' hosts the environment names. The route and terminal-operation requests ask a host only of a remote
/// manager; the wired-OR asks every manager, before the primitive ID, and its environment names a local host too.
enum class tHostInEnvironment
{
    ofRemoteManager,
    ofEveryManager,
};

/// The manager's host, narrowed; empty when the status holds an error at entry, or after a failure, which is in the
/// status at the caller's place.
std::string narrowedHostOf(iPrimitiveSettingsManager& manager, nQBHASK100::tStatus2& status,
                           const std::source_location& where = std::source_location::current());

/// The two supervisors of a kind of request: the one that stays with the driver framework, and this library's, which
/// hands the request to the routing coordinator.
struct tSupervisorNames
{
    std::string_view local;
    std::string_view redirect;
};

/// Unbound until `bind`. Every operation does nothing when the status holds an error. The manager is borrowed.
class tPrimitiveAttachment
{
public:
    tPrimitiveAttachment() = default;
    tPrimitiveAttachment(const tPrimitiveAttachment&) = delete;
    tPrimitiveAttachment& operator=(const tPrimitiveAttachment&) = delete;

    /// Takes the manager, with its answer to `isRemote`, and the primitive ID that `settings` are to carry. The
    /// environment names the manager's host as `hosts` says. Until the first commit the environment names `family`: the
    /// route specifier binds with the redirect family, the others with the local one. A primitive committed through an
    /// earlier manager is uncommitted first, so that it is never updated or uncommitted through this one; true when
    /// that uncommit succeeded. After a failure to bind the attachment is bound as it was.
    bool bind(iPrimitiveSettingsManager& manager, uint32_t remote, nQBTEV100::iPrimitiveSettings& settings,
              uint32_t family, nQBHASK100::tStatus2& status,
              tHostInEnvironment hosts = tHostInEnvironment::ofRemoteManager);

    /// Uncommits whatever is committed, then commits the settings under the supervisor of the family given. After a
    /// failure nothing is committed, unless the uncommit failed.
    void commit(const nQBTEV100::iPrimitiveSettings& settings, std::string_view supervisorClassName, bool redirect,
                nQBHASK100::tStatus2& status);

    /// Sends the changed settings of the committed primitive.
    void update(const nQBTEV100::iPrimitiveSettings& settings, nQBHASK100::tStatus2& status);

    /// Commits the settings under the supervisor that `redirect` chooses when nothing is committed or the committed
    /// primitive names the other one; otherwise sends them as an update.
    void commitOrUpdate(const nQBTEV100::iPrimitiveSettings& settings, const tSupervisorNames& supervisors,
                        bool redirect, nQBHASK100::tStatus2& status);

    /// Gives the settings the descriptive ID and name of a manager that describes its requests (with `setDescriptive`
    /// of the settings); nothing for any other manager.
    template <class tSettings>
    void copyDescriptiveData(tSettings& settings, nQBHASK100::tStatus2& status) const
    {
        int32_t id = 0;
        std::u16string name;
        if (describes(id, name, status))
            settings.setDescriptive(id, name, status);
    }

    /// Removes the committed primitive; true when it did. After a failure the primitive counts as committed still.
    bool uncommit(const nQBTEV100::iPrimitiveSettings& settings, nQBHASK100::tStatus2& status);

    iPrimitiveSettingsManager* manager() const { return manager_; }
    bool isBound() const { return manager_ != nullptr; }
    bool isRemote() const { return isRemote_ != 0; }
    /// The host that the environment names, narrowed; empty when the manager was not asked for one.
    const std::string& hostName() const { return hostName_; }
    const nQBTEV100::tEnvironmentID& environment() const { return environment_; }
    bool isCommitted() const { return committed_ != 0; }
    /// Whether the committed primitive names the redirect supervisor.
    bool isRedirected() const { return redirected_; }

private:
    /// Whether the manager describes its requests; then `id` and `name` are its descriptive ID and name.
    bool describes(int32_t& id, std::u16string& name, nQBHASK100::tStatus2& status) const;

    iPrimitiveSettingsManager* manager_ = nullptr;
    uint32_t isRemote_ = 0;
    std::string hostName_;
    nQBTEV100::tEnvironmentID environment_;
    uint32_t committed_ = 0;
    bool redirected_ = false;
};

} // namespace nQBSKW220
