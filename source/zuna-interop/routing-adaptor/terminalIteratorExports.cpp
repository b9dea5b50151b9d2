// The plug-in exports that list a session's terminals, read their attributes and reset them. The list is the
// session's terminal dictionary, read without a lock since it never changes after the session was made.

#include "qbskw/terminalUtilities.h"
#include "source/common/status/cStatusJson.h"
#include "source/common/status/statusToCStatus.h"
#include "source/common/tProcessWide.h"
#include "source/skwFacade/tSKWFacade.h"
#include "source/zuna-interop/routing-adaptor/pluginEntry.h"

#include <cstring>
#include <memory>
#include <string_view>

namespace nQBSKW230 {

namespace {

/// A position in a session's dictionary.
struct tTerminalIterator
{
    // The session is borrowed, not owned: deleting the iterator leaves it alone, and the session
    // must outlive each iterator made from it, because every read goes through this pointer.
    tSKWRoutingAdaptor* session;
    // Counts from 0 into the dictionary's entries; any value at or above their number means the
    // end.
    uint64_t index;
};

// Undoes the cast made in qbskw2u_getAllTerminals, so the handle must be one that it returned and
// that has not been destroyed yet.
tTerminalIterator* asIterator(qbzuna_ra_tTerminalIterator* iterator)
{
    return reinterpret_cast<tTerminalIterator*>(iterator);
}

/// -50003 with "qbskw2u_debug": {member: text}.
void refuseText(tCStatus& record, const char* member, const char* text,
                const std::source_location& where = std::source_location::current())
{
    // The detail is added only when the new error was really taken into the record; otherwise the
    // text would be attached to a status that it does not belong to.
    if (!setCStatusWithErrorConstant(record, kStatusInvalidArgument,
                                     statusLocationHere(kInvalidArgumentConstant, where)))
        return;
    tJsonWriter writer;
    openCStatusJsonWriter(record, writer).openObjectMember({"qbskw2u_debug"}).writeStringMember({member, text});
}

/// The current entry; null, with kStatusInvalidArgument, at the end.
const TerminalData* currentEntry(const tTerminalIterator& iterator, tCStatus& record,
                                 const std::source_location& where = std::source_location::current())
{
    // The bound is tested on each call because TerminalIterator_next does not stop at the end. The
    // default argument `where` is evaluated at the call, so the status names the caller's place
    // rather than this helper.
    const auto& entries = iterator.session->dictionary().entries();
    if (iterator.index < entries.size())
        return entries[iterator.index].get();
    setPluginError(record, kStatusInvalidArgument, kInvalidArgumentConstant, where);
    return nullptr;
}

const char* visibilityText(tTerminalVisibility visibility)
{
    // There is no default label, so a compiler can warn when an enumerator is added without a
    // text. A value outside the three falls through to null.
    switch (visibility) {
    case kTerminalPublic:
        return "public";
    case kTerminalAdvanced:
        return "advanced";
    case kTerminalPrivate:
        return "private";
    }
    return nullptr;
}

const char* textOrNull(const std::string& text)
{
    // Taken by reference so that the pointer refers to the entry's own string. A by-value
    // parameter would leave the caller with freed memory.
    return text.empty() ? nullptr : text.c_str();
}

/// Looks the attribute up among those of its kind; an unknown name is refused with the caller's text.
template <class tResult, class tRow, size_t n>
tResult readAttribute(const tRow (&rows)[n], qbzuna_ra_tTerminalIterator* iterator, const char* name,
                      qbzuna_ra_tStatus* status)
{
    // Every failure yields the empty value of the kind: null, false or 0. These are also valid
    // answers, so a caller has to look at the status to tell them apart.
    return pluginEntry(status, tResult(), {iterator, name}, [&](tCStatus& record) -> tResult {
        const TerminalData* entry = currentEntry(*asIterator(iterator), record);
        if (!entry)
            return tResult();
        // Names are compared exactly, case included, and only within one kind: asking for
        // "busLine" through the string export is refused as unknown.
        for (const tRow& row : rows)
            if (std::strcmp(row.name, name) == 0)
                return row.read(*entry);
        refuseText(record, "requestedAttribute", name);
        return tResult();
    });
}

template <class tResult>
struct tAttribute
{
    const char* name;
    tResult (*read)(const TerminalData& entry);
};

// The texts belong to the dictionary entry or are literals, so they stay valid after the iterator
// is destroyed, but not after the session is. A terminal without a bus gives null for busType and
// busName.
const tAttribute<const char*> kStringAttributes[] = {
    {"name", [](const TerminalData& e) { return e.name.c_str(); }},
    {"visibility", [](const TerminalData& e) { return visibilityText(e.visibility); }},
    {"busType", [](const TerminalData& e) { return textOrNull(e.bus.busType); }},
    {"busName", [](const TerminalData& e) { return textOrNull(e.bus.busName); }},
    {"canonicalName", [](const TerminalData& e) { return e.canonicalName.c_str(); }},
};

const tAttribute<bool> kBoolAttributes[] = {
    {"isAlias", [](const TerminalData& e) { return e.isAlias; }},
    {"isExternal", [](const TerminalData& e) { return e.isExternal(); }},
    {"isOwned", [](const TerminalData& e) { return e.isOwned; }},
    {"isMaskedOut", [](const TerminalData& e) { return e.isMaskedOut; }},
    {"allowBounceOff", [](const TerminalData& e) { return e.allowBounceOff; }},
};

// A line of -1, which stands for no bus line, comes out of this cast as 4294967295.
const tAttribute<uint32_t> kU32Attributes[] = {
    {"busLine", [](const TerminalData& e) { return static_cast<uint32_t>(e.bus.busLine); }},
};

void resetAtOnce(const tSKWRoutingAdaptor& session, const TerminalData& entry, const char* typeOfReset,
                 tCStatus& record)
{
    // The steps share a status of their own, so that what the caller's record already holds cannot
    // make them skip; it is merged into the record once, at the end.
    tStatus2 local;
    std::unique_ptr<nQBSKW220::iTerminalUtilities> utilities(
        nQBSKW220::tTerminalUtilitiesFactory::createTerminalUtilities(local));
    std::u16string fullName;
    if (utilities)
        utilities->fullyQualifiedName(session.device(), entry.name, fullName, local);
    // The type is looked at only after the full name was formed, so a failure there is reported in
    // preference to a bad type. With a bad type no reset is run.
    if (!local.isError()) {
        if (std::strcmp(typeOfReset, "default") == 0)
            processWide<tSKWFacade>().resetTerminalDefault(fullName, local);
        else if (std::strcmp(typeOfReset, "floating") == 0)
            processWide<tSKWFacade>().resetTerminalFloating(fullName, local);
        else
            refuseText(record, "typeOfReset", typeOfReset);
    }
    statusToCStatus(local, record);
}

} // namespace

} // namespace nQBSKW230

using namespace nQBSKW230;

extern "C" {

qbzuna_ra_tTerminalIterator* qbzuna_ra_qbskw2u_getAllTerminals(qbzuna_ra_tSession* session, qbzuna_ra_tStatus* status)
{
    // The iterator is made whatever the record holds; a failure is set by precedence.
    tCStatus scratch = emptyCStatus();
    // A caller may pass no status; errors then go to the scratch record and are dropped.
    tCStatus& record = status ? *asCStatus(status) : scratch;
    qbzuna_ra_tTerminalIterator* made = nullptr;
    if (!session)
        setPluginError(record, kStatusNullPointer, kNullPointerConstant);
    else if (auto* iterator = new (std::nothrow) tTerminalIterator{asSession(session), 0})
        made = reinterpret_cast<qbzuna_ra_tTerminalIterator*>(iterator);
    else
        setPluginError(record, kStatusMemoryFull, kMemoryFullConstant);
    // Frees the JSON text that an error may have put into the scratch record; when the caller gave
    // a status, the scratch is still empty here.
    releaseCStatusJson(&scratch);
    return made;
}

void qbzuna_ra_qbskw2u_TerminalIterator_next(qbzuna_ra_tTerminalIterator* iterator, qbzuna_ra_tStatus* status)
{
    // Stepping beyond the end does no harm, as both isEnd and currentEntry compare the index with
    // the number of entries. The comma expression only supplies the value that the lambda has to
    // return.
    pluginEntry(status, 0, {iterator}, [&](tCStatus&) { return ++asIterator(iterator)->index, 0; });
}

bool qbzuna_ra_qbskw2u_TerminalIterator_isEnd(qbzuna_ra_tTerminalIterator* iterator)
{
    // A null iterator counts as finished, so a loop over the result of a failed
    // qbskw2u_getAllTerminals ends at once.
    if (!iterator)
        return true;
    const tTerminalIterator& it = *asIterator(iterator);
    return it.index >= it.session->dictionary().entries().size();
}

void qbzuna_ra_qbskw2u_TerminalIterator_destroy(qbzuna_ra_tTerminalIterator* iterator)
{
    // Null is allowed, since delete ignores it. The cast back to the real type is needed for a
    // matching delete.
    delete asIterator(iterator);
}

const char* qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute(qbzuna_ra_tTerminalIterator* iterator,
                                                                  const char* name, qbzuna_ra_tStatus* status)
{
    return readAttribute<const char*>(kStringAttributes, iterator, name, status);
}

bool qbzuna_ra_qbskw2u_TerminalIterator_getBoolAttribute(qbzuna_ra_tTerminalIterator* iterator, const char* name,
                                                         qbzuna_ra_tStatus* status)
{
    return readAttribute<bool>(kBoolAttributes, iterator, name, status);
}

uint32_t qbzuna_ra_qbskw2u_TerminalIterator_getU32Attribute(qbzuna_ra_tTerminalIterator* iterator, const char* name,
                                                            qbzuna_ra_tStatus* status)
{
    return readAttribute<uint32_t>(kU32Attributes, iterator, name, status);
}

void qbzuna_ra_qbskw2u_TerminalIterator_resetTerminal(qbzuna_ra_tTerminalIterator* iterator, const char* typeOfReset,
                                                      qbzuna_ra_tStatus* status)
{
    pluginEntry(status, 0, {iterator, typeOfReset}, [&](tCStatus& record) {
        const tTerminalIterator& it = *asIterator(iterator);
        // At the end of the list currentEntry has already set the error, so nothing is left to do.
        if (const TerminalData* entry = currentEntry(it, record))
            resetAtOnce(*it.session, *entry, typeOfReset, record);
        return 0;
    });
}

uint32_t qbzuna_ra_qbskw2u_TerminalIterator_calculateResetTerminal(qbzuna_ra_tSession* session,
                                                                   qbzuna_ra_tTerminalIterator* iterator,
                                                                   const char* typeOfReset, qbzuna_ra_tStatus* status)
{
    return pluginEntry(status, 0u, {session, iterator, typeOfReset}, [&](tCStatus& record) -> uint32_t {
        // Unlike resetTerminal, which resets at once, this takes "floating" alone. The type is
        // checked before the position, so a wrong type at the end of the list is reported as a
        // wrong type.
        if (std::strcmp(typeOfReset, "floating") != 0) {
            refuseText(record, "typeOfReset", typeOfReset);
            return 0;
        }
        const TerminalData* entry = currentEntry(*asIterator(iterator), record);
        if (!entry)
            return 0;
        const std::string name = entry->name;
        tStatus2 local;
        uint32_t ticket = 0;
        // The name comes from the iterator's session but is looked up again in the session passed
        // in; if that one lacks it, the call ends in kStatusInvalidTerminal.
        asSession(session)->calculateResetTerminal(name, typeOfReset, ticket, local);
        statusToCStatus(local, record);
        return ticket;
    });
}

} // extern "C"
