// Where a primitive runs: the environment that a primitive is added to a runtime with.

#pragma once

#include "platform/object/tObject.h"
#include "platform/status/tStatus2.h"

#include <string>

namespace nQBTEV100 {

/// The kinds of environment.
inline constexpr uint32_t kEnvironmentLocal = 10;
inline constexpr uint32_t kEnvironmentRemote = 11;

class QBPLATFORM_API tEnvironmentID : public nQBLYX100::tDerives<tEnvironmentID, nQBLYX100::iExternalizable>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBTEV100::tEnvironmentID"};

    tEnvironmentID() = default;
    tEnvironmentID(const tEnvironmentID&) = default;
    tEnvironmentID& operator=(const tEnvironmentID&) = default;
    ~tEnvironmentID() override;

    /// The caller's own value; the runtime keeps it with the primitive and does not look at it.
    uint32_t first = 0;
    /// kEnvironmentLocal or kEnvironmentRemote; 0 counts as local.
    uint32_t kind = 0;

    bool isRemote() const { return kind == kEnvironmentRemote; }

    /// The host of a remote environment; empty for the local one.
    const std::string& getHostname() const { return hostname_; }
    void setHostname(std::string_view hostname, nQBHASK100::tStatus2& status);

    /// U32 first, U32 kind, String host name.
    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override;
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override;

private:
    std::string hostname_;
};

} // namespace nQBTEV100
