// The supervisor of a primitive: the object that a runtime creates by the class name that a primitive was added
// with, and drives through the primitive's life. A supervisor class derives from iPrimitiveSupervisor and is
// registered with the object library under that name.
//
// The runtime calls, for each primitive: initialize once; setSettings when the primitive's settings change; reserve;
// control, with kControlCommit and kControlUncommit and any opcode of a caller's; cleanup; release; and then deletes
// the supervisor through its class. It calls release before new settings reach a reserved supervisor, before it
// reserves one again and before it deletes one, each time with a status of its own.

#pragma once

#include "platform/runtime/controlParameterBlocks.h"
#include "platform/runtime/tPrimitiveSettings.h"

namespace nQBTEV100 {

class QBPLATFORM_API iPrimitiveSupervisor : public nQBLYX100::tDerives<iPrimitiveSupervisor, nQBLYX100::tVirtualObject>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBTEV100::iPrimitiveSupervisor"};

    /// `settings` belongs to the runtime and lives until the next setSettings; `runtime` is the same object for every
    /// supervisor of one runtime, lives as long as the runtime and yields an nQBTEV120::iRuntimeFacade2 by class cast.
    virtual void initialize(const iPrimitiveSettings* settings, nQBLYX100::tObject* runtime,
                            nQBHASK100::tStatus2& status) = 0;
    virtual void setSettings(const iPrimitiveSettings* settings, nQBHASK100::tStatus2& status) = 0;
    virtual void unusedOperation2() {}
    virtual void reserve(nQBHASK100::tStatus2& status) = 0;
    virtual void unusedOperation4() {}
    virtual void unusedOperation5() {}
    virtual void release(nQBHASK100::tStatus2& status) = 0;
    virtual void unusedOperation7() {}

    /// Either block may be null. The request's reading starts at its first byte; the reply arrives empty. A reply
    /// that does not fit the reply block ends the operation with kStatusEndOfData, and the runtime then puts the size
    /// it needs into the block as its first U32.
    virtual void control(uint32_t opcode, tDelegatingControlParameterBlock* request,
                         tDelegatingControlParameterBlock* reply, nQBHASK100::tStatus2& status) = 0;
    virtual void unusedOperation9() {}
    virtual void cleanup(nQBHASK100::tStatus2& status) = 0;
};

} // namespace nQBTEV100
