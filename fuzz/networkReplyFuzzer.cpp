// Hands arbitrary replies to the network facade's readers, through a loopback server that answers every call with the
// input. The first byte picks the operation, the next four the code the server returns and the next four the reply
// length it claims; the rest is the reply and, after its first word, the status side channel. Every reply must give a
// result: no crash, no read beyond the bytes received, no vector sized from a count that they cannot hold, and no
// endless asking again.

#include "platform/rpc/rpc.h"
#include "source/skwFacade/network/networkProtocol.h"
#include "source/skwFacade/network/tNetworkSKWFacade.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace nQBSKW230;

/// The input that the server answers with.
struct tAnswer
{
    int32_t code = 0;
    uint32_t length = 0;
    std::vector<uint8_t> bytes;
};

std::mutex answerMutex;
tAnswer answer;

class tEchoSocket final : public nQBYBRPCServer100::iNetworkSocket
{
public:
    void handleRequest(const void*, uint32_t, void* reply, uint32_t replyCapacity, uint32_t* replyLength, uint32_t,
                       uint32_t, uint32_t* statusBuffer, uint32_t statusBufferSize, int32_t* status) override
    {
        const std::lock_guard lock(answerMutex);
        *replyLength = answer.length;
        *status = answer.code;
        if (answer.bytes.empty())
            return;
        if (reply)
            std::memcpy(reply, answer.bytes.data(), std::min<size_t>(replyCapacity, answer.bytes.size()));
        std::memcpy(statusBuffer, answer.bytes.data(), std::min<size_t>(statusBufferSize, answer.bytes.size()));
    }
};

class tEchoListener final : public nQBYBRPCServer100::iNetworkSocketListener
{
public:
    nQBYBRPCServer100::iNetworkSocket* createSocket(const char*, uint32_t, int32_t&) override
    {
        return new tEchoSocket;
    }
    void destroySocket(nQBYBRPCServer100::iNetworkSocket*& socket, int32_t&) override
    {
        delete socket;
        socket = nullptr;
    }
};

/// This process's own server with one facade connected to it, for the whole run. At exit the facade goes first, then
/// the server stops, which waits for its connections' threads.
struct tServedHere
{
    tServedHere()
    {
        int32_t code = 0;
        nQBYBRPCServer100::tRPCServer::start({.address = "", .port = 0}, &code);
        nQBYBRPCServer100::tRPCServer::registerSocketListener(&listener, kSocketListenerName, &code);
        tStatus2 status(code);
        auto connected = std::make_unique<tNetworkSKWFacade>(
            "127.0.0.1:" + std::to_string(nQBYBRPCServer100::tRPCServer::port()), status);
        if (!status.isError())
            facade = std::move(connected);
    }
    tServedHere(const tServedHere&) = delete;
    ~tServedHere()
    {
        facade.reset();
        int32_t ignored = 0;
        nQBYBRPCServer100::tRPCServer::unregisterSocketListener(kSocketListenerName, &ignored);
        nQBYBRPCServer100::tRPCServer::stop();
    }

    tEchoListener listener;
    std::unique_ptr<tNetworkSKWFacade> facade;
};

tNetworkSKWFacade* facade()
{
    static tServedHere served;
    return served.facade.get();
}

uint32_t wordAt(const uint8_t* data)
{
    return data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
}

void callOperation(iSKWRemotableFacade& remote, uint8_t operation, tStatus2& status)
{
    const tGUID device(tPlainGUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
    std::vector<tDeviceIdRecord> path;
    uint32_t value = 0;
    switch (operation % 12) {
    case 0: {
        std::string name;
        return remote.getTopographyClassName(device, name, value, status);
    }
    case 1:
        remote.getDeviceAttribute1(device, status);
        return;
    case 2:
        remote.getDeviceAttribute2(device, status);
        return;
    case 3:
        remote.getDeviceAttribute3(device, status);
        return;
    case 4:
        remote.getDeviceAttribute5(device, status);
        return;
    case 5:
        remote.haveTerminalsChanged(value, status);
        return;
    case 6: {
        tGUID partner;
        std::vector<tPartnerTerminalPair> pairs;
        return remote.getPartnerTerminals(device, partner, pairs, status);
    }
    case 7: {
        std::vector<tGUID> devices;
        return remote.getAssociatedDevices(device, devices, status);
    }
    case 8:
        return remote.connectImmediateByIndex(device, 1, device, 2, 0, status);
    case 9:
        return remote.queryTerminalPath1(device, 1, device, 2, path, value, status, 0);
    case 10: {
        tOwned<nQBSKW210::iTopography> topography;
        remote.getTopography(topography, device, value, status);
        return;
    }
    default:
        return remote.queryTerminalPath0(device, 1, device, 2, path, value, status, 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tNetworkSKWFacade* remote = facade();
    if (!remote || size < 9)
        return 0;
    {
        const std::lock_guard lock(answerMutex);
        answer.code = static_cast<int32_t>(wordAt(data + 1));
        answer.length = wordAt(data + 5);
        answer.bytes.assign(data + 9, data + size);
        // A first word names the size, or the hop count, that the client offers next; larger ones only test how much
        // memory there is and how fast it is cleared; the unit tests try the client's limits on it.
        if (answer.bytes.size() >= 4 && wordAt(answer.bytes.data()) > 4096) {
            const uint32_t kept = wordAt(answer.bytes.data()) % 4096;
            for (size_t i = 0; i < 4; ++i)
                answer.bytes[i] = static_cast<uint8_t>(kept >> (8 * i));
        }
    }
    tStatus2 status;
    callOperation(*remote, data[0], status);
    return 0;
}
