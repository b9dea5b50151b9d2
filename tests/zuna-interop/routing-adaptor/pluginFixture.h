// What the plug-in's tests share: a scripted coordinator-interop supervisor that records every control operation with
// its request bytes and answers with the bytes a test gives it, a small board whose terminals cover the plug-in's
// cases, and the coordinator's side of the exports (status records and a reallocator that counts its calls).

#pragma once

#include "platform/runtime/iPrimitiveSupervisor.h"
#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/routingPlugin.h"
#include "simulator/machine/sampleMachine.h"
#include "simulator/machine/simulatedTopography.h"
#include "source/common/status/tCStatus.h"
#include "source/zuna-interop/routing-adaptor/tSKWRoutingAdaptor.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace nTest {

using tBytes = std::vector<uint8_t>;

/// Little-endian bytes, the way the control blocks lay values out.
struct tForm
{
    tBytes bytes;

    tForm& u8(uint8_t v) { return bytes.push_back(v), *this; }
    tForm& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    tForm& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    tForm& u64(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
    tForm& text(std::string_view s)
    {
        u32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
};

struct tControlCall
{
    uint32_t opcode = 0;
    tBytes request;
    /// 0 when the operation had no reply block.
    uint32_t replyCapacity = 0;
};

struct tAnswer
{
    tBytes reply;
    int32_t code = 0;
};

/// The script of the supervisor, shared by every instance: its answers by opcode and the calls it received.
class tInteropScript
{
public:
    using tAnswerer = std::function<tAnswer(const tControlCall&)>;

    void answer(uint32_t opcode, tAnswerer answerer)
    {
        const std::lock_guard hold(mutex_);
        answers_[opcode] = std::move(answerer);
    }
    void answer(uint32_t opcode, tBytes reply, int32_t code = 0)
    {
        answer(opcode, [=](const tControlCall&) { return tAnswer{reply, code}; });
    }

    std::vector<tControlCall> calls(uint32_t opcode) const
    {
        const std::lock_guard hold(mutex_);
        std::vector<tControlCall> found;
        for (const tControlCall& call : calls_)
            if (call.opcode == opcode)
                found.push_back(call);
        return found;
    }

    tBytes settings() const
    {
        const std::lock_guard hold(mutex_);
        return settings_;
    }

    void reset()
    {
        const std::lock_guard hold(mutex_);
        answers_.clear();
        calls_.clear();
        settings_.clear();
        reserveFailure = 0;
        // What every session asks at its start.
        answers_[0x109] = [](const tControlCall&) { return tAnswer{tForm().u32(42).bytes, 0}; };
    }

    tAnswer run(tControlCall call)
    {
        tAnswerer answerer;
        {
            const std::lock_guard hold(mutex_);
            calls_.push_back(call);
            if (const auto found = answers_.find(call.opcode); found != answers_.end())
                answerer = found->second;
        }
        return answerer ? answerer(call) : tAnswer{};
    }

    void keepSettings(tBytes bytes)
    {
        const std::lock_guard hold(mutex_);
        settings_ = std::move(bytes);
    }

    /// What the supervisor's reserve answers.
    std::atomic<int32_t> reserveFailure{0};

private:
    mutable std::mutex mutex_;
    std::map<uint32_t, tAnswerer> answers_;
    std::vector<tControlCall> calls_;
    tBytes settings_;
};

inline tInteropScript& interopScript()
{
    static tInteropScript script;
    return script;
}

class tScriptedInteropSupervisor
    : public nQBLYX100::tDerives<tScriptedInteropSupervisor, nQBTEV100::iPrimitiveSupervisor>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBSKW230::tZunaInteropPrimitiveSupervisor"};

    void initialize(const nQBTEV100::iPrimitiveSettings* settings, nQBLYX100::tObject*,
                    nQBHASK100::tStatus2& status) override
    {
        const auto* form = nQBLYX100::classCast<nQBLYX100::iExternalizable>(settings);
        if (!form)
            return;
        // A supervisor reports through its status; nothing may leave it.
        nQBHASK100::guarded(status, [&] {
            nQBTEV100::tGrowableControlParameterBlock block(16, status);
            form->writeExternal(block, status.code());
            interopScript().keepSettings(tBytes(block.getBufferPtr(), block.getBufferPtr() + block.getBufferSize()));
        });
    }
    void setSettings(const nQBTEV100::iPrimitiveSettings*, nQBHASK100::tStatus2&) override {}
    void reserve(nQBHASK100::tStatus2& status) override
    {
        nQBHASK100::setError(status, interopScript().reserveFailure);
    }
    void release(nQBHASK100::tStatus2&) override {}
    void cleanup(nQBHASK100::tStatus2&) override {}

    void control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock* request,
                 nQBTEV100::tDelegatingControlParameterBlock* reply, nQBHASK100::tStatus2& status) override
    {
        if (opcode == nQBTEV100::kControlCommit || opcode == nQBTEV100::kControlUncommit)
            return;
        nQBHASK100::guarded(status, [&] {
            tControlCall call{opcode, {}, reply ? reply->getBufferCapacity() : 0};
            if (request && request->getBufferPtr())
                call.request.assign(request->getBufferPtr(), request->getBufferPtr() + request->getBufferSize());
            const tAnswer answer = interopScript().run(call);
            if (reply) {
                int32_t written = 0;
                for (uint8_t byte : answer.reply)
                    reply->writeU8(byte, written);
            }
            nQBHASK100::setError(status, answer.code);
        });
    }
};

/// A board for the plug-in: PFI0 (with the alias APFI0), PFI1, the shared PXI_Trig0 and ClkHF, as vertices 1 to 4.
/// Its remap list has PFI0 stand for PFI1 and ClkHF for PFI0.
struct tPluginBoard
{
    static constexpr nQBLYX100::tClassID ___classID{"nTest::tPluginBoardTopography"};
    static constexpr nQBLYX100::tPlainGUID kId{0x91A60000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
    static constexpr const char* kText = "91A60000-0000-4000-8000-000000000001";

    enum tVertex : uint32_t
    {
        kPFI0 = 1,
        kPFI1,
        kTrig0,
        kClkHF,
    };

    static nQBSIM::tDeviceModel describe()
    {
        nQBSIM::tDeviceModel model;
        model.className = std::string(___classID.name);
        model.terminals = {
            {.name = "PFI0", .aliases = {"APFI0"}},
            {.name = "PFI1"},
            {.name = "PXI_Trig0", .kind = nQBSIM::fourCC("trig"), .bus = nQBSIM::fourCC("tpxi"), .busLine = 0},
            {.name = "ClkHF"},
        };
        return model;
    }

    /// Installs the sample machine and this board beside it.
    static void install()
    {
        ASSERT_EQ(qbsim_installSampleMachine(), 0);
        static const nQBSIM::tTopographyRegistration<nQBSIM::tCountingTopography<tPluginBoard>> registration;
        const nQBSIM::tTopographySource& source = nQBSIM::topographySourceOf<tPluginBoard>();
        nQBSIM::tKernelDevice device = nQBSIM::kernelDevice(source.model(), source.compressed(), kId);
        device.terminalRemap = {{kPFI0, kPFI1}, {kClkHF, kPFI0}};
        ASSERT_EQ(nQBSIM::kernelService().addDevice(device), 0);
        nQBHASK100::tStatus2 named;
        nQBTEV120::registerSimulatedDevice("PluginBoard", nQBLYX100::tGUID(kId), named);
        ASSERT_EQ(named.code(), 0);
    }
};

/// A status record as a coordinator keeps it: its buffer lives on the C heap and grows through a callback of the
/// coordinator's own, of the type that the plug-in's header declares, so that the plug-in must call it as that. It
/// counts its calls and is freed at the end.
struct tRecord
{
    static inline std::atomic<int> grown{0};

    qbzuna_ra_tStatus record{0, 0, grow, nullptr};

    tRecord() = default;
    explicit tRecord(int32_t code) { record.code = code; }
    tRecord(const tRecord&) = delete;
    ~tRecord() { std::free(record.json); }

    qbzuna_ra_tStatus* operator&() { return &record; }
    int32_t code() const { return record.code; }
    std::string json() const { return record.json ? record.json : ""; }

    /// Keeps the text, fills the rest with NULs and ends the buffer with 'J'; 0 frees it.
    static bool grow(qbzuna_ra_tStatus* status, uint32_t capacity)
    {
        ++grown;
        if (capacity == 0) {
            std::free(status->json);
            *status = {status->code, 0, status->reallocate, nullptr};
            return true;
        }
        if (capacity <= status->capacity)
            return true;
        auto* buffer = static_cast<char*>(std::calloc(capacity, 1));
        if (!buffer)
            return false;
        if (status->json)
            std::memcpy(buffer, status->json, status->capacity - 1);
        buffer[capacity - 1] = 'J';
        std::free(status->json);
        status->json = buffer;
        status->capacity = capacity;
        return true;
    }
};

/// The coordinator's reply reallocator: the C heap, and a count of its calls. A planned failure answers null.
struct tReplies
{
    static inline std::atomic<int> calls{0};
    static inline std::atomic<bool> refuse{false};

    static void* reallocate(void* previous, uint64_t size)
    {
        ++calls;
        if (refuse) {
            std::free(previous);
            return nullptr;
        }
        return std::realloc(previous, static_cast<size_t>(size));
    }
};

/// A reply variable of the coordinator's, freed at the end.
struct tReply
{
    char* text = nullptr;

    tReply() = default;
    tReply(const tReply&) = delete;
    ~tReply() { std::free(text); }

    char** operator&() { return &text; }
    std::string str() const { return text ? text : ""; }
};

/// The scripted supervisor is the one found by its class name while this lives, and its script starts afresh.
class tScriptedInterop
{
public:
    tScriptedInterop() { interopScript().reset(); }

private:
    nQBLYX100::tClassRegistration<tScriptedInteropSupervisor> registration_;
};

} // namespace nTest
