// The host connection table and the exported registrar over it.

#include "source/skwFacade/network/hostConnections.h"

#include "qbskw/remoting.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/network/networkProtocol.h"

namespace nQBSKW230 {

tHostConnections::tHostConnections() : mutex_(openMutex(mutexStatus_)) {}

tHostConnections::~tHostConnections()
{
    for (auto& [host, entry] : entries_)
        static_cast<void>(entry.connection.release());
}

tHostConnections::tEntry* tHostConnections::connect(const std::string& host, tRenewal renewal, tStatus2& status)
{
    const auto found = entries_.find(host);
    if (found != entries_.end()) {
        // A connection that broke (its host went away and came back, or stopped answering for a time) is made again
        // for whoever comes next; the facades and registrations that hold it keep counting.
        tEntry& entry = found->second;
        if (entry.connection->isBroken()) {
            tStatus2 renewed;
            entry.connection->renew(renewed);
            if (renewed.isError() && renewal == tRenewal::kMustSucceed) {
                status.merge(renewed);
                return nullptr;
            }
        }
        return &entry;
    }
    auto connection = guarded(
        status, [&] { return std::make_unique<nQBYBSL100::tStatus2NetworkProxy>(host, kSocketListenerName, status); });
    if (status.isError())
        return nullptr;
    return guarded(status, [&] {
        tEntry& entry = entries_[host];
        entry.connection = std::move(connection);
        return &entry;
    });
}

void tHostConnections::closeIfUnused(tEntries::iterator entry)
{
    if (entry->second.facades == 0 && entry->second.registrations == 0)
        entries_.erase(entry);
}

nQBYBSL100::tStatus2NetworkProxy* tHostConnections::acquire(const std::string& host, tStatus2& status)
{
    if (status.isError())
        return nullptr;
    // A mutex that could not be opened at load is reported here, where it is needed.
    setError(status, mutexStatus_);
    int32_t locking = 0;
    const tSyncLock lock(mutex_.get(), locking);
    setError(status, locking);
    tEntry* entry = status.isError() ? nullptr : connect(host, tRenewal::kMustSucceed, status);
    if (!entry)
        return nullptr;
    ++entry->facades;
    return entry->connection.get();
}

void tHostConnections::release(const std::string& host)
{
    int32_t locking = mutexStatus_;
    const tSyncLock lock(mutex_.get(), locking);
    if (isError(locking))
        return;
    const auto found = entries_.find(host);
    if (found == entries_.end() || found->second.facades == 0)
        return;
    --found->second.facades;
    closeIfUnused(found);
}

void tHostConnections::registerHost(const std::string& host, tStatus2& status)
{
    if (status.isError())
        return;
    setError(status, mutexStatus_);
    int32_t locking = 0;
    const tSyncLock lock(mutex_.get(), locking);
    setError(status, locking);
    if (tEntry* entry = status.isError() ? nullptr : connect(host, tRenewal::kMayFail, status))
        ++entry->registrations;
}

void tHostConnections::unregisterHost(const std::string& host, tStatus2& status)
{
    if (status.isError())
        return;
    setError(status, mutexStatus_);
    int32_t locking = 0;
    const tSyncLock lock(mutex_.get(), locking);
    setError(status, locking);
    if (status.isError())
        return;
    const auto found = entries_.find(host);
    if (found == entries_.end() || found->second.registrations == 0)
        return;
    --found->second.registrations;
    closeIfUnused(found);
}

bool tHostConnections::isConnected(const std::string& host)
{
    int32_t locking = mutexStatus_;
    const tSyncLock lock(mutex_.get(), locking);
    return !isError(locking) && entries_.contains(host);
}

void tRemoteHostRegistrar::registerRemoteHost(const std::string& host, tStatus2& status)
{
    processWide<tHostConnections>().registerHost(host, status);
}

void tRemoteHostRegistrar::unregisterRemoteHost(const std::string& host, tStatus2& status)
{
    processWide<tHostConnections>().unregisterHost(host, status);
}

} // namespace nQBSKW230
