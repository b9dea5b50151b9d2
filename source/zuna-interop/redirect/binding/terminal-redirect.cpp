// Asking the coordinator about terminals.

#include "source/zuna-interop/redirect/binding/terminal-redirect.h"

#include "platform/status/usage.h"
#include "platform/text/unicode.h"
#include "platform/vos/text.h"
#include "source/common/status/statusToCStatus.h"
#include "source/common/status/tDescribedError.h"
#include "source/zuna-interop/redirect/binding/redirectionLevel.h"
#include "source/zuna-interop/redirect/binding/tImmediateRoutingSession.h"
#include "source/zuna-interop/redirect/binding/zunaLib.h"

namespace nQBSKW230 {
namespace {

using qbzunaapi::dynlib::ImplicitZunaLib;

/// The attributes read besides the name.
constexpr const char* kAliasAttributes[] = {"isAlias", "canonicalName", nullptr};

/// The canonical name of the first terminal called `terminal`, from the coordinator's list of the device's terminals.
/// False when no terminal matched or `record` took an error; a name that the coordinator gives as null matches
/// nothing, and an alias without a canonical name answers with its own name.
bool findCanonicalName(const ImplicitZunaLib& api, qbzunaapi_tTerminalContainer container, const char* terminal,
                       tCStatus& record, std::string& answer)
{
    qbzunaapi_tStatus* status = coordinatorStatus(record);
    for (qbzunaapi_tTerminalIterator it = api.TerminalContainer_begin(container);
         !isError(record.code) && !api.TerminalIterator_isEnd(container, it); api.TerminalIterator_next(&it)) {
        const char* name = api.TerminalIterator_getStringAttribute(container, it, "name", status);
        if (!name || vosStriCmp(name, terminal) != 0)
            continue;
        const bool isAlias = api.TerminalIterator_getBoolAttribute(container, it, "isAlias", status);
        const char* canonical =
            isAlias ? api.TerminalIterator_getStringAttribute(container, it, "canonicalName", status) : nullptr;
        if (isError(record.code))
            return false;
        answer = canonical ? canonical : name;
        return true;
    }
    return false;
}

} // namespace

bool checkTerminalRedirect(const std::string& uri, bool isSource, tStatus2& status)
{
    if (status.isError() || getZunaRedirectionLevel() == 0)
        return false;
    tStatus2 asked;
    if (tImmediateRoutingSession::getInstance(asked)->validateTerminalURI(uri, asked))
        return true;
    if (asked.code() == kStatusInvalidTerminal || asked.code() == kStatusTerminalNotFound) {
        tDescribedError(status)
            .text(isSource ? kUsageTypeSourceTerminal : kUsageTypeDestinationTerminal, std::string_view(uri))
            .set(isSource ? kStatusSourceNotFound : kStatusDestinationNotFound);
    }
    return false;
}

void canonicalNameFromCoordinator(const char* device, const char* terminal, std::u16string& out, tStatus2& status)
{
    if (status.isError())
        return;
    const ImplicitZunaLib api;
    tCoordinatorStatus record;
    const qbzunaapi_tSession session = api.createSession(record.forCoordinator());
    if (isError(record.code)) {
        cStatusToStatus(record, status);
        return;
    }
    const qbzunaapi_tTerminalContainer container =
        api.getTerminalNamesAndAttributesForDevice(session, device, kAliasAttributes, record.forCoordinator());
    if (isError(record.code)) {
        // The coordinator's own account is dropped: the caller learns only that the device is not listed.
        setError(status, kStatusDeviceNameNotFound);
        api.destroySession(session);
        return;
    }
    guarded(status, [&] {
        std::string answer;
        if (findCanonicalName(api, container, terminal, record, answer))
            out = widened(answer);
        else if (!isError(record.code))
            mergeCStatusCode(kStatusTerminalNotFound, record);
    });
    api.TerminalContainer_destroy(container);
    cStatusToStatus(record, status);
    api.destroySession(session);
}

} // namespace nQBSKW230
