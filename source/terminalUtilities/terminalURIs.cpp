// Building the coordinator's terminal URIs through terminal utilities made for each call.

#include "source/terminalUtilities/terminalURIs.h"

#include "qbskw/terminalUtilities.h"
#include "source/skwFacade/routeRedirection.h"
#include "source/zuna-interop/redirect/binding/helpers.h"

#include <memory>
#include <string_view>

namespace nQBSKW230 {
namespace {

constexpr const char* kRedirectHelpersFile = "source/zuna-interop/redirect/helpers.cpp";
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
    if (!utilities)
        setError(status, kStatusMemoryFull, redirectHelpersOrigin());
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
    uri.clear();
    wideToUtf8(fullName.c_str(), uri, status);
}

/// The full name of the terminal that the identifier stands for, in place of `fullName`. With `oversampled`, a compact
/// chassis's "HF" terminal is named by its base name, and `*oversampled` is then set.
void nameTerminal(const tGUID& device, const tTerminalIdentifier& id, std::string& fullName, bool* oversampled,
                  tStatus2& status)
{
    guarded(
        status,
        [&] {
            const auto utilities = utilitiesForCall(status);
            if (!utilities)
                return;
            std::string terminal;
            utilities->terminalName(device, id, terminal, status);
            if (oversampled && applyCompactChassisHFRule(device, terminal, status))
                *oversampled = true;
            if (!status.isError())
                qualify(*utilities, device, terminal, fullName, status);
        },
        redirectHelpersOrigin());
}

} // namespace

tOrigin redirectHelpersOrigin(const std::source_location& where)
{
    return tOrigin(kComponentName, kRedirectHelpersFile, where.line());
}

void getTerminalURI(const tGUID& device, const std::string& terminal, std::string& uri, tStatus2& status)
{
    guarded(
        status,
        [&] {
            if (const auto utilities = utilitiesForCall(status))
                qualify(*utilities, device, terminal, uri, status);
        },
        redirectHelpersOrigin());
}

void buildFullTerminalName(const tGUID& device, const tTerminalIdentifier& id, std::string& fullName, tStatus2& status)
{
    nameTerminal(device, id, fullName, nullptr, status);
}

void getDeviceTerminalURI(const tGUID& device, const tTerminalIdentifier& id, std::string& uri, bool& oversampled,
                          tStatus2& status)
{
    nameTerminal(device, id, uri, &oversampled, status);
}

void getWiredOrMemberURI(const tGUID& device, const std::string& terminal, int32_t kind, std::string& uri,
                         bool& kindIsTwo, tStatus2& status)
{
    if (status.isError())
        return;
    if (kind != kWiredOrMemberPlain && kind != kWiredOrMemberTwo) {
        setError(status, kStatusInvalidArgument, redirectHelpersOrigin());
        return;
    }
    kindIsTwo = kind == kWiredOrMemberTwo;
    getTerminalURI(device, terminal, uri, status);
}

bool applyCompactChassisHFRule(const tGUID& device, std::string& terminal, tStatus2& status)
{
    if (status.isError() || !hasHFSuffix(terminal) || !deviceIsCompactChassis(device, status))
        return false;
    guarded(
        status, [&] { terminal.resize(terminal.size() - kCompactChassisHFSuffix.size()); }, redirectHelpersOrigin());
    return !status.isError();
}

} // namespace nQBSKW230
