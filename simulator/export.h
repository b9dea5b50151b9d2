// The export marks of the simulator's three binaries.

#pragma once

#include "platform/export.h"

#ifdef QBSKW2K_BUILD
#define QBSKW2K_API QB_EXPORT
#else
#define QBSKW2K_API QB_IMPORT
#endif

#ifdef QBZUNAAPI_BUILD
#define QBZUNAAPI_API QB_EXPORT
#else
#define QBZUNAAPI_API QB_IMPORT
#endif

#ifdef QBSIMULATOR_BUILD
#define QBSIMULATOR_API QB_EXPORT
#else
#define QBSIMULATOR_API QB_IMPORT
#endif
