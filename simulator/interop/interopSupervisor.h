// The coordinator-interop supervisor: the peer of a plug-in session, which the session's runtime creates by class name
// and drives with control operations. It calculates routes within the session's device on the simulated switch
// fabric, hands out a ticket for each possibility, and reserves, programs and releases them there; reservations of
// other sessions that stand in the way are named by their session and ticket. It knows its settings and messages only
// by their bytes, and calls neither the plug-in's exports nor the coordinator.
//
// Costs are the seed's cost plus one for each switch of the path. The result of a calculation is 1 when every
// destination got a possibility and 0 otherwise. A route whose destruction was announced as exceptional is destroyed
// even when giving back its reservation fails.

#pragma once

#include "platform/runtime/iPrimitiveSupervisor.h"
#include "platform/vos/faults.h"
#include "simulator/export.h"
#include "simulator/interop/interopMessages.h"

#include <map>

namespace nQBSIM {

class tInteropSupervisor final : public nQBLYX100::tDerives<tInteropSupervisor, nQBTEV100::iPrimitiveSupervisor>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW230::tZunaInteropPrimitiveSupervisor"};

    tInteropSupervisor() = default;
    tInteropSupervisor(const tInteropSupervisor&) = delete;
    /// Gives back every reservation that its routes still hold.
    ~tInteropSupervisor() override;

    void initialize(const nQBTEV100::iPrimitiveSettings* settings, nQBLYX100::tObject* runtime,
                    nQBHASK100::tStatus2& status) override;
    void setSettings(const nQBTEV100::iPrimitiveSettings* settings, nQBHASK100::tStatus2& status) override;
    void reserve(nQBHASK100::tStatus2& status) override;
    void release(nQBHASK100::tStatus2& status) override;
    void control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock* request,
                 nQBTEV100::tDelegatingControlParameterBlock* reply, nQBHASK100::tStatus2& status) override;
    void cleanup(nQBHASK100::tStatus2& status) override;

private:
    enum class tState
    {
        kCalculated,
        kReserved,
        kProgrammed
    };

    /// A route to one destination, or a terminal to reset, under its ticket.
    struct tRoute
    {
        uint32_t source = 0;
        uint32_t destination = 0;
        /// The vertices from the source to the destination; the terminal alone for a reset.
        std::vector<uint32_t> path;
        bool isReset = false;
        uint32_t typeOfReset = 0;
        tState state = tState::kCalculated;
        /// The fabric's ticket while the route is reserved.
        uint32_t fabricTicket = 0;
        /// Its destruction was announced as exceptional: it then goes even when giving it back fails.
        bool destroying = false;
    };

    using tRequest = nQBTEV100::tDelegatingControlParameterBlock*;

    /// Each returns a status code.
    int32_t run(uint32_t opcode, tRequest request, tRequest reply);
    int32_t runOnTicket(uint32_t opcode, tRequest request, tRequest reply);
    int32_t setVsynBusOwner(tRequest request);
    int32_t calculateRoute(tRequest request, tRequest reply);
    int32_t calculateReset(tRequest request, tRequest reply);
    int32_t reserveRoute(tRoute& route, uint32_t ticket, tRequest reply);
    int32_t programRoute(tRoute& route, bool programmed);
    int32_t unreserveRoute(tRoute& route);
    int32_t terminalPath(const tRoute& route, tRequest reply);
    int32_t queryInterconnectDevice(tRequest reply);

    /// The route of the ticket that the request names; null with the code when there is none.
    tRoute* routeOf(tRequest request, uint32_t& ticket, int32_t& code);

    /// The reservations of other sessions that share a vertex with the path.
    std::vector<nInterop::tSessionTicket> conflictsOf(const std::vector<uint32_t>& path) const;

    nInterop::tInteropSettings settings_;
    std::string settingsClass_;
    bool vsynBusOwner_ = false;
    std::map<uint32_t, tRoute> routes_;
    uint32_t nextTicket_ = 1;
};

/// The value that opcode 0x109 answers for a device: 0 unless a test set another.
QBSIMULATOR_API void setInteropDeviceValue(const nQBLYX100::tPlainGUID& device, uint32_t value);

/// Every control operation is noted as "control 0x1NN"; a failure planned here ends it with that code before it does
/// anything.
QBSIMULATOR_API nQBVOS::tCallLog& interopSupervisorCalls();

/// The VSYN-bus-owner option that the supervisors of the device were given last; false before any.
QBSIMULATOR_API bool interopVsynBusOwner(const nQBLYX100::tPlainGUID& device);

} // namespace nQBSIM
