// The plug-in session: one per session that the routing coordinator opens through the plug-in exports. It owns what
// answering route calls for one device takes: the device's terminal dictionary, a runtime that holds one
// coordinator-interop primitive, the lock that keeps the session's control operations apart, and an optional demotion
// registration. Every route call becomes a control operation on that primitive, whose supervisor lives outside this
// library; the session turns the replies into the records that the exports write as JSON.

#pragma once

#include "platform/runtime/runtime.h"
#include "platform/vos/sync.h"
#include "source/zuna-interop/routing-adaptor/controlMessages.h"
#include "source/zuna-interop/routing-adaptor/demotionRegistration.h"
#include "source/zuna-interop/routing-adaptor/pluginRecords.h"
#include "source/zuna-interop/terminal-dictionary/tTerminalDictionary.h"

#include <string_view>
#include <vector>

namespace nQBSKW230 {

/// The coordinator's allocator of reply texts, shaped like realloc.
using tStringReallocator = qbzuna_ra_tStringReallocator;

/// The class name of the supervisor that the session's primitive is added with.
inline constexpr char kInteropSupervisorClass[] = "nQBSKW230::tZunaInteropPrimitiveSupervisor";

/// The first reply block of every exchange whose reply is a message.
inline constexpr uint32_t kFirstReplySize = 4096;

class tSKWRoutingAdaptor
{
public:
    /// Builds the dictionary, the runtime with its reserved and committed primitive, the demotion registration when a
    /// callback is given, and learns the interconnect-device value. A session whose status then holds an error must
    /// be destroyed unused.
    tSKWRoutingAdaptor(const char* deviceGuidText, tStringReallocator reallocator, tDemotionCallback callback,
                       void* context, tStatus2& status);
    tSKWRoutingAdaptor(const tSKWRoutingAdaptor&) = delete;
    tSKWRoutingAdaptor& operator=(const tSKWRoutingAdaptor&) = delete;

    /// Takes the runtime back and destroys it, and removes the demotion pair that this session registered. No call on
    /// the session may run meanwhile.
    ~tSKWRoutingAdaptor();

    const tTerminalDictionary& dictionary() const { return dictionary_; }
    tStringReallocator reallocator() const { return reallocator_; }
    const tGUID& device() const { return device_; }

    /// Fills `possibilities` from the supervisor's calculation, and `result` with its result; on any error both are
    /// empty and 0. The seed and destination lists are sent as they are.
    void calculateRoute(tNoThrowVector<tRouteSeed>& seeds, tNoThrowVector<uint32_t>& destinations,
                        const tRouteModifiers& modifiers, std::vector<tJsonPossibility>& possibilities, int32_t& result,
                        tStatus2& status);

    /// On a failed reservation `conflicts` holds the reservations in the way, in the supervisor's order; a successful
    /// one leaves it as it was.
    void reserveRoute(uint32_t ticket, std::vector<tSessionTicket>& conflicts, tStatus2& status);

    /// A route that resets the named terminal (type kResetDefault for "default", else kResetFloating) when it is
    /// programmed; kStatusInvalidTerminal for a name that the dictionary lacks.
    void calculateResetTerminal(std::string_view terminal, const char* typeOfReset, uint32_t& ticket, tStatus2& status);

    /// One of the operations on a ticket that carry only the ticket and answer nothing.
    void runTicketOperation(nZUNACONTROL::tOpcode opcode, uint32_t ticket, tStatus2& status);

    /// The route's terminals, as dictionary indexes in path order.
    void getRouteTerminalPath(uint32_t ticket, tNoThrowVector<uint32_t>& terminals, tStatus2& status);

private:
    class tSessionHold;

    void createRuntime(tStatus2& status);
    void sendVsynBusOwner(tStatus2& status);
    void learnInterconnectDevice(tStatus2& status);

    /// Runs the operation with a reply block that starts at kFirstReplySize and grows to what the supervisor names,
    /// and reads the reply message from it. The caller holds the session lock.
    void exchangeWithRetry(nZUNACONTROL::tOpcode opcode, nQBTEV100::tDelegatingControlParameterBlock& request,
                           iExternalizable& reply, tStatus2& status);

    void control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock* request,
                 nQBTEV100::tDelegatingControlParameterBlock* reply, tStatus2& status);

    /// The possibility as the coordinator sees it; an index that names no seed but -1, or a destination without a
    /// primary entry, is an error.
    void describePossibility(const tRoutePossibility& possibility, const tNoThrowVector<tRouteSeed>& seeds,
                             tJsonPossibility& described, tStatus2& status) const;

    tTerminalDictionary dictionary_;
    tStringReallocator reallocator_;
    nQBVOS::iSync* lock_ = nullptr;
    nQBTEV110::iRuntime* runtime_ = nullptr;
    uint32_t primitiveID_ = nQBTEV100::kNoPrimitiveID;
    tGUID device_;
    tDemotionCallback callback_;
    void* context_;
    bool registered_ = false;
    uint32_t interconnectDevice_ = kNoInterconnectDevice;
    int32_t redirectionLevel_ = 0;
};

} // namespace nQBSKW230
