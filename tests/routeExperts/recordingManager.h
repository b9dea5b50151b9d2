// A primitive settings manager for the specifiers' tests: it notes every call, keeps a copy of the settings it was
// last given, and fails a chosen call. Its own memory is the caller's, which no allocation watch sees.

#pragma once

#include "platform/vos/faults.h"
#include "qbskw/primitiveSettingsManager.h"

#include <optional>
#include <string>
#include <vector>

namespace nTest {

using nQBHASK100::tStatus2;

/// What one commit or update sent.
struct tSentPrimitive
{
    std::string supervisor;
    nQBTEV100::tEnvironmentID environment;
    nQBLYX100::tOwned<nQBTEV100::iPrimitiveSettings> settings;
};

template <class tInterface>
class tRecordingManagerOf : public tInterface
{
public:
    uint32_t isRemote(tStatus2& status) override { return noted("isRemote", status) ? remote : 0; }

    void getHostName(std::u16string& name, tStatus2& status) override
    {
        if (noted("getHostName", status))
            name = host;
    }

    uint32_t getRuntimePrimitiveID(tStatus2& status) override
    {
        return noted("getRuntimePrimitiveID", status) ? primitiveID : nQBTEV100::kNoPrimitiveID;
    }

    void commitPrimitive(const nQBTEV100::iPrimitiveSettings& settings, const std::string& supervisor,
                         const nQBTEV100::tEnvironmentID& environment, tStatus2& status) override
    {
        if (noted("commit ", supervisor, status))
            keep(settings, supervisor, environment, status);
    }

    void uncommitPrimitive(uint32_t& id, const nQBTEV100::tEnvironmentID&, tStatus2& status) override
    {
        noted("uncommit ", std::to_string(id), status);
    }

    void updatePrimitive(const nQBTEV100::iPrimitiveSettings& settings, const nQBTEV100::tEnvironmentID& environment,
                         uint32_t flags, tStatus2& status) override
    {
        if (noted("update ", std::to_string(flags), status))
            keep(settings, last ? last->supervisor : "", environment, status);
    }

    /// The calls since the last look, which forgets them.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    uint32_t remote = 0;
    std::u16string host;
    uint32_t primitiveID = 7;
    /// A call whose note begins with this fails with `failureCode`, once.
    std::string failing;
    int32_t failureCode = nQBVOS::kStatusSoftwareFault;

    std::vector<std::string> calls;
    std::optional<tSentPrimitive> last;

protected:
    bool noted(std::string_view call, tStatus2& status) { return noted(call, {}, status); }

    bool noted(std::string_view name, std::string_view detail, tStatus2& status)
    {
        if (status.isError())
            return false;
        const nQBVOS::tPeerScope callers;
        const std::string call = std::string(name).append(detail);
        calls.push_back(call);
        if (!failing.empty() && call.starts_with(failing)) {
            failing.clear();
            nQBHASK100::setError(status, failureCode);
            return false;
        }
        return true;
    }

private:
    void keep(const nQBTEV100::iPrimitiveSettings& settings, const std::string& supervisor,
              const nQBTEV100::tEnvironmentID& environment, tStatus2& status)
    {
        const nQBVOS::tPeerScope callers;
        last = tSentPrimitive{supervisor, environment, nQBTEV100::cloneSettings(settings, status.code())};
    }
};

using tRecordingManager = tRecordingManagerOf<nQBSKW220::iPrimitiveSettingsManager>;

/// The same, describing every request by an ID and a name.
class tDescriptiveManager : public tRecordingManagerOf<nQBSKW220::iDescriptivePrimitiveSettingsManager>
{
public:
    int32_t getDescriptiveID(tStatus2& status) override { return noted("getDescriptiveID", status) ? 42 : 0; }

    void getDescriptiveName(std::u16string& name, tStatus2& status) override
    {
        if (noted("getDescriptiveName", status))
            name = u"Trigger route";
    }
};

} // namespace nTest
