// The supervisor of a redirected terminal operation: it has the coordinator reset the operation's terminals to
// "floating", each through a reset route of its own that is reserved, programmed and destroyed like any other route.
// The operation's flavour says when: flavour 0 reserves the reset routes at reserve and keeps them programmed until
// release or uncommit; flavour 1 reserves them only at commit, and uncommit, cleanup and release take them down.

#pragma once

#include "source/runtimeTerminalOperation/tTerminalOperationPrimitiveSettings.h"
#include "source/zuna-interop/redirect/tZunaRedirectPrimitiveSupervisorBase.h"

#include <vector>

namespace nQBSKW230 {

/// The flavours that this supervisor acts on; with any other it only checks the terminals.
inline constexpr int32_t kResetAtReserve = 0;
inline constexpr int32_t kResetAtCommit = 1;

class tTerminalOperationRedirectSupervisor final
    : public tDerives<tTerminalOperationRedirectSupervisor, nQBTEV100::iPrimitiveSupervisor>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::tTerminalOperationRedirectSupervisor"};

    tTerminalOperationRedirectSupervisor();
    /// Destroys the reset routes whose destroy failed before, and gives up its share of the session; reset routes
    /// still held get no coordinator call.
    ~tTerminalOperationRedirectSupervisor() override;

    void initialize(const nQBTEV100::iPrimitiveSettings* settings, tObject* runtime, tStatus2& status) override;
    /// Takes a copy of terminal-operation settings; anything else gives kStatusWrongClass. State and tickets stay.
    void setSettings(const nQBTEV100::iPrimitiveSettings* settings, tStatus2& status) override;
    /// Checks every named terminal with the coordinator; with flavour 0 also reserves the reset routes.
    void reserve(tStatus2& status) override;
    /// Unprograms and destroys the reset routes held; then destroys again, without a report, those whose destroy
    /// failed before.
    void release(tStatus2& status) override;
    void control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock* request,
                 nQBTEV100::tDelegatingControlParameterBlock* reply, tStatus2& status) override;
    void cleanup(tStatus2& status) override;

    uint32_t state() const { return state_; }
    const std::vector<uint32_t>& tickets() const { return tickets_; }

private:
    bool isNamed(uint32_t index) const;
    /// The URI of terminal `index`, as a copy; false on failure.
    bool copyURI(uint32_t index, std::string& uri, tStatus2& status);

    void prepareTerminalURIs(tStatus2& status);
    void reserveResetRoutes(tStatus2& status);
    void reserveResetRoute(uint32_t index, tStatus2& status);
    void programRoutes(tStatus2& status);
    void unprogramRoutes(tStatus2& status);
    void destroyRoutes(tStatus2& status);
    void unprogramAndDestroy(tStatus2& status);
    /// destroyRoutes on a status of its own, so that it acts after a failure and does not hide it.
    void destroyRoutesAfterFailure();
    void retryUndestroyed();

    nQBSKW230::tTerminalOperationPrimitiveSettings settings_;
    tObject* runtime_ = nullptr;
    const tZunaLib* api_ = nullptr;
    uint64_t session_ = 0;
    std::vector<uint32_t> tickets_;
    uint32_t state_ = kRedirectIdle;
    /// Reset routes whose destroy failed, which the coordinator may still hold.
    std::vector<uint32_t> undestroyed_;
};

/// Gives a coordinator record another code and leaves its JSON as it is, with the coordinator's place and description.
/// Merging the record then reports the new code even where the JSON holds a serialised status with the old one, since
/// the merge takes such a status whole only when it carries the record's code (cStatusToStatus).
void replaceCoordinatorCode(tCStatus& record, int32_t code);

} // namespace nQBSKW230
