// A coordinator-interop supervisor for the fuzz target and the benchmark: it answers each route calculation with one
// possibility per destination, starting at each seed in turn or at none, so that the session reads a reply that grows
// with the request, and it names the interconnect device 7. Registering it makes it the supervisor found by name.

#pragma once

#include "platform/runtime/iPrimitiveSupervisor.h"
#include "source/zuna-interop/routing-adaptor/controlMessages.h"

namespace nTest {

class tAnsweringSupervisor : public nQBLYX100::tDerives<tAnsweringSupervisor, nQBTEV100::iPrimitiveSupervisor>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW230::tZunaInteropPrimitiveSupervisor"};

    void initialize(const nQBTEV100::iPrimitiveSettings*, nQBLYX100::tObject*, nQBHASK100::tStatus2&) override {}
    void setSettings(const nQBTEV100::iPrimitiveSettings*, nQBHASK100::tStatus2&) override {}
    void reserve(nQBHASK100::tStatus2&) override {}
    void release(nQBHASK100::tStatus2&) override {}
    void cleanup(nQBHASK100::tStatus2&) override {}

    void control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock* request,
                 nQBTEV100::tDelegatingControlParameterBlock* reply, nQBHASK100::tStatus2& status) override
    {
        namespace nControl = nQBSKW230::nZUNACONTROL;
        if (opcode == nControl::kQueryInterconnectDevice && reply)
            reply->writeU32(7, status.code());
        if (opcode != nControl::kCalculateRoute || !request || !reply)
            return;
        nQBSKW230::tNoThrowVector<nQBSKW230::tRouteSeed> seeds;
        nQBSKW230::tNoThrowVector<uint32_t> destinations;
        nControl::tCalculateRouteInput input;
        input.seeds = &seeds;
        input.destinations = &destinations;
        input.readExternal(*request, status.code());
        nQBSKW230::tNoThrowVector<nQBSKW230::tRoutePossibility> possibilities;
        possibilities.reserve(destinations.size(), status.code());
        for (uint64_t i = 0; i < destinations.size() && !status.isError(); ++i) {
            nQBSKW230::tRoutePossibility* p =
                possibilities.insert(possibilities.end(), nQBSKW230::tRoutePossibility(), status.code());
            p->ticket = static_cast<uint32_t>(i);
            p->destinationTerminalIndex = destinations[i];
            p->indexOfStartingSeed = static_cast<int32_t>(i % (seeds.size() + 1)) - 1;
            p->inversionNeeded = i % 2;
        }
        nControl::tCalculateRouteOutput output;
        output.possibilities = &possibilities;
        output.result = 1;
        output.writeExternal(*reply, status.code());
    }
};

} // namespace nTest
