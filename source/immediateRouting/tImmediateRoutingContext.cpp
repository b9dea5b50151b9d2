// Immediate routes that the coordinator does not take: resolved and checked here, compiled by an ordinary route
// specifier against the context, and sent to the kernel-side service or to the other host's facade.

#include "source/immediateRouting/tImmediateRoutingContext.h"

#include "platform/status/usage.h"
#include "source/common/status/tDescribedError.h"
#include "source/common/tProcessWide.h"
#include "source/common/tRouteErrorDescriber.h"
#include "source/common/text/wideText.h"
#include "source/routeExperts/tRouteSpecifierImplementation.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/immediateContextAccess.h"

#include <memory>

namespace nQBSKW230 {

namespace {

/// The one option bit that an immediate connection may carry: invert the signal.
constexpr uint32_t kInvertSignal = 0x2;

constexpr char16_t kLocalHostName[] = u"localhost";

/// Sets the code on a status of its own, described by both ends, and merges it into the caller's.
void refuseTerminals(int32_t code, const tDeviceTerminal& source, const tDeviceTerminal& destination, tStatus2& status,
                     const std::source_location& where = std::source_location::current())
{
    // The default for `where` is evaluated at the call, so the report points at the line that
    // refused the request and not at this helper.
    tStatus2 refused;
    tDescribedError(refused, where)
        .device(kUsageTypeSourceDevice, source.device)
        .text(kUsageTypeSourceTerminal, source.localName)
        .device(kUsageTypeDestinationDevice, destination.device)
        .text(kUsageTypeDestinationTerminal, destination.localName)
        .set(code);
    status.merge(refused);
}

} // namespace

// Each step runs only if the one before succeeded, and a failure still leaves an object behind,
// perhaps without its change list or network facade. isUsable recognises that state later, so the
// other methods need not rely on the caller having looked at the status. An empty host asks for no
// network facade.
tImmediateRoutingContext::tImmediateRoutingContext(const std::string& host, tStatus2& status)
{
    guarded(status, [&] { hostName_ = host; });
    if (!status.isError())
        changeList_ = nQBTEV100::tRuntimeSpecificationChangeListFactory::createChangeList(status);
    if (!hostName_.empty() && !status.isError()) {
        networkFacade_ = getRemotableFacade(1, hostName_, status);
        // Whatever came back with an error is dropped, so a set pointer means a facade that was
        // obtained without one. Both facade() and isUsable depend on that.
        if (status.isError())
            networkFacade_.reset();
    }
}

tImmediateRoutingContext::~tImmediateRoutingContext()
{
    // A destructor has no caller to report to, so a failure to destroy the list ends in this local
    // status.
    tStatus2 dropped;
    nQBTEV100::tRuntimeSpecificationChangeListFactory::destroyChangeList(changeList_, dropped);
}

uint32_t tImmediateRoutingContext::isRemote(tStatus2&)
{
    return isLocal() ? 0 : 1;
}

void tImmediateRoutingContext::getHostName(std::u16string& hostName, tStatus2& status)
{
    guarded(status, [&] {
        if (isLocal())
            hostName = kLocalHostName;
        else
            widenString(hostName_, hostName, status.code());
    });
}

uint32_t tImmediateRoutingContext::getRuntimePrimitiveID(tStatus2&)
{
    return runtimePrimitiveID_;
}

// Together with uncommitPrimitive and updatePrimitive, this is how a specifier compiled against
// the context edits changeList_. Without a list these methods do nothing and set no error; a
// missing list is reported by isUsable.
void tImmediateRoutingContext::commitPrimitive(const nQBTEV100::iPrimitiveSettings& settings,
                                               const std::string& supervisorClassName,
                                               const nQBTEV100::tEnvironmentID& environment, tStatus2& status)
{
    if (!status.isError() && changeList_)
        changeList_->addPrimitive(settings, supervisorClassName, environment, status);
}

void tImmediateRoutingContext::uncommitPrimitive(uint32_t& runtimePrimitiveID,
                                                 const nQBTEV100::tEnvironmentID& environment, tStatus2& status)
{
    if (!status.isError() && changeList_)
        changeList_->removePrimitive(runtimePrimitiveID, environment, status);
}

void tImmediateRoutingContext::updatePrimitive(const nQBTEV100::iPrimitiveSettings& settings,
                                               const nQBTEV100::tEnvironmentID& environment, uint32_t flags,
                                               tStatus2& status)
{
    if (!status.isError() && changeList_)
        changeList_->updatePrimitive(settings, environment, flags, status);
}

// The choice rests on the pointer alone, so a context for another host whose connection failed
// would get this process's own facade. resolveTerminal asks isUsable first, which keeps such a
// context from looking up its terminals on the wrong host.
iSKWRemotableFacade& tImmediateRoutingContext::facade()
{
    if (networkFacade_)
        return *networkFacade_;
    return processWide<tSKWFacade>();
}

bool tImmediateRoutingContext::isUsable(tStatus2& status) const
{
    if (status.isError())
        return false;
    // What building the context could not make, it reported then; a caller that goes on with another status learns
    // it here.
    if (!changeList_ || (!isLocal() && !networkFacade_)) {
        setError(status, kStatusResourceNotInitialized);
        return false;
    }
    return true;
}

tTerminalIdentifier tImmediateRoutingContext::resolveTerminal(const tDeviceTerminal& terminal, tStatus2& status)
{
    // An unusable context gives kNoTerminal without any lookup, and the status is then in error.
    // Callers can therefore resolve both ends in a row and test the status once.
    return isUsable(status) ? resolveDeviceTerminal(facade(), terminal, status) : kNoTerminal;
}

// Settles on at most one refusal for the terminals, in the order source, destination, identical,
// and looks at the option only if the status is still free of errors. With both ends unresolved
// the code is the one for the source, though the description names both.
void tImmediateRoutingContext::checkRequest(const tDeviceTerminal& source, const tTerminalIdentifier& from,
                                            const tDeviceTerminal& destination, const tTerminalIdentifier& to,
                                            uint32_t option, tStatus2& status)
{
    if (status.isError())
        return;
    int32_t refusal = 0;
    if (isUnresolvedTerminal(from)) {
        refusal = kStatusSourceNotFound;
        // The general code is passed in as a starting value that the describer may replace with a
        // more specific one. The number after the terminal's name is 1 for the source and 0 for
        // the destination.
        tRouteErrorDescriber::refineTerminalErrorCode(refusal, isRemote(status), hostName_, source.device,
                                                      source.localName, 1, status);
    } else if (isUnresolvedTerminal(to)) {
        refusal = kStatusDestinationNotFound;
        tRouteErrorDescriber::refineTerminalErrorCode(refusal, isRemote(status), hostName_, destination.device,
                                                      destination.localName, 0, status);
    } else if (source.device == destination.device && from.vertex == to.vertex) {
        // Aliases of a terminal share its vertex, so it is refused under any of its names.
        refusal = kStatusIdenticalTerminals;
    }
    if (refusal != 0)
        refuseTerminals(refusal, source, destination, status);
    // Only bits outside kInvertSignal count: 0 and 0x2 pass, while 0x3 leaves 0x1 and is refused.
    // The reported value is the whole option, not just the offending bits.
    if ((option & ~kInvertSignal) != 0 && !status.isError())
        tDescribedError(status)
            .item(kUsageTypeSpecifiedValue, tIntrinsicTypeReportable<uint32_t>(option, status))
            .set(kStatusInvalidSignalModifiers);
}

// The order is resolve, check, compile, send. Each stage returns on an error, so nothing is sent
// for a route that was refused or did not compile.
void tImmediateRoutingContext::connect(const tDeviceTerminal& source, const tDeviceTerminal& destination,
                                       uint32_t option, tStatus2& status)
{
    const tTerminalIdentifier from = resolveTerminal(source, status);
    const tTerminalIdentifier to = resolveTerminal(destination, status);
    checkRequest(source, from, destination, to, option, status);
    if (status.isError())
        return;

    // The specifier outlives the sending: destroying it uncommits its primitive from the list again. Building it
    // allocates, so it is built where a failure becomes a status.
    const auto specifier = guarded(status, [] { return std::make_unique<nQBSKW220::tRouteSpecifierImplementation>(); });
    // Null here means that the allocation failed, and guarded has already put that into the
    // status.
    if (!specifier)
        return;
    compileRoute(*specifier, source, destination, option, status);
    if (status.isError())
        return;
    // The local service receives the compiled change list, whereas the other host is sent only the
    // devices, the vertices and the option. The compile above still comes first for a remote
    // route, so one that fails it is stopped on this side.
    if (isLocal())
        iSKWPrivateFacadeProxy::connectImmediate(source.device, from.vertex, destination.device, to.vertex, option,
                                                 *changeList_, status);
    else
        networkFacade_->connectImmediateByIndex(source.device, static_cast<int32_t>(from.vertex), destination.device,
                                                static_cast<int32_t>(to.vertex), option, status);
}

void tImmediateRoutingContext::compileRoute(nQBSKW220::tRouteSpecifierImplementation& specifier,
                                            const tDeviceTerminal& source, const tDeviceTerminal& destination,
                                            uint32_t option, tStatus2& status)
{
    // The list belongs to the context and survives between calls, so it is emptied first;
    // otherwise a second connect would send the earlier route's leftovers along with its own. The
    // pointer is used untested because connect gets here only after resolveTerminal has found the
    // context usable.
    changeList_->clear(status);
    specifier.initialize(*this, status);
    specifier.setSource(source.device, source.localName, status);
    specifier.setDestination(destination.device, destination.localName, status);
    specifier.setSignalModifiers(option, status);
    // An immediate route is never the coordinator's: the facade has decided that already.
    if (!status.isError())
        specifier.settings().fields().attributeMode = nQBSKW220::kAttributeModeImmediate;
    // Compiling comes last, since it works from the terminals, modifiers and attribute mode set
    // above. The settings are written only without an error because that assignment, unlike the
    // calls around it, takes no status that could stop it.
    specifier.compile(status);
}

// Needs only the two vertices, so no specifier is built and the change list is not touched. An
// unusable context has already put an error into the status during resolving, which is why
// networkFacade_ can be used below without a test.
void tImmediateRoutingContext::disconnect(const tDeviceTerminal& source, const tDeviceTerminal& destination,
                                          tStatus2& status)
{
    const tTerminalIdentifier from = resolveTerminal(source, status);
    const tTerminalIdentifier to = resolveTerminal(destination, status);
    if (status.isError())
        return;
    // The source is tested first, so its code is the one set when neither end resolves. These
    // codes are set plainly, without the terminal descriptions that connect adds.
    if (isUnresolvedTerminal(from))
        setError(status, kStatusSourceNotFound);
    else if (isUnresolvedTerminal(to))
        setError(status, kStatusDestinationNotFound);
    else if (isLocal())
        iSKWPrivateFacadeProxy::disconnectImmediate(source.device, from.vertex, destination.device, to.vertex, status);
    else
        networkFacade_->disconnectImmediateByIndex(source.device, static_cast<int32_t>(from.vertex), destination.device,
                                                   static_cast<int32_t>(to.vertex), status);
}

// The context lives for this one call, and its change list goes with it on return. The status
// needs no test between the two statements: if building the context failed, connect does no lookup
// and returns before compiling or sending.
void connectThroughImmediateContext(const std::string& host, const tDeviceTerminal& source,
                                    const tDeviceTerminal& destination, uint32_t option, tStatus2& status)
{
    if (status.isError())
        return;
    tImmediateRoutingContext context(host, status);
    context.connect(source, destination, option, status);
}

void disconnectThroughImmediateContext(const std::string& host, const tDeviceTerminal& source,
                                       const tDeviceTerminal& destination, tStatus2& status)
{
    if (status.isError())
        return;
    // As when connecting, a failed construction is carried by the status, and disconnect then
    // returns before it sends anything. Testing the status above spares a caller already in error
    // the creation of a change list and, for another host, of a network facade.
    tImmediateRoutingContext context(host, status);
    context.disconnect(source, destination, status);
}

} // namespace nQBSKW230
