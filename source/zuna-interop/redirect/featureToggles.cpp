// Reading the redirect supervisor's feature toggles.

#include "source/zuna-interop/redirect/featureToggles.h"

#include "source/common/status/avosCStatus.h"
#include "source/common/toggles/runtimeToggles.h"

#include <cstring>

namespace nQBSKW230 {
namespace {

runtime_toggles::tToggleName toggleName(const char* name)
{
    return {name, name + std::strlen(name)};
}

/// Reads one toggle; `value` keeps the default on any failure. Only a failure other than "not set" reaches `record`.
template <class tToggles, class T>
void readToggle(tToggles& toggles, const char* name, T defaultValue, T& value, tCStatus& record)
{
    tAvosStatus read;
    T found = defaultValue;
    toggles.getValue(toggleName(name), &defaultValue, &found, read);
    if (read.code == kStatusTemplateNotFound)
        return;
    if (read.isError()) {
        writeAvosStatusToCStatus(read, record);
        return;
    }
    value = found;
}

/// Whether the toggle library started: its failure goes into the record.
bool libraryIsUsable(tCStatus& record)
{
    writeAvosStatusToCStatus(runtime_toggles::togglesLibrary().status, record);
    return !isError(record.code);
}

} // namespace

void readRedirectToggles(tRedirectToggles& toggles, tCStatus& record)
{
    toggles = tRedirectToggles();
    runtime_toggles::tTogglesLibrary& library = runtime_toggles::togglesLibrary();
    if (!libraryIsUsable(record))
        return;
    readToggle(library.booleans, kCacheRouteTicketsToggle, true, toggles.cacheRouteTickets, record);
    if (!libraryIsUsable(record))
        return;
    int targetState = static_cast<int>(toggles.calculationTargetState);
    readToggle(library.integers, kCalculationTargetStateToggle, targetState, targetState, record);
    // Negative values count as too large. The routing software reports a setting it cannot work with under the code
    // of malformed data, with its own error constant.
    if (static_cast<uint32_t>(targetState) > kLargestCalculationTargetState) {
        setCStatusWithErrorConstant(record, kStatusMalformedData,
                                    statusLocationHere("qbroutingerr_internalRoutingSoftwareError"));
        return;
    }
    toggles.calculationTargetState = static_cast<uint32_t>(targetState);
}

} // namespace nQBSKW230
