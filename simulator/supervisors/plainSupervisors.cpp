// The local supervisors over the simulated fabric. Each claim is a ticket of the kernel-side service; a supervisor
// owns its tickets until it gives them back, and gives back whatever it still holds when it is deleted.

#include "simulator/supervisors/plainSupervisors.h"

#include "platform/status/descriptions.h"
#include "platform/status/tIntrinsicTypeReportable.h"
#include "platform/status/tStatus2.h"
#include "platform/vos/statusCodes.h"
#include "qbskw/statusCodes.h"
#include "simulator/machine/sampleDevices.h"

#include <algorithm>

namespace nQBSIM {

namespace {

using nQBHASK100::setError;
using nQBHASK100::tStatus2;

/// The terminal operations, by the flavour that the settings carry.
enum tFlavor : int32_t
{
    kResetAtCommit = 0,
    kDeferredReset = 1,
    kHoldOnly = 2,
    kDeferredLocalReset = 3,
};

constexpr uint32_t kPlainMember = 0;
constexpr uint32_t kSecondMemberKind = 2;
// A route end carrying this vertex number names no vertex, so pointOf refuses it before the fabric
// is asked.
constexpr uint32_t kUnresolvedVertex = 0xFFFFFFFF;

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    // Folds only A to Z, whatever the locale: 'Q' becomes 'q', while digits, punctuation and bytes
    // above 127 compare as they are.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

/// The sample machine's devices, described once.
const std::vector<tMachineDevice>& machineDevices()
{
    // Built on the first call and never changed afterwards, so the pointers that machineDevice
    // returns into it stay valid.
    static const std::vector<tMachineDevice> devices = sampleMachineDevices();
    return devices;
}

// Null when the sample machine has no such device; both callers test for that.
const tMachineDevice* machineDevice(const tPlainGUID& device)
{
    const auto& devices = machineDevices();
    const auto found =
        std::ranges::find_if(devices, [&](const tMachineDevice& known) { return known.device.id == device; });
    return found == devices.end() ? nullptr : &*found;
}

std::string nameOf(const tFabricPoint& point)
{
    const tMachineDevice* device = machineDevice(point.device);
    // Vertices count from 1 and the terminals from 0, so vertex 3 is terminals[2]. Vertex 0 or one
    // past the last terminal falls through to the GUID form instead of indexing outside the list.
    if (device && point.vertex >= 1 && point.vertex <= device->model->terminals.size())
        return "/" + device->name + "/" + device->model->terminals[point.vertex - 1].name;
    return nQBLYX100::tGUID(point.device).toString() + "/" + std::to_string(point.vertex);
}

/// A local terminal of the fabric, or the code that refuses it.
int32_t pointOf(const tPlainGUID& device, std::string_view name, tFabricPoint& point)
{
    point.device = device;
    return vertexOfTerminal(device, name, point.vertex);
}

/// A route end as the fabric knows it: a coordinator terminal or an unresolved one cannot be reached from here.
int32_t pointOf(const tRouteEnd& end, tFabricPoint& point)
{
    // The flag is tested before the vertex, so a coordinator terminal gets this code even if its
    // vertex is unresolved as well. The point is written only when neither test refuses the end.
    if (end.coordinatorFlag != 0)
        return nQBSKW230::kStatusRouteNotSupported;
    if (end.vertex == kUnresolvedVertex)
        return nQBSKW230::kStatusTerminalNotFound;
    point = {end.device, end.vertex};
    return 0;
}

} // namespace

// Writes the vertex only on success. Terminals are tried in model order, each by its name and then
// its aliases, and the first match wins.
int32_t vertexOfTerminal(const tPlainGUID& device, std::string_view name, uint32_t& vertex)
{
    const tMachineDevice* known = machineDevice(device);
    if (!known)
        return nQBVOS::kStatusDriverDeviceGUIDNotFound;
    const std::vector<tModelTerminal>& terminals = known->model->terminals;
    for (size_t i = 0; i < terminals.size(); ++i) {
        if (sameIgnoringCase(terminals[i].name, name) ||
            std::ranges::any_of(terminals[i].aliases,
                                [&](const std::string& alias) { return sameIgnoringCase(alias, name); })) {
            // The inverse of the lookup in nameOf: a match at index 0 gives vertex 1.
            vertex = static_cast<uint32_t>(i + 1);
            return 0;
        }
    }
    return nQBSKW230::kStatusTerminalNotFound;
}

std::vector<std::string> describeProgrammedRoutes()
{
    std::vector<std::vector<tFabricPoint>> paths;
    for (const tSupervisedRoute& route : kernelService().supervisedRoutes()) {
        // Routes that are reserved but not yet programmed are left out, and so is a path of fewer
        // than two points, which joins nothing.
        if (route.programmed && route.path.size() >= 2)
            paths.push_back(route.path);
    }
    for (const tImmediateConnection& connection : kernelService().connections())
        paths.push_back(connection.path);
    std::vector<std::string> described;
    for (const std::vector<tFabricPoint>& path : paths) {
        std::string text;
        for (const tFabricPoint& point : path)
            text += (text.empty() ? "" : " -> ") + nameOf(point);
        described.push_back(std::move(text));
    }
    return described;
}

tFabricSupervisor::~tFabricSupervisor()
{
    // There is no caller left to report to, so errors end in a local status. The derived part is
    // already destroyed here, so giveBack must not come to call claim, claimsAtCommit or another
    // virtual that a derived class supplies.
    tStatus2 dropped;
    giveBack(dropped);
}

void tFabricSupervisor::initialize(const nQBTEV100::iPrimitiveSettings* settings, nQBLYX100::tObject*, tStatus2& status)
{
    setSettings(settings, status);
}

void tFabricSupervisor::setSettings(const nQBTEV100::iPrimitiveSettings* settings, tStatus2& status)
{
    if (status.isError())
        return;
    if (!settings) {
        setError(status, nQBVOS::kStatusInvalidArgument);
        return;
    }
    nQBHASK100::guarded(status, [&] {
        std::vector<uint8_t> form;
        int32_t code = externalFormOf(*settings, form);
        // The bytes are parsed only if the settings could be written out; otherwise the code of
        // the failed writing is the one reported.
        if (!nQBVOS::isError(code))
            code = read(form);
        setError(status, code);
        if (!status.isError())
            settingsClass_ = settings->classID().name;
    });
}

void tFabricSupervisor::reserve(tStatus2& status)
{
    // For a deferred operation this leaves claimed_ false, which is what tells the later commit to
    // take the tickets itself. A second reserve finds claimed_ set and claims nothing twice.
    if (!status.isError() && !claimed_ && !claimsAtCommit())
        take(status);
}

void tFabricSupervisor::take(tStatus2& status)
{
    if (status.isError())
        return;
    nQBHASK100::guarded(status, [&] { claim(tickets_, status); });
    // Set even when claim added no ticket, as when every terminal is unnamed, so that a later
    // commit does not take the request for an unreserved one. On a failure giveBack clears it
    // again.
    claimed_ = true;
    if (status.isError()) {
        // A separate status keeps trouble while giving back apart from the failure that claim
        // reported.
        tStatus2 dropped;
        giveBack(dropped);
    }
}

void tFabricSupervisor::control(uint32_t opcode, nQBTEV100::tDelegatingControlParameterBlock*,
                                nQBTEV100::tDelegatingControlParameterBlock*, tStatus2& status)
{
    if (status.isError())
        return;
    switch (opcode) {
    case nQBTEV100::kControlCommit:
        // A deferred operation claims on its first commit; on a second, claimed_ is set, both
        // branches are passed over and program returns at once. Any other request must have been
        // reserved before.
        if (claimsAtCommit() && !claimed_)
            take(status);
        else if (!claimed_)
            setError(status, nQBVOS::kStatusRuntimeWrongState);
        if (programsAtCommit())
            program(status);
        // A deferred operation that fails to commit keeps nothing, as its claims belong to the
        // commit. Other requests keep their tickets from reserve and can be committed again.
        if (status.isError() && claimsAtCommit()) {
            tStatus2 dropped;
            giveBack(dropped);
        }
        return;
    case nQBTEV100::kControlUncommit:
        unprogram(status);
        // Without this the next commit of a deferred operation would find claimed_ set and not
        // claim afresh.
        if (claimsAtCommit())
            giveBack(status);
        return;
    default:
        setError(status, nQBVOS::kStatusNotSupported);
    }
}

// All or nothing: programmed_ becomes true only when every ticket was accepted. If the third of
// three tickets is refused, the second and then the first are unprogrammed, and programmed_ stays
// false.
void tFabricSupervisor::program(tStatus2& status)
{
    if (status.isError() || programmed_)
        return;
    for (size_t i = 0; i < tickets_.size(); ++i) {
        if (const int32_t refused = kernelService().programRoute(tickets_[i], true); nQBVOS::isError(refused)) {
            // What was programmed before the failure is taken back; the failure is the one reported.
            while (i-- > 0)
                kernelService().programRoute(tickets_[i], false);
            setError(status, refused);
            return;
        }
    }
    programmed_ = true;
}

void tFabricSupervisor::unprogram(tStatus2& status)
{
    if (!programmed_)
        return;
    // Goes on past a refusal, so one bad ticket does not leave the later ones programmed.
    for (const uint32_t ticket : tickets_)
        setError(status, kernelService().programRoute(ticket, false));
    programmed_ = false;
}

// Does its work whatever the incoming status holds, and may be called repeatedly: the list is
// emptied and both flags cleared, so a second call finds nothing to do.
void tFabricSupervisor::giveBack(tStatus2& status)
{
    tStatus2 unprogramming;
    // Must come before the tickets are released and cleared, since unprogram walks the same list.
    unprogram(unprogramming);
    for (const uint32_t ticket : tickets_) {
        // A route that a device removal or a terminal reset broke is gone already.
        if (const int32_t refused = kernelService().releaseRoute(ticket); refused != nQBVOS::kStatusInvalidArgument)
            setError(status, refused);
    }
    status.merge(unprogramming);
    tickets_.clear();
    claimed_ = false;
}

void tFabricSupervisor::release(tStatus2& status)
{
    // With an error already in the status the tickets stay held, and the destructor gives them
    // back.
    if (!status.isError())
        giveBack(status);
}

// Nothing is left for this step: the tickets go back through release or the destructor.
void tFabricSupervisor::cleanup(tStatus2&) {}

int32_t tRouteSupervisor::read(std::span<const uint8_t> form)
{
    return readRouteRequest(form, request_);
}

namespace {

/// A refusal that names the route's two ends, as the driver would report it.
void refuseRoute(int32_t code, const tFabricPoint& source, const tFabricPoint& destination, tStatus2& status)
{
    // Trouble in building the description lands here and does not displace the refusal's own code.
    tStatus2 describing;
    nQBHASK100::tStatus2Description description;
    for (const auto& [usage, point] : {std::pair{nQBHASK100::kUsageTypeSourceTerminal, source},
                                       std::pair{nQBHASK100::kUsageTypeDestinationTerminal, destination}}) {
        const std::string name = nameOf(point);
        description.addReportItem(
            usage, nQBHASK100::tIntrinsicTypeReportable(std::u16string(name.begin(), name.end()), describing),
            describing);
    }
    setError(status, code, description);
}

} // namespace

void tRouteSupervisor::claim(std::vector<uint32_t>& tickets, tStatus2& status)
{
    tFabricPoint source;
    // A source that cannot be resolved is noticed inside the loop, before any route is reserved;
    // with no destinations the error simply stays in the status.
    setError(status, pointOf(request_.source, source));
    for (const tRouteEnd& end : request_.destinations) {
        tFabricPoint destination;
        if (!status.isError())
            setError(status, pointOf(end, destination));
        if (status.isError())
            return;
        uint32_t ticket = 0;
        if (const int32_t refused =
                kernelService().reserveRoute(source, destination, std::string(settingsClass()), ticket)) {
            refuseRoute(refused, source, destination, status);
            return;
        }
        // Recorded at once, so that if a third destination is refused, take finds the first two
        // tickets and gives them back.
        tickets.push_back(ticket);
    }
}

int32_t tTerminalOperationSupervisor::read(std::span<const uint8_t> form)
{
    return readTerminalOperationRequest(form, request_);
}

bool tTerminalOperationSupervisor::claimsAtCommit() const
{
    return request_.flavor == kDeferredReset || request_.flavor == kDeferredLocalReset;
}

bool tTerminalOperationSupervisor::programsAtCommit() const
{
    // True for unknown flavours too, but claim adds no tickets for those, so commit has nothing to
    // program.
    return request_.flavor != kHoldOnly;
}

void tTerminalOperationSupervisor::claim(std::vector<uint32_t>& tickets, tStatus2& status)
{
    // The request's default flavour, -1, ends here as well: no ticket and no error, so reserve and
    // commit both succeed.
    if (request_.flavor < kResetAtCommit || request_.flavor > kDeferredLocalReset)
        return;
    for (const tOperationTerminal& terminal : request_.terminals) {
        if (terminal.name.empty())
            continue;
        tFabricPoint point;
        setError(status, pointOf(terminal.device, terminal.name, point));
        uint32_t ticket = 0;
        // The fabric is asked only if the terminal was found.
        int32_t refused =
            status.isError() ? 0 : kernelService().holdTerminal(point, std::string(settingsClass()), ticket);
        // Only a terminal in use is forgiven. An unknown device or terminal name still fails the
        // whole claim.
        if (request_.errorOnReservationFailure == 0 && refused == nQBSKW230::kStatusRouteResourcesInUse)
            refused = 0;
        setError(status, refused);
        if (status.isError())
            return;
        // A ticket still 0 stands for no hold, and must not reach the list that is later
        // programmed and released.
        if (ticket != 0)
            tickets.push_back(ticket);
    }
}

int32_t tWiredOrSupervisor::read(std::span<const uint8_t> form)
{
    return readWiredOrRequest(form, request_);
}

void tWiredOrSupervisor::claim(std::vector<uint32_t>& tickets, tStatus2& status)
{
    std::vector<tFabricPoint> sources;
    std::vector<tFabricPoint> destinations;
    // Every member of both lists is checked and resolved before the first claim, so a bad name in
    // the last destination fails with nothing taken. After an error the points pushed are only
    // fillers, and the loops below do not run.
    for (const auto* members : {&request_.sources, &request_.destinations}) {
        for (const tWiredOrEnd& member : *members) {
            if (member.kind != kPlainMember && member.kind != kSecondMemberKind)
                setError(status, nQBVOS::kStatusInvalidArgument);
            tFabricPoint point;
            if (!status.isError())
                setError(status, pointOf(member.device, member.name, point));
            (members == &request_.sources ? sources : destinations).push_back(point);
        }
    }
    // Three sources and two destinations give four tickets: two routes from sources[0], then holds
    // on sources[1] and sources[2].
    for (size_t i = 0; i < destinations.size() && !sources.empty() && !status.isError(); ++i) {
        uint32_t ticket = 0;
        setError(status,
                 kernelService().reserveRoute(sources[0], destinations[i], std::string(settingsClass()), ticket));
        if (!status.isError())
            tickets.push_back(ticket);
    }
    // Starts at 1 because the first source is the one that the routes above use.
    for (size_t i = 1; i < sources.size() && !status.isError(); ++i) {
        uint32_t ticket = 0;
        setError(status, kernelService().holdTerminal(sources[i], std::string(settingsClass()), ticket));
        if (!status.isError())
            tickets.push_back(ticket);
    }
}

} // namespace nQBSIM
