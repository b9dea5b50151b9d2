// The routing session of the 2.1 interface: one device's topography object and the state of its graph, optionally
// with the reservations that the kernel-side service holds for the device. The facade makes it
// (`nQBSKW220::iSKWFacade::createRoutingSession`) and the caller deletes it. A session serves one thread at a time.

#pragma once

#include "platform/object/tClass.h"
#include "platform/object/tGUID.h"
#include "platform/status/tStatus2.h"
#include "qbskw/export.h"
#include "qbskw/graphState.h"
#include "qbskw/topography.h"

#include <memory>

namespace nQBSKW210 {

class QBSKW_API tRoutingSession
{
public:
    /// Takes the topography object over and builds the graph state from its record and `mask`. With
    /// `integrateReservations` it then takes in the device's reservation snapshot, whether or not the snapshot fits.
    /// Entered with an error, it only destroys the object. An object that gives no record fails with its own code; a
    /// state that could not be given its arrays is kStatusMemoryFull; a snapshot that cannot be fetched gives the
    /// kernel-side service's error, and the state stays as the topography starts it. A session whose object gave no
    /// record is only good for deleting.
    tRoutingSession(const nQBLYX100::tGUID& device, bool integrateReservations,
                    nQBLYX100::tOwned<iTopography> topography, uint32_t mask, nQBHASK100::tStatus2& status);
    tRoutingSession(const tRoutingSession&) = delete;
    tRoutingSession& operator=(const tRoutingSession&) = delete;
    ~tRoutingSession();

    /// The graph state; one without vertices when the session failed.
    tGraphState& getState() { return state_; }

    /// The topography object; null when the session failed.
    iTopography* getTopography() const { return topography_; }

    /// The record of the topography object, which holding it keeps alive; null when the session failed.
    const std::shared_ptr<const tTopographyInformation>& record() const { return record_; }

private:
    // The record owns the object, so the object lives as long as anyone holds the record.
    iTopography* topography_;
    std::shared_ptr<const tTopographyInformation> record_;
    tGraphState state_;
};

} // namespace nQBSKW210
