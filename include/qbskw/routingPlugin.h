/* The routing-algorithm plug-in: the plain functions through which a routing coordinator opens sessions on a device,
 * calculates, reserves, programs and releases routes, and lists the device's terminals. Texts are UTF-8; requests and
 * replies are JSON (see docs/plugin.md). This header is plain C, so that any language can bind it.
 *
 * Every function that takes a status record does nothing, and returns 0, false or NULL, when the record already holds
 * an error; it sets a code only by precedence: a record without a code takes any, a warning gives way to an error, an
 * error stays. A required pointer that is NULL gives -50004. Replies reach the caller through the session's string
 * reallocator: a reply variable holds NULL or a buffer that it returned, and is handed to it as the previous buffer. */

#ifndef QBSKW_ROUTINGPLUGIN_H
#define QBSKW_ROUTINGPLUGIN_H

#include "qbskw/export.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct qbzuna_ra_tStatus qbzuna_ra_tStatus;

/* Makes the record's JSON buffer at least `capacity` bytes long, keeping its text; 0 frees it. False when it cannot. */
typedef bool (*qbzuna_ra_tStatusReallocate)(qbzuna_ra_tStatus* status, uint32_t capacity);

/* 0 success, below 0 an error, above 0 a warning; `json` is NULL or one JSON object with the details. */
struct qbzuna_ra_tStatus
{
    int32_t code;
    uint32_t capacity;
    qbzuna_ra_tStatusReallocate reallocate;
    char* json;
};

/* Shaped like realloc: (previous buffer or NULL, size in bytes) -> new buffer or NULL. The caller owns its buffers. */
typedef void* (*qbzuna_ra_tStringReallocator)(void* previous, uint64_t size);

/* The device of a session stopped being usable: `reason` 100 when it was removed, 101 for any other notice. The
 * callback may set a code and JSON in `status`, which the plug-in owns. A non-NULL context must be an object whose
 * first word points to a table of two functions, retain and release, each taking the context: the plug-in retains the
 * context before a notice and releases it afterwards. Notices come from threads of the plug-in's own, so a notice
 * that was under way may still arrive after destroySession has returned: the context that the plug-in retained for it
 * must stay usable until its release. */
typedef void (*qbzuna_ra_tDemotionCallback)(void* context, uint32_t reason, qbzuna_ra_tStatus* status);

enum
{
    QBZUNA_RA_API_VERSION = 3,
    QBZUNA_RA_DEMOTION_REMOVED = 100,
    QBZUNA_RA_DEMOTION_CHANGED = 101
};

typedef struct qbzuna_ra_tSession qbzuna_ra_tSession;
typedef struct qbzuna_ra_tTerminalIterator qbzuna_ra_tTerminalIterator;

QBSKW_API uint32_t qbzuna_ra_qbskw2u_getAPIVersion(void);

/* A session on the device of that GUID text; NULL on failure, with -50003 for text that is no GUID, the kernel-side
 * service's code for a device that it does not know, -89130 when it refuses demotion notices for the device (with a
 * callback only), -50352 when memory runs out, or what the session's supervisor reports. */
QBSKW_API qbzuna_ra_tSession* qbzuna_ra_qbskw2u_createSession(const char* deviceGuid,
                                                              qbzuna_ra_tStringReallocator reallocator,
                                                              qbzuna_ra_tStatus* status);
QBSKW_API qbzuna_ra_tSession* qbzuna_ra_qbskw2u_createSessionWithDemotionFunc(const char* deviceGuid,
                                                                              qbzuna_ra_tStringReallocator reallocator,
                                                                              qbzuna_ra_tDemotionCallback callback,
                                                                              void* context, qbzuna_ra_tStatus* status);
/* NULL does nothing. No other call on the session may run meanwhile. A demotion notice that was under way can still
 * follow; its context stays retained until it is done (see qbzuna_ra_tDemotionCallback). */
QBSKW_API void qbzuna_ra_qbskw2u_destroySession(qbzuna_ra_tSession* session);

/* The JSON array of the seed constraints that the plug-in understands; -52000 when there is no memory for it. */
QBSKW_API void qbzuna_ra_qbskw2u_getHandledConstraints(qbzuna_ra_tSession* session, char** reply,
                                                       qbzuna_ra_tStatus* status);

/* The possibilities from the seeds to the destinations, as a JSON array in `reply`; returns the calculation's result,
 * 0 on failure. `modifiers` may be NULL. Malformed input gives -52005, a required modifier that is not understood
 * -50003, a terminal name that the device lacks -89106, want of memory (the reallocator's included) -50352, and a
 * supervisor's reply that ends early -88800; the supervisor's own failures pass through. */
QBSKW_API uint32_t qbzuna_ra_qbskw2u_calculateRoute(qbzuna_ra_tSession* session, const char* seeds,
                                                    const char* destinationTerminals, const char* modifiers,
                                                    char** reply, qbzuna_ra_tStatus* status);

/* Only a failed reservation, whose code is the supervisor's, writes the reservations in its way into `conflicts`. */
QBSKW_API void qbzuna_ra_qbskw2u_reserveRoute(qbzuna_ra_tSession* session, uint32_t ticket, char** conflicts,
                                              qbzuna_ra_tStatus* status);
QBSKW_API void qbzuna_ra_qbskw2u_programRoute(qbzuna_ra_tSession* session, uint32_t ticket, qbzuna_ra_tStatus* status);

/* These report nothing. */
QBSKW_API void qbzuna_ra_qbskw2u_unprogramRoute(qbzuna_ra_tSession* session, uint32_t ticket);
QBSKW_API void qbzuna_ra_qbskw2u_unreserveRoute(qbzuna_ra_tSession* session, uint32_t ticket);
QBSKW_API void qbzuna_ra_qbskw2u_beginExceptionalRouteDestruction(qbzuna_ra_tSession* session, uint32_t ticket);
QBSKW_API void qbzuna_ra_qbskw2u_destroyRoute(qbzuna_ra_tSession* session, uint32_t ticket);

/* The route's terminal names in path order, as a JSON array; -89106 when a terminal of the path has no primary name
 * in the session, -50352 when memory runs out. */
QBSKW_API void qbzuna_ra_qbskw2u_getRouteTerminalPath(qbzuna_ra_tSession* session, uint32_t ticket, char** reply,
                                                      qbzuna_ra_tStatus* status);

/* An iterator over the session's terminals, primary names and aliases, at the first; NULL, with -50352, when there is
 * no memory. It is made even when `status` already holds an error. It must not outlive its session. */
QBSKW_API qbzuna_ra_tTerminalIterator* qbzuna_ra_qbskw2u_getAllTerminals(qbzuna_ra_tSession* session,
                                                                         qbzuna_ra_tStatus* status);
QBSKW_API void qbzuna_ra_qbskw2u_TerminalIterator_next(qbzuna_ra_tTerminalIterator* iterator,
                                                       qbzuna_ra_tStatus* status);
QBSKW_API bool qbzuna_ra_qbskw2u_TerminalIterator_isEnd(qbzuna_ra_tTerminalIterator* iterator);
QBSKW_API void qbzuna_ra_qbskw2u_TerminalIterator_destroy(qbzuna_ra_tTerminalIterator* iterator);

/* Attributes of the current terminal; an iterator at its end, or a name that is not one of the function's kind, gives
 * -50003. Strings belong to the session. */
QBSKW_API const char* qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute(qbzuna_ra_tTerminalIterator* iterator,
                                                                            const char* name,
                                                                            qbzuna_ra_tStatus* status);
QBSKW_API bool qbzuna_ra_qbskw2u_TerminalIterator_getBoolAttribute(qbzuna_ra_tTerminalIterator* iterator,
                                                                   const char* name, qbzuna_ra_tStatus* status);
QBSKW_API uint32_t qbzuna_ra_qbskw2u_TerminalIterator_getU32Attribute(qbzuna_ra_tTerminalIterator* iterator,
                                                                      const char* name, qbzuna_ra_tStatus* status);

/* Resets the current terminal at once: "default" or "floating"; another type gives -50003, and the reset's own
 * failures pass through. */
QBSKW_API void qbzuna_ra_qbskw2u_TerminalIterator_resetTerminal(qbzuna_ra_tTerminalIterator* iterator,
                                                                const char* typeOfReset, qbzuna_ra_tStatus* status);

/* The ticket of a route that resets the current terminal floating ("floating" is the only type) when programmed;
 * another type gives -50003, and the supervisor's failures pass through. */
QBSKW_API uint32_t qbzuna_ra_qbskw2u_TerminalIterator_calculateResetTerminal(qbzuna_ra_tSession* session,
                                                                             qbzuna_ra_tTerminalIterator* iterator,
                                                                             const char* typeOfReset,
                                                                             qbzuna_ra_tStatus* status);

#ifdef __cplusplus
}
#endif

#endif
