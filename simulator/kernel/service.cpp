// The kernel-side service, as a library that the platform loads by URL. It answers the private facade from the
// simulated fabric: every request is read whole (its arguments, then the caller's status, then nothing), every reply
// carries all of its results and the service's status, and a reply that did not fit is kept for its thread, so that
// asking for it again does not act again.

#include "platform/object/objectStreams.h"
#include "platform/status/tStatus2.h"
#include "platform/vos/library.h"
#include "qbskw/statusCodes.h"
#include "simulator/export.h"
#include "simulator/kernel/fabric.h"
#include "simulator/kernel/wire.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace nQBSIM {

namespace {

using namespace nQBSKW230;
using namespace nQBVOS;
using nQBHASK100::tStatus2;

// The one name that vosGetInterface answers to. It compares the text exactly, case included.
constexpr const char* kPrivateFacadeName = "qbskw2://iSKWFacade";
// When request 65 arrives, serve drops the oldest one.
constexpr size_t kKeptRequests = 64;
// A reply opens with its own length in four bytes, lowest byte first. The length counts these four
// bytes too.
constexpr size_t kSizeWord = 4;

// The service's own reading of the method numbers and of the request's first byte.
enum tMethod : uint32_t
{
    // These numbers travel on the wire, so they must keep their values. Number 8 has no entry here
    // and ends in the default branch of act, with kStatusNotSupported.
    kResetTerminalFloating = 0,
    kResetTerminalDefault = 1,
    kDeviceOperation = 2,
    kConnectImmediate = 3,
    kDisconnectImmediate = 4,
    kGetReservationSnapshot = 5,
    kGetDeviceTreeNode = 6,
    kGetDeviceChangeCounter = 7,
    kGetTopographyDescription = 9,
    kQueryTerminalPath1 = 10,
    kQueryTerminalPath0 = 11,
    kGetConnections = 12,
    kGetTerminalRemap = 13,
    kGetAllDevices = 14,
    kIsCompactChassisDevice = 15,
    kShouldRedirectDevicePair = 16,
    kGetTriggerBusMask = 17,
    kIsSimulatedDevice = 18,
    kWaitForDeviceRemovals = 19,
    kAcknowledgeDeviceRemoval = 20,
    kBeginRemovalWatch = 21,
    kCancelRemovalWait = 22,
    kRegisterDemotionDevice = 23
};
// A first byte of this value asks for the kept reply again. With another first byte, even a
// request with the same arguments is answered afresh.
constexpr uint8_t kResending = 1;

// The cookie stays 0 for a device that was not registered for demotion, and such a removal needs
// no acknowledgement.
struct tRemoval
{
    tPlainGUID device;
    uint32_t cookie = 0;
};

std::string text(const tPlainGUID& device)
{
    return nQBLYX100::tGUID(device).toString();
}

// The form that the call log uses for a terminal: the GUID text, a slash and the vertex in
// decimal.
std::string text(const tFabricPoint& point)
{
    return text(point.device) + "/" + std::to_string(point.vertex);
}

/// One request being answered: its arguments are read in order, then `begin` reads the caller's status and notes the
/// call, the method acts and writes its results, and `finish` adds the service's status.
class tCall
{
public:
    // The first four bytes are set aside before a result is written, because the length is known
    // only at the end. finish fills them in.
    explicit tCall(std::span<const uint8_t> arguments) : in_(arguments), out_(reply_) { reply_.resize(kSizeWord); }

    uint32_t u32() { return in_.readU32(reading_); }
    tPlainGUID guid() { return in_.readGuid(reading_); }
    tFabricPoint point()
    {
        // The GUID stands before the vertex on the wire, so it is read in a statement of its own
        // first.
        const tPlainGUID device = guid();
        return {device, u32()};
    }
    // Gives null when an earlier argument could not be read. The caller must therefore leave the
    // result alone until begin has returned true.
    nQBLYX100::tOwned<nQBLYX100::iExternalizable> object()
    {
        nQBLYX100::tObjectReader objects(in_);
        return nQBVOS::isError(reading_) ? nullptr : objects.readObject<nQBLYX100::iExternalizable>(reading_);
    }
    void skip(size_t count)
    {
        // The check in the loop condition ends the skipping at the first failed read, so a huge
        // count in a short request does not keep the service busy.
        for (size_t i = 0; i < count && isWhole(); ++i)
            in_.readU8(reading_);
    }

    /// Whether everything so far could be read.
    bool isWhole() const { return !nQBVOS::isError(reading_); }

    /// True when the method is to act: the request was whole, the caller's status holds no error and no failure was
    /// planned. The service's status starts as the caller's, so that a caller's warning comes back.
    bool begin(nQBVOS::tCallLog& log, std::string_view name, const std::string& detail = {})
    {
        // The caller's status lies directly behind the arguments. A method must have read all of
        // its arguments by now, even those it does not use, or the status would be read from the
        // wrong place.
        tStatus2 caller;
        nQBLYX100::tObjectReader statusReader(in_);
        caller.readExternal(statusReader, reading_);
        if (!nQBVOS::isError(reading_) && in_.remaining() != 0)
            nQBVOS::setError(reading_, kStatusMalformedData);
        // The call is noted before the reading error is looked at, so a malformed request shows up
        // in the log as well.
        const int32_t planned = log.note(name, detail);
        // A reading error wins over a planned failure. The caller's status is then left out of the
        // reply, since it may not have been read completely.
        if (nQBVOS::isError(reading_)) {
            fail(reading_);
            return false;
        }
        // The planned code is added on top of the caller's status. A planned 0 changes nothing,
        // and then the caller's own status alone decides whether the method acts.
        outcome_ = caller;
        fail(planned);
        return !outcome_.isError();
    }

    // The default argument is evaluated where fail is called, so the recorded origin is the line
    // in the method that found the error. Methods also pass plain results through here, so a code
    // of 0 has to leave the status as it is.
    void fail(int32_t code, const nQBHASK100::tOrigin& origin = std::source_location::current())
    {
        nQBHASK100::setError(outcome_, code, origin);
    }

    // Results are written after begin, in wire order, and also when the method did not act: the
    // reader on the other side expects the full layout, with zeros and empty lists, before the
    // status.
    tWireWriter& results() { return out_; }
    int32_t& writing() { return writing_; }

    // Call this once, as the last step: it appends the status behind the results, fills in the
    // length and moves the buffer out. With 20 bytes of results and status the length is 24, so
    // the reply starts with the bytes 24, 0, 0, 0.
    std::vector<uint8_t> finish()
    {
        nQBLYX100::tObjectWriter statusWriter(out_);
        outcome_.writeExternal(statusWriter, writing_);
        const auto size = static_cast<uint32_t>(reply_.size());
        for (size_t i = 0; i < kSizeWord; ++i)
            reply_[i] = static_cast<uint8_t>(size >> (8 * i));
        // The explicit move is needed because reply_ is a member, which a plain return would copy.
        return std::move(reply_);
    }

    /// The removal records that this reply hands out.
    std::vector<tRemoval> taken;

private:
    tWireReader in_;
    // Must stay declared before out_, which is bound to this buffer while the call is being
    // constructed.
    std::vector<uint8_t> reply_;
    tWireWriter out_;
    // Holds the first reading error, after which the remaining arguments count as unreadable. It
    // is kept apart from writing_ so that results can still be written after a malformed request.
    int32_t reading_ = 0;
    int32_t writing_ = 0;
    tStatus2 outcome_;
};

/// A reply that did not fit, kept for the thread that asked until that thread asks again.
struct tKeptReply
{
    // The method and the arguments tell whether a resent request is the same one. The arguments
    // are kept without the transport byte, since that byte differs between the first request and
    // the resend.
    uint32_t method = 0;
    std::vector<uint8_t> arguments;
    std::vector<uint8_t> reply;
    // The removals that the kept reply lists. If the thread sends something else instead of asking
    // again, they go back into the queue, so that they are not lost.
    std::vector<tRemoval> removals;
};

// One object serves both sides: the platform reaches it through exchange, tests and supervisors
// through iKernelService. An exchange runs from serve over answer to act. One mutex guards the
// state; the public methods take it, and the private ones expect it to be held already.
class tService final : public nQBVOS::iKernelTransport, public iKernelService
{
public:
    /// The removal condition is made ready at load: a thread that waits on it for the first time would otherwise do
    /// so, and a thread that the system ends at the process's end in the middle of that would leave the condition
    /// half made, and the threads library's lock for it taken, for whoever takes the service down after it.
    tService()
    {
        // A condition variable can be waited on only with the lock held. Whether this short wait
        // ends by timeout or otherwise does not matter.
        tLock lock(mutex_);
        removalsArrived_.wait_for(lock, std::chrono::microseconds(1));
    }

    int32_t exchange(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                     uint32_t* replyLength, uint32_t method, uint32_t reserved, int32_t* status) override;

    void reset() override;
    int32_t addDevice(const tKernelDevice& device) override;
    int32_t addSharedLine(const tSharedLine& line) override;
    void addChassisConnection(const tPlainGUID& kind, const tChassisConnection& connection) override;
    int32_t removeDevice(const tPlainGUID& device) override;
    bool findDevice(const tPlainGUID& device, tKernelDevice& found) const override;
    std::vector<tClosedSwitch> closedSwitches() const override;
    std::vector<tImmediateConnection> connections() const override;
    std::vector<std::pair<std::string, tFabricPoint>> drivenLines() const override;
    std::vector<tTerminalReset> resets() const override;
    std::vector<uint32_t> unacknowledgedRemovals() const override;
    uint32_t deviceOperations(const tPlainGUID& device) const override;
    nQBVOS::tCallLog& calls() override { return log_; }
    void failTransport(int32_t code) override;
    void queueReply(std::vector<uint8_t> reply) override;
    std::vector<tKernelRequest> requests() const override;
    int32_t reserveRoute(const tFabricPoint& source, const tFabricPoint& destination, const std::string& settingsClass,
                         uint32_t& ticket) override;
    int32_t holdTerminal(const tFabricPoint& terminal, const std::string& settingsClass, uint32_t& ticket) override;
    int32_t programRoute(uint32_t ticket, bool programmed) override;
    int32_t releaseRoute(uint32_t ticket) override;
    std::vector<tSupervisedRoute> supervisedRoutes() const override;

private:
    using tLock = std::unique_lock<std::mutex>;

    // The lock is handed down by reference through answer and act, because waitForDeviceRemovals
    // has to release it while it sleeps.
    int32_t serve(std::span<const uint8_t> request, std::span<uint8_t> reply, uint32_t& replyLength, uint32_t method,
                  tLock& lock);
    std::vector<uint8_t> answer(uint32_t method, std::span<const uint8_t> arguments, std::vector<tRemoval>& taken,
                                tLock& lock);
    void act(uint32_t method, tCall& call, tLock& lock);
    void giveBack(std::vector<tRemoval>& removals);

    const tKernelDevice* known(tCall& call, const tPlainGUID& device);
    void resetTerminal(tCall& call, bool floating);
    void connectImmediate(tCall& call);
    void disconnectImmediate(tCall& call);
    void getReservationSnapshot(tCall& call);
    void getTopographyDescription(tCall& call);
    void queryTerminalPath(tCall& call, bool freeOnly);
    void getConnections(tCall& call);
    void getTerminalRemap(tCall& call);
    void getAllDevices(tCall& call);
    void deviceWord(tCall& call, std::string_view name, uint32_t (*word)(const tKernelDevice&));
    void shouldRedirectDevicePair(tCall& call);
    void waitForDeviceRemovals(tCall& call, tLock& lock);
    void acknowledgeDeviceRemoval(tCall& call);
    void registerDemotionDevice(tCall& call);

    // Mutable so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::condition_variable removalsArrived_;
    nQBVOS::tCallLog log_;
    tFabric fabric_;
    // One kind can have several connections. Those of the same kind stay in the order in which
    // they were added.
    std::multimap<tPlainGUID, tChassisConnection> chassisConnections_;
    // A registration lasts until the device is removed, which uses it up.
    std::set<tPlainGUID> demotionDevices_;
    // Removals that no reply has taken yet, oldest first.
    std::deque<tRemoval> removals_;
    // Cookies given out by removeDevice and not yet acknowledged. A cookie is listed from the
    // moment of the removal, whether or not a wait has reported it.
    std::vector<uint32_t> unacknowledged_;
    uint32_t nextCookie_ = 1;
    uint32_t changeCounter_ = 0;
    // A cancellation is remembered here even if nobody is waiting, so the next wait that finds no
    // removals returns at once. A new removal watch clears it.
    bool waitCancelled_ = false;
    // Holds at most one reply per thread, since a new request from the thread discards the earlier
    // one.
    std::map<std::thread::id, tKeptReply> kept_;
    std::deque<std::vector<uint8_t>> queuedReplies_;
    int32_t transportFailure_ = 0;
    std::deque<tKernelRequest> requests_;
};

int32_t tService::exchange(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                           uint32_t* replyLength, uint32_t method, uint32_t reserved, int32_t* status)
{
    // The service's memory is no allocation of the library that calls it.
    const nQBVOS::tPeerScope peer;
    // Takes the code when the caller passes no status. The return value carries it in either case.
    int32_t ignored = 0;
    int32_t& code = status ? *status : ignored;
    // An error that is already in the status stops the exchange before it is logged or counted,
    // and the reply length is left as it was.
    if (nQBVOS::isError(code))
        return code;
    // The first byte of a request is the transport's, so a request is never empty.
    if (!replyLength || !request || requestLength == 0 || (!reply && replyCapacity) || reserved != 0) {
        // A null reply buffer is accepted if its capacity is 0. Nothing can be delivered then, so
        // the answer is kept for a resend.
        nQBVOS::setError(code, kStatusInvalidArgument);
        return code;
    }
    // Running out of memory has to become a status code here, because an exception must not cross
    // into the library that called.
    nQBVOS::catchMemoryFull(
        [&] {
            tLock lock(mutex_);
            // This code covers the transport alone. What the service itself thinks of the call
            // travels in the status at the end of the reply.
            nQBVOS::setError(code, serve({static_cast<const uint8_t*>(request), requestLength},
                                         {static_cast<uint8_t*>(reply), replyCapacity}, *replyLength, method, lock));
        },
        [&] { nQBVOS::setError(code, kStatusMemoryFull); });
    return code;
}

/// Copies what fits of the reply; says whether all of it did.
bool deliver(const std::vector<uint8_t>& answer, std::span<uint8_t> reply, uint32_t& replyLength)
{
    // A short buffer gets the front of the answer. For an answer of 100 bytes and a buffer of 40,
    // 40 bytes are copied, the length is 40 and the result is false; the size word among those
    // bytes tells the caller that 100 are needed.
    const size_t fitting = std::min(answer.size(), reply.size());
    // The buffer may be null when its capacity is 0, and memcpy must not be given a null pointer
    // even for no bytes.
    if (fitting)
        std::memcpy(reply.data(), answer.data(), fitting);
    replyLength = static_cast<uint32_t>(fitting);
    return fitting == answer.size();
}

int32_t tService::serve(std::span<const uint8_t> request, std::span<uint8_t> reply, uint32_t& replyLength,
                        uint32_t method, tLock& lock)
{
    // Recorded before anything can fail, so that tests also see the requests that end in a
    // transport failure or a queued reply.
    requests_.push_back({method, {request.begin(), request.end()}, static_cast<uint32_t>(reply.size())});
    if (requests_.size() > kKeptRequests)
        requests_.pop_front();
    // Reading the planned failure clears it, so it hits one exchange. It comes before the queued
    // replies, which stay in place for the exchange after it.
    if (const int32_t failure = std::exchange(transportFailure_, 0))
        return failure;
    // A queued reply is used up even if it did not fit, and it is not kept for a resend. A reply
    // that the thread has kept from earlier is not touched.
    if (!queuedReplies_.empty()) {
        deliver(queuedReplies_.front(), reply, replyLength);
        queuedReplies_.pop_front();
        return 0;
    }

    // Drops the transport byte. exchange has refused empty requests, so there is at least that
    // byte to drop.
    const std::span<const uint8_t> arguments = request.subspan(1);
    const auto thread = std::this_thread::get_id();
    if (const auto kept = kept_.find(thread); kept != kept_.end()) {
        tKeptReply& earlier = kept->second;
        // First byte, method and arguments must all match. Then the stored bytes go out again
        // without a call to answer, so that a connection, for example, is not made a second time.
        if (request[0] == kResending && earlier.method == method && std::ranges::equal(earlier.arguments, arguments)) {
            // A resend whose buffer is still too small leaves the reply in place, and the thread
            // can try again with a larger one.
            if (deliver(earlier.reply, reply, replyLength))
                kept_.erase(kept);
            return 0;
        }
        // The caller gave up on that reply: whatever it would have handed out waits for the next one.
        giveBack(earlier.removals);
        // Must follow giveBack, because the removals belong to the entry that is erased here.
        kept_.erase(kept);
    }

    std::vector<tRemoval> taken;
    // A wait for removals lets go of the lock in here, and other threads may change or reset the
    // service meanwhile. Nothing looked up before this line, such as an iterator into kept_, may
    // be used after it.
    std::vector<uint8_t> answered = answer(method, arguments, taken, lock);
    // If the whole reply fitted, the removals in it count as handed over and are dropped with the
    // local list. Otherwise they are stored beside the reply.
    if (!deliver(answered, reply, replyLength)) {
        kept_[thread] = {method, {arguments.begin(), arguments.end()}, std::move(answered), std::move(taken)};
    }
    return 0;
}

void tService::giveBack(std::vector<tRemoval>& removals)
{
    // Returned removals are older than those queued since, so they go to the front. With C queued
    // and A and B returned, the next wait reports A, B, C.
    removals_.insert(removals_.begin(), removals.begin(), removals.end());
    removals.clear();
    // Another thread may be asleep on an empty queue and can now take these.
    if (!removals_.empty())
        removalsArrived_.notify_all();
}

std::vector<uint8_t> tService::answer(uint32_t method, std::span<const uint8_t> arguments, std::vector<tRemoval>& taken,
                                      tLock& lock)
{
    tCall call(arguments);
    act(method, call, lock);
    // The removals are taken out before the call object goes away, so that serve can keep them if
    // the reply does not fit.
    taken = std::move(call.taken);
    return call.finish();
}

// This function and the three after it have the signature that deviceWord takes, which lets four
// methods share one body.
uint32_t compactChassisWord(const tKernelDevice& device)
{
    return device.compactChassis ? 1 : 0;
}

uint32_t simulatedWord(const tKernelDevice& device)
{
    return device.simulated ? 1 : 0;
}

uint32_t triggerBusWord(const tKernelDevice& device)
{
    return device.triggerBusMask;
}

uint32_t deviceTreeWord(const tKernelDevice& device)
{
    return device.deviceTreeNode;
}

// The methods follow one order: read the arguments, call begin, act if it returned true, then
// write the results. A new method has to do the same, or the caller's status is misread or the
// reply has the wrong layout.
void tService::act(uint32_t method, tCall& call, tLock& lock)
{
    switch (method) {
    case kResetTerminalFloating:
    case kResetTerminalDefault:
        return resetTerminal(call, method == kResetTerminalFloating);
    case kDeviceOperation: {
        const tPlainGUID device = call.guid();
        // begin comes first, so an unknown device is reported only when the call would have acted.
        // The reply has no results, just the status.
        if (call.begin(log_, "deviceOperation", text(device)) && known(call, device))
            fabric_.noteDeviceOperation(device);
        return;
    }
    case kConnectImmediate:
        return connectImmediate(call);
    case kDisconnectImmediate:
        return disconnectImmediate(call);
    case kGetReservationSnapshot:
        return getReservationSnapshot(call);
    case kGetDeviceTreeNode:
        return deviceWord(call, "getDeviceTreeNode", deviceTreeWord);
    case kGetDeviceChangeCounter: {
        const uint32_t flag = call.u32();
        const bool acting = call.begin(log_, "getDeviceChangeCounter", std::to_string(flag));
        // The flag goes to the log and has no influence on the answer. A call that does not act
        // answers 0.
        return call.results().writeU32(acting ? changeCounter_ : 0, call.writing());
    }
    case kGetTopographyDescription:
        return getTopographyDescription(call);
    case kQueryTerminalPath1:
    case kQueryTerminalPath0:
        // Method 10 searches free vertices and lines only, method 11 ignores what is in use.
        return queryTerminalPath(call, method == kQueryTerminalPath1);
    case kGetConnections:
        return getConnections(call);
    case kGetTerminalRemap:
        return getTerminalRemap(call);
    case kGetAllDevices:
        return getAllDevices(call);
    case kIsCompactChassisDevice:
        return deviceWord(call, "isCompactChassisDevice", compactChassisWord);
    case kShouldRedirectDevicePair:
        return shouldRedirectDevicePair(call);
    case kGetTriggerBusMask:
        return deviceWord(call, "getTriggerBusMask", triggerBusWord);
    case kIsSimulatedDevice:
        return deviceWord(call, "isSimulatedDevice", simulatedWord);
    case kWaitForDeviceRemovals:
        return waitForDeviceRemovals(call, lock);
    case kAcknowledgeDeviceRemoval:
        return acknowledgeDeviceRemoval(call);
    case kBeginRemovalWatch:
        // Clears a cancellation left over from an earlier watch, which would otherwise end the
        // first wait of the new one early.
        if (call.begin(log_, "beginRemovalWatch"))
            waitCancelled_ = false;
        return;
    case kCancelRemovalWait:
        if (call.begin(log_, "cancelRemovalWait")) {
            // The flag must be set before the waiters are woken, because they test it again and
            // would go back to sleep.
            waitCancelled_ = true;
            removalsArrived_.notify_all();
        }
        return;
    case kRegisterDemotionDevice:
        return registerDemotionDevice(call);
    default:
        // Without the method's arguments the caller's status cannot be found either.
        log_.note("unknownMethod", std::to_string(method));
        // The reply then consists of the size word and this status, without results.
        call.fail(kStatusNotSupported);
    }
}

// Gives null and puts the error into the call when the device is unknown. The pointer belongs to
// the fabric, so it must be used up before the lock is released or a device is added or removed.
const tKernelDevice* tService::known(tCall& call, const tPlainGUID& device)
{
    const tKernelDevice* found = fabric_.find(device);
    if (!found)
        call.fail(kStatusDriverDeviceGUIDNotFound);
    return found;
}

void tService::resetTerminal(tCall& call, bool floating)
{
    const tFabricPoint terminal = call.point();
    if (!call.begin(log_, floating ? "resetTerminalFloating" : "resetTerminalDefault", text(terminal)))
        return;
    // The fabric's reset returns nothing and so cannot refuse a terminal. This check has to come
    // first.
    if (const int32_t refused = fabric_.check(terminal))
        call.fail(refused);
    else
        fabric_.reset(terminal, floating);
}

void tService::connectImmediate(tCall& call)
{
    const tFabricPoint source = call.point();
    const tFabricPoint destination = call.point();
    const uint32_t option = call.u32();
    // The object has to be read even though just its class name is used, because the caller's
    // status follows it.
    const auto settings = call.object();
    if (call.begin(log_, "connectImmediate", text(source) + " " + text(destination))) {
        // The result goes straight into fail, where 0 leaves the status unchanged. The settings
        // object is touched only here, after begin has confirmed that the request could be read.
        call.fail(fabric_.connect(source, destination, option, std::string(settings->classID().name)));
    }
}

void tService::disconnectImmediate(tCall& call)
{
    const tFabricPoint source = call.point();
    const tFabricPoint destination = call.point();
    if (call.begin(log_, "disconnectImmediate", text(source) + " " + text(destination))) {
        // The source is checked first, so if both points are refused, the caller gets the code for
        // the source.
        if (const int32_t refused = fabric_.check(source) ? fabric_.check(source) : fabric_.check(destination))
            call.fail(refused);
        else
            call.fail(fabric_.disconnect(source, destination));
    }
}

void tService::getReservationSnapshot(tCall& call)
{
    const tPlainGUID device = call.guid();
    std::vector<int32_t> values;
    if (call.begin(log_, "getReservationSnapshot", text(device))) {
        if (const tKernelDevice* found = known(call, device))
            values = fabric_.snapshot(*found);
    }
    // For a device with three settings, of which the second is driven by its first option, this
    // sends 3, -1, 0, -1. A failed call sends a count of 0.
    call.results().writeU32(static_cast<uint32_t>(values.size()), call.writing());
    for (const int32_t value : values)
        call.results().writeI32(value, call.writing());
}

void tService::getTopographyDescription(tCall& call)
{
    const tPlainGUID device = call.guid();
    tKernelDevice described;
    // A device starts with a mask of all ones, which would look like a real answer. A failed call
    // must send empty results, so the mask is cleared.
    described.deviceMask = 0;
    if (call.begin(log_, "getTopographyDescription", text(device))) {
        if (const tKernelDevice* found = known(call, device))
            described = *found;
    }
    tWireWriter& out = call.results();
    int32_t& writing = call.writing();
    // The class name travels with its terminating 0 inside its count; an empty description sends no bytes at all.
    const std::string& name = described.topographyClass;
    // The name "abc" is sent with a count of 4, followed by its three letters and a 0.
    out.writeU32(name.empty() ? 0 : static_cast<uint32_t>(name.size() + 1), writing);
    for (const char byte : name)
        out.writeU8(static_cast<uint8_t>(byte), writing);
    if (!name.empty())
        out.writeU8(0, writing);
    out.writeU32(described.deviceMask, writing);
    // The number of attributes is fixed at six, so no count goes before them, unlike the lists
    // further down.
    for (const uint32_t word : described.attributes)
        out.writeU32(word, writing);
    out.writeU32(described.topographyVersion, writing);
    out.writeGuid(described.partner, writing);
    out.writeU32(static_cast<uint32_t>(described.partnerTerminals.size()), writing);
    for (const auto& [terminal, partnerTerminal] : described.partnerTerminals) {
        out.writeU32(terminal, writing);
        out.writeU32(partnerTerminal, writing);
    }
    out.writeU32(static_cast<uint32_t>(described.associatedDevices.size()), writing);
    for (const tPlainGUID& associated : described.associatedDevices)
        out.writeGuid(associated, writing);
}

void tService::queryTerminalPath(tCall& call, bool freeOnly)
{
    const tFabricPoint a = call.point();
    const tFabricPoint b = call.point();
    call.u32(); // the option: the fabric has but one kind of path
    // The set of older devices: its header size, the rest of its header, and its entries of a GUID and a word each.
    const uint32_t headerSize = call.u32();
    // The header size includes its own word, which has been read already: for a size of 16, 12
    // bytes are skipped. A size below 4 skips nothing, since the unsigned subtraction would wrap
    // to a huge number.
    call.skip(headerSize >= 4 ? headerSize - 4 : 0);
    const uint32_t olderDevices = call.u32();
    // The entries are read and dropped to reach the caller's status behind them. The loop stops at
    // the first failed read, whatever the count says.
    for (uint32_t i = 0; i < olderDevices && call.isWhole(); ++i) {
        call.guid();
        call.u32();
    }
    std::vector<tFabricPoint> hops;
    uint32_t switches = 0;
    if (call.begin(log_, freeOnly ? "queryTerminalPath1" : "queryTerminalPath0", text(a) + " " + text(b))) {
        if (const int32_t refused = fabric_.check(a) ? fabric_.check(a) : fabric_.check(b)) {
            call.fail(refused);
        } else if (const std::optional<tFabric::tPath> path = fabric_.findPath(a, b, freeOnly)) {
            hops = path->points;
            switches = path->switches;
        } else {
            // When no free path exists, a second search ignores what is in use. If it finds a
            // path, the resources are merely taken; if not, the two points cannot be connected at
            // all. Without freeOnly the first search has settled that already.
            call.fail(freeOnly && fabric_.findPath(a, b, false) ? kStatusRouteResourcesInUse
                                                                : kStatusRouteNotSupported);
        }
    }
    // The hops include both ends. The switches are counted separately because a step over a shared
    // line closes none: four hops with one such step make two switches.
    call.results().writeU32(static_cast<uint32_t>(hops.size()), call.writing());
    for (const tFabricPoint& hop : hops) {
        call.results().writeGuid(hop.device, call.writing());
        call.results().writeU32(hop.vertex, call.writing());
    }
    call.results().writeU32(switches, call.writing());
}

void tService::getConnections(tCall& call)
{
    const tPlainGUID kind = call.guid();
    std::vector<tPlainGUID> devices;
    std::vector<tChassisConnection> found;
    if (call.begin(log_, "getConnections", text(kind))) {
        const auto [first, last] = chassisConnections_.equal_range(kind);
        for (auto connection = first; connection != last; ++connection) {
            found.push_back(connection->second);
            for (const tPlainGUID& device : {connection->second.deviceA, connection->second.deviceB}) {
                // A device that takes part in several connections is listed once, at its first
                // appearance. Connections A to B and B to C give the devices A, B, C.
                if (std::ranges::find(devices, device) == devices.end())
                    devices.push_back(device);
            }
        }
        // A kind without connections is an error for the caller, and both lists go out with a
        // count of 0.
        if (found.empty())
            call.fail(kStatusDeviceNotAvailable);
    }
    tWireWriter& out = call.results();
    out.writeU32(static_cast<uint32_t>(devices.size()), call.writing());
    for (const tPlainGUID& device : devices)
        out.writeGuid(device, call.writing());
    out.writeU32(static_cast<uint32_t>(found.size()), call.writing());
    for (const tChassisConnection& connection : found) {
        out.writeGuid(connection.deviceA, call.writing());
        out.writeGuid(connection.deviceB, call.writing());
        for (const std::string* value :
             {&connection.endpointA, &connection.endpointB, &connection.text3, &connection.text4})
            out.writeString(*value, call.writing());
    }
}

void tService::getTerminalRemap(tCall& call)
{
    const tPlainGUID device = call.guid();
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    if (call.begin(log_, "getTerminalRemap", text(device))) {
        if (const tKernelDevice* found = known(call, device))
            pairs = found->terminalRemap;
    }
    call.results().writeU32(static_cast<uint32_t>(pairs.size()), call.writing());
    for (const auto& [from, to] : pairs) {
        call.results().writeU32(from, call.writing());
        call.results().writeU32(to, call.writing());
    }
}

void tService::getAllDevices(tCall& call)
{
    std::vector<tPlainGUID> devices;
    if (call.begin(log_, "getAllDevices")) {
        // The list follows the fabric's own order of devices.
        for (const tKernelDevice& device : fabric_.devices())
            devices.push_back(device.id);
    }
    call.results().writeU32(static_cast<uint32_t>(devices.size()), call.writing());
    for (const tPlainGUID& device : devices)
        call.results().writeGuid(device, call.writing());
}

void tService::deviceWord(tCall& call, std::string_view name, uint32_t (*word)(const tKernelDevice&))
{
    const tPlainGUID device = call.guid();
    // Stays 0 when the call fails. Since 0 can also be a device's real value, the caller has to
    // look at the status to tell the two apart.
    uint32_t value = 0;
    if (call.begin(log_, name, text(device))) {
        if (const tKernelDevice* found = known(call, device))
            value = word(*found);
    }
    call.results().writeU32(value, call.writing());
}

void tService::shouldRedirectDevicePair(tCall& call)
{
    const tPlainGUID a = call.guid();
    const tPlainGUID b = call.guid();
    // Becomes 1 for two different known devices that no line joins. The same device given twice
    // yields 0, and an unknown device yields 0 with an error in the status.
    uint32_t redirect = 0;
    // Devices that no line joins cannot be routed between here: the coordinator has to.
    if (call.begin(log_, "shouldRedirectDevicePair", text(a) + " " + text(b)) && known(call, a) && known(call, b))
        redirect = a != b && !fabric_.areJoined(a, b) ? 1 : 0;
    call.results().writeU32(redirect, call.writing());
}

void tService::waitForDeviceRemovals(tCall& call, tLock& lock)
{
    if (call.begin(log_, "waitForDeviceRemovals")) {
        // The wait lets go of the service, so that every other call goes on meanwhile.
        removalsArrived_.wait(lock, [&] { return !removals_.empty() || waitCancelled_; });
        // A cancellation is used up by the wait that returns empty-handed because of it. If
        // removals were there as well, they are reported first and the flag stays set for the next
        // wait.
        if (removals_.empty())
            waitCancelled_ = false;
        // One wait takes the whole queue. The records travel in the call from here on, so that
        // serve can keep them or put them back.
        call.taken.assign(removals_.begin(), removals_.end());
        removals_.clear();
    }
    // The records use the GUID's own external form, so they go through an object writer here,
    // where other methods use writeGuid.
    nQBLYX100::tObjectWriter objects(call.results());
    objects.writeU32(static_cast<uint32_t>(call.taken.size()), call.writing());
    for (const tRemoval& removal : call.taken) {
        nQBLYX100::tGUID(removal.device).writeExternal(objects, call.writing());
        objects.writeU32(removal.cookie, call.writing());
    }
}

void tService::acknowledgeDeviceRemoval(tCall& call)
{
    const tPlainGUID removed = call.guid();
    const uint32_t cookie = call.u32();
    if (call.begin(log_, "acknowledgeDeviceRemoval", text(removed))) {
        const auto pending = std::ranges::find(unacknowledged_, cookie);
        // The cookie alone finds the pending removal; the GUID goes to the log. Cookie 0 marks
        // removals that need no acknowledgement, and a cookie acknowledged before is no longer in
        // the list, so both are refused.
        if (cookie == 0 || pending == unacknowledged_.end())
            call.fail(kStatusInvalidArgument);
        else
            unacknowledged_.erase(pending);
    }
}

void tService::registerDemotionDevice(tCall& call)
{
    const tPlainGUID device = call.guid();
    uint32_t accepted = 0;
    // An unknown device is answered with 0 and no error. Registering a known device again changes
    // nothing and answers 1 once more.
    if (call.begin(log_, "registerDemotionDevice", text(device)) && fabric_.find(device)) {
        demotionDevices_.insert(device);
        accepted = 1;
    }
    call.results().writeU32(accepted, call.writing());
}

void tService::reset()
{
    const std::lock_guard lock(mutex_);
    fabric_.clear();
    chassisConnections_.clear();
    demotionDevices_.clear();
    removals_.clear();
    unacknowledged_.clear();
    nextCookie_ = 1;
    changeCounter_ = 0;
    waitCancelled_ = false;
    // A thread that asks for its kept reply after this has its request answered afresh.
    kept_.clear();
    queuedReplies_.clear();
    transportFailure_ = 0;
    requests_.clear();
    log_.start();
}

int32_t tService::addDevice(const tKernelDevice& device)
{
    const std::lock_guard lock(mutex_);
    const int32_t refused = fabric_.addDevice(device);
    // A refused device does not count as a change.
    changeCounter_ += refused ? 0 : 1;
    return refused;
}

int32_t tService::addSharedLine(const tSharedLine& line)
{
    const std::lock_guard lock(mutex_);
    return fabric_.addSharedLine(line);
}

void tService::addChassisConnection(const tPlainGUID& kind, const tChassisConnection& connection)
{
    const std::lock_guard lock(mutex_);
    chassisConnections_.emplace(kind, connection);
}

int32_t tService::removeDevice(const tPlainGUID& device)
{
    const std::lock_guard lock(mutex_);
    if (!fabric_.find(device))
        return kStatusDriverDeviceGUIDNotFound;
    fabric_.removeDevice(device);
    uint32_t cookie = 0;
    // Erasing tells whether the device was registered and ends the registration. If a device with
    // the same GUID is added later, it has to be registered again.
    if (demotionDevices_.erase(device)) {
        cookie = nextCookie_++;
        // Skips 0 when the counter wraps, since 0 means that no acknowledgement is due: after
        // cookie 0xFFFFFFFF comes 1.
        nextCookie_ += nextCookie_ == 0 ? 1 : 0;
        unacknowledged_.push_back(cookie);
    }
    removals_.push_back({device, cookie});
    ++changeCounter_;
    // The waiters wake now but go on only once this method has released the lock, so they see the
    // finished removal.
    removalsArrived_.notify_all();
    return 0;
}

bool tService::findDevice(const tPlainGUID& device, tKernelDevice& found) const
{
    const std::lock_guard lock(mutex_);
    const tKernelDevice* known = fabric_.find(device);
    // The data is copied under the lock, so the caller can use it after the device is gone. For an
    // unknown device the output is left unchanged.
    if (known)
        found = *known;
    return known != nullptr;
}

std::vector<tClosedSwitch> tService::closedSwitches() const
{
    const std::lock_guard lock(mutex_);
    return fabric_.closedSwitches();
}

std::vector<tImmediateConnection> tService::connections() const
{
    const std::lock_guard lock(mutex_);
    return fabric_.connections();
}

std::vector<std::pair<std::string, tFabricPoint>> tService::drivenLines() const
{
    const std::lock_guard lock(mutex_);
    return fabric_.drivenLines();
}

std::vector<tTerminalReset> tService::resets() const
{
    const std::lock_guard lock(mutex_);
    return fabric_.resets();
}

std::vector<uint32_t> tService::unacknowledgedRemovals() const
{
    const std::lock_guard lock(mutex_);
    return unacknowledged_;
}

uint32_t tService::deviceOperations(const tPlainGUID& device) const
{
    const std::lock_guard lock(mutex_);
    return fabric_.deviceOperations(device);
}

void tService::failTransport(int32_t code)
{
    const std::lock_guard lock(mutex_);
    // One failure can be planned at a time: a later call replaces the earlier code, and 0
    // withdraws it.
    transportFailure_ = code;
}

void tService::queueReply(std::vector<uint8_t> reply)
{
    const std::lock_guard lock(mutex_);
    // Several replies can be queued, and they are used in the order in which they came.
    queuedReplies_.push_back(std::move(reply));
}

std::vector<tKernelRequest> tService::requests() const
{
    const std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

int32_t tService::reserveRoute(const tFabricPoint& source, const tFabricPoint& destination,
                               const std::string& settingsClass, uint32_t& ticket)
{
    const std::lock_guard lock(mutex_);
    // Cleared first, so that a planned failure leaves the caller with 0, which is not a valid
    // ticket.
    ticket = 0;
    // Supervisors call directly, without a request or a caller's status. The log is therefore
    // asked here for a planned failure, before the fabric is changed.
    if (const int32_t planned = log_.note("reserveRoute", text(source) + " " + text(destination)))
        return planned;
    return fabric_.reserve(source, destination, settingsClass, ticket);
}

int32_t tService::holdTerminal(const tFabricPoint& terminal, const std::string& settingsClass, uint32_t& ticket)
{
    const std::lock_guard lock(mutex_);
    ticket = 0;
    if (const int32_t planned = log_.note("holdTerminal", text(terminal)))
        return planned;
    return fabric_.hold(terminal, settingsClass, ticket);
}

int32_t tService::programRoute(uint32_t ticket, bool programmed)
{
    const std::lock_guard lock(mutex_);
    // The two directions are logged under different names, so a test can make one fail and let the
    // other pass.
    if (const int32_t planned = log_.note(programmed ? "programRoute" : "unprogramRoute", std::to_string(ticket)))
        return planned;
    return fabric_.program(ticket, programmed);
}

int32_t tService::releaseRoute(uint32_t ticket)
{
    const std::lock_guard lock(mutex_);
    if (const int32_t planned = log_.note("releaseRoute", std::to_string(ticket)))
        return planned;
    return fabric_.releaseTicket(ticket);
}

std::vector<tSupervisedRoute> tService::supervisedRoutes() const
{
    const std::lock_guard lock(mutex_);
    return fabric_.supervisedRoutes();
}

// The platform and the tests reach this same object, so what a test sets up is what an exchange
// finds. It is constructed when the library is loaded.
tService service;

} // namespace

iKernelService& kernelService()
{
    return service;
}

} // namespace nQBSIM

// C linkage keeps the exported name plain, so that it can be looked up as text.
extern "C" QBSKW2K_API void* vosGetInterface(const char* name)
{
    // The conversion to the transport base must happen before the pointer becomes a void pointer.
    // tService has two bases, and whoever converts the void pointer back needs the address of this
    // one.
    nQBVOS::iKernelTransport* transport = &nQBSIM::service;
    return name && std::strcmp(name, nQBSIM::kPrivateFacadeName) == 0 ? transport : nullptr;
}
