// The plug-in session: its construction and destruction, and the control operations that carry its route calls.

#include "source/zuna-interop/routing-adaptor/tSKWRoutingAdaptor.h"

#include "platform/runtime/changeList.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/routing-adaptor/tZunaInteropPrimitiveSettings.h"

#include <cstring>
#include <memory>

namespace nQBSKW230 {

using nQBTEV100::tFixedSizeControlParameterBlock;
using nQBTEV100::tGrowableControlParameterBlock;
using namespace nZUNACONTROL;

/// Holds the session lock for a scope. A wait that fails lets the exchange run unlocked, as the session's callers
/// cannot be told.
class tSKWRoutingAdaptor::tSessionHold
{
public:
    explicit tSessionHold(nQBVOS::iSync* lock) : lock_(lock)
    {
        int32_t code = 0;
        if (lock_)
            lock_->acquire(nQBVOS::kWaitForever, &code);
        held_ = lock_ && !isError(code);
    }
    tSessionHold(const tSessionHold&) = delete;
    tSessionHold& operator=(const tSessionHold&) = delete;
    ~tSessionHold()
    {
        if (held_)
            lock_->release();
    }

private:
    nQBVOS::iSync* lock_;
    bool held_ = false;
};

tSKWRoutingAdaptor::tSKWRoutingAdaptor(const char* deviceGuidText, tStringReallocator reallocator,
                                       tDemotionCallback callback, void* context, tStatus2& status)
    : reallocator_(reallocator), callback_(callback), context_(context)
{
    if (!deviceGuidText) {
        setError(status, kStatusNullPointer);
        return;
    }
    // Nothing may leave the constructor: the destructor, which gives back the runtime and the lock, would not run.
    guarded(status, [&] {
        buildTerminalDictionary(dictionary_, deviceGuidText, status);
        if (!status.isError())
            lock_ = nQBVOS::syncOpen({}, &status.code());
        redirectionLevel_ = getZunaRedirectionLevel();
        if (!status.isError())
            device_.fromString(deviceGuidText, status.code());
        createRuntime(status);
        if (callback_ && !status.isError()) {
            registerDemotionCallback(device_, callback_, context_, status);
            registered_ = !status.isError();
        }
        sendVsynBusOwner(status);
        learnInterconnectDevice(status);
    });
}

tSKWRoutingAdaptor::~tSKWRoutingAdaptor()
{
    tStatus2 own;
    bool stateKnown = false;
    if (runtime_) {
        const uint32_t state = runtime_->getState(own);
        stateKnown = !own.isError();
        if (state == nQBTEV110::kRuntimeStateCommitted)
            runtime_->uncommit(own);
        if (stateKnown && (state == nQBTEV110::kRuntimeStateCommitted || state == nQBTEV110::kRuntimeStateReserved))
            runtime_->unreserve(own);
    }
    if (registered_)
        unregisterDemotionCallback(device_, callback_, context_);
    if (stateKnown)
        nQBTEV110::tRuntimeFactory::destroyRuntime(runtime_, own);
    nQBVOS::syncClose(lock_, nullptr);
}

void tSKWRoutingAdaptor::createRuntime(tStatus2& status)
{
    if (status.isError())
        return;
    tZunaInteropPrimitiveSettings settings;
    settings.device = device_;
    settings.sessionAddress = reinterpret_cast<uintptr_t>(this);
    runtime_ = nQBTEV110::tRuntimeFactory::createRuntime(status);
    if (!runtime_)
        return;
    primitiveID_ = runtime_->allocatePrimitiveID(status);
    settings.setRuntimePrimitiveID(primitiveID_, status);
    {
        // Owned for the block, so that a failure on the way cannot leak it; it is gone, and what destroying it reported
        // is in the status, before the runtime is reserved.
        const auto destroyChanges = [&](nQBTEV100::iRuntimeSpecificationChangeList* list) {
            tStatus2 destroyed;
            nQBTEV100::tRuntimeSpecificationChangeListFactory::destroyChangeList(list, destroyed);
            status.merge(destroyed);
        };
        const std::unique_ptr<nQBTEV100::iRuntimeSpecificationChangeList, decltype(destroyChanges)> changes(
            nQBTEV100::tRuntimeSpecificationChangeListFactory::createChangeList(status), destroyChanges);
        if (changes) {
            nQBTEV100::tEnvironmentID environment;
            environment.first = 2;
            environment.kind = nQBTEV100::kEnvironmentLocal;
            changes->addPrimitive(settings, kInteropSupervisorClass, environment, status);
            runtime_->applyChangeList(*changes, status);
        }
    }
    runtime_->reserve(status);
    runtime_->commit(status);
    if (status.isError()) {
        tStatus2 dropped;
        nQBTEV110::tRuntimeFactory::destroyRuntime(runtime_, dropped);
    }
}

void tSKWRoutingAdaptor::control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock* request,
                                 nQBTEV100::tDelegatingControlParameterBlock* reply, tStatus2& status)
{
    if (status.isError())
        return;
    if (!runtime_) {
        setError(status, kStatusResourceNotInitialized);
        return;
    }
    runtime_->control({primitiveID_, opcode}, request, reply, status);
}

void tSKWRoutingAdaptor::sendVsynBusOwner(tStatus2& status)
{
    if (status.isError())
        return;
    const tBoolContainer owner(dictionary_.vsynOwned());
    const tSessionHold hold(lock_);
    tGrowableControlParameterBlock request(1, status);
    owner.writeExternal(request, status.code());
    control(kSetVsynBusOwner, &request, nullptr, status);
}

void tSKWRoutingAdaptor::learnInterconnectDevice(tStatus2& status)
{
    if (status.isError())
        return;
    // The block reads only what the supervisor writes into it, whatever the buffer held before.
    uint8_t buffer[sizeof(uint32_t)];
    tFixedSizeControlParameterBlock reply(buffer, sizeof buffer, status);
    control(kQueryInterconnectDevice, nullptr, &reply, status);
    if (status.isError())
        return;
    int32_t code = 0;
    const uint32_t value = reply.readU32(code);
    if (code == kWarningEndOfData)
        setError(status, kStatusEndOfData);
    else if (code == 0)
        interconnectDevice_ = value;
    else
        setError(status, code);
}

void tSKWRoutingAdaptor::exchangeWithRetry(tOpcode opcode, nQBTEV100::tDelegatingControlParameterBlock& request,
                                           iExternalizable& reply, tStatus2& status)
{
    uint32_t capacity = kFirstReplySize;
    while (!status.isError()) {
        tFixedSizeControlParameterBlock block(capacity, status);
        control(opcode, &request, &block, status);
        if (status.code() != kStatusEndOfData) {
            // Any other failure ends the exchange as it is: a failed operation's reply block holds no reply.
            if (status.isError())
                return;
            int32_t code = 0;
            reply.readExternal(block, code);
            setError(status, code);
            return;
        }
        // The reply did not fit: the block names the size that it needs.
        status.clear();
        int32_t code = 0;
        const uint32_t needed = block.readU32(code);
        if (code != 0) {
            setError(status, code == kWarningEndOfData ? kStatusEndOfData : code);
            return;
        }
        // A size that is not larger would ask for the same failure again, for ever.
        if (needed <= capacity) {
            setError(status, kStatusEndOfData);
            return;
        }
        capacity = needed;
    }
}

void tSKWRoutingAdaptor::calculateRoute(tNoThrowVector<tRouteSeed>& seeds, tNoThrowVector<uint32_t>& destinations,
                                        const tRouteModifiers& modifiers, std::vector<tJsonPossibility>& possibilities,
                                        int32_t& result, tStatus2& status)
{
    if (status.isError())
        return;
    tCalculateRouteInput input;
    input.seeds = &seeds;
    input.destinations = &destinations;
    input.calculateIgnoresReservations = modifiers.calculateIgnoresReservations;
    input.forceUnprogramAtCleanup = modifiers.forceUnprogramAtCleanup;
    input.runtimeGuid = modifiers.runtimeGuid;
    tNoThrowVector<tRoutePossibility> replied;
    tCalculateRouteOutput output;
    output.possibilities = &replied;
    {
        uint64_t estimate = 4 + 4 * destinations.size() + 22;
        for (const tRouteSeed& seed : seeds)
            estimate += 13 + seed.passthroughGroup.length();
        const tSessionHold hold(lock_);
        tGrowableControlParameterBlock request(static_cast<uint32_t>(std::min<uint64_t>(estimate, UINT32_MAX)), status);
        input.writeExternal(request, status.code());
        exchangeWithRetry(kCalculateRoute, request, output, status);
    }
    guarded(status, [&] {
        possibilities.clear();
        possibilities.reserve(replied.size());
        for (const tRoutePossibility& p : replied) {
            describePossibility(p, seeds, possibilities.emplace_back(), status);
            if (status.isError())
                break;
        }
    });
    if (status.isError()) {
        possibilities.clear();
        result = 0;
    } else {
        result = output.result;
    }
}

void tSKWRoutingAdaptor::describePossibility(const tRoutePossibility& p, const tNoThrowVector<tRouteSeed>& seeds,
                                             tJsonPossibility& described, tStatus2& status) const
{
    const TerminalData* destination = dictionary_.findPrimaryByIndex(p.destinationTerminalIndex);
    if (!destination) {
        setError(status, kStatusInvalidTerminal);
        return;
    }
    const bool noSeed = p.indexOfStartingSeed == -1;
    if (!noSeed && (p.indexOfStartingSeed < 0 || static_cast<uint64_t>(p.indexOfStartingSeed) >= seeds.size())) {
        setError(status, kStatusIndexOutOfRange);
        return;
    }
    described.ticket = p.ticket;
    described.destination = destination->name;
    described.cost = p.cost;
    described.indexOfStartingSeed = p.indexOfStartingSeed;
    described.passthroughGroup = p.passthroughGroup.view();
    described.inversionNeeded = p.inversionNeeded != 0;
    // The interconnect device serves a route onto a shared bus that the device does not own, unless the route starts
    // on that very terminal with a device token of its own.
    bool fromElsewhere = noSeed;
    if (!noSeed) {
        const tRouteSeed& seed = seeds[static_cast<uint64_t>(p.indexOfStartingSeed)];
        fromElsewhere = seed.terminal != p.destinationTerminalIndex || seed.srcDeviceToken.length() == 0;
    }
    if (redirectionLevel_ <= 1 && destination->isExternal() && !destination->isOwned && fromElsewhere)
        described.qbfenUseIDevice = interconnectDevice_;
}

void tSKWRoutingAdaptor::reserveRoute(uint32_t ticket, std::vector<tSessionTicket>& conflicts, tStatus2& status)
{
    if (status.isError())
        return;
    const tTicketContainer request(ticket);
    tGrowableControlParameterBlock requestBlock(4, status);
    request.writeExternal(requestBlock, status.code());
    tFixedSizeControlParameterBlock reply(kFirstReplySize, status);
    {
        const tSessionHold hold(lock_);
        control(kReserveRoute, &requestBlock, &reply, status);
    }
    if (!status.isError())
        return;
    // The reservation's error stands; the conflicts are read under a code of their own.
    tNoThrowVector<tSessionTicket> read;
    tReserveRouteOutput output;
    output.conflicts = &read;
    int32_t code = 0;
    output.readExternal(reply, code);
    conflicts.clear();
    if (!isError(code))
        guarded(code, [&] { conflicts.assign(read.begin(), read.end()); });
}

void tSKWRoutingAdaptor::calculateResetTerminal(std::string_view terminal, const char* typeOfReset, uint32_t& ticket,
                                                tStatus2& status)
{
    if (status.isError())
        return;
    const TerminalData* entry = dictionary_.findByName(terminal);
    if (!entry || entry->index == 0) {
        setError(status, kStatusInvalidTerminal);
        return;
    }
    tCalculateResetInput input;
    input.terminalIndex = entry->index;
    input.typeOfReset = typeOfReset && std::strcmp(typeOfReset, "default") == 0 ? kResetDefault : kResetFloating;
    tTicketContainer reply;
    const tSessionHold hold(lock_);
    tGrowableControlParameterBlock request(8, status);
    input.writeExternal(request, status.code());
    exchangeWithRetry(kCalculateResetTerminal, request, reply, status);
    if (!status.isError())
        ticket = reply.ticket;
}

void tSKWRoutingAdaptor::runTicketOperation(tOpcode opcode, uint32_t ticket, tStatus2& status)
{
    if (status.isError())
        return;
    const tTicketContainer container(ticket);
    const tSessionHold hold(lock_);
    tGrowableControlParameterBlock request(4, status);
    container.writeExternal(request, status.code());
    control(opcode, &request, nullptr, status);
}

void tSKWRoutingAdaptor::getRouteTerminalPath(uint32_t ticket, tNoThrowVector<uint32_t>& terminals, tStatus2& status)
{
    if (status.isError())
        return;
    const tTicketContainer container(ticket);
    tGetTerminalList reply;
    reply.terminals = &terminals;
    const tSessionHold hold(lock_);
    tGrowableControlParameterBlock request(4, status);
    container.writeExternal(request, status.code());
    exchangeWithRetry(kRouteTerminalPath, request, reply, status);
}

} // namespace nQBSKW230
