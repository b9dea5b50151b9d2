// Drives the plug-in's exports other than the route calculation's parsing the way a coordinator would, from arbitrary
// bytes: the device GUID text of a session, then a run of calls on tickets, terminal iterators, attribute names and
// reset types, against the simulated machine's own coordinator-interop supervisor. Every call must end in its result or
// an error: a status's JSON is one JSON value, a reply is one JSON array and only arrives without an error (a failed
// reservation's conflicts aside), a call entered with an error does nothing, and once the input's routes are destroyed
// the fabric holds nothing of theirs.
//
// The input is the GUID text up to the first NUL, then calls: one byte picks the call (its top bit enters it with an
// error), and the call takes what it needs from the bytes after it: a ticket as one byte (below 0xF0 one of the tickets
// that this input was handed, 0xF0 to 0xFE a number from 0 to 14, 0xFF four more bytes, least significant first), a
// text up to the next NUL, the choice of a calculation's texts as one byte. Two sessions on the sample digitizer serve
// every input, so that each input does not pay for making them; a GUID text that names a device gets a session of its
// own, which the calls then use.

#include "fuzz/require.h"
#include "platform/vos/statusCodes.h"
#include "qbskw/routingPlugin.h"
#include "simulator/kernel/kernelService.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/json/jsonStrict.h"
#include "source/common/json/jsonText.h"
#include "source/common/status/tCStatus.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace nQBSKW230;
using nQBVOS::kStatusInvalidArgument;

namespace {

constexpr const char* kDigitizer = "5d1a0000-0000-4000-8000-000000000001";
/// The error that a call entered with an error must leave as it was.
constexpr int32_t kEntryError = nQBVOS::kStatusSoftwareFault;

using nFuzz::require;

void* reallocateReply(void* previous, uint64_t size)
{
    return std::realloc(previous, static_cast<size_t>(size));
}

/// The bytes of the input, taken from the front.
class tInput
{
public:
    tInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ == size_; }

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    uint32_t ticket(const std::vector<uint32_t>& handedOut)
    {
        const uint8_t first = byte();
        if (first < 0xF0)
            return handedOut.empty() ? first : handedOut[first % handedOut.size()];
        if (first != 0xFF)
            return first - 0xF0;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return value;
    }

    std::string text()
    {
        std::string taken;
        while (at_ < size_ && data_[at_] != 0)
            taken.push_back(static_cast<char>(data_[at_++]));
        if (at_ < size_)
            ++at_;
        return taken;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

bool isOneValue(const char* text)
{
    return text && isStrictJsonValue(text, std::strlen(text));
}

/// A status record for one call, empty or holding an error on entry.
class tRecord
{
public:
    explicit tRecord(bool failed)
    {
        if (failed)
            record_.code = kEntryError;
    }
    tRecord(const tRecord&) = delete;
    ~tRecord()
    {
        require(!record_.json || isOneValue(record_.json));
        if (entered_)
            require(record_.code == kEntryError && !record_.json);
        releaseCStatusJson(&record_);
    }

    qbzuna_ra_tStatus* get() { return reinterpret_cast<qbzuna_ra_tStatus*>(&record_); }
    int32_t code() const { return record_.code; }
    bool failed() const { return record_.code < 0; }
    /// Notes that the call was entered with an error, which it must leave as it was.
    tRecord& entered()
    {
        entered_ = record_.code == kEntryError;
        return *this;
    }

private:
    tCStatus record_ = emptyCStatus();
    bool entered_ = false;
};

/// A reply variable that starts with a buffer of the reallocator's, so that an untouched one can be told apart.
class tReply
{
public:
    tReply() : text(static_cast<char*>(reallocateReply(nullptr, sizeof kUntouched)))
    {
        std::memcpy(text, kUntouched, sizeof kUntouched);
    }
    tReply(const tReply&) = delete;
    ~tReply() { std::free(text); }

    bool untouched() const { return text && std::strcmp(text, kUntouched) == 0; }

    /// A delivered reply is one JSON array.
    bool isArray() const { return isOneValue(text) && *skipJsonSpace(text) == '['; }

    char* text;

private:
    static constexpr char kUntouched[] = "untouched";
};

/// The calculations that hand out tickets: the coordinator's own texts, which other fuzz targets take apart.
constexpr const char* kSeeds[] = {
    R"([{"terminal":"StartTrigger","cost":0,"constraints":{}}])",
    R"([{"terminal":"SampleClock","cost":2,"constraints":{"inversionNeeded":true}}])",
    R"([{"terminal":"Line0","cost":0,"constraints":{}},{"terminal":"Line1","cost":1,"constraints":{}}])",
};
constexpr const char* kDestinations[] = {R"(["Line0"])", R"(["Line1","PXI_Trig0"])", R"(["StartTrigger"])"};
/// Ignoring reservations finds a route that another session's reservation then stands in the way of.
constexpr const char* kModifiers[] = {nullptr, R"({"optional":{"calculateIgnoresReservations":true}})"};

qbzuna_ra_tSession* openDigitizer()
{
    tRecord status(false);
    qbzuna_ra_tSession* session = qbzuna_ra_qbskw2u_createSession(kDigitizer, reallocateReply, status.get());
    require(session && !status.failed());
    return session;
}

/// Two sessions on the digitizer for every input, made once.
qbzuna_ra_tSession* digitizerSession(size_t which)
{
    static qbzuna_ra_tSession* const made[2] = {openDigitizer(), openDigitizer()};
    return made[which];
}

/// What one input works on: the session of its GUID text, if it made one, and the tickets that it was handed, which
/// it destroys at its end.
struct tState
{
    qbzuna_ra_tSession* own = nullptr;
    size_t current = 0;
    qbzuna_ra_tTerminalIterator* iterator = nullptr;
    qbzuna_ra_tSession* iteratorSession = nullptr;
    std::vector<uint32_t> handedOut;
    std::vector<std::pair<qbzuna_ra_tSession*, uint32_t>> routes;

    qbzuna_ra_tSession* session() { return current == 0 && own ? own : digitizerSession(current); }

    void handedOver(uint32_t ticket)
    {
        handedOut.push_back(ticket);
        routes.emplace_back(session(), ticket);
    }

    void dropIterator()
    {
        qbzuna_ra_qbskw2u_TerminalIterator_destroy(iterator);
        iterator = nullptr;
        iteratorSession = nullptr;
    }

    ~tState()
    {
        dropIterator();
        for (const auto& [session, ticket] : routes)
            qbzuna_ra_qbskw2u_destroyRoute(session, ticket);
        qbzuna_ra_qbskw2u_destroySession(own);
    }
};

/// The tickets of a calculation's possibilities.
void noteTickets(tState& state, const char* reply)
{
    constexpr std::string_view kTicket = "\"ticket\":";
    for (const char* at = std::strstr(reply, kTicket.data()); at; at = std::strstr(at, kTicket.data())) {
        at += kTicket.size();
        state.handedOver(static_cast<uint32_t>(std::strtoul(at, nullptr, 10)));
    }
}

/// The iterator of the current session, made at its first terminal when there is none.
qbzuna_ra_tTerminalIterator* iteratorOf(tState& state)
{
    if (state.iteratorSession != state.session())
        state.dropIterator();
    if (!state.iterator) {
        tRecord status(false);
        state.iterator = qbzuna_ra_qbskw2u_getAllTerminals(state.session(), status.get());
        require(state.iterator && !status.failed());
        state.iteratorSession = state.session();
    }
    return state.iterator;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (std::string_view known : names)
        if (name == known)
            return true;
    return false;
}

/// One attribute read: a known name of the kind reads on a terminal, anything else is refused as an argument.
template <class tRead>
void readAttribute(tState& state, const std::string& name, bool failed, std::initializer_list<std::string_view> names,
                   tRead&& read)
{
    qbzuna_ra_tTerminalIterator* iterator = iteratorOf(state);
    const bool atEnd = qbzuna_ra_qbskw2u_TerminalIterator_isEnd(iterator);
    tRecord status(failed);
    const bool gotValue = read(iterator, name.c_str(), status.entered().get());
    if (failed)
        return require(!gotValue);
    const bool known = !atEnd && isOneOf(name, names);
    require(status.code() == (known ? 0 : kStatusInvalidArgument));
    if (!known)
        require(!gotValue);
}

void runTicketCall(tState& state, uint8_t call, uint32_t ticket, bool failed)
{
    qbzuna_ra_tSession* session = state.session();
    switch (call) {
    case 1: {
        tReply conflicts;
        tRecord status(failed);
        qbzuna_ra_qbskw2u_reserveRoute(session, ticket, &conflicts.text, status.entered().get());
        // Only a failed reservation delivers its conflicts.
        require(conflicts.untouched() || (status.failed() && !failed && conflicts.isArray()));
        break;
    }
    case 2: {
        tRecord status(failed);
        qbzuna_ra_qbskw2u_programRoute(session, ticket, status.entered().get());
        break;
    }
    case 3:
        qbzuna_ra_qbskw2u_unprogramRoute(session, ticket);
        break;
    case 4:
        qbzuna_ra_qbskw2u_unreserveRoute(session, ticket);
        break;
    case 5:
        qbzuna_ra_qbskw2u_beginExceptionalRouteDestruction(session, ticket);
        break;
    case 6:
        qbzuna_ra_qbskw2u_destroyRoute(session, ticket);
        break;
    default: {
        tReply path;
        tRecord status(failed);
        qbzuna_ra_qbskw2u_getRouteTerminalPath(session, ticket, &path.text, status.entered().get());
        require(status.failed() ? path.untouched() : path.isArray());
        break;
    }
    }
}

void runCall(tState& state, tInput& input)
{
    const uint8_t picked = input.byte();
    const bool failed = (picked & 0x80) != 0;
    const uint8_t call = (picked & 0x7F) % 16;
    switch (call) {
    case 0: {
        const uint8_t which = input.byte();
        tReply reply;
        tRecord status(failed);
        const uint32_t result = qbzuna_ra_qbskw2u_calculateRoute(
            state.session(), kSeeds[which % std::size(kSeeds)], kDestinations[(which / 4) % std::size(kDestinations)],
            kModifiers[(which / 16) % std::size(kModifiers)], &reply.text, status.entered().get());
        require(status.failed() ? reply.untouched() && result == 0 : reply.isArray());
        if (!status.failed())
            noteTickets(state, reply.text);
        break;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        runTicketCall(state, call, input.ticket(state.handedOut), failed);
        break;
    case 8: {
        tRecord status(failed);
        qbzuna_ra_qbskw2u_TerminalIterator_next(iteratorOf(state), status.entered().get());
        break;
    }
    case 9:
        readAttribute(state, input.text(), failed, {"name", "visibility", "busType", "busName", "canonicalName"},
                      [&](qbzuna_ra_tTerminalIterator* it, const char* name, qbzuna_ra_tStatus* status) {
                          const char* value = qbzuna_ra_qbskw2u_TerminalIterator_getStringAttribute(it, name, status);
                          require(!value || std::strlen(value) < 4096);
                          return value != nullptr;
                      });
        break;
    case 10:
        readAttribute(state, input.text(), failed,
                      {"isAlias", "isExternal", "isOwned", "isMaskedOut", "allowBounceOff"},
                      [&](qbzuna_ra_tTerminalIterator* it, const char* name, qbzuna_ra_tStatus* status) {
                          return qbzuna_ra_qbskw2u_TerminalIterator_getBoolAttribute(it, name, status);
                      });
        break;
    case 11:
        readAttribute(state, input.text(), failed, {"busLine"},
                      [&](qbzuna_ra_tTerminalIterator* it, const char* name, qbzuna_ra_tStatus* status) {
                          return qbzuna_ra_qbskw2u_TerminalIterator_getU32Attribute(it, name, status) != 0;
                      });
        break;
    case 12: {
        const std::string type = input.text();
        qbzuna_ra_tTerminalIterator* iterator = iteratorOf(state);
        const bool atEnd = qbzuna_ra_qbskw2u_TerminalIterator_isEnd(iterator);
        tRecord status(failed);
        qbzuna_ra_qbskw2u_TerminalIterator_resetTerminal(iterator, type.c_str(), status.entered().get());
        if (!failed && (atEnd || !isOneOf(type, {"default", "floating"})))
            require(status.code() == kStatusInvalidArgument);
        break;
    }
    case 13: {
        const std::string type = input.text();
        qbzuna_ra_tTerminalIterator* iterator = iteratorOf(state);
        const bool atEnd = qbzuna_ra_qbskw2u_TerminalIterator_isEnd(iterator);
        tRecord status(failed);
        const uint32_t ticket = qbzuna_ra_qbskw2u_TerminalIterator_calculateResetTerminal(
            state.session(), iterator, type.c_str(), status.entered().get());
        if (!failed && (atEnd || type != "floating"))
            require(status.code() == kStatusInvalidArgument);
        if (status.failed())
            require(ticket == 0);
        else
            state.handedOver(ticket);
        break;
    }
    case 14:
        state.dropIterator();
        break;
    default:
        state.current = 1 - state.current; // another session, whose reservations stand in the way
        break;
    }
}

/// A session on the device of the text, when it names one; a failure leaves no session and one error.
void openSessionFor(tState& state, const std::string& guidText)
{
    tRecord status(false);
    qbzuna_ra_tSession* session = qbzuna_ra_qbskw2u_createSession(guidText.c_str(), reallocateReply, status.get());
    require((session == nullptr) == status.failed());
    state.own = session;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = qbsim_installSampleMachine() == 0;
    require(installed);
    {
        tInput input(data, size);
        tState state;
        openSessionFor(state, input.text());
        while (!input.empty())
            runCall(state, input);
    }
    // The destroyed routes and the input's own session gave back what they held.
    require(nQBSIM::kernelService().supervisedRoutes().empty());
    require(nQBSIM::kernelService().closedSwitches().empty());
    return 0;
}
