#include "source/stateTracking/tGraphView.h"

namespace nQBSKW230 {

tGraphView::tGraphView(const nQBSKW210::tGraphState& state, tStatus2& status)
{
    if (status.isError())
        return;
    information_ = state.information();
    const uint32_t mask = state.mask();
    guarded(status,
            [&] { topography_ = std::make_unique<tTopographyInformationWrapper>(&information_, mask, status); });
    guarded(status, [&] { reservations_ = std::make_unique<tDeviceReservationState>(*topography_, mask, status); });
    if (status.isError()) { // a half-built view would hand out empty vectors
        reservations_.reset();
        topography_.reset();
    }
}

// The reservation state goes first: it was built over the wrapper.
tGraphView::~tGraphView()
{
    reservations_.reset();
    topography_.reset();
}

} // namespace nQBSKW230
