/* The routing coordinator's function library, as the routing library imports it. It is plain C, so that any language
 * can bind it. Every function that can fail takes a status record last; under an error status a function does
 * nothing and returns 0, false or NULL. Handles are never 0, and a handle of 0 is accepted and ignored everywhere.
 *
 * The functions are declared from one list, QBZUNAAPI_FUNCTIONS, so that a binding that pairs each function with a
 * presence query can be generated from the same list, in the same order. */

#ifndef QBZUNAAPI_H
#define QBZUNAAPI_H

#include "simulator/export.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct qbzunaapi_tStatus qbzunaapi_tStatus;

/* Makes the record's JSON buffer at least `capacity` bytes long, keeping its text; a capacity of 0 frees it. Returns
 * false when it cannot. Only this callback may grow or free a record's buffer, since the record's owner may use
 * another heap. */
typedef bool (*qbzunaapi_tReallocate)(qbzunaapi_tStatus* record, uint32_t capacity);

/* A status: 0 success, below 0 an error, above 0 a warning. `json` is NULL or a NUL-terminated JSON object with the
 * details ("component", "file", "line", and optionally "translator" with "translator_info"); its free space is
 * NUL-filled and its last byte is 'J'. */
struct qbzunaapi_tStatus
{
    int32_t code;
    uint32_t capacity;
    qbzunaapi_tReallocate reallocate;
    char* json;
};

/* Opaque handles that the coordinator makes and owns. */
typedef uint64_t qbzunaapi_tSession;
typedef uint64_t qbzunaapi_tRouteAttributes;
typedef uint64_t qbzunaapi_tRouteConstraints;
typedef uint64_t qbzunaapi_tRouteModifiers;
typedef uint64_t qbzunaapi_tTerminalContainer;
typedef uint64_t qbzunaapi_tTerminalIterator;

/* Names one calculated route within the session that calculated it. */
typedef uint32_t qbzunaapi_tTicket;

/* The status codes that the coordinator's callers act on. */
enum
{
    QBZUNAAPI_STATUS_NOT_SUPPORTED = -50256,
    /* The session is not (or no longer) known: make a new one. */
    QBZUNAAPI_STATUS_SESSION_NOT_VALID = -52024,
    /* No such route or immediate route. */
    QBZUNAAPI_STATUS_ROUTE_NOT_FOUND = -89110,
    /* The text is no terminal URI, or names a device that the coordinator does not know. */
    QBZUNAAPI_STATUS_INVALID_TERMINAL = -89106,
    /* The device is known but has no terminal of that name. */
    QBZUNAAPI_STATUS_TERMINAL_NOT_FOUND = -89129,
    QBZUNAAPI_STATUS_DEVICE_NOT_FOUND = -88717
};

/* Route lifetimes: a route of lifetime 1 is an immediate route, connected by its calculation. */
enum
{
    QBZUNAAPI_LIFETIME_SESSION = 0,
    QBZUNAAPI_LIFETIME_IMMEDIATE = 1
};

/* Where a calculation leaves its route: calculated only, reserved, or reserved and programmed. */
enum
{
    QBZUNAAPI_TARGET_CALCULATED = 0,
    QBZUNAAPI_TARGET_RESERVED = 1,
    QBZUNAAPI_TARGET_PROGRAMMED = 2
};

/* What the functions promise.
 * - Sessions: createSession and createImmediateSession give a handle that stays valid until destroySession, which
 *   drops whatever the session still holds (routes, reservations, immediate routes) and reports nothing. A session
 *   that the coordinator has dropped answers QBZUNAAPI_STATUS_SESSION_NOT_VALID.
 * - Routes: calculateRoute gives a ticket for a route from the source to the destination. reserveRoute takes the
 *   route's resources (a route that would share them with another source's route is refused), programRoute connects
 *   a reserved route, and unprogramRoute and unreserveRoute step back; destroyRoute ends the route from any state.
 *   A calculation whose route attributes ask for target state 1 also reserves, target state 2 also programs, and a
 *   lifetime of 1 makes an immediate route: connected at once, keyed by its two URIs, and taken down with
 *   destroyImmediateRoute.
 * - Terminals: getTerminalNamesAndAttributesForDevice lists a device's terminals with their "name" and the other
 *   attributes named ("isAlias", "canonicalName"); an unknown device is an error. resetTerminal resets a terminal
 *   ("default" or "floating") at once; calculateResetTerminal gives a ticket for a route that does so when it is
 *   programmed.
 *
 * Each entry: X(name, Name, result, (parameters), (arguments)), where Name is the name with its first letter in upper
 * case. URIs are full terminal names in UTF-8: a slash, the device name, a slash and the terminal name. Attribute-name
 * lists end with NULL. Route constraints and modifiers belong to the route attributes they came from; strings that a
 * terminal iterator returns belong to its container. The functions whose parameters are bare 64-bit values are not
 * offered by this version: each returns QBZUNAAPI_STATUS_NOT_SUPPORTED. */
#define QBZUNAAPI_FUNCTIONS(X)                                                                                         \
    X(createSession, CreateSession, qbzunaapi_tSession, (qbzunaapi_tStatus * status), (status))                        \
    X(createRemoteSession, CreateRemoteSession, int64_t, (uint64_t value0, uint64_t value1), (value0, value1))         \
    X(createImmediateSession, CreateImmediateSession, qbzunaapi_tSession, (qbzunaapi_tStatus * status), (status))      \
    X(destroySession, DestroySession, void, (qbzunaapi_tSession session), (session))                                   \
    X(calculateRoute, CalculateRoute, qbzunaapi_tTicket,                                                               \
      (qbzunaapi_tSession session, const char* sourceURI, const char* destinationURI,                                  \
       qbzunaapi_tRouteAttributes attributes, qbzunaapi_tStatus* status),                                              \
      (session, sourceURI, destinationURI, attributes, status))                                                        \
    X(reserveRoute, ReserveRoute, void,                                                                                \
      (qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus * status), (session, ticket, status))   \
    X(programRoute, ProgramRoute, void,                                                                                \
      (qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus * status), (session, ticket, status))   \
    X(unprogramRoute, UnprogramRoute, void,                                                                            \
      (qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus * status), (session, ticket, status))   \
    X(unreserveRoute, UnreserveRoute, void,                                                                            \
      (qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus * status), (session, ticket, status))   \
    X(destroyRoute, DestroyRoute, void,                                                                                \
      (qbzunaapi_tSession session, qbzunaapi_tTicket ticket, qbzunaapi_tStatus * status), (session, ticket, status))   \
    X(destroyImmediateRoute, DestroyImmediateRoute, void,                                                              \
      (qbzunaapi_tSession session, const char* sourceURI, const char* destinationURI, qbzunaapi_tStatus* status),      \
      (session, sourceURI, destinationURI, status))                                                                    \
    X(destroyAllImmediateRoutes, DestroyAllImmediateRoutes, int64_t, (uint64_t value0, uint64_t value1),               \
      (value0, value1))                                                                                                \
    X(destroyImmediateRoutesOnDevice, DestroyImmediateRoutesOnDevice, int64_t,                                         \
      (uint64_t value0, uint64_t value1, uint64_t value2), (value0, value1, value2))                                   \
    X(destroyImmediateRoutesFromSource, DestroyImmediateRoutesFromSource, int64_t,                                     \
      (uint64_t value0, uint64_t value1, uint64_t value2), (value0, value1, value2))                                   \
    X(destroyImmediateRoutesToDest, DestroyImmediateRoutesToDest, int64_t,                                             \
      (uint64_t value0, uint64_t value1, uint64_t value2), (value0, value1, value2))                                   \
    X(showRoute, ShowRoute, int64_t, (uint64_t value0, uint32_t value1, uint64_t value2), (value0, value1, value2))    \
    X(getRouteInfo, GetRouteInfo, int64_t, (uint64_t value0, uint32_t value1, uint64_t value2),                        \
      (value0, value1, value2))                                                                                        \
    X(DeviceContainer_begin, DeviceContainer_begin, int64_t, (uint64_t value0), (value0))                              \
    X(DeviceIterator_next, DeviceIterator_next, int64_t, (uint64_t value0), (value0))                                  \
    X(DeviceIterator_getTerminalContainer, DeviceIterator_getTerminalContainer, int64_t,                               \
      (uint64_t value0, uint64_t value1), (value0, value1))                                                            \
    X(DeviceIterator_getDeviceName, DeviceIterator_getDeviceName, int64_t, (uint64_t value0, uint64_t value1),         \
      (value0, value1))                                                                                                \
    X(DeviceIterator_isEnd, DeviceIterator_isEnd, int64_t, (uint64_t value0, uint64_t value1), (value0, value1))       \
    X(DeviceContainer_destroy, DeviceContainer_destroy, int64_t, (uint64_t value0), (value0))                          \
    X(getSystemChangeNumber, GetSystemChangeNumber, int64_t, (uint64_t value0, uint64_t value1), (value0, value1))     \
    X(hasTerminalInformationChanged, HasTerminalInformationChanged, int64_t,                                           \
      (uint64_t value0, uint32_t value1, uint64_t value2), (value0, value1, value2))                                   \
    X(getRoutableDevices, GetRoutableDevices, int64_t, (uint64_t value0, uint64_t value1), (value0, value1))           \
    X(getTerminalNamesAndAttributesForDevice, GetTerminalNamesAndAttributesForDevice, qbzunaapi_tTerminalContainer,    \
      (qbzunaapi_tSession session, const char* deviceName, const char* const* attributeNames,                          \
       qbzunaapi_tStatus* status),                                                                                     \
      (session, deviceName, attributeNames, status))                                                                   \
    X(destroyStringArray, DestroyStringArray, int64_t, (uint64_t value0), (value0))                                    \
    X(destroyString, DestroyString, int64_t, (uint64_t value0), (value0))                                              \
    X(resetTerminal, ResetTerminal, void,                                                                              \
      (qbzunaapi_tSession session, const char* terminalURI, const char* resetType, qbzunaapi_tStatus* status),         \
      (session, terminalURI, resetType, status))                                                                       \
    X(calculateResetTerminal, CalculateResetTerminal, qbzunaapi_tTicket,                                               \
      (qbzunaapi_tSession session, const char* terminalURI, const char* resetType, qbzunaapi_tStatus* status),         \
      (session, terminalURI, resetType, status))                                                                       \
    X(validateTerminalURI, ValidateTerminalURI, bool,                                                                  \
      (qbzunaapi_tSession session, const char* terminalURI, qbzunaapi_tStatus* status),                                \
      (session, terminalURI, status))                                                                                  \
    X(areTerminalURIsEqual, AreTerminalURIsEqual, bool,                                                                \
      (qbzunaapi_tSession session, const char* terminalURIA, const char* terminalURIB, qbzunaapi_tStatus* status),     \
      (session, terminalURIA, terminalURIB, status))                                                                   \
    X(TerminalContainer_begin, TerminalContainer_begin, qbzunaapi_tTerminalIterator,                                   \
      (qbzunaapi_tTerminalContainer container), (container))                                                           \
    X(TerminalIterator_next, TerminalIterator_next, void, (qbzunaapi_tTerminalIterator * iterator), (iterator))        \
    X(TerminalIterator_isEnd, TerminalIterator_isEnd, bool,                                                            \
      (qbzunaapi_tTerminalContainer container, qbzunaapi_tTerminalIterator iterator), (container, iterator))           \
    X(TerminalContainer_destroy, TerminalContainer_destroy, void, (qbzunaapi_tTerminalContainer container),            \
      (container))                                                                                                     \
    X(TerminalIterator_getStringAttribute, TerminalIterator_getStringAttribute, const char*,                           \
      (qbzunaapi_tTerminalContainer container, qbzunaapi_tTerminalIterator iterator, const char* attributeName,        \
       qbzunaapi_tStatus* status),                                                                                     \
      (container, iterator, attributeName, status))                                                                    \
    X(TerminalIterator_getBoolAttribute, TerminalIterator_getBoolAttribute, bool,                                      \
      (qbzunaapi_tTerminalContainer container, qbzunaapi_tTerminalIterator iterator, const char* attributeName,        \
       qbzunaapi_tStatus* status),                                                                                     \
      (container, iterator, attributeName, status))                                                                    \
    X(RouteAttributes_new, RouteAttributes_new, qbzunaapi_tRouteAttributes, (qbzunaapi_tStatus * status), (status))    \
    X(RouteAttributes_destroy, RouteAttributes_destroy, void, (qbzunaapi_tRouteAttributes attributes), (attributes))   \
    X(RouteAttributes_getConstraints, RouteAttributes_getConstraints, qbzunaapi_tRouteConstraints,                     \
      (qbzunaapi_tRouteAttributes attributes), (attributes))                                                           \
    X(RouteAttributes_getSourceConstraints, RouteAttributes_getSourceConstraints, qbzunaapi_tRouteConstraints,         \
      (qbzunaapi_tRouteAttributes attributes), (attributes))                                                           \
    X(RouteAttributes_getDestinationConstraints, RouteAttributes_getDestinationConstraints,                            \
      qbzunaapi_tRouteConstraints, (qbzunaapi_tRouteAttributes attributes), (attributes))                              \
    X(RouteAttributes_setLifetime, RouteAttributes_setLifetime, void,                                                  \
      (qbzunaapi_tRouteAttributes attributes, uint32_t lifetime, qbzunaapi_tStatus * status),                          \
      (attributes, lifetime, status))                                                                                  \
    X(RouteAttributes_setCalculationTargetState, RouteAttributes_setCalculationTargetState, void,                      \
      (qbzunaapi_tRouteAttributes attributes, uint32_t targetState, qbzunaapi_tStatus * status),                       \
      (attributes, targetState, status))                                                                               \
    X(RouteAttributes_setForceMultiDeviceRoute, RouteAttributes_setForceMultiDeviceRoute, void,                        \
      (qbzunaapi_tRouteAttributes attributes, bool force, qbzunaapi_tStatus* status), (attributes, force, status))     \
    X(RouteAttributes_setOwnerName, RouteAttributes_setOwnerName, void,                                                \
      (qbzunaapi_tRouteAttributes attributes, const char* ownerName, qbzunaapi_tStatus* status),                       \
      (attributes, ownerName, status))                                                                                 \
    X(RouteConstraints_setBoolConstraint, RouteConstraints_setBoolConstraint, void,                                    \
      (qbzunaapi_tRouteConstraints constraints, const char* name, bool value, qbzunaapi_tStatus* status),              \
      (constraints, name, value, status))                                                                              \
    X(RouteConstraints_setStringConstraint, RouteConstraints_setStringConstraint, void,                                \
      (qbzunaapi_tRouteConstraints constraints, const char* name, const char* value, qbzunaapi_tStatus* status),       \
      (constraints, name, value, status))                                                                              \
    X(RouteAttributes_getOptionalModifiers, RouteAttributes_getOptionalModifiers, qbzunaapi_tRouteModifiers,           \
      (qbzunaapi_tRouteAttributes attributes), (attributes))                                                           \
    X(RouteAttributes_getRequiredModifiers, RouteAttributes_getRequiredModifiers, qbzunaapi_tRouteModifiers,           \
      (qbzunaapi_tRouteAttributes attributes), (attributes))                                                           \
    X(RouteAttributes_getDestinationRequiredModifiers, RouteAttributes_getDestinationRequiredModifiers, int64_t,       \
      (uint64_t value0), (value0))                                                                                     \
    X(RouteModifiers_setBoolModifier, RouteModifiers_setBoolModifier, void,                                            \
      (qbzunaapi_tRouteModifiers modifiers, const char* name, bool value, qbzunaapi_tStatus* status),                  \
      (modifiers, name, value, status))                                                                                \
    X(RouteModifiers_setStringModifier, RouteModifiers_setStringModifier, void,                                        \
      (qbzunaapi_tRouteModifiers modifiers, const char* name, const char* value, qbzunaapi_tStatus* status),           \
      (modifiers, name, value, status))                                                                                \
    X(initiateDeviceReset, InitiateDeviceReset, int64_t, (uint64_t value0, uint64_t value1, uint64_t value2),          \
      (value0, value1, value2))                                                                                        \
    X(completeDeviceReset, CompleteDeviceReset, int64_t, (uint64_t value0, uint64_t value1, uint64_t value2),          \
      (value0, value1, value2))

#define QBZUNAAPI_DECLARE(name, Name, result, parameters, arguments) QBZUNAAPI_API result qbzunaapi_##name parameters;
QBZUNAAPI_FUNCTIONS(QBZUNAAPI_DECLARE)
#undef QBZUNAAPI_DECLARE

#ifdef __cplusplus
}
#endif

#endif
