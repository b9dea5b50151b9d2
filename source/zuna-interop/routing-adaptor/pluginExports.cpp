// The plug-in exports that make and drop sessions and work on routes. Each is a thin edge over the session: it checks
// the caller's record, has the session do the work under a status of its own, folds that status back into the record
// and copies the JSON reply into memory from the coordinator's reallocator.

#include "source/common/status/Exception.h"
#include "source/common/status/cStatusJson.h"
#include "source/common/status/statusToCStatus.h"
#include "source/zuna-interop/routing-adaptor/pluginEntry.h"
#include "source/zuna-interop/routing-adaptor/pluginJson.h"
#include "source/zuna-interop/routing-adaptor/pluginReplies.h"

#include <cstring>
#include <new>
#include <string>

namespace nQBSKW230 {

namespace {

constexpr const char* kTemplateMemoryFullConstant = "qbavoserr_memoryFull";

/// The reply's first buffer was not made or a member did not fit.
bool replyFailed(const tReplyBuffer& reply, const tJsonWriter& writer)
{
    return !reply.made() || !writer.pos;
}

tSKWRoutingAdaptor* createSession(const char* deviceGuid, qbzuna_ra_tStringReallocator reallocator,
                                  tDemotionCallback callback, void* context, tCStatus& record)
{
    tStatus2 status;
    tSKWRoutingAdaptor* session =
        guarded(status, [&] { return new tSKWRoutingAdaptor(deviceGuid, reallocator, callback, context, status); });
    statusToCStatus(status, record);
    if (isError(record.code)) {
        delete session;
        return nullptr;
    }
    return session;
}

/// Room for the usual number of elements; a list that cannot have it raises its failure as the parsers do.
template <class T>
void reserveOrRaise(tNoThrowVector<T>& list, const char* name,
                    const std::source_location& where = std::source_location::current())
{
    constexpr uint64_t kUsualCount = 8;
    int32_t code = 0;
    list.reserve(kUsualCount, code);
    if (!isError(code))
        return;
    qberr::Exception raised;
    setPluginError(raised.status, code, (std::string("stlCheckStatus(") + name + ")").c_str(), where);
    throw raised;
}

void runSilently(qbzuna_ra_tSession* session, nZUNACONTROL::tOpcode opcode, uint32_t ticket)
{
    if (!session)
        return;
    silentEntry([&] {
        tStatus2 dropped;
        asSession(session)->runTicketOperation(opcode, ticket, dropped);
    });
}

} // namespace

void setPluginError(tCStatus& record, int32_t code, const char* errorConstant, const std::source_location& where)
{
    setCStatusWithErrorConstant(record, code, statusLocationHere(errorConstant, where));
}

void catchIntoCStatus(tCStatus& record, const std::source_location& where)
{
    try {
        throw;
    } catch (qberr::ExceptionBase& raised) {
        mergeCStatus(record, raised.status);
    } catch (const std::bad_alloc&) {
        mergeCStatusCode(kStatusMemoryFull, record);
    } catch (const std::exception& unexpected) {
        if (setCStatusWithLocation(record, kStatusSoftwareFault, statusLocationHere(nullptr, where))) {
            tJsonWriter writer;
            openCStatusJsonWriter(record, writer).writeStringMember({"std_exception_what", unexpected.what()});
        }
    } catch (...) {
        setCStatusWithLocation(record, kStatusSoftwareFault, statusLocationHere(nullptr, where));
    }
}

bool deliverReply(const tSKWRoutingAdaptor& session, const char* text, char** out, tCStatus& record, bool reportFailure)
{
    const size_t size = std::strlen(text) + 1;
    char* buffer = static_cast<char*>(session.reallocator()(*out, size));
    *out = buffer;
    if (!buffer) {
        if (reportFailure)
            setPluginError(record, kStatusMemoryFull, kMemoryFullConstant);
        return false;
    }
    std::memcpy(buffer, text, size);
    return true;
}

} // namespace nQBSKW230

using namespace nQBSKW230;

extern "C" {

uint32_t qbzuna_ra_qbskw2u_getAPIVersion(void)
{
    return QBZUNA_RA_API_VERSION;
}

qbzuna_ra_tSession* qbzuna_ra_qbskw2u_createSessionWithDemotionFunc(const char* deviceGuid,
                                                                    qbzuna_ra_tStringReallocator reallocator,
                                                                    qbzuna_ra_tDemotionCallback callback, void* context,
                                                                    qbzuna_ra_tStatus* status)
{
    return pluginEntry(status, static_cast<qbzuna_ra_tSession*>(nullptr),
                       {deviceGuid, reinterpret_cast<const void*>(reallocator)}, [&](tCStatus& record) {
                           return reinterpret_cast<qbzuna_ra_tSession*>(
                               createSession(deviceGuid, reallocator, callback, context, record));
                       });
}

qbzuna_ra_tSession* qbzuna_ra_qbskw2u_createSession(const char* deviceGuid, qbzuna_ra_tStringReallocator reallocator,
                                                    qbzuna_ra_tStatus* status)
{
    return qbzuna_ra_qbskw2u_createSessionWithDemotionFunc(deviceGuid, reallocator, nullptr, nullptr, status);
}

void qbzuna_ra_qbskw2u_destroySession(qbzuna_ra_tSession* session)
{
    silentEntry([&] { delete asSession(session); });
}

void qbzuna_ra_qbskw2u_getHandledConstraints(qbzuna_ra_tSession* session, char** reply, qbzuna_ra_tStatus* status)
{
    pluginEntry(status, 0, {session, reply}, [&](tCStatus& record) {
        try {
            tReplyBuffer buffer;
            writeHandledConstraints(buffer.writer());
            if (replyFailed(buffer, buffer.writer()))
                throw std::bad_alloc();
            // The whole buffer is asked for, not only the text.
            char* out = static_cast<char*>(asSession(session)->reallocator()(*reply, buffer.size()));
            *reply = out;
            if (!out)
                throw std::bad_alloc();
            std::memcpy(out, buffer.text(), buffer.size());
        } catch (const std::bad_alloc&) {
            setPluginError(record, kStatusTemplateMemoryFull, kTemplateMemoryFullConstant);
        }
        return 0;
    });
}

uint32_t qbzuna_ra_qbskw2u_calculateRoute(qbzuna_ra_tSession* session, const char* seeds,
                                          const char* destinationTerminals, const char* modifiers, char** reply,
                                          qbzuna_ra_tStatus* status)
{
    return pluginEntry(status, 0u, {session, seeds, destinationTerminals, reply}, [&](tCStatus& record) -> uint32_t {
        tSKWRoutingAdaptor& adaptor = *asSession(session);
        tStatus2 local;
        cStatusToStatus(record, local); // a warning that the caller holds travels with the request
        tRouteModifiers parsedModifiers;
        if (modifiers)
            parseModifiers(modifiers, parsedModifiers);
        const tParseContext context{adaptor.dictionary(), parsedModifiers};
        tNoThrowVector<tRouteSeed> seedList;
        reserveOrRaise(seedList, "seeds");
        parseSeeds(seeds, context, seedList);
        tNoThrowVector<uint32_t> destinations;
        reserveOrRaise(destinations, "destinations");
        parseDestinationTerminals(destinationTerminals, context, destinations);
        std::vector<tJsonPossibility> possibilities;
        int32_t result = 0;
        adaptor.calculateRoute(seedList, destinations, parsedModifiers, possibilities, result, local);
        statusToCStatus(local, record);
        if (isError(record.code))
            return 0;
        tReplyBuffer buffer;
        if (buffer.made())
            writePossibilities(buffer.writer(), possibilities);
        if (replyFailed(buffer, buffer.writer())) {
            setPluginError(record, kStatusMemoryFull, "stlCheckStatus(calcJsonPossibilities)");
            return 0;
        }
        return deliverReply(adaptor, buffer.text(), reply, record) ? static_cast<uint32_t>(result) : 0;
    });
}

void qbzuna_ra_qbskw2u_reserveRoute(qbzuna_ra_tSession* session, uint32_t ticket, char** conflicts,
                                    qbzuna_ra_tStatus* status)
{
    pluginEntry(status, 0, {session, conflicts}, [&](tCStatus& record) {
        tSKWRoutingAdaptor& adaptor = *asSession(session);
        tStatus2 local;
        std::vector<tSessionTicket> found;
        adaptor.reserveRoute(ticket, found, local);
        statusToCStatus(local, record);
        if (!isError(record.code))
            return 0;
        // The reservation's error stands whatever happens to its reply.
        tReplyBuffer buffer;
        if (buffer.made())
            writeConflicts(buffer.writer(), found);
        if (!replyFailed(buffer, buffer.writer()))
            deliverReply(adaptor, buffer.text(), conflicts, record, false);
        return 0;
    });
}

void qbzuna_ra_qbskw2u_programRoute(qbzuna_ra_tSession* session, uint32_t ticket, qbzuna_ra_tStatus* status)
{
    pluginEntry(status, 0, {session}, [&](tCStatus& record) {
        tStatus2 local;
        asSession(session)->runTicketOperation(nZUNACONTROL::kProgramRoute, ticket, local);
        statusToCStatus(local, record);
        return 0;
    });
}

void qbzuna_ra_qbskw2u_unprogramRoute(qbzuna_ra_tSession* session, uint32_t ticket)
{
    runSilently(session, nZUNACONTROL::kUnprogramRoute, ticket);
}

void qbzuna_ra_qbskw2u_unreserveRoute(qbzuna_ra_tSession* session, uint32_t ticket)
{
    runSilently(session, nZUNACONTROL::kUnreserveRoute, ticket);
}

void qbzuna_ra_qbskw2u_beginExceptionalRouteDestruction(qbzuna_ra_tSession* session, uint32_t ticket)
{
    runSilently(session, nZUNACONTROL::kBeginExceptionalRouteDestruction, ticket);
}

void qbzuna_ra_qbskw2u_destroyRoute(qbzuna_ra_tSession* session, uint32_t ticket)
{
    runSilently(session, nZUNACONTROL::kDestroyRoute, ticket);
}

void qbzuna_ra_qbskw2u_getRouteTerminalPath(qbzuna_ra_tSession* session, uint32_t ticket, char** reply,
                                            qbzuna_ra_tStatus* status)
{
    pluginEntry(status, 0, {session, reply}, [&](tCStatus& record) {
        tSKWRoutingAdaptor& adaptor = *asSession(session);
        tStatus2 local;
        tNoThrowVector<uint32_t> terminals;
        adaptor.getRouteTerminalPath(ticket, terminals, local);
        statusToCStatus(local, record);
        if (isError(record.code))
            return 0;
        tReplyBuffer buffer;
        if (!buffer.made()) {
            setPluginError(record, kStatusMemoryFull, "stlCheckStatus(routeTerminals)");
            return 0;
        }
        writeTerminalPath(buffer.writer(), adaptor.dictionary(), terminals);
        if (replyFailed(buffer, buffer.writer())) {
            setCStatusWithLocation(record, kStatusMemoryFull, statusLocationHere());
            return 0;
        }
        deliverReply(adaptor, buffer.text(), reply, record);
        return 0;
    });
}

} // extern "C"
