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

/// The library's record callback in the type that the coordinator declares for it.
inline bool growCStatusJsonForCoordinator(qbzunaapi_tStatus* record, uint32_t capacity)
{
    return nQBSKW230::growCStatusJson(reinterpret_cast<nQBSKW230::tCStatus*>(record), capacity);
}

/// A record of the library's for the length of one coordinator call. The coordinator calls a record's callback
/// through the type that it declares, which is not the library's, so during the call the record carries the library's
/// callback in that type, and its own one again afterwards. A record with another callback is left as it is.
class tRecordAcross
{
public:
    explicit tRecordAcross(qbzunaapi_tStatus* record)
        : record_(record), swapped_(record && record->reallocate == libraryCallback())
    {
        if (swapped_)
            record_->reallocate = growCStatusJsonForCoordinator;
    }
    tRecordAcross(const tRecordAcross&) = delete;
    tRecordAcross& operator=(const tRecordAcross&) = delete;
    ~tRecordAcross()
    {
        if (swapped_ && record_->reallocate == growCStatusJsonForCoordinator)
            record_->reallocate = libraryCallback();
    }

    operator qbzunaapi_tStatus*() const { return record_; }

private:
    /// The library's own callback as the coordinator's record declares the member; it is only compared and stored.
    static qbzunaapi_tReallocate libraryCallback()
    {
        return reinterpret_cast<qbzunaapi_tReallocate>(&nQBSKW230::growCStatusJson);
    }

    qbzunaapi_tStatus* record_;
    bool swapped_;
};

/// Arguments pass unchanged, but for a status record, which crosses as tRecordAcross says.
template <class tArgument>
tArgument across(tArgument argument)
{
    return argument;
}

inline tRecordAcross across(qbzunaapi_tStatus* record)
{
    return tRecordAcross(record);
}

/// Calls the coordinator's function; each record crosses until the call returns.
template <class tResult, class... tParameters, class... tArguments>
tResult callAcross(tResult (*function)(tParameters...), tArguments... arguments)
{
    return function(across(arguments)...);
}

#define QBZUNAAPI_AFTER_FUNCTION(...) , __VA_ARGS__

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
        return callAcross(&qbzunaapi_##name QBZUNAAPI_AFTER_FUNCTION arguments);                                       \
    }
    QBZUNAAPI_FUNCTIONS(QBZUNAAPI_SLOTS)
#undef QBZUNAAPI_SLOTS
};

#undef QBZUNAAPI_AFTER_FUNCTION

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
