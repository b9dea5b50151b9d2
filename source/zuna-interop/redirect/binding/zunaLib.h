// The coordinator's function library as an object: each function with a query whether it is present, so that callers
// do not care whether the functions were linked or found at run time. This library links them, so its one binding
// finds every function present.

#pragma once

#include "simulator/coordinator/qbzunaapi.h"
#include "source/common/status/tCStatus.h"

#include <cstddef>

namespace qbzunaapi::dynlib {

/// Slot 0 is the destructor; then, for each function of the coordinator's list in its order, the presence query and
/// the function itself, taking the function's arguments and giving its result unchanged.
class ZunaLibInterface
{
public:
    virtual ~ZunaLibInterface() = default;

#define QBZUNAAPI_SLOTS(name, Name, result, parameters, arguments)                                                     \
    virtual bool has##Name() const = 0;                                                                                \
    virtual result name parameters const = 0;
    QBZUNAAPI_FUNCTIONS(QBZUNAAPI_SLOTS)
#undef QBZUNAAPI_SLOTS
};

/// Every query answers true and every function calls the linked one.
class ImplicitZunaLib final : public ZunaLibInterface
{
public:
    constexpr ImplicitZunaLib() = default;

#define QBZUNAAPI_SLOTS(name, Name, result, parameters, arguments)                                                     \
    bool has##Name() const override                                                                                    \
    {                                                                                                                  \
        return true;                                                                                                   \
    }                                                                                                                  \
    result name parameters const override                                                                              \
    {                                                                                                                  \
        return qbzunaapi_##name arguments;                                                                             \
    }
    QBZUNAAPI_FUNCTIONS(QBZUNAAPI_SLOTS)
#undef QBZUNAAPI_SLOTS
};

} // namespace qbzunaapi::dynlib

namespace nQBSKW230 {

static_assert(sizeof(tCStatus) == sizeof(qbzunaapi_tStatus) &&
              offsetof(tCStatus, code) == offsetof(qbzunaapi_tStatus, code) &&
              offsetof(tCStatus, capacity) == offsetof(qbzunaapi_tStatus, capacity) &&
              offsetof(tCStatus, reallocate) == offsetof(qbzunaapi_tStatus, reallocate) &&
              offsetof(tCStatus, json) == offsetof(qbzunaapi_tStatus, json));

/// The library's status record as the coordinator declares it: the two are laid out alike, member for member, and the
/// coordinator reaches the buffer only through the record's own callback.
inline qbzunaapi_tStatus* coordinatorStatus(tCStatus& record)
{
    return reinterpret_cast<qbzunaapi_tStatus*>(&record);
}

/// A record for one coordinator call, or a short run of calls that share it: empty at first, growing through
/// growCStatusJson, its buffer freed when the scope ends.
struct tCoordinatorStatus : tCStatus
{
    tCoordinatorStatus() : tCStatus(emptyCStatus()) {}
    tCoordinatorStatus(const tCoordinatorStatus&) = delete;
    tCoordinatorStatus& operator=(const tCoordinatorStatus&) = delete;
    ~tCoordinatorStatus() { releaseCStatusJson(this); }

    qbzunaapi_tStatus* forCoordinator() { return coordinatorStatus(*this); }
};

} // namespace nQBSKW230
