// What every plug-in export does at its edge: it takes the caller's status record, runs its body only when the record
// holds no error, and turns whatever the body throws into the record's status, so that no exception leaves the
// library. It also delivers replies through the session's string reallocator.

#pragma once

#include "qbskw/routingPlugin.h"
#include "source/common/status/tCStatus.h"
#include "source/zuna-interop/routing-adaptor/tSKWRoutingAdaptor.h"

#include <initializer_list>
#include <source_location>

namespace nQBSKW230 {

/// The caller's record as the library's: the library's record is the type that the plug-in's header declares.
inline tCStatus* asCStatus(qbzuna_ra_tStatus* status)
{
    return status;
}

inline tSKWRoutingAdaptor* asSession(qbzuna_ra_tSession* session)
{
    return reinterpret_cast<tSKWRoutingAdaptor*>(session);
}

/// Takes what was thrown into the record: an error-library exception's status, a failed allocation as
/// kStatusMemoryFull, anything else as kStatusSoftwareFault with the exception's text.
void catchIntoCStatus(tCStatus& record, const std::source_location& where = std::source_location::current());

/// Sets `code` with its error constant at the caller's place.
void setPluginError(tCStatus& record, int32_t code, const char* errorConstant,
                    const std::source_location& where = std::source_location::current());

/// Runs `body(record)` when the record holds no error and every pointer in `required` is given (kStatusNullPointer
/// otherwise); the neutral result in every other case.
template <class tResult, class tBody>
tResult pluginEntry(qbzuna_ra_tStatus* status, tResult neutral, std::initializer_list<const void*> required,
                    tBody&& body, const std::source_location& where = std::source_location::current()) noexcept
{
    if (!status || isError(status->code))
        return neutral;
    tCStatus& record = *asCStatus(status);
    try {
        for (const void* pointer : required)
            if (!pointer) {
                setPluginError(record, kStatusNullPointer, kNullPointerConstant, where);
                return neutral;
            }
        return body(record);
    } catch (...) {
        catchIntoCStatus(record, where);
    }
    return neutral;
}

/// For the exports that report nothing: runs the body and drops whatever it throws.
template <class tBody>
void silentEntry(tBody&& body) noexcept
{
    try {
        body();
    } catch (...) {
    }
}

/// Hands the reply text to the reallocator with `*out` as the previous buffer and copies it in. A null buffer sets
/// kStatusMemoryFull, unless `reportFailure` is false; returns whether the reply arrived.
bool deliverReply(const tSKWRoutingAdaptor& session, const char* text, char** out, tCStatus& record,
                  bool reportFailure = true);

} // namespace nQBSKW230
