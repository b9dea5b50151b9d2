// The routing coordinator's function library, as the routing library imports it. Every function is plain C, so that
// any language can bind it.

#pragma once

#include "simulator/export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// Ends a session that createSession or createImmediateSession made. An empty handle (0) is accepted and does nothing.
QBZUNAAPI_API void qbzunaapi_destroySession(uint64_t session);

#ifdef __cplusplus
}
#endif
