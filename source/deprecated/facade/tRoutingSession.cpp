// The 2.1 routing session: a device's topography object and its graph state, with the kernel-side service's
// reservations of the device when asked for them.

#include "qbskw/routingSession.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/topography/topographyRecord.h"

namespace nQBSKW210 {
namespace {

/// What a failed session builds its graph state from: a record without vertices.
const tTopographyInformation kNoRecord{};

/// The object's record, sharing the object's ownership. The object reports a bare code, so its failure is set here,
/// where the session learnt of it; entered with an error, the object is only destroyed.
tTopographyRecord takeRecord(tOwned<iTopography> topography, tStatus2& status)
{
    if (status.isError())
        return nullptr;
    tStatus2 own;
    tTopographyRecord record = shareRecord(std::move(topography), own);
    setError(status, own.code());
    return record;
}

bool hasArrays(const tGraphState& state)
{
    return state.connectionValues() && state.initialFree();
}

} // namespace

tRoutingSession::tRoutingSession(const tGUID& device, bool integrateReservations, tOwned<iTopography> topography,
                                 uint32_t mask, tStatus2& status)
    : topography_(topography.get()),
      record_(takeRecord(std::move(topography), status)),
      state_(record_ ? *record_ : kNoRecord, mask)
{
    if (!record_) {
        topography_ = nullptr; // destroyed with its failed record
        return;
    }
    if (!hasArrays(state_))
        setError(status, kStatusMemoryFull);
    if (!integrateReservations || status.isError())
        return;
    std::vector<int32_t> snapshot;
    nQBSKW230::iSKWPrivateFacadeProxy::getReservationSnapshot(device, snapshot, status);
    // A snapshot that does not fit the graph leaves the state as far as it got; the session does not judge it.
    if (!status.isError())
        state_.integrateSnapshot(snapshot);
}

tRoutingSession::~tRoutingSession() = default;

} // namespace nQBSKW210
