// Runtimes: a runtime holds primitives, each with its settings and a supervisor made by the class name it was added
// with, and takes them all through reserve, commit, uncommit and unreserve; between those, callers run control
// operations on single primitives. Every supervisor of one runtime gets the same runtime object, whose
// nQBTEV120::iRuntimeFacade2 gives the runtime's own GUID.
//
// A runtime is for one thread at a time: calls from other threads wait for the one in progress. It holds no lock that
// another runtime shares, so a supervisor may drive a second runtime; a supervisor that calls its own runtime gets
// kStatusRuntimeBusy.

#pragma once

#include "platform/runtime/changeList.h"
#include "platform/runtime/controlParameterBlocks.h"
#include "platform/runtime/tControlOperation.h"

namespace nQBTEV110 {

/// The states of a runtime.
inline constexpr uint32_t kRuntimeStateIdle = 1;
inline constexpr uint32_t kRuntimeStateReserved = 2;
inline constexpr uint32_t kRuntimeStateCommitted = 4;

class QBPLATFORM_API iRuntime
{
public:
    /// An ID that no other primitive of this runtime was given; kNoPrimitiveID when the status holds an error.
    virtual uint32_t allocatePrimitiveID(nQBHASK100::tStatus2& status) = 0;

    /// Makes the changes in order, and stops at the first that fails; those before it stay made. An added primitive
    /// gets its supervisor at once and is brought to the runtime's state, and so is one with new settings. Adding an
    /// ID that the runtime holds gives kStatusPrimitiveExists, removing or updating one that it lacks
    /// kStatusPrimitiveNotFound, a class name that names no supervisor kStatusClassNotFound or kStatusWrongClass, and
    /// a remote environment kStatusRemoteHostNotSupported.
    virtual void applyChangeList(const nQBTEV100::iRuntimeSpecificationChangeList& changes,
                                 nQBHASK100::tStatus2& status) = 0;

    /// Reserves every primitive, in the order they were added. When one fails, those reserved are released again
    /// and the runtime stays idle. A reserved or committed runtime does nothing.
    virtual void reserve(nQBHASK100::tStatus2& status) = 0;

    /// Runs kControlCommit on every primitive, in order; when one fails, kControlUncommit undoes those before it and
    /// the runtime stays reserved. An idle runtime gives kStatusRuntimeWrongState; a committed one does nothing.
    virtual void commit(nQBHASK100::tStatus2& status) = 0;

    /// Runs kControlUncommit on every primitive, last first, and goes on past failures. Only a committed runtime
    /// does anything.
    virtual void uncommit(nQBHASK100::tStatus2& status) = 0;

    /// Uncommits a committed runtime, then runs cleanup and release on every primitive, last first, and goes on past
    /// failures. An idle runtime does nothing.
    virtual void unreserve(nQBHASK100::tStatus2& status) = 0;

    /// Runs one operation on the supervisor of `operation.identifier` and waits for it; the supervisor's result is
    /// in the status. Either block may be null. The request is read from its first byte, so that it can be sent
    /// again unchanged; the reply is emptied first. When a reply did not fit its block, the status is
    /// kStatusEndOfData and the block holds the size needed as its first U32 (given room for it).
    virtual void control(const nQBTEV100::tControlOperation& operation,
                         nQBTEV100::tDelegatingControlParameterBlock* request,
                         nQBTEV100::tDelegatingControlParameterBlock* reply, nQBHASK100::tStatus2& status) = 0;

    /// kRuntimeStateIdle, kRuntimeStateReserved or kRuntimeStateCommitted; 0 when the status holds an error.
    virtual uint32_t getState(nQBHASK100::tStatus2& status) = 0;

protected:
    ~iRuntime() = default;
};

class QBPLATFORM_API tRuntimeFactory
{
public:
    /// An idle runtime without primitives; null when the status holds an error or there is no memory.
    static iRuntime* createRuntime(nQBHASK100::tStatus2& status);

    /// Whatever the status holds: unreserves the runtime, releases and deletes every supervisor, destroys the
    /// runtime and clears the pointer. Failures on the way go into the status. Null does nothing.
    static void destroyRuntime(iRuntime*& runtime, nQBHASK100::tStatus2& status);
};

} // namespace nQBTEV110
