// One exchange serves every method of the private facade: the request is framed, sent, sent again while the reply
// needs more room, and the results and the service's status are read back from the bytes received and no further.
// It is written by hand; its name is the one that the proxy's own failures carry as their file.

#include "source/skwFacade/iSKWPrivateFacadeProxy.h"

#include "platform/object/objectStreams.h"
#include "source/skwFacade/tDataStreams.h"
#include "source/skwFacade/tPrivateFacadeTransport.h"

#include <algorithm>

namespace nQBSKW230 {

namespace {

using nQBYBSL100::decode;
using nQBYBSL100::encode;
using tMethod = tPrivateFacadeMethod;
constexpr std::endian kLittle = std::endian::little;

constexpr size_t kGuidSize = 16;

// The fewest bytes that one element of each result vector takes on the wire. A count is checked against them before
// anything is sized from it, so that a short reply cannot make a large vector.
constexpr size_t kU32Size = 4;
constexpr size_t kHopSize = kGuidSize + kU32Size;
constexpr size_t kPairSize = 2 * kU32Size;
constexpr size_t kTextSize = kU32Size + 1;
constexpr size_t kConnectionSize = 2 * kGuidSize + 4 * kTextSize;

/// The set of older devices that path queries carry. The library always sends it empty: its header size and no entry.
struct tEmptyDeviceTopographies
{};
constexpr uint32_t kDeviceTopographiesHeaderSize = 4;

std::array<uint8_t, kGuidSize> guidBytes(const tGUID& guid)
{
    const tPlainGUID& value = guid.value();
    std::array<uint8_t, kGuidSize> bytes{};
    std::ranges::copy(encode<kLittle>(value.data1), bytes.begin());
    std::ranges::copy(encode<kLittle>(value.data2), bytes.begin() + 4);
    std::ranges::copy(encode<kLittle>(value.data3), bytes.begin() + 6);
    std::ranges::copy(value.data4, bytes.begin() + 8);
    return bytes;
}

tGUID guidFrom(std::span<const uint8_t> bytes)
{
    tPlainGUID value;
    value.data1 = decode<kLittle, uint32_t>(bytes);
    value.data2 = decode<kLittle, uint16_t>(bytes.subspan(4));
    value.data3 = decode<kLittle, uint16_t>(bytes.subspan(6));
    std::ranges::copy(bytes.subspan(8, 8), value.data4.begin());
    return value;
}

// Arguments, each in its form on the wire.

void put(tDataWriter& writer, uint32_t value, int32_t& status)
{
    writer.writeU32(value, status);
}

void put(tDataWriter& writer, const tGUID& guid, int32_t& status)
{
    writer.writeBytes(guidBytes(guid), status);
}

void put(tDataWriter& writer, const iExternalizable& object, int32_t& status)
{
    tObjectWriter(writer).writeObject(object, status);
}

void put(tDataWriter& writer, tEmptyDeviceTopographies, int32_t& status)
{
    writer.writeU32(kDeviceTopographiesHeaderSize, status);
    writer.writeU32(0, status);
}

void put(tDataWriter& writer, const tDeviceIdRecord& removal, int32_t& status)
{
    tObjectWriter objects(writer);
    removal.device.writeExternal(objects, status);
    objects.writeU32(removal.first, status);
}

template <class... tValues>
auto arguments(const tValues&... values)
{
    return [&](tDataWriter& writer, int32_t& status) { (put(writer, values, status), ...); };
}

// Results, each read from the reply as it stands there.

void take(tDataReader& reader, uint32_t& value, int32_t& status)
{
    value = reader.readU32(status);
}

void take(tDataReader& reader, int32_t& value, int32_t& status)
{
    value = reader.readI32(status);
}

void take(tDataReader& reader, tGUID& guid, int32_t& status)
{
    const std::span<const uint8_t> bytes = reader.readBytes(kGuidSize, status);
    if (bytes.size() == kGuidSize)
        guid = guidFrom(bytes);
}

void take(tDataReader& reader, tDeviceIdRecord& hop, int32_t& status)
{
    take(reader, hop.device, status);
    take(reader, hop.first, status);
}

void take(tDataReader& reader, tPartnerTerminalPair& pair, int32_t& status)
{
    take(reader, pair.terminal, status);
    take(reader, pair.partnerTerminal, status);
}

/// A u32 count, then that many elements. A count that the rest of the reply cannot hold is the reply's early end.
/// A vector that cannot be had throws std::bad_alloc before any element is read.
template <class T, class tTakeElement>
void takeVector(tDataReader& reader, std::vector<T>& values, size_t elementSize, int32_t& status,
                tTakeElement&& takeElement)
{
    const uint32_t count = reader.readU32(status);
    if (isError(status))
        return;
    if (uint64_t(count) * elementSize > reader.remaining()) {
        setError(status, kStatusEndOfData);
        return;
    }
    values.clear();
    values.resize(count);
    for (T& value : values) {
        takeElement(value);
        if (isError(status))
            return;
    }
}

template <class T>
void take(tDataReader& reader, std::vector<T>& values, size_t elementSize, int32_t& status)
{
    takeVector(reader, values, elementSize, status, [&](T& value) { take(reader, value, status); });
}

/// The class name travels as a counted run of bytes that holds the name and a terminating 0; the name ends at the first
/// 0 byte, and all the bytes are passed.
void take(tDataReader& reader, tTopographyDescription& description, int32_t& status)
{
    const uint32_t length = reader.readU32(status);
    const std::span<const uint8_t> name = reader.readBytes(length, status);
    const auto end = std::ranges::find(name, uint8_t(0));
    description.className.assign(name.begin(), end);
    take(reader, description.deviceMask, status);
    for (uint32_t& word : description.attributes)
        take(reader, word, status);
    take(reader, description.topographyVersion, status);
    take(reader, description.partnerDevice, status);
    take(reader, description.partnerTerminals, kPairSize, status);
    take(reader, description.associatedDevices, kGuidSize, status);
}

template <class... tValues>
auto results(tValues&... values)
{
    return [&](tDataReader& reader, int32_t& status) { (take(reader, values, status), ...); };
}

const auto kNoResults = [](tDataReader&, int32_t&) {};

/// Sends the request until the reply fits its storage, growing the storage each time to what the service said it
/// needs (and at least twofold). Returns how many reply bytes arrived, or 0 with the failure in `local`.
uint32_t exchange(tMethod method, tProxyBuffer& request, tProxyBuffer& reply, int32_t& local)
{
    iKernelTransport* transport = privateFacadeInterface();
    if (!transport) {
        setError(local, kStatusResourceNotInitialized);
        return 0;
    }
    request.data[0] = kFirstSending;
    const uint32_t length = request.offset + request.count;
    for (;;) {
        uint32_t replyLength = 0;
        transport->exchange(request.data, length, reply.data, reply.capacity, &replyLength,
                            static_cast<uint32_t>(method), 0, &local);
        if (isError(local))
            return 0;
        // A transport that claims more than the storage holds is believed only as far as the storage goes.
        const uint32_t received = std::min(replyLength, reply.capacity);
        if (received < reply.offset) {
            setError(local, kStatusEndOfData);
            return 0;
        }
        const auto needed = decode<kLittle, uint32_t>({reply.data, reply.offset});
        if (needed <= reply.capacity)
            return received;
        growRequestBuffer(reply, local, needed);
        if (isError(local))
            return 0;
        request.data[0] = kResending;
    }
}

/// Reads the results and then the service's status, which the caller's status takes. False when the reply ended
/// early or could not be read; then the caller's status is left for `local` to tell.
template <class tRead>
bool readReply(tProxyBuffer& reply, uint32_t received, tRead& readResults, tStatus2& status, int32_t& local)
{
    reply.cursor = reply.data + reply.offset;
    reply.count = received - reply.offset;
    tDataReader reader(reply, kStatusEndOfData);
    readResults(reader, local);
    tStatus2 returned;
    tObjectReader statusReader(reader);
    returned.readExternal(statusReader, local);
    if (isError(local))
        return false;
    // The caller entered without an error, and an error is never replaced.
    if (!status.isError())
        status = returned;
    return true;
}

/// One call of a method: true when the whole reply was read, so that the caller may hand out its results.
template <class tWrite, class tRead>
bool call(tMethod method, tStatus2& status, tWrite&& writeArguments, tRead&& readResults,
          const tOrigin& origin = std::source_location::current())
{
    if (status.isError())
        return false;
    tProxyMessage request(tProxyMessage::kRequest);
    tProxyMessage reply(tProxyMessage::kReply);
    int32_t local = 0;
    nQBVOS::guarded(local, [&] {
        tDataWriter writer(request.buffer());
        writeArguments(writer, local);
        tObjectWriter statusWriter(writer);
        status.writeExternal(statusWriter, local);
    });
    bool complete = false;
    if (!isError(local)) {
        const uint32_t received = exchange(method, request.buffer(), reply.buffer(), local);
        if (!isError(local))
            complete =
                nQBVOS::guarded(local, [&] { return readReply(reply.buffer(), received, readResults, status, local); });
    }
    setError(status, local, origin);
    return complete;
}

} // namespace

void iSKWPrivateFacadeProxy::writeGuid(tProxyBuffer& request, const tGUID& guid, int32_t& status)
{
    tDataWriter writer(request);
    put(writer, guid, status);
}

void iSKWPrivateFacadeProxy::resetTerminalFloating(const tGUID& device, uint32_t terminal, tStatus2& status)
{
    call(tMethod::kResetTerminalFloating, status, arguments(device, terminal), kNoResults);
}

void iSKWPrivateFacadeProxy::resetTerminalDefault(const tGUID& device, uint32_t terminal, tStatus2& status)
{
    call(tMethod::kResetTerminalDefault, status, arguments(device, terminal), kNoResults);
}

void iSKWPrivateFacadeProxy::deviceOperation(const tGUID& device, tStatus2& status)
{
    call(tMethod::kDeviceOperation, status, arguments(device), kNoResults);
}

void iSKWPrivateFacadeProxy::connectImmediate(const tGUID& source, uint32_t sourceTerminal, const tGUID& destination,
                                              uint32_t destinationTerminal, uint32_t option,
                                              const iExternalizable& changeList, tStatus2& status)
{
    call(tMethod::kConnectImmediate, status,
         arguments(source, sourceTerminal, destination, destinationTerminal, option, changeList), kNoResults);
}

void iSKWPrivateFacadeProxy::disconnectImmediate(const tGUID& source, uint32_t sourceTerminal, const tGUID& destination,
                                                 uint32_t destinationTerminal, tStatus2& status)
{
    call(tMethod::kDisconnectImmediate, status, arguments(source, sourceTerminal, destination, destinationTerminal),
         kNoResults);
}

void iSKWPrivateFacadeProxy::getReservationSnapshot(const tGUID& device, std::vector<int32_t>& values, tStatus2& status)
{
    std::vector<int32_t> snapshot;
    const auto read = [&](tDataReader& reader, int32_t& local) { take(reader, snapshot, kU32Size, local); };
    if (call(tMethod::kGetReservationSnapshot, status, arguments(device), read))
        values = std::move(snapshot);
}

nQBVOS::iDeviceTreeNode* iSKWPrivateFacadeProxy::getDeviceTreeNode(const tGUID& device, tStatus2& status)
{
    uint32_t identifier = 0;
    if (!call(tMethod::kGetDeviceTreeNode, status, arguments(device), results(identifier)) || identifier == 0)
        return nullptr;
    int32_t local = 0;
    nQBVOS::iDeviceTreeNode* node = nQBVOS::iDeviceTree::getDeviceTree().findNode(identifier, local);
    setError(status, local);
    return node;
}

uint32_t iSKWPrivateFacadeProxy::getDeviceChangeCounter(uint32_t devicesChanged, tStatus2& status)
{
    uint32_t counter = 0;
    return call(tMethod::kGetDeviceChangeCounter, status, arguments(devicesChanged), results(counter)) ? counter : 0;
}

void iSKWPrivateFacadeProxy::getTopographyDescription(const tGUID& device, tTopographyDescription& description,
                                                      tStatus2& status)
{
    tTopographyDescription read;
    if (call(tMethod::kGetTopographyDescription, status, arguments(device), results(read)))
        description = std::move(read);
}

namespace {

void queryTerminalPath(tMethod method, const tGUID& deviceA, uint32_t terminalA, const tGUID& deviceB,
                       uint32_t terminalB, uint32_t option, std::vector<tDeviceIdRecord>& path, uint32_t& value,
                       tStatus2& status, const tOrigin& origin)
{
    std::vector<tDeviceIdRecord> hops;
    uint32_t added = 0;
    const auto read = [&](tDataReader& reader, int32_t& local) {
        take(reader, hops, kHopSize, local);
        take(reader, added, local);
    };
    const tEmptyDeviceTopographies olderDevices;
    if (call(method, status, arguments(deviceA, terminalA, deviceB, terminalB, option, olderDevices), read, origin)) {
        path = std::move(hops);
        value = added;
    }
}

} // namespace

void iSKWPrivateFacadeProxy::queryTerminalPath1(const tGUID& deviceA, uint32_t terminalA, const tGUID& deviceB,
                                                uint32_t terminalB, uint32_t option, std::vector<tDeviceIdRecord>& path,
                                                uint32_t& value, tStatus2& status)
{
    queryTerminalPath(tMethod::kQueryTerminalPath1, deviceA, terminalA, deviceB, terminalB, option, path, value, status,
                      std::source_location::current());
}

void iSKWPrivateFacadeProxy::queryTerminalPath0(const tGUID& deviceA, uint32_t terminalA, const tGUID& deviceB,
                                                uint32_t terminalB, uint32_t option, std::vector<tDeviceIdRecord>& path,
                                                uint32_t& value, tStatus2& status)
{
    queryTerminalPath(tMethod::kQueryTerminalPath0, deviceA, terminalA, deviceB, terminalB, option, path, value, status,
                      std::source_location::current());
}

void iSKWPrivateFacadeProxy::getConnections(const tGUID& query, std::vector<tGUID>& devices,
                                            std::vector<tDeviceConnectionRecord>& records, tStatus2& status)
{
    std::vector<tGUID> readDevices;
    std::vector<tDeviceConnectionRecord> readRecords;
    const auto read = [&](tDataReader& reader, int32_t& local) {
        take(reader, readDevices, kGuidSize, local);
        tObjectReader objects(reader);
        takeVector(reader, readRecords, kConnectionSize, local, [&](tDeviceConnectionRecord& record) {
            record.deviceA.readExternal(objects, local);
            record.deviceB.readExternal(objects, local);
            for (std::string* text : {&record.endpointA, &record.endpointB, &record.text3, &record.text4})
                *text = objects.readString(local);
        });
    };
    if (call(tMethod::kGetConnections, status, arguments(query), read)) {
        devices = std::move(readDevices);
        records = std::move(readRecords);
    }
}

void iSKWPrivateFacadeProxy::getTerminalRemap(const tGUID& device, std::vector<tTerminalRemapPair>& pairs,
                                              tStatus2& status)
{
    std::vector<tTerminalRemapPair> readPairs;
    const auto read = [&](tDataReader& reader, int32_t& local) {
        tObjectReader objects(reader);
        takeVector(reader, readPairs, kPairSize, local, [&](tTerminalRemapPair& pair) {
            pair.from = objects.readU32(local);
            pair.to = objects.readU32(local);
        });
    };
    if (call(tMethod::kGetTerminalRemap, status, arguments(device), read))
        pairs = std::move(readPairs);
}

void iSKWPrivateFacadeProxy::getAllDevices(std::vector<tGUID>& devices, tStatus2& status)
{
    std::vector<tGUID> read;
    const auto readAll = [&](tDataReader& reader, int32_t& local) { take(reader, read, kGuidSize, local); };
    if (call(tMethod::kGetAllDevices, status, arguments(), readAll))
        devices = std::move(read);
}

void iSKWPrivateFacadeProxy::isCompactChassisDevice(const tGUID& device, uint32_t& isCompactChassis, tStatus2& status)
{
    uint32_t answer = 0;
    if (call(tMethod::kIsCompactChassisDevice, status, arguments(device), results(answer)))
        isCompactChassis = answer;
}

uint32_t iSKWPrivateFacadeProxy::shouldRedirectDevicePair(const tGUID& deviceA, const tGUID& deviceB, tStatus2& status)
{
    uint32_t answer = 0;
    return call(tMethod::kShouldRedirectDevicePair, status, arguments(deviceA, deviceB), results(answer)) ? answer : 0;
}

uint32_t iSKWPrivateFacadeProxy::getTriggerBusMask(const tGUID& device, tStatus2& status)
{
    uint32_t mask = 0;
    return call(tMethod::kGetTriggerBusMask, status, arguments(device), results(mask)) ? mask : 0;
}

uint32_t iSKWPrivateFacadeProxy::isSimulatedDevice(const tGUID& device, tStatus2& status)
{
    uint32_t answer = 0;
    return call(tMethod::kIsSimulatedDevice, status, arguments(device), results(answer)) ? answer : 0;
}

void iSKWPrivateFacadeProxy::waitForDeviceRemovals(std::vector<tDeviceIdRecord>& removals, tStatus2& status)
{
    std::vector<tDeviceIdRecord> read;
    const auto readAll = [&](tDataReader& reader, int32_t& local) {
        tObjectReader objects(reader);
        takeVector(reader, read, kHopSize, local, [&](tDeviceIdRecord& removal) {
            removal.device.readExternal(objects, local);
            removal.first = objects.readU32(local);
        });
    };
    if (call(tMethod::kWaitForDeviceRemovals, status, arguments(), readAll))
        removals = std::move(read);
}

void iSKWPrivateFacadeProxy::acknowledgeDeviceRemoval(const tDeviceIdRecord& removal, tStatus2& status)
{
    call(tMethod::kAcknowledgeDeviceRemoval, status, arguments(removal), kNoResults);
}

void iSKWPrivateFacadeProxy::beginRemovalWatch(tStatus2& status)
{
    call(tMethod::kBeginRemovalWatch, status, arguments(), kNoResults);
}

void iSKWPrivateFacadeProxy::cancelRemovalWait(tStatus2& status)
{
    call(tMethod::kCancelRemovalWait, status, arguments(), kNoResults);
}

uint32_t iSKWPrivateFacadeProxy::registerDemotionDevice(const tGUID& device, tStatus2& status)
{
    uint32_t answer = 0;
    return call(tMethod::kRegisterDemotionDevice, status, arguments(device), results(answer)) ? answer : 0;
}

} // namespace nQBSKW230
