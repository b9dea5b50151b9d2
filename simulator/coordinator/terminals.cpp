// The simulated coordinator's terminals: listing a device's terminals with their attributes, questions about terminal
// URIs, and terminal resets.

#include "simulator/coordinator/coordinator.h"

#include <string>

using namespace nQBSIM;
using namespace nQBSIM::nCoordinator;

namespace {

// Serves the terminal part of the coordinator's C interface over the one shared state, whose mutex
// guards every lookup and change. Listing a device copies its terminals into a container and gives
// out a number as its handle; a caller then walks it with number iterators and reads attributes
// until it destroys the container, and each of these steps looks the handle up afresh. Questions
// about URIs and the resets instead need a live session and leave the meaning of a URI to
// resolveTerminal. A reset is either recorded at once or stored in the session as a route under a
// ticket.
constexpr const char* kNameAttribute = "name";
constexpr const char* kAliasAttribute = "isAlias";
constexpr const char* kCanonicalNameAttribute = "canonicalName";

// The match is exact, so "Default" is refused. Null must be tested first, because a string_view
// cannot be built from a null pointer; it counts as an unknown type.
bool isResetType(const char* type)
{
    return type && (std::string_view(type) == "default" || std::string_view(type) == "floating");
}

/// An iterator is its terminal's index plus 1, so that it is never 0.
const tCoordinatorTerminal* terminalAt(const tState& coordinator, qbzunaapi_tTerminalContainer handle,
                                       qbzunaapi_tTerminalIterator iterator, const tContainer** container)
{
    const auto found = coordinator.containers.find(handle);
    // Iterator 0 has to be refused here, since iterator - 1 would wrap round to a huge index. With
    // 3 terminals, 1 to 3 are valid and 4 is past the end.
    if (found == coordinator.containers.end() || iterator == 0 || iterator > found->second.terminals.size())
        return nullptr;
    *container = &found->second;
    // The pointer leads into the container's own list, so it may be used only while the mutex is
    // held and the container exists. `container` is set on this path alone.
    return &found->second.terminals[iterator - 1];
}

/// The frame of the attribute reads: `read` gets the terminal; an attribute that was not asked for when the list was
/// made, or a container or iterator that the coordinator does not know, is kCoordinatorInvalidArgument.
template <class tResult, class tRead>
tResult readAttribute(const char* function, qbzunaapi_tTerminalContainer handle, qbzunaapi_tTerminalIterator iterator,
                      const char* attribute, qbzunaapi_tStatus* status, tRead&& read)
{
    // Handle 0 is what a failed listing returns. It gives the empty result here without a report,
    // while any other unknown handle is reported below.
    if (!enter(status, function, shown(attribute)) || handle == 0)
        return tResult();
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    const tContainer* container = nullptr;
    const tCoordinatorTerminal* terminal = terminalAt(coordinator, handle, iterator, &container);
    // The order of the tests matters: `container` is still null when no terminal was found, and
    // `attribute` must not be null when it is looked up.
    if (!terminal || !attribute || !container->attributes.contains(attribute)) {
        report(status, kCoordinatorInvalidArgument);
        return tResult();
    }
    return read(*terminal, std::string_view(attribute), status);
}

/// The frame of the questions about one session's terminals.
template <class tAsk>
auto onSession(const char* function, const std::string& detail, qbzunaapi_tSession handle, qbzunaapi_tStatus* status,
               tAsk&& ask)
{
    using tResult = decltype(ask(std::declval<tState&>(), std::declval<tSession&>()));
    // The result type is whatever `ask` returns, and a refused call gives its empty value: 0,
    // false or a null handle. The refusal comes before the lock, so the state is not touched.
    if (!enter(status, function, detail))
        return tResult();
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    tSession* session = findSession(coordinator, handle, status);
    // `ask` runs with the mutex still held, so the session and everything it finds in the state
    // stay put until it returns. Without a session it does not run at all; findSession had the
    // status to report to.
    return session ? ask(coordinator, *session) : tResult();
}

} // namespace

extern "C" {

qbzunaapi_tTerminalContainer qbzunaapi_getTerminalNamesAndAttributesForDevice(qbzunaapi_tSession session,
                                                                              const char* deviceName,
                                                                              const char* const* attributeNames,
                                                                              qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    return onSession("getTerminalNamesAndAttributesForDevice", std::string(shown(deviceName)), session, status,
                     [&](tState& coordinator, tSession&) -> qbzunaapi_tTerminalContainer {
                         // A null name never reaches findDevice; it is told apart below as an
                         // invalid argument rather than an unknown device.
                         const tCoordinatorDevice* device = deviceName ? findDevice(coordinator, deviceName) : nullptr;
                         if (!device) {
                             report(status,
                                    deviceName ? QBZUNAAPI_STATUS_DEVICE_NOT_FOUND : kCoordinatorInvalidArgument);
                             return 0;
                         }
                         const qbzunaapi_tTerminalContainer handle = coordinator.nextHandle++;
                         tContainer& container = coordinator.containers[handle];
                         // A copy, so that the listing and the strings handed out from it do not
                         // depend on what later happens to the device's own list.
                         container.terminals = device->terminals;
                         // The name can be read from every listing, even when the caller asked for
                         // no attributes.
                         container.attributes.insert(kNameAttribute);
                         // The array ends with a null pointer, and a null array asks for nothing
                         // more. Names are not checked here: an unknown one is accepted and fails
                         // only when it is read. A repeated name makes no difference.
                         for (const char* const* name = attributeNames; name && *name; ++name)
                             container.attributes.insert(*name);
                         return handle;
                     });
}

// Gives 1 for every known container, even one without terminals, where isEnd is then true at once.
// An unknown handle gives 0, which isEnd also takes for the end.
qbzunaapi_tTerminalIterator qbzunaapi_TerminalContainer_begin(qbzunaapi_tTerminalContainer handle)
{
    const nQBVOS::tPeerScope peer;
    if (coordinatorCalls().note("TerminalContainer_begin") != 0)
        return 0;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    return coordinator.containers.contains(handle) ? 1 : 0;
}

void qbzunaapi_TerminalIterator_next(qbzunaapi_tTerminalIterator* iterator)
{
    const nQBVOS::tPeerScope peer;
    // An iterator is a plain number, so no state or lock is needed, and stepping past the last
    // terminal is left for isEnd to notice. 0 stays 0; otherwise a failed begin would turn into
    // the first terminal.
    if (coordinatorCalls().note("TerminalIterator_next") == 0 && iterator && *iterator != 0)
        ++*iterator;
}

bool qbzunaapi_TerminalIterator_isEnd(qbzunaapi_tTerminalContainer handle, qbzunaapi_tTerminalIterator iterator)
{
    const nQBVOS::tPeerScope peer;
    coordinatorCalls().note("TerminalIterator_isEnd");
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    const tContainer* container = nullptr;
    // The end is whatever terminalAt cannot find. For 2 terminals the iterators 1 and 2 give false
    // and 3 gives true; a destroyed container gives true for all, so a loop over it stops.
    return terminalAt(coordinator, handle, iterator, &container) == nullptr;
}

void qbzunaapi_TerminalContainer_destroy(qbzunaapi_tTerminalContainer handle)
{
    const nQBVOS::tPeerScope peer;
    if (coordinatorCalls().note("TerminalContainer_destroy", std::to_string(handle)) != 0)
        return;
    tState& coordinator = state();
    const std::lock_guard lock(coordinator.mutex);
    // Frees the strings that getStringAttribute pointed to. An unknown handle is simply not found,
    // so destroying twice does nothing the second time.
    coordinator.containers.erase(handle);
}

const char* qbzunaapi_TerminalIterator_getStringAttribute(qbzunaapi_tTerminalContainer container,
                                                          qbzunaapi_tTerminalIterator iterator,
                                                          const char* attributeName, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    return readAttribute<const char*>(
        "TerminalIterator_getStringAttribute", container, iterator, attributeName, status,
        [](const tCoordinatorTerminal& terminal, std::string_view attribute, qbzunaapi_tStatus* failed) -> const char* {
            // Takes the optional by reference, so that the pointer leads to the string in the
            // container and not to a temporary. The caller may use it only until the container is
            // destroyed. A missing value gives null without a report.
            const auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; };
            if (attribute == kNameAttribute)
                return text(terminal.name);
            // A terminal that is no alias and states no canonical name answers with its own name.
            // An alias without one gives null, since its own name would be wrong as the canonical
            // one.
            if (attribute == kCanonicalNameAttribute)
                return terminal.canonicalName || terminal.isAlias ? text(terminal.canonicalName) : text(terminal.name);
            // Reached for an attribute that was asked for in the listing but is not a string, such
            // as "isAlias".
            report(failed, kCoordinatorInvalidArgument);
            return nullptr;
        });
}

bool qbzunaapi_TerminalIterator_getBoolAttribute(qbzunaapi_tTerminalContainer container,
                                                 qbzunaapi_tTerminalIterator iterator, const char* attributeName,
                                                 qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    return readAttribute<bool>(
        "TerminalIterator_getBoolAttribute", container, iterator, attributeName, status,
        [](const tCoordinatorTerminal& terminal, std::string_view attribute, qbzunaapi_tStatus* failed) {
            if (attribute == kAliasAttribute)
                return terminal.isAlias;
            report(failed, kCoordinatorInvalidArgument);
            return false;
        });
}

bool qbzunaapi_validateTerminalURI(qbzunaapi_tSession session, const char* terminalURI, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    return onSession("validateTerminalURI", std::string(shown(terminalURI)), session, status,
                     [&](tState& coordinator, tSession&) {
                         tResolved terminal;
                         // Only the code matters here; the resolved terminal is dropped. A URI
                         // that does not resolve gives false and its reason in the status.
                         const int32_t code = resolveTerminal(coordinator, terminalURI, terminal);
                         report(status, code);
                         return code == 0;
                     });
}

bool qbzunaapi_areTerminalURIsEqual(qbzunaapi_tSession session, const char* terminalURIA, const char* terminalURIB,
                                    qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    return onSession("areTerminalURIsEqual", detailOf({shown(terminalURIA), shown(terminalURIB)}), session, status,
                     [&](tState& coordinator, tSession&) {
                         tResolved a;
                         tResolved b;
                         int32_t code = resolveTerminal(coordinator, terminalURIA, a);
                         // The first failure is the one reported, so the second URI is not
                         // resolved after it.
                         if (code == 0)
                             code = resolveTerminal(coordinator, terminalURIB, b);
                         report(status, code);
                         // Compares what the URIs resolve to and not the callers' texts, so two
                         // different texts are equal when they lead to the same uri.
                         return code == 0 && a.uri == b.uri;
                     });
}

void qbzunaapi_resetTerminal(qbzunaapi_tSession session, const char* terminalURI, const char* resetType,
                             qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    onSession("resetTerminal", detailOf({shown(terminalURI), shown(resetType)}), session, status,
              [&](tState& coordinator, tSession&) {
                  tResolved terminal;
                  // The type is tested first: with a bad type and a bad URI together, the status
                  // gets kCoordinatorInvalidArgument.
                  const int32_t code = isResetType(resetType) ? resolveTerminal(coordinator, terminalURI, terminal)
                                                              : kCoordinatorInvalidArgument;
                  report(status, code);
                  // This reset takes no ticket and is recorded at once, under the resolved uri.
                  if (code == 0)
                      coordinator.resets.push_back({terminal.uri, resetType});
                  // Gives onSession a result type; the function itself returns nothing, and the
                  // caller learns the code from the status.
                  return code;
              });
}

qbzunaapi_tTicket qbzunaapi_calculateResetTerminal(qbzunaapi_tSession session, const char* terminalURI,
                                                   const char* resetType, qbzunaapi_tStatus* status)
{
    const nQBVOS::tPeerScope peer;
    // Nothing is reset here: the call only stores a route in the session, and coordinator.resets
    // is left alone.
    return onSession("calculateResetTerminal", detailOf({shown(terminalURI), shown(resetType)}), session, status,
                     [&](tState& coordinator, tSession& owner) -> qbzunaapi_tTicket {
                         tResolved terminal;
                         const int32_t code = isResetType(resetType)
                                                  ? resolveTerminal(coordinator, terminalURI, terminal)
                                                  : kCoordinatorInvalidArgument;
                         if (code != 0) {
                             report(status, code);
                             return 0;
                         }
                         tRoute route;
                         route.reset = true;
                         route.resetType = resetType;
                         route.destination = terminal.uri;
                         // Built from the resolved uri, so reset routes to one terminal carry the
                         // same resource text however the callers wrote the URI.
                         route.resources.push_back("terminal:" + terminal.uri);
                         // Taken after all checks, so a failed call uses up no number. The counter
                         // belongs to the coordinator, not to the session, so sessions draw their
                         // tickets from one sequence.
                         const qbzunaapi_tTicket ticket = coordinator.nextTicket++;
                         owner.routes.emplace(ticket, route);
                         return ticket;
                     });
}

} // extern "C"
