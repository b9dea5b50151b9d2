// The connection to the kernel-side service. The module's first stage opens it, and then the sync objects of the
// redirection levels and of the immediate routing session, which those own; its last stage closes them again.

#pragma once

#include "platform/vos/library.h"
#include "source/common/vocabulary.h"

namespace nQBSKW230 {

/// The loaded kernel-side module and its private-facade interface.
struct tPrivateFacadeTransport
{
    iLib* library = nullptr;
    void* facadeInterface = nullptr;
};

/// A process-wide object. Null while the transport is closed; changes only under the loader's lock.
struct tTransportState
{
    tPrivateFacadeTransport* transport = nullptr;
};

enum tTransportReason : uint32_t
{
    kTransportOpen = 0,
    kTransportClose = 1
};

inline constexpr const char* kKernelServiceURL = "vosktp://localhost/qbskw2k";
inline constexpr const char* kPrivateFacadeInterfaceName = "qbskw2://iSKWFacade";

/// Opens or closes the transport with the two sync objects and returns a status code; any other reason does nothing. A
/// failed opening leaves nothing open, and closing also ends the immediate routing session.
int32_t privateFacadeTransportEntry(uint32_t reason);

/// The private facade's exchange while the transport is open, else null.
iKernelTransport* privateFacadeInterface();

} // namespace nQBSKW230
