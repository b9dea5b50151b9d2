// Names, text and statuses between the library and the coordinator.

#include "source/zuna-interop/redirect/helpers.h"

#include "platform/text/unicode.h"
#include "platform/vos/text.h"
#include "qbskw/terminalUtilities.h"
#include "source/common/status/statusToCStatus.h"
#include "source/common/text/caseFold.h"
#include "source/routeExperts/tRoutePrimitiveSettings.h"
#include "source/runtimeTerminalOperation/tTerminalOperationPrimitiveSettings.h"
#include "source/skwFacade/routeRedirection.h"

#include <memory>

namespace nQBSKW230 {
namespace {

// Gives terminals the UTF-8 names that the coordinator uses, compares such names, and merges
// coordinator records into tStatus2. The builders make terminal utilities for one call, ask them
// for a local name where only an identifier is given, and pass that name through qualify. A
// builder whose utilities cannot be made leaves the caller's URI as it was, with the reason in the
// status. The two cached getters look into the settings first and call a builder only when the
// stored text is empty.
constexpr char kSeparator = '/';

struct tNameParts
{
    std::u16string device;
    // A view into the name given to split, so that name must outlive the parts.
    std::string_view terminal;
};

/// The device part, from index 1 to the separator (to the end without one), in UTF-16; the terminal part after it
/// (the whole name without one).
tNameParts split(std::string_view fullName)
{
    // "/Dev1/ai0" has its separator at 5, so the device is the 4 characters from index 1, "Dev1",
    // and the terminal is "ai0". "PFI0" has none: the terminal is the whole name and the device
    // part still gets "FI0".
    const int64_t separator = findDeviceSeparator(fullName);
    const auto deviceEnd = separator < 0 ? fullName.size() : static_cast<size_t>(separator);
    tNameParts parts;
    // The name must not be empty, since substr(1) would then throw; terminalNamesEqual turns empty
    // names away first.
    utf8ToUtf16Append(fullName.substr(1, deviceEnd - 1), parts.device);
    parts.terminal = separator < 0 ? fullName : fullName.substr(deviceEnd + 1);
    return parts;
}

constexpr int32_t kWiredOrMemberPlain = 0;
constexpr int32_t kWiredOrMemberTwo = 2;

using nQBSKW220::iTerminalUtilities;

/// Terminal utilities of this host for one call. Whatever making them reported goes into the caller's status; with an
/// error there, they are null.
std::unique_ptr<iTerminalUtilities> utilitiesForCall(tStatus2& status)
{
    if (status.isError())
        return nullptr;
    tStatus2 made;
    std::unique_ptr<iTerminalUtilities> utilities(nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(made));
    status.merge(made);
    // Covers a factory that returns null without reporting an error, so that a null result always
    // comes with an error status.
    if (!utilities)
        setError(status, kStatusMemoryFull);
    return status.isError() ? nullptr : std::move(utilities);
}

/// The full name of the terminal, in UTF-8, in place of `uri`.
void qualify(iTerminalUtilities& utilities, const tGUID& device, const std::string& terminal, std::string& uri,
             tStatus2& status)
{
    std::u16string fullName;
    utilities.fullyQualifiedName(device, terminal, fullName, status);
    if (status.isError())
        return;
    // wideToUtf8 appends, so the old text has to go first. Clearing only after the lookup
    // succeeded keeps the caller's URI when the lookup fails.
    uri.clear();
    wideToUtf8(fullName.c_str(), uri, status);
}

} // namespace

int64_t findDeviceSeparator(std::string_view fullName)
{
    if (fullName.size() < 2)
        return -1;
    // Starting at 1 skips a leading slash: "/Dev1/ai0" gives 5, not 0.
    const size_t separator = fullName.find(kSeparator, 1);
    return separator == std::string_view::npos ? -1 : static_cast<int64_t>(separator);
}

bool terminalNamesEqual(std::string_view a, std::string_view b, tStatus2& status)
{
    return guarded(status, [&] {
        // Two empty names are unequal as well, and split needs at least one character.
        if (a.empty() || b.empty())
            return false;
        const tNameParts partsA = split(a);
        const tNameParts partsB = split(b);
        const std::u16string& deviceA = partsA.device;
        const std::u16string& deviceB = partsB.device;
        return caseFoldCompare(deviceA.data(), deviceA.data() + deviceA.size(), deviceB.data(),
                               deviceB.data() + deviceB.size()) == 0 &&
               vosStriCmp(partsA.terminal, partsB.terminal) == 0;
    });
}

void wideToUtf8(const char16_t* text, std::string& out, tStatus2& status)
{
    guarded(status, [&] { utf16ToUtf8Append(text, out); });
}

bool mergeCoordinatorStatus(const tCStatus& record, tStatus2& status)
{
    // True here means only that nothing was lost: the status keeps the code it has and the record
    // is not merged.
    if (!takesCode(status.code(), record.code))
        return true;
    return cStatusToStatusWithTranslator(record, status);
}

void getTerminalURI(const tGUID& device, const std::string& terminal, std::string& uri, tStatus2& status)
{
    guarded(status, [&] {
        if (const auto utilities = utilitiesForCall(status))
            qualify(*utilities, device, terminal, uri, status);
    });
}

void buildFullTerminalName(const tGUID& device, const tTerminalIdentifier& id, std::string& fullName, tStatus2& status)
{
    guarded(status, [&] {
        // One utilities object serves both steps, from identifier to local name and from local
        // name to full name.
        const auto utilities = utilitiesForCall(status);
        if (!utilities)
            return;
        std::string terminal;
        utilities->terminalName(device, id, terminal, status);
        if (!status.isError())
            qualify(*utilities, device, terminal, fullName, status);
    });
}

void getDeviceTerminalURI(const tGUID& device, const tTerminalIdentifier& id, std::string& uri, bool& oversampled,
                          tStatus2& status)
{
    guarded(status, [&] {
        const auto utilities = utilitiesForCall(status);
        if (!utilities)
            return;
        std::string terminal;
        utilities->terminalName(device, id, terminal, status);
        // This has to come before qualify, so that the full name is built from the base name:
        // "ClkHF" on a compact chassis is qualified as "Clk". After a failed terminalName the rule
        // does nothing.
        if (applyCompactChassisHFRule(device, terminal, status))
            oversampled = true;
        if (!status.isError())
            qualify(*utilities, device, terminal, uri, status);
    });
}

void getWiredOrMemberURI(const tGUID& device, const std::string& terminal, int32_t kind, std::string& uri,
                         bool& kindIsTwo, tStatus2& status)
{
    if (status.isError())
        return;
    if (kind != kWiredOrMemberPlain && kind != kWiredOrMemberTwo) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    // Set before the URI is built, so it holds the answer even when building fails; a refused kind
    // leaves it untouched.
    kindIsTwo = kind == kWiredOrMemberTwo;
    getTerminalURI(device, terminal, uri, status);
}

const std::string& getCachedDestinationName(nQBSKW220::tRoutePrimitiveSettings& settings, uint32_t index,
                                            tStatus2& status)
{
    // Static, because the function returns a reference and needs an empty text that outlives the
    // call.
    static const std::string kNone;
    if (index >= settings.destinationCount()) {
        setError(status, kStatusInvalidArgument);
        return kNone;
    }
    if (!settings.destinationURI(index).empty() || status.isError())
        return settings.destinationURI(index);
    std::string fullName;
    buildFullTerminalName(settings.destinationDevice(index), settings.destinationTerminal(index), fullName, status);
    settings.setDestinationURI(index, fullName, status);
    // Read again from the settings, since a reference to the local fullName would dangle.
    return settings.destinationURI(index);
}

const std::string& getCachedTerminalURI(tTerminalOperationPrimitiveSettings& settings, uint32_t index, tStatus2& status)
{
    static const std::string kNone;
    if (index >= settings.terminalCount()) {
        setError(status, kStatusInvalidArgument);
        return kNone;
    }
    auto& fields = settings.fields();
    std::string& cached = fields.terminalURIs[index];
    if (!cached.empty() || status.isError())
        return cached;
    std::string uri;
    getTerminalURI(fields.devices[index], fields.terminalNames[index], uri, status);
    // Only a finished URI is stored. After a failure the entry stays empty, which makes the next
    // call build it again.
    if (!status.isError())
        cached = std::move(uri);
    return cached;
}

bool applyCompactChassisHFRule(const tGUID& device, std::string& terminal, tStatus2& status)
{
    // The suffix test comes before the device query, so names without the suffix never cause one.
    if (status.isError() || !hasHFSuffix(terminal) || !deviceIsCompactChassis(device, status))
        return false;
    guarded(status, [&] { terminal.resize(terminal.size() - kCompactChassisHFSuffix.size()); });
    return !status.isError();
}

} // namespace nQBSKW230
