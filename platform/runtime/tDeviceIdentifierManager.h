// The devices that the runtime knows, each by a GUID and a name: a device identifier names one device by either, and
// the device identifier manager completes it within a session of one host. Device names compare without regard to
// case.
//
// The devices come from registration: the simulated machine registers its devices with registerSimulatedDevice. A
// process whose RPC server runs serves its devices to the sessions of other hosts.
// The list is process-wide; it is built on first use and lives until the process ends, so that no order of
// start-up or shut-down can find it gone.

#pragma once

#include "platform/object/tGUID.h"
#include "platform/status/tStatus2.h"

#include <string>

namespace nQBTEV120 {

class QBPLATFORM_API tDeviceIdentifier
{
public:
    tDeviceIdentifier() = default;
    tDeviceIdentifier(const nQBLYX100::tGUID& guid, nQBHASK100::tStatus2& status);
    /// A copy of the name; kStatusMemoryFull when there is no room for it.
    tDeviceIdentifier(std::u16string_view name, nQBHASK100::tStatus2& status);

    /// A copy; empty when the status holds an error or there is no memory for it.
    std::u16string getDeviceName(nQBHASK100::tStatus2& status) const;
    /// The null GUID when the status holds an error.
    nQBLYX100::tGUID getDeviceGUID(nQBHASK100::tStatus2& status) const;

private:
    friend class tDeviceIdentifierManager;

    nQBLYX100::tGUID guid_;
    std::u16string name_;
};

class QBPLATFORM_API tDeviceIdentifierManager
{
public:
    /// The devices of one host.
    class tRemoteSession;

    /// A session for the host; the empty host is the local one. Another host ("name" or "name:port") is asked over
    /// a remote-call connection, made here, and answers from its own devices while its RPC server runs. A host that
    /// cannot be reached gives the transport's code and no session; a question that fails later gives it as well.
    static tRemoteSession* openRemoteSession(std::string_view host, nQBHASK100::tStatus2& status);

    /// Closes the session whatever the status holds, and clears the pointer. Null does nothing.
    static void closeRemoteSession(tRemoteSession*& session, nQBHASK100::tStatus2& status);

    /// Completes an identifier made from a GUID with the device's name. A device that the session does not know
    /// gives kStatusDeviceIdentifierNotFound; a null session kStatusNullPointer. The identifier changes only on
    /// success.
    static void queryDeviceIdentifierByDeviceGUID(tRemoteSession* session, tDeviceIdentifier& identifier,
                                                  nQBHASK100::tStatus2& status);

    /// Completes an identifier made from a name with the device's GUID and its name as registered. A name that the
    /// session does not know gives kStatusDeviceNameNotFound; a null session kStatusNullPointer.
    static void queryDeviceIdentifierByDeviceName(tRemoteSession* session, tDeviceIdentifier& identifier,
                                                  nQBHASK100::tStatus2& status);

    /// Whether the local devices changed since the caller's cookie was last set here: 1 when they did, or when the
    /// cookie was never set here (0), else 0. The cookie then stands for the devices as they are now.
    static uint32_t haveDevicesChanged(uint32_t& cookie, nQBHASK100::tStatus2& status);
};

/// Makes a device known on the local host, by a UTF-8 name. A known GUID takes the new name; a name that another
/// device has gives kStatusDeviceNameInUse, and an empty name or the null GUID kStatusInvalidArgument.
QBPLATFORM_API void registerSimulatedDevice(std::string_view name, const nQBLYX100::tGUID& guid,
                                            nQBHASK100::tStatus2& status);

/// Forgets a device; one that is not known gives kStatusDeviceIdentifierNotFound.
QBPLATFORM_API void unregisterSimulatedDevice(const nQBLYX100::tGUID& guid, nQBHASK100::tStatus2& status);

} // namespace nQBTEV120
