// QBSKW_API marks what qbskw2u exports.

#pragma once

#include "platform/export.h"

#ifdef QBSKW2U_BUILD
#define QBSKW_API QB_EXPORT
#else
#define QBSKW_API QB_IMPORT
#endif
