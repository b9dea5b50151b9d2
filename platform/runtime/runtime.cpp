// The runtime. Each primitive keeps two marks: whether its supervisor was reserved since it was last released, and
// whether it owes a release at all (it was initialized or reserved since). Release calls always get a status of
// their own, whose failure is merged into the caller's, so that a failure before them never skips them.

#include "platform/runtime/runtime.h"

#include "platform/runtime/iPrimitiveSupervisor.h"
#include "platform/runtime/iRuntimeFacade2.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace nQBTEV110 {

using nQBHASK100::setError;
using nQBHASK100::tStatus2;
using nQBTEV100::iPrimitiveSettings;
using nQBTEV100::iPrimitiveSupervisor;
using nQBTEV100::kControlCommit;
using nQBTEV100::kControlUncommit;
using nQBTEV100::tDelegatingControlParameterBlock;
using nQBTEV100::tRuntimeSpecificationChange;

namespace {

/// A random (version 4) GUID. Should the system give no random numbers, the clock and a count stand in: they still
/// tell the runtimes of one process apart.
nQBLYX100::tGUID newRuntimeGUID()
{
    static std::atomic<uint64_t> made = 0;
    std::array<uint32_t, 4> words{};
    try {
        std::random_device source;
        for (uint32_t& word : words)
            word = source();
    } catch (const std::exception&) {
        std::mt19937_64 generator(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ ++made);
        for (uint32_t& word : words)
            word = static_cast<uint32_t>(generator());
    }
    nQBLYX100::tPlainGUID guid;
    guid.data1 = words[0];
    guid.data2 = static_cast<uint16_t>(words[1]);
    guid.data3 = static_cast<uint16_t>((words[1] >> 16 & 0x0FFF) | 0x4000);
    for (size_t i = 0; i < guid.data4.size(); ++i)
        guid.data4[i] = static_cast<uint8_t>(words[2 + i / 4] >> 8 * (i % 4));
    guid.data4[0] = static_cast<uint8_t>((guid.data4[0] & 0x3F) | 0x80);
    return guid;
}

/// The object that every supervisor of one runtime is given.
class tRuntimeObject : public nQBLYX100::tDerives<tRuntimeObject, nQBTEV120::iRuntimeFacade2>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBTEV110::tRuntimeObject"};

    explicit tRuntimeObject(const nQBLYX100::tGUID& guid) : guid_(guid) {}

    nQBLYX100::tGUID getRuntimeGUID(tStatus2& status) const override
    {
        return status.isError() ? nQBLYX100::tGUID() : guid_;
    }

private:
    nQBLYX100::tGUID guid_;
};

struct tPrimitive
{
    uint32_t id = nQBTEV100::kNoPrimitiveID;
    nQBLYX100::tOwned<iPrimitiveSettings> settings;
    nQBLYX100::tClass supervisorClass;
    nQBLYX100::tObject* supervisorObject = nullptr;
    iPrimitiveSupervisor* supervisor = nullptr;
    bool reserved = false;
    bool releaseOwed = false;
};

void releaseSupervisor(tPrimitive& primitive, tStatus2& status)
{
    tStatus2 own;
    primitive.supervisor->release(own);
    primitive.reserved = primitive.releaseOwed = false;
    status.merge(own);
}

void reserveSupervisor(tPrimitive& primitive, tStatus2& status)
{
    if (primitive.reserved)
        releaseSupervisor(primitive, status);
    if (status.isError())
        return;
    primitive.reserved = primitive.releaseOwed = true;
    primitive.supervisor->reserve(status);
}

void controlSupervisor(tPrimitive& primitive, uint32_t opcode, tStatus2& status)
{
    primitive.supervisor->control(opcode, nullptr, nullptr, status);
}

/// Cleans up and releases a reserved supervisor.
void unreserveSupervisor(tPrimitive& primitive, tStatus2& status)
{
    tStatus2 own;
    primitive.supervisor->cleanup(own);
    status.merge(own);
    releaseSupervisor(primitive, status);
}

/// Deletes the supervisor through its class, releasing it first when it owes that.
void deleteSupervisor(tPrimitive& primitive, tStatus2& status)
{
    if (!primitive.supervisorObject)
        return;
    if (primitive.supervisor && primitive.releaseOwed)
        releaseSupervisor(primitive, status);
    int32_t code = 0;
    primitive.supervisorClass.deleteInstance(primitive.supervisorObject, code);
    // A class that went away, or refuses, must not make the supervisor leak.
    if (nQBVOS::isError(code))
        nQBLYX100::deleteOwnedObject(primitive.supervisorObject);
    primitive.supervisorObject = nullptr;
    primitive.supervisor = nullptr;
}

/// Takes one primitive down from wherever it is, to its supervisor's deletion.
void dismiss(tPrimitive& primitive, bool committed, tStatus2& status)
{
    if (committed && primitive.supervisor) {
        tStatus2 own;
        controlSupervisor(primitive, kControlUncommit, own);
        status.merge(own);
    }
    if (primitive.reserved)
        unreserveSupervisor(primitive, status);
    deleteSupervisor(primitive, status);
}

class tRuntime final : public iRuntime
{
public:
    tRuntime() : object_(newRuntimeGUID()) {}
    tRuntime(const tRuntime&) = delete;
    ~tRuntime() = default;

    uint32_t allocatePrimitiveID(tStatus2& status) override;
    void applyChangeList(const nQBTEV100::iRuntimeSpecificationChangeList& changes, tStatus2& status) override;
    void reserve(tStatus2& status) override;
    void commit(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    void unreserve(tStatus2& status) override;
    void control(const nQBTEV100::tControlOperation& operation, tDelegatingControlParameterBlock* request,
                 tDelegatingControlParameterBlock* reply, tStatus2& status) override;
    uint32_t getState(tStatus2& status) override;

    /// Unreserves and deletes every supervisor, whatever the status holds. False when the runtime is in a call.
    bool shutDown(tStatus2& status);

private:
    /// Holds the runtime for one call, and refuses a call from inside one of its supervisors.
    class tCall
    {
    public:
        tCall(tRuntime& runtime, tStatus2& status, bool evenOnError = false) : runtime_(runtime), lock_(runtime.mutex_)
        {
            if (status.isError() && !evenOnError)
                return;
            if (runtime.inCall_) {
                setError(status, nQBVOS::kStatusRuntimeBusy);
                return;
            }
            runtime.inCall_ = entered_ = true;
        }
        tCall(const tCall&) = delete;
        ~tCall()
        {
            if (entered_)
                runtime_.inCall_ = false;
        }

        bool entered() const { return entered_; }

    private:
        tRuntime& runtime_;
        std::lock_guard<std::recursive_mutex> lock_;
        bool entered_ = false;
    };

    tPrimitive* find(uint32_t id);
    void add(const tRuntimeSpecificationChange& change, tStatus2& status);
    void remove(const tRuntimeSpecificationChange& change, tStatus2& status);
    void update(const tRuntimeSpecificationChange& change, tStatus2& status);
    void uncommitAll(tStatus2& status);
    void unreserveAll(tStatus2& status);

    std::recursive_mutex mutex_;
    bool inCall_ = false;
    tRuntimeObject object_;
    std::vector<std::unique_ptr<tPrimitive>> primitives_;
    uint32_t state_ = kRuntimeStateIdle;
    uint32_t nextID_ = 1;
};

tPrimitive* tRuntime::find(uint32_t id)
{
    for (const auto& primitive : primitives_) {
        if (primitive->id == id)
            return primitive.get();
    }
    return nullptr;
}

uint32_t tRuntime::allocatePrimitiveID(tStatus2& status)
{
    const tCall call(*this, status);
    if (!call.entered())
        return nQBTEV100::kNoPrimitiveID;
    while (nextID_ == nQBTEV100::kNoPrimitiveID || nextID_ == 0 || find(nextID_))
        ++nextID_;
    return nextID_++;
}

void tRuntime::applyChangeList(const nQBTEV100::iRuntimeSpecificationChangeList& changes, tStatus2& status)
{
    const tCall call(*this, status);
    for (const tRuntimeSpecificationChange& change : changes.getChanges()) {
        if (!call.entered() || status.isError())
            return;
        switch (change.kind) {
        case tRuntimeSpecificationChange::tKind::add:
            add(change, status);
            break;
        case tRuntimeSpecificationChange::tKind::remove:
            remove(change, status);
            break;
        case tRuntimeSpecificationChange::tKind::update:
            update(change, status);
            break;
        }
    }
}

void tRuntime::add(const tRuntimeSpecificationChange& change, tStatus2& status)
{
    if (find(change.primitiveID))
        setError(status, nQBVOS::kStatusPrimitiveExists);
    else if (change.environment.isRemote())
        setError(status, nQBVOS::kStatusRemoteHostNotSupported);
    // Room first, so that keeping the primitive cannot fail once its supervisor is running.
    auto primitive = nQBHASK100::guarded(status, [&] {
        primitives_.reserve(primitives_.size() + 1);
        return std::make_unique<tPrimitive>();
    });
    if (!primitive)
        return;

    primitive->id = change.primitiveID;
    int32_t code = change.settings ? 0 : nQBVOS::kStatusWrongClass;
    if (change.settings)
        primitive->settings = nQBTEV100::cloneSettings(*change.settings, code);
    primitive->supervisorClass = nQBLYX100::tClass::forName(change.supervisorClassName, code);
    primitive->supervisorObject = primitive->supervisorClass.newInstance(code);
    primitive->supervisor = nQBLYX100::classCast<iPrimitiveSupervisor>(primitive->supervisorObject);
    if (primitive->supervisorObject && !primitive->supervisor)
        nQBVOS::setError(code, nQBVOS::kStatusWrongClass);
    setError(status, code);
    if (status.isError()) {
        deleteSupervisor(*primitive, status);
        return;
    }

    primitive->releaseOwed = true;
    primitive->supervisor->initialize(primitive->settings.get(), &object_, status);
    if (!status.isError() && state_ != kRuntimeStateIdle)
        reserveSupervisor(*primitive, status);
    if (!status.isError() && state_ == kRuntimeStateCommitted)
        controlSupervisor(*primitive, kControlCommit, status);
    if (status.isError())
        dismiss(*primitive, false, status);
    else
        primitives_.push_back(std::move(primitive));
}

void tRuntime::remove(const tRuntimeSpecificationChange& change, tStatus2& status)
{
    tPrimitive* primitive = find(change.primitiveID);
    if (!primitive) {
        setError(status, nQBVOS::kStatusPrimitiveNotFound);
        return;
    }
    dismiss(*primitive, state_ == kRuntimeStateCommitted, status);
    std::erase_if(primitives_, [&](const auto& held) { return held.get() == primitive; });
}

void tRuntime::update(const tRuntimeSpecificationChange& change, tStatus2& status)
{
    tPrimitive* primitive = find(change.primitiveID);
    if (!primitive) {
        setError(status, nQBVOS::kStatusPrimitiveNotFound);
        return;
    }
    int32_t code = change.settings ? 0 : nQBVOS::kStatusWrongClass;
    nQBLYX100::tOwned<iPrimitiveSettings> settings;
    if (change.settings)
        settings = nQBTEV100::cloneSettings(*change.settings, code);
    setError(status, code);

    // The supervisor gets its new settings unreserved, and is brought back to the runtime's state.
    const bool committed = state_ == kRuntimeStateCommitted;
    if (committed && !status.isError())
        controlSupervisor(*primitive, kControlUncommit, status);
    if (primitive->reserved && !status.isError())
        releaseSupervisor(*primitive, status);
    if (status.isError())
        return;
    primitive->supervisor->setSettings(settings.get(), status);
    primitive->settings = std::move(settings);
    if (!status.isError() && state_ != kRuntimeStateIdle)
        reserveSupervisor(*primitive, status);
    if (!status.isError() && committed)
        controlSupervisor(*primitive, kControlCommit, status);
}

void tRuntime::reserve(tStatus2& status)
{
    const tCall call(*this, status);
    if (!call.entered() || state_ != kRuntimeStateIdle)
        return;
    for (const auto& primitive : primitives_) {
        reserveSupervisor(*primitive, status);
        if (status.isError())
            break;
    }
    if (!status.isError()) {
        state_ = kRuntimeStateReserved;
        return;
    }
    for (auto primitive = primitives_.rbegin(); primitive != primitives_.rend(); ++primitive) {
        if ((*primitive)->reserved)
            releaseSupervisor(**primitive, status);
    }
}

void tRuntime::commit(tStatus2& status)
{
    const tCall call(*this, status);
    if (!call.entered() || state_ == kRuntimeStateCommitted)
        return;
    if (state_ != kRuntimeStateReserved) {
        setError(status, nQBVOS::kStatusRuntimeWrongState);
        return;
    }
    for (size_t i = 0; i < primitives_.size(); ++i) {
        controlSupervisor(*primitives_[i], kControlCommit, status);
        if (!status.isError())
            continue;
        // The undoing's own failures are not reported: the caller learns of the commit's.
        while (i-- > 0) {
            tStatus2 dropped;
            controlSupervisor(*primitives_[i], kControlUncommit, dropped);
        }
        return;
    }
    state_ = kRuntimeStateCommitted;
}

void tRuntime::uncommitAll(tStatus2& status)
{
    if (state_ != kRuntimeStateCommitted)
        return;
    for (auto primitive = primitives_.rbegin(); primitive != primitives_.rend(); ++primitive) {
        tStatus2 own;
        controlSupervisor(**primitive, kControlUncommit, own);
        status.merge(own);
    }
    state_ = kRuntimeStateReserved;
}

void tRuntime::unreserveAll(tStatus2& status)
{
    if (state_ == kRuntimeStateIdle)
        return;
    uncommitAll(status);
    for (auto primitive = primitives_.rbegin(); primitive != primitives_.rend(); ++primitive) {
        if ((*primitive)->reserved)
            unreserveSupervisor(**primitive, status);
    }
    state_ = kRuntimeStateIdle;
}

void tRuntime::uncommit(tStatus2& status)
{
    const tCall call(*this, status);
    if (call.entered())
        uncommitAll(status);
}

void tRuntime::unreserve(tStatus2& status)
{
    const tCall call(*this, status);
    if (call.entered())
        unreserveAll(status);
}

void tRuntime::control(const nQBTEV100::tControlOperation& operation, tDelegatingControlParameterBlock* request,
                       tDelegatingControlParameterBlock* reply, tStatus2& status)
{
    const tCall call(*this, status);
    if (!call.entered())
        return;
    tPrimitive* primitive = find(operation.identifier);
    if (!primitive) {
        setError(status, nQBVOS::kStatusPrimitiveNotFound);
        return;
    }
    if (request)
        request->rewind();
    if (reply)
        reply->clear();
    primitive->supervisor->control(operation.kind, request, reply, status);

    // A reply that did not fit tells the caller how big a block it needs.
    if (!reply || !reply->hasOverflowed())
        return;
    setError(status, nQBVOS::kStatusEndOfData);
    if (status.code() == nQBVOS::kStatusEndOfData) {
        const uint64_t needed = std::min<uint64_t>(reply->getSizeNeeded(), UINT32_MAX);
        reply->clear();
        int32_t code = 0;
        reply->writeU32(static_cast<uint32_t>(needed), code);
    }
}

uint32_t tRuntime::getState(tStatus2& status)
{
    const tCall call(*this, status);
    return call.entered() ? state_ : 0;
}

bool tRuntime::shutDown(tStatus2& status)
{
    const tCall call(*this, status, true);
    if (!call.entered())
        return false;
    unreserveAll(status);
    for (auto primitive = primitives_.rbegin(); primitive != primitives_.rend(); ++primitive)
        deleteSupervisor(**primitive, status);
    primitives_.clear();
    return true;
}

} // namespace

iRuntime* tRuntimeFactory::createRuntime(tStatus2& status)
{
    return nQBHASK100::guarded(status, []() -> iRuntime* { return new tRuntime; });
}

void tRuntimeFactory::destroyRuntime(iRuntime*& runtime, tStatus2& status)
{
    auto* own = static_cast<tRuntime*>(runtime);
    if (own && own->shutDown(status)) {
        delete own;
        runtime = nullptr;
    }
}

} // namespace nQBTEV110
