// Resetting the terminals that a changed route dropped.

#include "source/zuna-interop/redirect/tTerminalResetter.h"

#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "source/terminalUtilities/terminalURIs.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"

#include <algorithm>

namespace nQBSKW230 {
namespace {

// Finds the destinations that a route lost when its settings changed and has the coordinator reset
// each to "default". settingsChanged marks a pass as due; resetDroppedTerminals then moves the
// current list to previous_, lists the new destinations and resets what only previous_ holds.
// Going from {A, B} to {B, C} resets A.
constexpr const char* kDefaultReset = "default";

/// A terminal of a device as the resetter lists it: its vertex first, its alias ordinal second.
tDeviceIdRecord recordOf(const tGUID& device, const tTerminalIdentifier& terminal)
{
    return {device, terminal.vertex, terminal.aliasOrdinal};
}

tTerminalIdentifier terminalOf(const tDeviceIdRecord& record)
{
    return {record.first, record.second};
}

} // namespace

void tTerminalResetter::attach(const qbzunaapi::dynlib::ZunaLibInterface* api, uint64_t session)
{
    api_ = api;
    session_ = session;
}

void tTerminalResetter::settingsChanged(const nQBSKW220::tRoutePrimitiveSettings& settings)
{
    // Only the address is kept, so the settings must live until the pass has run.
    settings_ = &settings;
    done_ = false;
}

void tTerminalResetter::refreshDestinations(tStatus2& status)
{
    if (status.isError() || !settings_)
        return;
    const auto& fields = settings_->fields();
    const tDeviceIdRecord source = recordOf(fields.sourceDevice, fields.sourceTerminal);
    guarded(status, [&] {
        previous_ = current_;
        current_.reserve(fields.destinationDevices.size());
    });
    if (status.isError())
        return;
    // Waits until the old list is copied and room is made, so a failure up to here leaves current_
    // whole.
    current_.clear();
    for (uint32_t k = 0; k < fields.destinationDevices.size() && !status.isError(); ++k) {
        // A destination skipped below counts as dropped if the previous list has it. An empty
        // source skips them all.
        const tDeviceIdRecord destination = recordOf(fields.destinationDevices[k], fields.destinationTerminals[k]);
        // An unresolved destination has no name to reset it by: listing it would fail the pass once it is dropped.
        if (terminalOf(destination) == kEmptyTerminal || terminalOf(source) == kEmptyTerminal ||
            destination == source || isUnresolvedTerminal(terminalOf(destination)))
            continue;
        guarded(status, [&] { current_.push_back(destination); });
    }
}

void tTerminalResetter::resetDroppedTerminals(tStatus2& status)
{
    if (status.isError() || done_)
        return;
    refreshDestinations(status);
    if (status.isError())
        return;
    for (const tDeviceIdRecord& dropped : previous_) {
        if (std::ranges::find(current_, dropped) != current_.end())
            continue;
        std::string uri;
        bool oversampled = false;
        getDeviceTerminalURI(dropped.device, terminalOf(dropped), uri, oversampled, status);
        if (status.isError())
            return;
        // Without an attached library the names are still built, but nothing is reset and the pass
        // counts as done.
        if (api_) {
            // The outcome of a reset is not looked at, so one that fails neither stops the others
            // nor reaches the caller.
            tCoordinatorStatus ignored;
            api_->resetTerminal(session_, uri.c_str(), kDefaultReset, ignored.forCoordinator());
        }
    }
    done_ = true;
}

} // namespace nQBSKW230
