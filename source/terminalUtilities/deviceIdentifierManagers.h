// Which device a GUID or a name stands for. Two sources know devices: the driver framework's runtime, for the devices
// of one host, and the routing coordinator, which may know devices that the runtime does not; such a device's GUID is
// derived from its name by the coordinator's GUID map. The managers here put both behind one small interface, whose
// device kind tells callers which source knows a device, and so which way to handle it.
//
// GUIDs cross this interface as the 16 bytes of RFC 4122 (the first three fields most significant byte first), the
// form in which the coordinator's GUID map keeps them; these managers are the only place that converts them.

#pragma once

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "source/common/guid/uuidBytes.h"
#include "source/common/status/tCStatus.h"
#include "source/common/vocabulary.h"

#include <cstdint>
#include <set>
#include <string>

namespace qbzunaapi::dynlib {
class ZunaLibInterface;
}

namespace nQBSKW230 {

class tZunaGuidMap;

/// Which source knows a device.
enum tDeviceKind : uint32_t
{
    kDeviceKindUnknown = 0,
    /// A device of the driver framework's runtime.
    kDeviceKindRuntime = 1,
    /// A device that only the routing coordinator knows.
    kDeviceKindCoordinatorOnly = 2,
};

tUuidBytes uuidBytesOf(const tGUID& guid);
tGUID guidOfUuidBytes(const tUuidBytes& bytes);

/// Names travel as UTF-8. The errors of the first two operations go into the caller's record by the precedence rule;
/// an error already there is never replaced. A manager serves one thread at a time.
class DeviceIdentifierManagerInterface
{
public:
    virtual ~DeviceIdentifierManagerInterface() = default;

    /// Empty when the device is not found.
    virtual std::string getDeviceName(const tUuidBytes& device, tCStatus& status) = 0;

    /// The name is read up to its first NUL. All zero when the device is not found.
    virtual tUuidBytes getDeviceGUID(const std::string& name, tCStatus& status) = 0;

    /// Never fails: a device that cannot be looked up is unknown.
    virtual uint32_t getDeviceKind(const tUuidBytes& device) = 0;
};

/// The runtime's devices of one host, through a session of the runtime's device identifier manager. The devices that
/// the runtime has confirmed once are remembered, so that their kind costs no further question.
class DeviceIdentifierManagerTEV : public DeviceIdentifierManagerInterface
{
public:
    /// A session for this host.
    explicit DeviceIdentifierManagerTEV(tStatus2& status);
    /// A session for the host when `remote` is non-zero, otherwise for this host.
    DeviceIdentifierManagerTEV(uint32_t remote, const std::u16string& host, tStatus2& status);
    DeviceIdentifierManagerTEV(const DeviceIdentifierManagerTEV&) = delete;
    DeviceIdentifierManagerTEV& operator=(const DeviceIdentifierManagerTEV&) = delete;
    ~DeviceIdentifierManagerTEV() override;

    std::string getDeviceName(const tUuidBytes& device, tCStatus& status) override;
    tUuidBytes getDeviceGUID(const std::string& name, tCStatus& status) override;
    uint32_t getDeviceKind(const tUuidBytes& device) override;

private:
    /// Null when no session could be opened; every question then fails in the runtime.
    nQBTEV120::tDeviceIdentifierManager::tRemoteSession* session_ = nullptr;
    std::set<tUuidBytes> confirmed_;
};

/// The coordinator's devices: a name is asked of the coordinator, a GUID of the GUID map. The manager switches itself
/// off for good when its first question finds the redirection level at 0; built without a coordinator, it is off
/// from the start. Off, it knows no device.
class DeviceIdentifierManagerZuna : public DeviceIdentifierManagerInterface
{
public:
    DeviceIdentifierManagerZuna(const qbzunaapi::dynlib::ZunaLibInterface* coordinator, tZunaGuidMap& guidMap);
    DeviceIdentifierManagerZuna(const DeviceIdentifierManagerZuna&) = delete;
    DeviceIdentifierManagerZuna& operator=(const DeviceIdentifierManagerZuna&) = delete;

    std::string getDeviceName(const tUuidBytes& device, tCStatus& status) override;
    tUuidBytes getDeviceGUID(const std::string& name, tCStatus& status) override;
    uint32_t getDeviceKind(const tUuidBytes& device) override;

private:
    /// Reads the redirection level on the first question, without the process's cache.
    bool isOn();
    /// When the manager is off, sets `offCode` with its error constant, or -50352 when the level could not be read
    /// for want of memory.
    bool isOff(tCStatus& status, int32_t offCode, const char* offConstant);

    const qbzunaapi::dynlib::ZunaLibInterface* coordinator_;
    tZunaGuidMap* guidMap_;
    bool levelRead_;
};

/// Asks the primary first and the secondary only when the primary cannot answer. When neither can, the caller learns
/// the primary's error; the secondary's is dropped. A manager that ran out of memory has not answered at all: a
/// primary's is reported and the secondary is not asked then, or a device that both know would be taken for the
/// secondary's; a secondary's is reported instead of the primary's error. Owns neither.
template <class tPrimary, class tSecondary>
class DeviceIdentifierManagerCompositePreferPrimary final : public DeviceIdentifierManagerInterface
{
public:
    DeviceIdentifierManagerCompositePreferPrimary(tPrimary& primary, tSecondary& secondary)
        : primary_(&primary), secondary_(&secondary)
    {}

    std::string getDeviceName(const tUuidBytes& device, tCStatus& status) override
    {
        return ask(status, [&](DeviceIdentifierManagerInterface& manager, tCStatus& record) {
            return manager.getDeviceName(device, record);
        });
    }

    tUuidBytes getDeviceGUID(const std::string& name, tCStatus& status) override
    {
        return ask(status, [&](DeviceIdentifierManagerInterface& manager, tCStatus& record) {
            return manager.getDeviceGUID(name, record);
        });
    }

    uint32_t getDeviceKind(const tUuidBytes& device) override
    {
        const uint32_t kind = primary_->getDeviceKind(device);
        return kind != kDeviceKindUnknown ? kind : secondary_->getDeviceKind(device);
    }

private:
    /// Each manager answers on a record of its own, so that a warning of either never reaches the caller and the
    /// secondary's failure never hides the primary's.
    template <class tAsk>
    auto ask(tCStatus& status, tAsk&& question)
    {
        using tResult = decltype(question(*primary_, status));
        if (isError(status.code))
            return tResult();
        const auto outOfMemory = [](const tCStatus& asked) {
            return asked.code == kStatusMemoryFull || asked.code == kStatusTemplateMemoryFull;
        };
        tCStatus primaryStatus = emptyCStatus();
        tResult result = question(*primary_, primaryStatus);
        if (outOfMemory(primaryStatus)) {
            mergeCStatus(status, primaryStatus);
        } else if (isError(primaryStatus.code)) {
            // A secondary without memory has not answered either: its failure is the one to report.
            tCStatus secondaryStatus = emptyCStatus();
            result = question(*secondary_, secondaryStatus);
            if (isError(secondaryStatus.code))
                mergeCStatus(status, outOfMemory(secondaryStatus) ? secondaryStatus : primaryStatus);
            releaseCStatusJson(&secondaryStatus);
        }
        releaseCStatusJson(&primaryStatus);
        return result;
    }

    tPrimary* primary_;
    tSecondary* secondary_;
};

/// The runtime first, then the coordinator: the manager that terminal utilities and route requests use. For another
/// host the coordinator side is off, since the coordinator knows only this host's devices.
class DeviceIdentifierManagerTEVAndZuna final : public DeviceIdentifierManagerInterface
{
public:
    explicit DeviceIdentifierManagerTEVAndZuna(tStatus2& status);
    DeviceIdentifierManagerTEVAndZuna(uint32_t remote, const std::u16string& host, tStatus2& status);

    std::string getDeviceName(const tUuidBytes& device, tCStatus& status) override;
    tUuidBytes getDeviceGUID(const std::string& name, tCStatus& status) override;
    uint32_t getDeviceKind(const tUuidBytes& device) override;

private:
    DeviceIdentifierManagerTEV runtime_;
    DeviceIdentifierManagerZuna coordinator_;
    DeviceIdentifierManagerCompositePreferPrimary<DeviceIdentifierManagerTEV, DeviceIdentifierManagerZuna> composite_;
};

} // namespace nQBSKW230
