// Puts back the terminals that a redirected route stopped driving. When a route's settings change while its supervisor
// lives, destinations that the new settings no longer name would keep whatever the coordinator last drove onto them;
// once after each change, the resetter asks the coordinator to return each of them to its default state.

#pragma once

#include "qbskw/skwFacade.h"
#include "qbskw/terminalIdentifier.h"
#include "source/common/vocabulary.h"

#include <cstdint>
#include <vector>

namespace nQBSKW220 {
class tRoutePrimitiveSettings;
}

namespace qbzunaapi::dynlib {
class ZunaLibInterface;
}

namespace nQBSKW230 {

class tTerminalResetter
{
public:
    /// The coordinator session that the resets go to.
    void attach(const qbzunaapi::dynlib::ZunaLibInterface* api, uint64_t session);

    /// The settings that the route supervisor now holds; the next reserve compares their destinations with those of
    /// the settings before.
    void settingsChanged(const nQBSKW220::tRoutePrimitiveSettings& settings);

    /// Resets, to "default", every destination of the settings before the change that the settings now lack; does
    /// work only once after each change. A reset that the coordinator refuses is not reported. An error while
    /// listing or naming the terminals ends the pass unfinished, to be tried at the next reserve.
    void resetDroppedTerminals(tStatus2& status);

    /// Moves the current destinations to the previous ones and lists the settings' destinations as current. Listed
    /// are the resolved terminals other than the source; a route without a source lists none.
    void refreshDestinations(tStatus2& status);

    const std::vector<tDeviceIdRecord>& currentDestinations() const { return current_; }

private:
    const qbzunaapi::dynlib::ZunaLibInterface* api_ = nullptr;
    uint64_t session_ = 0;
    const nQBSKW220::tRoutePrimitiveSettings* settings_ = nullptr;
    std::vector<tDeviceIdRecord> previous_;
    std::vector<tDeviceIdRecord> current_;
    bool done_ = false;
};

} // namespace nQBSKW230
