// What a route table's search works on: the fields of a graph state's record, a wrapper over them and a reservation
// state over that wrapper, both with the graph state's mask. The view takes only the topography and the mask from the
// graph state; its connection values are the topography's initial ones, whatever the graph state holds.

#pragma once

#include "qbskw/graphState.h"
#include "source/stateTracking/tDeviceReservationState.h"

#include <memory>

namespace nQBSKW230 {

class tGraphView
{
public:
    /// With an error already in `status`, or when there is no memory for them, the view has no wrapper and no
    /// reservation state. The graph state's record must outlive the view.
    tGraphView(const nQBSKW210::tGraphState& state, tStatus2& status);
    tGraphView(const tGraphView&) = delete;
    tGraphView& operator=(const tGraphView&) = delete;
    ~tGraphView();

    const tTopographyInformation& information() const { return information_; }

    /// Null when the view could not be built.
    const tTopographyInformationWrapper* topography() const { return topography_.get(); }
    const tDeviceReservationState* reservations() const { return reservations_.get(); }

private:
    tTopographyInformation information_{};
    std::unique_ptr<tTopographyInformationWrapper> topography_; // over information_
    std::unique_ptr<tDeviceReservationState> reservations_;
};

} // namespace nQBSKW230
