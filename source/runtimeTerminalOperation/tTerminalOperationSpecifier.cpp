// The exported terminal-operation specifier: each operation forwards to the implementation, which holds the whole
// state. A specifier without one reports kStatusResourceNotInitialized, or answers as for a request never made.

#include "qbskw/terminalOperationSpecifier.h"
#include "source/routeExperts/specifierShell.h"
#include "source/runtimeTerminalOperation/tTerminalOperationSpecifierImplementation.h"

namespace nQBSKW230 {

using nQBSKW220::needed;

// An exported specifier starts with no implementation, and a null pointer is a legal state that
// each forwarding method tests before use. Only initialize supplies the implementation. Until then
// the setters, compile, release and the two control-operation getters report through needed, while
// the two expects queries simply answer 0.
tTerminalOperationSpecifier::tTerminalOperationSpecifier() : implementation_(nullptr) {}

// The status parameter is unnamed and ignored: this constructor can't fail, and an error already
// held by the caller stays as it is.
tTerminalOperationSpecifier::tTerminalOperationSpecifier(tStatus2&) : implementation_(nullptr) {}

tTerminalOperationSpecifier::tTerminalOperationSpecifier(nQBSKW220::iPrimitiveSettingsManager& manager,
                                                         tStatus2& status)
    : implementation_(nullptr)
{
    // A failure here is visible only in the status. The object is still constructed, so the caller
    // has to look at the status before relying on it.
    initialize(manager, status);
}

tTerminalOperationSpecifier::~tTerminalOperationSpecifier()
{
    // Deleting the implementation runs its destructor, which uncommits whatever is still committed
    // and drops any error. A caller that wants to see such an error calls release first. Deleting
    // null does nothing, so a specifier that was never initialized can be destroyed too.
    delete implementation_;
    implementation_ = nullptr;
}

void tTerminalOperationSpecifier::initialize(nQBSKW220::iPrimitiveSettingsManager& manager, tStatus2& status)
{
    nQBSKW220::initializeImplementation(implementation_, manager, status);
}

void tTerminalOperationSpecifier::setWhatToDo(const tTerminalOperationFlavor& flavor, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setWhatToDo(flavor, status);
}

void tTerminalOperationSpecifier::setDefaultDevice(const std::u16string& device, tStatus2& status)
{
    // The name has to be looked up, so the implementation must be bound to a manager by now; the
    // GUID overload only stores its argument and has no such need.
    if (auto* implementation = needed(implementation_, status))
        guarded(status, [&] { implementation->setDefaultDevice(device, status); });
}

void tTerminalOperationSpecifier::setDefaultDevice(const tGUID& device, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setDefaultDevice(device, status);
}

void tTerminalOperationSpecifier::setTerminal(const std::string& terminal, tStatus2& status)
{
    // The default device is read at this moment and stored with the terminal. Calling
    // setDefaultDevice afterwards doesn't move a terminal that was set earlier, so the default has
    // to be given first.
    if (auto* implementation = needed(implementation_, status))
        guarded(status, [&] { implementation->setTerminal(implementation->defaultDevice(), terminal, status); });
}

void tTerminalOperationSpecifier::setTerminal(const std::u16string& terminal, tStatus2& status)
{
    // No device is passed here: the implementation resolves the wide name itself and hands its
    // default device to that lookup.
    if (auto* implementation = needed(implementation_, status))
        guarded(status, [&] { implementation->setTerminal(terminal, status); });
}

void tTerminalOperationSpecifier::setTerminal(const tGUID& device, const std::string& terminal, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        guarded(status, [&] { implementation->setTerminal(device, terminal, status); });
}

void tTerminalOperationSpecifier::setTerminals(const std::vector<std::string>& terminals, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        guarded(status, [&] { implementation->setTerminals(terminals, status); });
}

void tTerminalOperationSpecifier::setTerminals(const std::vector<std::u16string>& terminals, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        guarded(status, [&] { implementation->setTerminals(terminals, status); });
}

void tTerminalOperationSpecifier::setTerminals(const std::vector<tGUID>& devices,
                                               const std::vector<std::string>& terminals, tStatus2& status)
{
    // The lists are matched by index, so device i belongs to terminal i. Fewer devices than
    // terminals is an error; surplus devices are ignored.
    if (auto* implementation = needed(implementation_, status))
        guarded(status, [&] { implementation->setTerminals(devices, terminals, status); });
}

void tTerminalOperationSpecifier::setErrorOnReservationFailure(uint32_t error, tStatus2& status)
{
    if (auto* implementation = needed(implementation_, status))
        implementation->setErrorOnReservationFailure(error, status);
}

void tTerminalOperationSpecifier::compile(tStatus2& status)
{
    // Compiling without any terminal set is not an error: it withdraws what an earlier compile
    // committed.
    if (auto* implementation = needed(implementation_, status))
        guarded(status, [&] { implementation->compile(status); });
}

uint32_t tTerminalOperationSpecifier::expectsCommitControlOperation(tStatus2& status) const
{
    // Asks without needed, so a missing implementation answers 0 and leaves the status untouched,
    // unlike the getters of the control operations below.
    return implementation_ ? implementation_->expectsCommitControlOperation(status) : 0;
}

uint32_t tTerminalOperationSpecifier::expectsUncommitControlOperation(tStatus2& status) const
{
    return implementation_ ? implementation_->expectsUncommitControlOperation(status) : 0;
}

nQBTEV100::tControlOperation tTerminalOperationSpecifier::getCommitControlOperation(tStatus2& status) const
{
    // Here a missing implementation is an error, and the caller gets a default-constructed
    // operation that must not be used without looking at the status.
    auto* implementation = needed(implementation_, status);
    return implementation ? implementation->getCommitControlOperation(status) : nQBTEV100::tControlOperation();
}

nQBTEV100::tControlOperation tTerminalOperationSpecifier::getUncommitControlOperation(tStatus2& status) const
{
    auto* implementation = needed(implementation_, status);
    return implementation ? implementation->getUncommitControlOperation(status) : nQBTEV100::tControlOperation();
}

void tTerminalOperationSpecifier::release(tStatus2& status)
{
    // Only the commitment is given up. The implementation and its settings remain, so a later
    // compile can commit the same request again without the terminals being set anew.
    if (auto* implementation = needed(implementation_, status))
        guarded(status, [&] { implementation->uncommit(status); });
}

} // namespace nQBSKW230
