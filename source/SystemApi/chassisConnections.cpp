// The chassis-internal connections of compact chassis, and the owner texts that name such a chassis.

#include "source/SystemApi/chassisConnections.h"

#include "platform/interconnect/deviceInterconnect.h"
#include "platform/os/errorNumbers.h"
#include "qb/vrl/compareNoCase.h"
#include "qb/vrl/integerText.h"
#include "qb/vrl/osExceptions.h"
#include "source/SystemApi/statusToHResult.h"
#include "source/common/guid/plainGuid.h"
#include "source/common/status/Exception.h"
#include "source/common/text/decimalScan.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"

#include <algorithm>

namespace nQBSKW230 {
namespace {

/// The kind of connection that the service lists for chassis-internal wiring.
constexpr std::string_view kChassisConnectionQuery = "6e6d140b-ac04-434f-9c9f-3db8b99055b9";
constexpr size_t kGuidTextLength = 36;
// An owner text must have exactly this length, so a GUID followed by anything else is turned down
// before it is parsed.
constexpr size_t kChassisOwnerLength = nQBFEN::kChassisOwnerPrefix.size() + kGuidTextLength;

// The default argument is evaluated at the call, so the status records the place that called this
// function and not this function itself.
[[noreturn]] void throwStatus(int32_t code, const std::source_location& where = std::source_location::current())
{
    qberr::Exception exception;
    setCStatusWithLocation(exception.status, code, statusLocationHere("", where));
    throw exception;
}

/// Takes the literal word at the front of `text`.
bool takeWord(std::string_view& text, std::string_view word)
{
    // A mismatch leaves `text` as it was; a match moves it past the word, which lets calls be
    // chained over one text.
    if (!text.starts_with(word))
        return false;
    text.remove_prefix(word.size());
    return true;
}

/// The port of an end's line text; none when the text does not give both numbers.
bool parsePort(const std::string& text, uint32_t& port)
{
    int32_t parsedPort = 0;
    int32_t parsedLine = 0;
    if (!parsePortAndLine(text, parsedPort, parsedLine))
        return false;
    // A negative number wraps: "port-1line0" gives 0xFFFFFFFF, which is kNoChassisPort, and the
    // connection then gets no name.
    port = static_cast<uint32_t>(parsedPort);
    return true;
}

void appendPort(qb::vrl::WString& name, const tGUID& device, uint32_t port)
{
    name.append(makeGuidString(device).c_str());
    name.append(u"-Port");
    // The cast back to signed undoes the one in parsePort, so the name shows the number as the
    // service wrote it.
    name.append(qb::vrl::IntegerToString(static_cast<int32_t>(port), 10).c_str());
}

} // namespace

tChassisConnection::tChassisConnection(const tGUID& deviceA, const tGUID& deviceB, uint32_t portA, uint32_t portB)
    : deviceA_(deviceA), deviceB_(deviceB), portA_(portA), portB_(portB)
{
    buildName();
}

tChassisConnection::tChassisConnection(const tChassisConnection& other)
    : deviceA_(other.deviceA_), deviceB_(other.deviceB_), portA_(other.portA_), portB_(other.portB_)
{
    buildName();
}

// The class declares copy operations and so has no implicit moves: sorting and erasing in
// getChassisConnections also come through the copies, and each one builds the names again.
tChassisConnection& tChassisConnection::operator=(const tChassisConnection& other)
{
    if (this != &other) {
        deviceA_ = other.deviceA_;
        deviceB_ = other.deviceB_;
        portA_ = other.portA_;
        portB_ = other.portB_;
        buildName();
    }
    return *this;
}

void tChassisConnection::buildName()
{
    // Cleared before the checks, so that ends without a valid name do not keep the names of the
    // ends assigned over.
    name_ = u"";
    narrowName_ = "";
    const bool toItself = deviceA_ == deviceB_ && portA_ == portB_;
    if (isInvalidGuid(deviceA_.value()) || isInvalidGuid(deviceB_.value()) || portA_ == kNoChassisPort ||
        portB_ == kNoChassisPort || toItself)
        return;
    // Ordering the ends makes the name independent of which one was reported first. On one device
    // with portA 5 and portB 2, aFirst is false and the Port2 end leads. Equal ends never get
    // here, because toItself has returned.
    const auto order = deviceA_ <=> deviceB_;
    const bool aFirst = order < 0 || (order == 0 && portA_ < portB_);
    qb::vrl::WString name;
    appendPort(name, aFirst ? deviceA_ : deviceB_, aFirst ? portA_ : portB_);
    name.append(u"-");
    appendPort(name, aFirst ? deviceB_ : deviceA_, aFirst ? portB_ : portA_);
    try {
        narrowName_ = qb::vrl::AString(name);
    } catch (const qb::vrl::osdep::WinError& error) {
        // The system's conversion fails only for want of memory on text of GUIDs and numbers.
        if (error.osCode() == nQBOS::kErrorNotEnoughMemory)
            throw std::bad_alloc();
        throw;
    }
    name_ = name;
}

bool tChassisConnection::joinsSameEnds(const tChassisConnection& other) const
{
    const bool same =
        deviceA_ == other.deviceA_ && deviceB_ == other.deviceB_ && portA_ == other.portA_ && portB_ == other.portB_;
    // A port is compared together with its device: X port 3 to Y port 1 matches Y port 1 to X port
    // 3, but not Y port 3 to X port 1.
    const bool swapped =
        deviceA_ == other.deviceB_ && portA_ == other.portB_ && deviceB_ == other.deviceA_ && portB_ == other.portA_;
    return same || swapped;
}

bool parsePortAndLine(std::string_view text, int32_t& port, int32_t& line)
{
    // Read into locals first, so the caller's port and line change only when the whole form
    // matched.
    int32_t parsedPort = 0;
    int32_t parsedLine = 0;
    // Each number as a C library's %d reads it, but refused when it does not fit.
    constexpr tDecimalRange kRange = tDecimalRange::kRefuse;
    // The order of the operands is the grammar, as each one consumes the front of `text`:
    // "port3line12" gives 3, then 12.
    if (!takeWord(text, "port") || !takeDecimal(text, parsedPort, kRange) || !takeWord(text, "line") ||
        !takeDecimal(text, parsedLine, kRange))
        return false;
    port = parsedPort;
    line = parsedLine;
    return true;
}

qb::vrl::WString makeGuidString(const tGUID& guid)
{
    qb::vrl::WString text;
    guidToString(guid.value(), text);
    return text;
}

tGUID parseChassisGUID(std::string_view owner, tStatus2& status)
{
    tGUID chassis;
    // A text of another form returns the all-zero GUID without touching the status, so "names no
    // chassis" is not reported as an error.
    if (status.isError() || owner.size() != kChassisOwnerLength || !owner.starts_with(nQBFEN::kChassisOwnerPrefix))
        return chassis;
    int32_t code = 0;
    chassis.fromString(owner.substr(nQBFEN::kChassisOwnerPrefix.size()), code);
    setError(status, code);
    return chassis;
}

void getChassisConnections(std::vector<tChassisConnection>& connections)
{
    tGUID query;
    int32_t parsed = 0;
    query.fromString(kChassisConnectionQuery, parsed);
    if (isError(parsed))
        throwStatus(parsed);

    std::vector<tGUID> devices;
    std::vector<tDeviceConnectionRecord> records;
    tStatus2 local;
    iSKWPrivateFacadeProxy::getConnections(query, devices, records, local);
    // This return must stay ahead of the clear below, which would otherwise empty the caller's
    // list.
    if (local.code() == kStatusDeviceNotAvailable)
        return;
    // A bare result value is thrown here, whereas throwStatus throws an exception object; callers
    // have to expect both.
    if (local.isError())
        throw statusToHResult(local.code());

    connections.clear();
    connections.reserve(records.size());
    for (const tDeviceConnectionRecord& record : records) {
        uint32_t portA = 0;
        uint32_t portB = 0;
        // A record is dropped without an error when either end's text does not parse, so the list
        // can be shorter than `records`.
        if (parsePort(record.endpointA, portA) && parsePort(record.endpointB, portB))
            connections.emplace_back(record.deviceA, record.deviceB, portA, portB);
    }
    // Stability keeps equal names in the order reported, so the first report of a connection
    // survives, with its own choice of A and B.
    std::stable_sort(connections.begin(), connections.end(),
                     [](const tChassisConnection& a, const tChassisConnection& b) {
                         return qb::vrl::lessNoCase(a.name(), b.name());
                     });
    // Sorting by name brings the two spellings of one connection together, since both build the same name.
    const auto duplicates =
        std::ranges::unique(connections, [](const tChassisConnection& kept, const tChassisConnection& next) {
            // Ends are compared rather than names, since unnamed connections all share the empty
            // name and would otherwise collapse into one.
            return kept.joinsSameEnds(next);
        });
    connections.erase(duplicates.begin(), duplicates.end());
}

} // namespace nQBSKW230
