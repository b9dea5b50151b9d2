// The functions of the coordinator's list that this version does not offer: each notes its call and says so in its
// result.

#include "simulator/coordinator/coordinator.h"

using namespace nQBSIM;

// Generates a complete C function for each name in the list below, which logs the call and returns
// QBZUNAAPI_STATUS_NOT_SUPPORTED. The name is used twice, so that symbol and log entry cannot
// drift apart: showRoute defines qbzunaapi_showRoute and is noted as "showRoute". The parameters
// have no names and plain integer types, so nothing that an argument might point to is read or
// written.
#define QBSIM_NOT_SUPPORTED(name, parameters)                                                                          \
    int64_t qbzunaapi_##name parameters                                                                                \
    {                                                                                                                  \
        const nQBVOS::tPeerScope peer;                                                                                 \
        coordinatorCalls().note(#name);                                                                                \
        return QBZUNAAPI_STATUS_NOT_SUPPORTED;                                                                         \
    }

extern "C" {

// These must stay inside the extern "C" block, which keeps the symbols free of C++ name mangling.
// Each use expands to a whole definition and therefore takes no semicolon. When a function gets a
// real implementation elsewhere, its entry has to go, as two definitions of one C name clash at
// link time.
QBSIM_NOT_SUPPORTED(createRemoteSession, (uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(destroyAllImmediateRoutes, (uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(destroyImmediateRoutesOnDevice, (uint64_t, uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(destroyImmediateRoutesFromSource, (uint64_t, uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(destroyImmediateRoutesToDest, (uint64_t, uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(showRoute, (uint64_t, uint32_t, uint64_t))
QBSIM_NOT_SUPPORTED(getRouteInfo, (uint64_t, uint32_t, uint64_t))
QBSIM_NOT_SUPPORTED(DeviceContainer_begin, (uint64_t))
QBSIM_NOT_SUPPORTED(DeviceIterator_next, (uint64_t))
QBSIM_NOT_SUPPORTED(DeviceIterator_getTerminalContainer, (uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(DeviceIterator_getDeviceName, (uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(DeviceIterator_isEnd, (uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(DeviceContainer_destroy, (uint64_t))
QBSIM_NOT_SUPPORTED(getSystemChangeNumber, (uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(hasTerminalInformationChanged, (uint64_t, uint32_t, uint64_t))
QBSIM_NOT_SUPPORTED(getRoutableDevices, (uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(destroyStringArray, (uint64_t))
QBSIM_NOT_SUPPORTED(destroyString, (uint64_t))
QBSIM_NOT_SUPPORTED(RouteAttributes_getDestinationRequiredModifiers, (uint64_t))
QBSIM_NOT_SUPPORTED(initiateDeviceReset, (uint64_t, uint64_t, uint64_t))
QBSIM_NOT_SUPPORTED(completeDeviceReset, (uint64_t, uint64_t, uint64_t))

} // extern "C"
