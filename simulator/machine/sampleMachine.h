// Sets up the simulated machine that examples and tests route on.

#pragma once

#include "simulator/export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// Empties the simulated kernel-side service and gives it the sample machine's devices and shared lines. Returns a
/// status code.
QBSIMULATOR_API int32_t qbsim_installSampleMachine(void);

#ifdef __cplusplus
}
#endif
