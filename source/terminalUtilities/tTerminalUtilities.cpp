// Terminal names: qualifying, splitting, resolving, comparing and translating them, for runtime devices through their
// terminal maps and for the coordinator's own devices through the coordinator.

#include "source/terminalUtilities/tTerminalUtilities.h"

#include "platform/status/usage.h"
#include "platform/text/unicode.h"
#include "platform/vos/text.h"
#include "source/common/status/tDescribedError.h"
#include "source/common/status/tStatusAdapters.h"
#include "source/common/tProcessWide.h"
#include "source/common/text/caseFold.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/skwFacade/routeRedirection.h"
#include "source/skwFacade/tSKWFacade.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "source/zuna-interop/redirect/binding/terminal-redirect.h"
#include "source/zuna-interop/terminal-dictionary/binding/tZunaTerminalMap.h"

#include <algorithm>

namespace nQBSKW230 {
namespace {

// Takes terminal names apart, puts them together and compares them, choosing for each device
// between two sources: the runtime's topography, read through `map_`, and the coordinator. Full
// names have the form "/device/terminal"; a bare name belongs to the default device that the
// caller passes. The map holds one device at a time, so selectDevice must run before a map lookup,
// and a vertex needed later must be copied out before another device is selected. That shared
// selection also means that one object must not serve several threads at once. Errors travel in
// the status, and most steps do nothing once it holds one.
constexpr char16_t kSeparator = u'/';
constexpr size_t kNoSeparator = std::u16string::npos;

// Only the leading slash is tested, so "/Dev1" passes although it has no terminal part;
// deviceSeparatorOf finds that out. The empty name is not full.
bool isFullName(std::u16string_view name)
{
    return !name.empty() && name[0] == kSeparator;
}

bool isFullName(std::string_view name)
{
    return !name.empty() && name[0] == '/';
}

/// The slash that ends a full name's device part: the first one after the leading one.
size_t deviceSeparatorOf(std::u16string_view name)
{
    // The search starts at index 1 to pass over the leading slash. "/Dev1/ai0" gives 5, "/Dev1"
    // gives kNoSeparator, and "//ai0" gives 1, which means an empty device part.
    return name.size() > 1 ? name.find(kSeparator, 1) : kNoSeparator;
}

/// A high surrogate takes the next unit with it, and is dropped when it ends the text.
std::string utf8Of(std::u16string_view text, tStatus2& status)
{
    return guarded(status, [&] { return toUtf8(text); });
}

/// "/" + device + "/" + terminal into `out`. It runs under an error too, so that a failed device lookup leaves its
/// trace in the name as well as in the status.
void prefixWithDevice(std::u16string_view device, std::u16string_view terminal, std::u16string& out, tStatus2& status)
{
    catchMemoryFull(
        [&] {
            // The result is built apart from `out` because the views may point into `out` itself.
            // "Dev1" and "ai0" give "/Dev1/ai0": 4 + 3 characters and 2 slashes, the size reserved
            // below.
            std::u16string full;
            full.reserve(device.size() + terminal.size() + 2);
            full += kSeparator;
            full += device;
            full += kSeparator;
            full += terminal;
            out = std::move(full);
        },
        [&] { setError(status, kStatusMemoryFull); });
}

/// In a device's partner list the first value of a pair is a vertex of the partner device and the second the device's
/// own vertex wired to it. The first pair of the partner's vertex decides; a pair that wires the own vertex to another
/// vertex of the partner, met before it, settles that they are not wired.
bool pairsWire(const std::vector<tPartnerTerminalPair>& pairs, uint32_t partnerVertex, uint32_t ownVertex)
{
    // With the pairs (5, 2) and (7, 3), partner vertex 7 and own vertex 3 are wired by the second
    // pair. Partner vertex 7 and own vertex 2 are not: the first pair already ties 2 to 5, and the
    // search ends there.
    for (const tPartnerTerminalPair& pair : pairs) {
        if (pair.terminal == partnerVertex)
            return pair.partnerTerminal == ownVertex;
        if (pair.partnerTerminal == ownVertex)
            return false;
    }
    return false;
}

/// A coordinator terminal's 64-bit number in the identifier's 8 bytes, its low half first.
tTerminalIdentifier identifierOfNumber(uint64_t number)
{
    // 0x0000000200000005 becomes the pair {5, 2}.
    return {static_cast<uint32_t>(number), static_cast<uint32_t>(number >> 32)};
}

} // namespace

// `manager` must not be null, because the device lookups use it without a test. A nonzero `remote`
// with an empty host is turned into 0, so later code needs to look at `remote_` only.
tTerminalUtilities::tTerminalUtilities(uint32_t remote, std::string_view host,
                                       std::unique_ptr<DeviceIdentifierManagerInterface> manager, tStatus2& status)
    : manager_(std::move(manager)), remote_(host.empty() ? 0 : remote)
{
    // The empty host is this one: its devices are read here, and the coordinator's devices are served.
    if (remote_ != 0)
        guarded(status, [&] { host_ = host; });
}

tTerminalUtilities::~tTerminalUtilities() = default;

// Takes no status and therefore asks the manager even when the caller already has an error.
uint32_t tTerminalUtilities::kindOf(const tGUID& device)
{
    return manager_->getDeviceKind(uuidBytesOf(device));
}

std::string tTerminalUtilities::deviceNameOf(const tGUID& device, tStatus2& status)
{
    if (status.isError())
        return {};
    tCStatusForStatus2 asked(status);
    return manager_->getDeviceName(uuidBytesOf(device), asked.status);
}

// Under an earlier error the result is the null GUID, which selectDevice refuses. A failed
// conversion of the name therefore cannot select a device by accident.
tGUID tTerminalUtilities::deviceGuidOf(const std::string& name, tStatus2& status)
{
    if (status.isError())
        return {};
    tCStatusForStatus2 asked(status);
    return guidOfUuidBytes(manager_->getDeviceGUID(name, asked.status));
}

// Looks in the device selected last, so selectDevice must come first. The start value matters:
// under an error the map leaves `id` alone, and the caller then gets kNoTerminal.
tTerminalIdentifier tTerminalUtilities::identifierOf(const std::string& terminal, tStatus2& status)
{
    tTerminalIdentifier id = kNoTerminal;
    map_.getTerminalIdentifier(terminal, id, status);
    return id;
}

void tTerminalUtilities::selectDevice(const tGUID& device, tStatus2& status)
{
    // The null test comes before the shortcut below because a null `currentDevice_` means that
    // nothing is selected, and a null device would match it.
    if (device.isNull()) {
        setError(status, kStatusDriverDeviceGUIDNotFound);
        return;
    }
    if (status.isError() || device == currentDevice_)
        return;
    // A failed load leaves the previous device's table in the map. Resetting `currentDevice_` to
    // null makes the next selection load again, even for that previous device, instead of trusting
    // the match.
    map_.loadForDevice(device, remote_, host_, status);
    currentDevice_ = status.isError() ? tGUID() : device;
}

// Widens the name into `out` first, which is already the answer for a full name. Otherwise the
// manager's name for the device goes in front: "ai0" on a device named "Dev1" becomes "/Dev1/ai0".
std::u16string& tTerminalUtilities::fullyQualifiedName(const tGUID& device, const std::string& name,
                                                       std::u16string& out, tStatus2& status)
{
    if (status.isError())
        return out;
    guarded(status, [&] { out = widened(name); });
    if (status.isError() || isFullName(name))
        return out;
    const std::string deviceName = deviceNameOf(device, status);
    const std::u16string wideDevice = guarded(status, [&] { return toUtf16(deviceName); });
    // The bare name is moved out of `out` before `out` is written again. With an empty device name
    // the result is "//ai0".
    const std::u16string terminal = std::move(out);
    prefixWithDevice(wideDevice, terminal, out, status);
    return out;
}

// Does the same for a wide name, except that an empty name stays empty here and the device is not
// looked up.
std::u16string& tTerminalUtilities::fullyQualifiedName(const std::u16string& name, const tGUID& device,
                                                       std::u16string& out, tStatus2& status)
{
    if (status.isError())
        return out;
    if (name.empty() || isFullName(name)) {
        guarded(status, [&] { out = name; });
        return out;
    }
    const std::string deviceName = deviceNameOf(device, status);
    const std::u16string wideDevice = guarded(status, [&] { return toUtf16(deviceName); });
    prefixWithDevice(wideDevice, name, out, status);
    return out;
}

// Turns either form of name into a device and a terminal part. "/Dev1/ai0" brings its own device
// and the default is ignored, while "ai0" gets the default device and is handed out unchanged.
// Whether the terminal exists is not checked.
void tTerminalUtilities::resolveTerminal(const std::u16string& name, const tGUID& defaultDevice, tGUID& device,
                                         std::string& terminal, tStatus2& status)
{
    if (status.isError())
        return;
    if (isFullName(name)) {
        splitTerminalName(name, device, terminal, status);
        return;
    }
    // A caller may pass the same object as default and as result; there is then nothing to copy.
    if (&device != &defaultDevice)
        device = defaultDevice;
    guarded(status, [&] { terminal = narrowed(name); });
}

// Accepts full names only and cuts at the second slash. Later slashes stay in the terminal part,
// so "/Dev1/a/b" gives "Dev1" and "a/b".
void tTerminalUtilities::splitTerminalName(const std::u16string& name, tGUID& device, std::string& terminal,
                                           tStatus2& status)
{
    if (status.isError())
        return;
    if (!isFullName(name)) {
        tDescribedError(status).text(kUsageTypeTerminalString, std::u16string_view(name)).set(kStatusTerminalNotFound);
        // A name with a device part in the wrong place names no device that could be kept.
        if (name.find(kSeparator, 1) != kNoSeparator)
            device = tGUID();
        // "Dev1/ai0" has had its device reset by now, whereas for "ai0" the caller's device is
        // still in place.
        return;
    }
    const size_t separator = deviceSeparatorOf(name);
    if (separator == kNoSeparator) {
        tDescribedError(status).text(kUsageTypeTerminalString, std::u16string_view(name)).set(kStatusTerminalNotFound);
        return;
    }
    // In "/Dev1/ai0" the separator is 5: four characters from index 1 are the device, and the
    // terminal starts at index 6. After "/Dev1/" the terminal is empty.
    const std::string deviceName = utf8Of(std::u16string_view(name).substr(1, separator - 1), status);
    device = deviceGuidOf(deviceName, status);
    // The terminal part is handed out even when its device is unknown, so that a caller can still name it.
    catchMemoryFull([&] { terminal = narrowed(std::u16string_view(name).substr(separator + 1)); },
                    [&] { setError(status, kStatusMemoryFull); });
}

// Goes from the cheapest test to the dearest: equal text, then one device with two names for a
// terminal, then two devices wired to each other. Each stage answers only what the one before it
// left open.
uint32_t tTerminalUtilities::areTerminalsEquivalent(const std::u16string& a, const std::u16string& b,
                                                    const tGUID& defaultDevice, tStatus2& status)
{
    if (status.isError())
        return 0;
    // Names that differ in case alone are equal without any lookup, so 1 does not prove that the
    // terminal exists. Two empty names are equal as well, which is why the next test needs only
    // one of them to be empty.
    if (caseFoldCompare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) == 0)
        return 1;
    if (a.empty() || b.empty())
        return 0;
    tGUID deviceA;
    tGUID deviceB;
    std::string terminalA;
    std::string terminalB;
    resolveTerminal(a, defaultDevice, deviceA, terminalA, status);
    resolveTerminal(b, defaultDevice, deviceB, terminalB, status);
    if (status.isError())
        return 0;
    if (deviceA == deviceB)
        return sameDeviceEquivalent(deviceA, terminalB, terminalA, status) ? 1 : 0;
    // Different devices can match only through partner wiring, and a coordinator-only device is
    // not asked for any.
    if (kindOf(deviceA) == kDeviceKindCoordinatorOnly || kindOf(deviceB) == kDeviceKindCoordinatorOnly)
        return 0;
    const bool wired = arePartnerTerminals(deviceA, terminalA, deviceB, terminalB, status);
    return wired && !status.isError() ? 1 : 0;
}

// Either device's partner list is enough to prove the wiring. A list counts only when it names the
// other device as partner, and its pairs are read from its owner's side, so the vertices change
// places between the two calls.
bool tTerminalUtilities::arePartnerTerminals(const tGUID& deviceA, const std::string& terminalA, const tGUID& deviceB,
                                             const std::string& terminalB, tStatus2& status)
{
    tGUID partnerA;
    tGUID partnerB;
    std::vector<tPartnerTerminalPair> pairsA;
    std::vector<tPartnerTerminalPair> pairsB;
    {
        // The block gives the facade handle back before the lookups, which fetch topographies
        // through a handle of their own.
        const tRemotableFacadeHandle facade = getRemotableFacade(remote_, host_, status);
        if (!facade || status.isError())
            return false;
        facade->getPartnerTerminals(deviceA, partnerA, pairsA, status);
        facade->getPartnerTerminals(deviceB, partnerB, pairsB, status);
    }
    if (status.isError())
        return false;

    // Both vertices are looked up once, device B's first, and only when a partner list needs them.
    bool looked = false;
    // These values stay if a lookup fails; the status then makes the final answer false.
    uint32_t vertexA = kNoTerminal.vertex;
    uint32_t vertexB = kNoTerminal.vertex;
    const auto lookUp = [&] {
        if (looked)
            return;
        // Set before the work, so a failed lookup is not tried again for the second list. Each
        // vertex is copied before the next selection replaces the map's table.
        looked = true;
        selectDevice(deviceB, status);
        vertexB = identifierOf(terminalB, status).vertex;
        selectDevice(deviceA, status);
        vertexA = identifierOf(terminalA, status).vertex;
    };
    bool wired = false;
    if (partnerA == deviceB) {
        lookUp();
        wired = pairsWire(pairsA, vertexB, vertexA);
    }
    if (partnerB == deviceA) {
        lookUp();
        // The call stands before `|| wired`, so the second list is examined even when the first
        // has already proved the wiring, and an earlier true is kept.
        wired = pairsWire(pairsB, vertexA, vertexB) || wired;
    }
    return wired && !status.isError();
}

// Compares two terminal parts of one device: first as text, then through whichever side knows the
// device. Names that differ in text are still equivalent when they lead to the same terminal.
bool tTerminalUtilities::sameDeviceEquivalent(const tGUID& device, const std::string& terminalB,
                                              const std::string& terminalA, tStatus2& status)
{
    if (status.isError())
        return false;
    if (vosStriCmp(terminalB, terminalA) == 0)
        return true;
    // The coordinator is asked only while redirection is on. With it off, even a coordinator-only
    // device goes on to the map lookup below.
    if (kindOf(device) == kDeviceKindCoordinatorOnly && getZunaRedirectionLevel() > kRedirectNothing) {
        std::u16string fullA;
        std::u16string fullB;
        fullyQualifiedName(device, terminalA, fullA, status);
        fullyQualifiedName(device, terminalB, fullB, status);
        const std::string uriA = utf8Of(fullA, status);
        const std::string uriB = utf8Of(fullB, status);
        if (status.isError())
            return false;
        // A URI that the coordinator does not know is simply not the same terminal.
        tStatus2 asked = status;
        const bool equal = tImmediateRoutingSession::getInstance(asked)->areTerminalURIsEqual(uriA, uriB, asked);
        if (asked.code() == kStatusInvalidTerminal || asked.code() == kStatusTerminalNotFound)
            return false;
        status.merge(asked);
        return equal;
    }
    selectDevice(device, status);
    const uint32_t vertexB = identifierOf(terminalB, status).vertex;
    const uint32_t vertexA = identifierOf(terminalA, status).vertex;
    // Two unknown names would both yield kNoTerminal and look equal, so that value has to be
    // excluded before the vertices are compared.
    return !status.isError() && vertexB != kNoTerminal.vertex && vertexB == vertexA;
}

std::u16string& tTerminalUtilities::canonicalName(const std::string& name, const tGUID& defaultDevice,
                                                  std::u16string& out, uint32_t qualify, tStatus2& status)
{
    if (status.isError())
        return out;
    const std::u16string wide = guarded(status, [&] { return widened(name); });
    return canonicalName(wide, defaultDevice, out, qualify, status);
}

// Sends a bare name to the default device and a full name to the device that it names. A name such
// as "/Dev1", with no second slash, fits neither and is reported as not found.
std::u16string& tTerminalUtilities::canonicalName(const std::u16string& name, const tGUID& defaultDevice,
                                                  std::u16string& out, uint32_t qualify, tStatus2& status)
{
    if (status.isError())
        return out;
    if (!isFullName(name))
        return canonicalNameOfBareName(name, defaultDevice, out, qualify, status);
    const size_t separator = deviceSeparatorOf(name);
    if (separator == kNoSeparator) {
        tDescribedError(status).text(kUsageTypeTerminalString, std::u16string_view(name)).set(kStatusTerminalNotFound);
        return out;
    }
    return canonicalNameOfFullName(name, separator, out, qualify, status);
}

// The device's kind alone decides who answers here; the redirection test that full names go
// through is not applied.
std::u16string& tTerminalUtilities::canonicalNameOfBareName(const std::u16string& name, const tGUID& defaultDevice,
                                                            std::u16string& out, uint32_t qualify, tStatus2& status)
{
    if (kindOf(defaultDevice) == kDeviceKindCoordinatorOnly) {
        const std::string deviceName = deviceNameOf(defaultDevice, status);
        const std::string terminal = utf8Of(name, status);
        canonicalNameFromCoordinator(deviceName.c_str(), terminal.c_str(), out, status);
    } else {
        selectDevice(defaultDevice, status);
        map_.getCanonicalNameWide(name, out, status);
    }
    // A canonical name that already starts with a slash passes through fullyQualifiedName
    // unchanged. Otherwise the device part is the manager's name for the default device.
    if (qualify != 0 && !status.isError()) {
        const std::u16string canonical = guarded(status, [&] { return out; });
        fullyQualifiedName(canonical, defaultDevice, out, status);
    }
    return out;
}

// For "/dev1/pfi0" the separator is 5, which gives "dev1" and "pfi0". If the canonical terminal is
// "PFI0", the result is "PFI0", or "/dev1/PFI0" when `qualify` is not 0.
std::u16string& tTerminalUtilities::canonicalNameOfFullName(const std::u16string& name, size_t separator,
                                                            std::u16string& out, uint32_t qualify, tStatus2& status)
{
    const std::u16string devicePart = guarded(status, [&] { return name.substr(1, separator - 1); });
    const std::u16string terminalPart = guarded(status, [&] { return name.substr(separator + 1); });
    if (!isHandledByCoordinator(devicePart, status)) {
        // The manager's account of a failed lookup comes before the refusal to select no device, so that the
        // caller learns why the device was not found (its memory running out, for one).
        const tGUID device = deviceGuidOf(utf8Of(devicePart, status), status);
        selectDevice(device, status);
        map_.getCanonicalNameWide(terminalPart, out, status);
    } else {
        const std::string terminal = utf8Of(terminalPart, status);
        const std::string deviceName = utf8Of(devicePart, status);
        canonicalNameFromCoordinator(deviceName.c_str(), terminal.c_str(), out, status);
    }
    // The caller's own spelling of the device part stays.
    if (qualify != 0 && !status.isError())
        guarded(status, [&] { out.insert(0, name, 0, std::min(separator + 1, name.size())); });
    return out;
}

// The coordinator serves devices of this host only, so another host's device is turned down before
// any lookup. A failed lookup also answers false, and the caller has to read the status to tell
// the two apart.
bool tTerminalUtilities::isHandledByCoordinator(const std::u16string& deviceName, tStatus2& status)
{
    if (status.isError() || remote_ != 0)
        return false;
    const tGUID device = deviceGuidOf(utf8Of(deviceName, status), status);
    const nQBTEV120::tDeviceIdentifier identifier(device, status);
    if (status.isError())
        return false;
    return isDeviceRedirected(*manager_, device, identifier, status);
}

// The result points into the caller's `names` and lasts only as long as that vector is unchanged.
// Candidates are taken as terminal parts of the default device and are not split: "/Dev1/ai0" with
// Dev1 as default finds "AI0" in {"ai1", "AI0"}.
std::vector<std::string>::const_iterator tTerminalUtilities::findEquivalent(const std::u16string& name,
                                                                            const tGUID& defaultDevice,
                                                                            const std::vector<std::string>& names,
                                                                            tStatus2& status)
{
    if (status.isError())
        return names.end();
    tGUID device;
    std::string terminal;
    // A name that cannot be resolved matches nothing and is no error for the caller, so its
    // failure stays in a status of its own.
    tStatus2 resolving;
    resolveTerminal(name, defaultDevice, device, terminal, resolving);
    if (resolving.isError() || device != defaultDevice)
        return names.end();
    for (auto candidate = names.begin(); candidate != names.end(); ++candidate) {
        if (sameDeviceEquivalent(defaultDevice, terminal, *candidate, status))
            return candidate;
        // A failed comparison also returns false, so the status must be read before the search
        // moves on to the next candidate.
        if (status.isError())
            return names.end();
    }
    return names.end();
}

// An empty name, an earlier error or a failed device lookup gives kEmptyTerminal, while a name
// that a loaded runtime device lacks gives kNoTerminal.
tTerminalIdentifier tTerminalUtilities::terminalId(const tGUID& device, const std::string& name, tStatus2& status)
{
    tTerminalIdentifier id = kEmptyTerminal;
    if (name.empty() || status.isError())
        return id;
    if (kindOf(device) != kDeviceKindCoordinatorOnly) {
        selectDevice(device, status);
        map_.getTerminalIdentifier(name, id, status);
        return id;
    }
    const std::string deviceName = deviceNameOf(device, status);
    if (status.isError())
        return id;
    tCStatusForStatus2 asked(status);
    // The number comes from the process-wide map, the same one that terminalName asks, so an
    // identifier can be turned back into its name later.
    return identifierOfNumber(processWide<tZunaTerminalMap>().getTerminalID(deviceName, name, asked.status));
}

// The reverse of terminalId. For a coordinator-only device the device itself only selects this
// path; the name is found by number alone.
void tTerminalUtilities::terminalName(const tGUID& device, const tTerminalIdentifier& id, std::string& name,
                                      tStatus2& status)
{
    if (status.isError())
        return;
    if (kindOf(device) != kDeviceKindCoordinatorOnly) {
        selectDevice(device, status);
        map_.getTerminalName(id, name, status);
        return;
    }
    // The terminal-ID map numbers terminals in the low half of the identifier.
    tCStatusForStatus2 asked(status);
    processWide<tZunaTerminalMap>().getTerminalName(id.vertex, name, asked.status);
}

// Group membership is read from the topography for every kind of device; the coordinator has no
// part in it.
bool tTerminalUtilities::isTerminalInGroup(const tGUID& device, uint32_t vertex, const std::string& group,
                                           tStatus2& status)
{
    if (status.isError())
        return false;
    selectDevice(device, status);
    return map_.isTerminalInGroup(vertex, group, status);
}

// `device` and `identifier` must stand for the same device: the kind is asked by the first, the
// simulation and chassis tests use the second. The tests run in order of precedence, so the level
// matters in detail only for runtime devices that the earlier tests let through.
bool isDeviceRedirected(DeviceIdentifierManagerInterface& manager, const tGUID& device,
                        const nQBTEV120::tDeviceIdentifier& identifier, tStatus2& status)
{
    if (status.isError())
        return false;
    const int32_t level = getZunaRedirectionLevel();
    if (level == kRedirectNothing)
        return false;
    // A device that is not a runtime device goes to the coordinator at any level above, including
    // kRedirectByDevicePair.
    if (manager.getDeviceKind(uuidBytesOf(device)) != kDeviceKindRuntime)
        return true;
    // Unless redirection of simulated devices is allowed, they stay with the runtime, even at
    // kRedirectEverything.
    if (getSimulatedDAQRedirectionLevelSupported() != kSimulatedDAQRedirectionAllowed &&
        isSimulatedDeviceQuery(identifier.getDeviceGUID(status), status))
        return false;
    switch (level) {
    case kRedirectByDevicePair:
        // A single device is no pair: at this level only the kernel-side service's answer for a pair redirects.
        return false;
    case kRedirectUnlessCompactChassis:
        // A compact chassis stays with the runtime and other devices are redirected.
        return !deviceIsCompactChassis(identifier.getDeviceGUID(status), status);
    case kRedirectEverything:
        return true;
    // A level not listed here redirects no runtime device.
    default:
        return false;
    }
}

} // namespace nQBSKW230
