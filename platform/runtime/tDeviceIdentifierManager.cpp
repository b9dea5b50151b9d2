// The runtime's device list and its sessions. A change count stands for the list's state; a cookie holds the count
// its owner last saw, so that comparing the two tells whether the devices changed.
//
// A session of another host asks that host's device identifier service over a remote-call socket. The service is
// registered with the process's RPC server at load, so that every process that runs a server serves its devices.
// Its two commands carry a GUID as its three numbers big-endian and its eight bytes, and a name as a u32 count of
// UTF-16 units and each unit big-endian. Both answer with the reply's whole size, the device's GUID and its name;
// a reply buffer too small for that gets the size alone, and the caller asks again with that much room.

#include "platform/runtime/tDeviceIdentifierManager.h"

#include "platform/os/text.h"
#include "platform/rpc/rpc.h"
#include "platform/streams/byteOrder.h"
#include "platform/text/unicode.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

namespace nQBTEV120 {

using nQBHASK100::setError;
using nQBHASK100::tStatus2;
using nQBLYX100::tGUID;

/// A session of the local host holds nothing; one of another host holds a socket of its device identifier service.
class tDeviceIdentifierManager::tRemoteSession
{
public:
    tRemoteSession() = default;
    tRemoteSession(const tRemoteSession&) = delete;
    ~tRemoteSession();

    void connect(std::string_view host, tStatus2& status);
    bool isRemote() const { return client_ != nullptr; }

    /// Asks the host with the request bytes and fills the identifier from the answer.
    void query(uint32_t command, std::span<const uint8_t> request, tDeviceIdentifier& identifier, tStatus2& status);

private:
    nQBYBRPCServer100::iRPCClient* client_ = nullptr;
    uint32_t socket_ = 0;
};

namespace {

struct tDevice
{
    tGUID guid;
    std::u16string name;
};

struct tDeviceList
{
    std::mutex lock;
    std::vector<tDevice> devices;
    /// Never 0, which is the cookie of a caller that has not looked yet.
    uint32_t changeCount = 1;

    void changed() { changeCount = changeCount == UINT32_MAX ? 1 : changeCount + 1; }

    tDevice* byGUID(const tGUID& guid)
    {
        const auto found = std::ranges::find(devices, guid, &tDevice::guid);
        return found == devices.end() ? nullptr : &*found;
    }

    tDevice* byName(std::u16string_view name)
    {
        const auto found = std::ranges::find_if(devices, [&](const tDevice& device) {
            return nQBOS::compareNoCase(device.name.data(), static_cast<int32_t>(device.name.size()), name.data(),
                                        static_cast<int32_t>(name.size())) == 0;
        });
        return found == devices.end() ? nullptr : &*found;
    }
};

tDeviceList& deviceList()
{
    static tDeviceList& list = *new tDeviceList;
    return list;
}

constexpr std::string_view kServiceName = "nQBTEV120::tDeviceIdentifierService";
constexpr uint32_t kCommandByGUID = 1;
constexpr uint32_t kCommandByName = 2;
constexpr size_t kGUIDBytes = 16;
constexpr size_t kSizeBytes = 4;
constexpr uint32_t kFirstReplyCapacity = 256;
/// A name that keeps growing between a short answer and the next question must not keep the caller asking.
constexpr int kReplyAttempts = 3;

using nQBYBSL100::decode;
using nQBYBSL100::encode;
using tBytes = std::span<const uint8_t>;

void writeGUID(const tGUID& guid, uint8_t* out)
{
    const nQBLYX100::tPlainGUID& plain = guid.value();
    std::ranges::copy(encode<std::endian::big>(plain.data1), out);
    std::ranges::copy(encode<std::endian::big>(plain.data2), out + 4);
    std::ranges::copy(encode<std::endian::big>(plain.data3), out + 6);
    std::ranges::copy(plain.data4, out + 8);
}

/// `in` holds at least kGUIDBytes.
tGUID readGUID(tBytes in)
{
    nQBLYX100::tPlainGUID plain;
    plain.data1 = decode<std::endian::big, uint32_t>(in);
    plain.data2 = decode<std::endian::big, uint16_t>(in.subspan(4));
    plain.data3 = decode<std::endian::big, uint16_t>(in.subspan(6));
    std::ranges::copy(in.subspan(8, 8), plain.data4.begin());
    return plain;
}

/// Throws std::bad_alloc.
std::vector<uint8_t> encodeName(std::u16string_view name)
{
    std::vector<uint8_t> out(kSizeBytes + 2 * name.size());
    std::ranges::copy(encode<std::endian::big>(static_cast<uint32_t>(name.size())), out.begin());
    for (size_t i = 0; i < name.size(); ++i)
        std::ranges::copy(encode<std::endian::big>(static_cast<uint16_t>(name[i])),
                          out.begin() + static_cast<std::ptrdiff_t>(kSizeBytes + 2 * i));
    return out;
}

/// False unless `in` is exactly one encoded name. Throws std::bad_alloc.
bool decodeName(tBytes in, std::u16string& name)
{
    if (in.size() < kSizeBytes)
        return false;
    const uint32_t units = decode<std::endian::big, uint32_t>(in);
    in = in.subspan(kSizeBytes);
    if (in.size() / 2 != units || in.size() % 2 != 0)
        return false;
    name.resize(units);
    for (size_t i = 0; i < units; ++i)
        name[i] = static_cast<char16_t>(decode<std::endian::big, uint16_t>(in.subspan(2 * i)));
    return true;
}

/// The whole answer about a device: its size, the GUID and the name. Throws std::bad_alloc.
std::vector<uint8_t> encodeAnswer(const tDevice& device)
{
    std::vector<uint8_t> out(kSizeBytes + kGUIDBytes);
    writeGUID(device.guid, out.data() + kSizeBytes);
    const std::vector<uint8_t> name = encodeName(device.name);
    out.insert(out.end(), name.begin(), name.end());
    std::ranges::copy(encode<std::endian::big>(static_cast<uint32_t>(out.size())), out.begin());
    return out;
}

/// Answers another host's sessions from this host's device list.
class tServiceSocket final : public nQBYBRPCServer100::iNetworkSocket
{
public:
    void handleRequest(const void* request, uint32_t requestLength, void* reply, uint32_t replyCapacity,
                       uint32_t* replyLength, uint32_t command, uint32_t, uint32_t*, uint32_t, int32_t* status) override
    {
        const tBytes question(static_cast<const uint8_t*>(request), requestLength);
        const std::vector<uint8_t> answer =
            nQBVOS::guarded(*status, [&] { return answerFor(command, question, *status); });
        if (nQBVOS::isError(*status))
            return;
        auto* out = static_cast<uint8_t*>(reply);
        if (answer.size() <= replyCapacity) {
            std::ranges::copy(answer, out);
            *replyLength = static_cast<uint32_t>(answer.size());
        } else if (replyCapacity >= kSizeBytes) {
            std::copy_n(answer.begin(), kSizeBytes, out);
            *replyLength = kSizeBytes;
        } else {
            nQBVOS::setError(*status, nQBVOS::kStatusInvalidArgument);
        }
    }

private:
    static std::vector<uint8_t> answerFor(uint32_t command, tBytes question, int32_t& status)
    {
        std::u16string name;
        const bool byGUID = command == kCommandByGUID && question.size() == kGUIDBytes;
        const bool byName = command == kCommandByName && decodeName(question, name);
        if (!byGUID && !byName) {
            nQBVOS::setError(status, command == kCommandByGUID || command == kCommandByName
                                         ? nQBVOS::kStatusInvalidArgument
                                         : nQBVOS::kStatusNotSupported);
            return {};
        }
        tDeviceList& list = deviceList();
        const std::lock_guard lock(list.lock);
        const tDevice* device = byGUID ? list.byGUID(readGUID(question)) : list.byName(name);
        if (!device) {
            nQBVOS::setError(status,
                             byGUID ? nQBVOS::kStatusDeviceIdentifierNotFound : nQBVOS::kStatusDeviceNameNotFound);
            return {};
        }
        return encodeAnswer(*device);
    }
};

class tServiceListener final : public nQBYBRPCServer100::iNetworkSocketListener
{
public:
    nQBYBRPCServer100::iNetworkSocket* createSocket(const char*, uint32_t, int32_t& status) override
    {
        return nQBVOS::guarded(status, [] { return new tServiceSocket; });
    }

    void destroySocket(nQBYBRPCServer100::iNetworkSocket*& socket, int32_t&) override
    {
        delete socket;
        socket = nullptr;
    }
};

// Registered for the life of the process; neither the listener nor the registry is ever destroyed, so a server that
// the host leaves running at exit finds both.
tServiceListener* const serviceListener = new tServiceListener;

const bool serviceRegistered = [] {
    int32_t status = 0;
    nQBYBRPCServer100::tRPCServer::registerSocketListener(serviceListener, kServiceName, &status);
    return !nQBVOS::isError(status);
}();

} // namespace

tDeviceIdentifier::tDeviceIdentifier(const tGUID& guid, tStatus2&) : guid_(guid) {}

tDeviceIdentifier::tDeviceIdentifier(std::u16string_view name, tStatus2& status)
{
    nQBHASK100::guarded(status, [&] { name_ = name; });
}

std::u16string tDeviceIdentifier::getDeviceName(tStatus2& status) const
{
    return nQBHASK100::guarded(status, [&] { return name_; });
}

tGUID tDeviceIdentifier::getDeviceGUID(tStatus2& status) const
{
    return status.isError() ? tGUID() : guid_;
}

tDeviceIdentifierManager::tRemoteSession::~tRemoteSession()
{
    int32_t ignored = 0;
    if (socket_ != 0)
        client_->closeSocket(socket_, &ignored);
    nQBYBRPCServer100::tRPCClientFactory::destroyRPCClient(client_, &ignored);
}

void tDeviceIdentifierManager::tRemoteSession::connect(std::string_view host, tStatus2& status)
{
    int32_t code = 0;
    client_ = nQBYBRPCServer100::tRPCClientFactory::createRPCClient(host, &code, 0);
    if (!nQBVOS::isError(code))
        socket_ = client_->openSocket(kServiceName, nullptr, 0, &code);
    setError(status, code);
}

void tDeviceIdentifierManager::tRemoteSession::query(uint32_t command, tBytes request, tDeviceIdentifier& identifier,
                                                     tStatus2& status)
{
    uint32_t capacity = kFirstReplyCapacity;
    for (int attempt = 0; attempt < kReplyAttempts && !status.isError(); ++attempt) {
        std::vector<uint8_t> reply = nQBHASK100::guarded(status, [&] { return std::vector<uint8_t>(capacity); });
        uint32_t length = 0;
        int32_t code = status.code();
        if (!status.isError())
            client_->call(socket_, request.data(), static_cast<uint32_t>(request.size()), reply.data(), capacity,
                          &length, command, 0, nullptr, 0, &code);
        setError(status, code);
        if (status.isError())
            return;
        const tBytes answer = tBytes(reply).first(std::min(length, capacity));
        const uint32_t size = answer.size() >= kSizeBytes ? decode<std::endian::big, uint32_t>(answer) : 0;
        if (size > capacity && answer.size() == kSizeBytes) {
            // A short answer: ask again with room for the whole one, unless no reply could ever be that large.
            if (size > nQBYBRPCServer100::kMaxFrameBytes / 2) {
                setError(status, nQBVOS::kStatusRPCFrameTooLarge);
                return;
            }
            capacity = size;
            continue;
        }
        std::u16string name;
        const bool whole =
            size == answer.size() && answer.size() >= kSizeBytes + kGUIDBytes &&
            nQBHASK100::guarded(status, [&] { return decodeName(answer.subspan(kSizeBytes + kGUIDBytes), name); });
        if (!whole) {
            setError(status, nQBVOS::kStatusRPCTransportFailure);
            return;
        }
        identifier.guid_ = readGUID(answer.subspan(kSizeBytes));
        identifier.name_ = std::move(name);
        return;
    }
    setError(status, nQBVOS::kStatusOverflow);
}

tDeviceIdentifierManager::tRemoteSession* tDeviceIdentifierManager::openRemoteSession(std::string_view host,
                                                                                      tStatus2& status)
{
    std::unique_ptr<tRemoteSession> session =
        nQBHASK100::guarded(status, [] { return std::make_unique<tRemoteSession>(); });
    if (!host.empty() && session)
        session->connect(host, status);
    return status.isError() ? nullptr : session.release();
}

void tDeviceIdentifierManager::closeRemoteSession(tRemoteSession*& session, tStatus2&)
{
    delete session;
    session = nullptr;
}

void tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(tRemoteSession* session, tDeviceIdentifier& identifier,
                                                                 tStatus2& status)
{
    if (status.isError())
        return;
    if (!session) {
        setError(status, nQBVOS::kStatusNullPointer);
        return;
    }
    if (session->isRemote()) {
        uint8_t request[kGUIDBytes];
        writeGUID(identifier.guid_, request);
        session->query(kCommandByGUID, request, identifier, status);
        return;
    }
    tDeviceList& list = deviceList();
    const std::lock_guard lock(list.lock);
    const tDevice* device = list.byGUID(identifier.guid_);
    if (!device)
        setError(status, nQBVOS::kStatusDeviceIdentifierNotFound);
    else
        nQBHASK100::guarded(status, [&] { identifier.name_ = device->name; });
}

void tDeviceIdentifierManager::queryDeviceIdentifierByDeviceName(tRemoteSession* session, tDeviceIdentifier& identifier,
                                                                 tStatus2& status)
{
    if (status.isError())
        return;
    if (!session) {
        setError(status, nQBVOS::kStatusNullPointer);
        return;
    }
    if (session->isRemote()) {
        const std::vector<uint8_t> request = nQBHASK100::guarded(status, [&] { return encodeName(identifier.name_); });
        session->query(kCommandByName, request, identifier, status);
        return;
    }
    tDeviceList& list = deviceList();
    const std::lock_guard lock(list.lock);
    const tDevice* device = list.byName(identifier.name_);
    if (!device) {
        setError(status, nQBVOS::kStatusDeviceNameNotFound);
        return;
    }
    nQBHASK100::guarded(status, [&] {
        identifier.name_ = device->name;
        identifier.guid_ = device->guid;
    });
}

uint32_t tDeviceIdentifierManager::haveDevicesChanged(uint32_t& cookie, tStatus2& status)
{
    if (status.isError())
        return 0;
    tDeviceList& list = deviceList();
    const std::lock_guard lock(list.lock);
    if (cookie == list.changeCount)
        return 0;
    cookie = list.changeCount;
    return 1;
}

void registerSimulatedDevice(std::string_view name, const tGUID& guid, tStatus2& status)
{
    if (!status.isError() && (name.empty() || guid.isNull()))
        setError(status, nQBVOS::kStatusInvalidArgument);
    nQBHASK100::guarded(status, [&] {
        std::u16string wideName = nQBPLOV100::toUtf16(name);
        tDeviceList& list = deviceList();
        const std::lock_guard lock(list.lock);
        const tDevice* named = list.byName(wideName);
        tDevice* device = list.byGUID(guid);
        if (named && named != device) {
            setError(status, nQBVOS::kStatusDeviceNameInUse);
        } else if (!device) {
            list.devices.push_back({guid, std::move(wideName)});
            list.changed();
        } else if (device->name != wideName) {
            device->name = std::move(wideName);
            list.changed();
        }
    });
}

void unregisterSimulatedDevice(const tGUID& guid, tStatus2& status)
{
    if (status.isError())
        return;
    tDeviceList& list = deviceList();
    const std::lock_guard lock(list.lock);
    if (std::erase_if(list.devices, [&](const tDevice& device) { return device.guid == guid; }) == 0)
        setError(status, nQBVOS::kStatusDeviceIdentifierNotFound);
    else
        list.changed();
}

} // namespace nQBTEV120
