// The coordinator session that the whole process shares for immediate routes: connections between two terminals that
// a caller makes and breaks directly, outside any runtime. The same session tells whether the coordinator accepts a
// terminal URI and whether two URIs name one terminal. It is made on first use, replaced whenever the coordinator has
// dropped it, and ended when the module unloads.

#pragma once

#include "platform/vos/sync.h"
#include "source/common/status/tCStatus.h"
#include "source/common/vocabulary.h"

#include <cstdint>
#include <string>

namespace qbzunaapi::dynlib {
class ZunaLibInterface;
}

namespace nQBSKW230 {

/// Flags of an immediate connection; no other bit may be set.
inline constexpr uint32_t kImmediatePlain = 0;
inline constexpr uint32_t kImmediateInverted = 2;

/// A process-wide object. URIs are full terminal names in UTF-8, and the host must be empty: immediate routes on other
/// hosts do not go through the coordinator. Every operation may be called from any thread: the session's sync object
/// serialises its creation, every coordinator call on it and its end, so that the handle changes only under it.
class tImmediateRoutingSession
{
public:
    tImmediateRoutingSession();
    tImmediateRoutingSession(const tImmediateRoutingSession&) = delete;
    tImmediateRoutingSession& operator=(const tImmediateRoutingSession&) = delete;

    /// The process's session, always. Makes the coordinator session when there is none yet; a failure of that goes
    /// into the status and the next call tries again.
    static tImmediateRoutingSession* getInstance(tStatus2& status);

    /// Makes the immediate route. Flags other than kImmediatePlain and kImmediateInverted give
    /// kStatusInvalidSignalModifiers; the coordinator's warnings reach the status too.
    void connect(const std::string& host, const std::string& source, const std::string& destination, uint32_t flags,
                 tStatus2& status);

    /// Takes the immediate route down. A route that the coordinator does not have, and its warnings, are not reported.
    void disconnect(const std::string& host, const std::string& source, const std::string& destination,
                    tStatus2& status);

    bool validateTerminalURI(const std::string& uri, tStatus2& status);
    bool areTerminalURIsEqual(const std::string& a, const std::string& b, tStatus2& status);

    /// At unload: destroys the coordinator session when there is one, and clears the flag. Reports nothing.
    void end();

    bool isCreated() const { return created_.load(std::memory_order_acquire) != 0; }

    /// The coordinator's handle as it is now: 0 until made, and after a replacement that failed.
    uint64_t handle();

    /// The sync object opens with the kernel transport at the module's first stage (with the platform's codes in
    /// `status`) and closes at its last, after end(). Without it the session works on unguarded.
    void openSync(int32_t& status);
    void closeSync();
    bool isSyncOpen() const { return sync_ != nullptr; }

private:
    /// Makes the coordinator session, under the sync object; it counts as created only when the coordinator reports
    /// no error.
    void createImmediateSession(tStatus2& status);

    /// The route's calculation, which connects it: through a PXI trigger line if the coordinator can, else through the
    /// inter-board trigger bus, else as the coordinator likes. Only the last attempt's outcome reaches the status.
    void calculate(const std::string& source, const std::string& destination, uint32_t flags, tCStatus& status);

    /// Makes a coordinator call under the sync object, and once more on a fresh session when the coordinator has
    /// dropped the old one; then `fold` takes the call's status, under the sync object still. A session that was never
    /// created, or was ended, gives kStatusGenericFailure and no call.
    template <class tCall, class tFold>
    auto guardedCall(tStatus2& status, tCall&& call, tFold&& fold);

    /// Replaces the coordinator session by a new one, in `status` cleared first.
    void recover(tCStatus& status);

    /// The process-wide binding that the session calls the coordinator through.
    const qbzunaapi::dynlib::ZunaLibInterface* api_;
    /// Opened and closed only under the loader's lock, when no call runs.
    iSync* sync_ = nullptr;
    /// The coordinator's handle. Changes only under the sync object.
    uint64_t session_ = 0;
    /// 1 once the first creation succeeded, 0 again once ended; set after the handle is stored, under the sync object,
    /// and read without it first.
    tSyncAtomicU32 created_{0};
};

} // namespace nQBSKW230
