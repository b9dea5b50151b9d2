// The connection to the kernel-side service, and the two sync objects that are open for as long as it is.

#pragma once

#include "platform/vos/library.h"
#include "platform/vos/sync.h"
#include "source/common/vocabulary.h"

namespace nQBSKW230 {

/// The loaded kernel-side module and its private-facade interface.
struct tPrivateFacadeTransport
{
    iLib* library = nullptr;
    void* facadeInterface = nullptr;
};

/// A process-wide object. Its members are null while the transport is closed, and change only under the loader's lock.
struct tTransportState
{
    tPrivateFacadeTransport* transport = nullptr;

    /// Guards the first reading of the redirection levels.
    iSync* redirectionLevelSync = nullptr;

    /// Guards the immediate routing session.
    iSync* immediateSessionSync = nullptr;
};

enum tTransportReason : uint32_t
{
    kTransportOpen = 0,
    kTransportClose = 1
};

inline constexpr const char* kKernelServiceURL = "vosktp://localhost/qbskw2k";
inline constexpr const char* kPrivateFacadeInterfaceName = "qbskw2://iSKWFacade";

/// Opens or closes the transport and returns a status code; any other reason does nothing. A failed opening leaves
/// nothing open, and closing clears every pointer.
int32_t privateFacadeTransportEntry(uint32_t reason);

/// The private facade's exchange while the transport is open, else null.
iKernelTransport* privateFacadeInterface();

} // namespace nQBSKW230
