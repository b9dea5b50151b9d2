// Hands arbitrary requests to the socket listener's handler, as a peer on the network might send them. The first
// byte picks the command (0 and 16 stand for those that do not exist), the next two the reply capacity; the rest is
// the request. Every request must give a result: no crash, no object of a class the peer names, and a reply length
// that never claims more than was offered.

#include "simulator/machine/sampleMachine.h"
#include "source/skwFacade/network/networkProtocol.h"
#include "source/skwFacade/network/tNetworkSocket.h"

#include <array>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace nQBSKW230;
    static const int32_t installed = qbsim_installSampleMachine();
    if (installed != 0 || size < 3)
        return 0;
    const uint32_t command = data[0] % 17;
    const uint32_t capacity = static_cast<uint32_t>(data[1] | data[2] << 8);
    std::vector<uint8_t> reply(capacity);
    std::array<uint32_t, kStatusBufferSize / 4> statusBuffer{};
    uint32_t replyLength = capacity;
    int32_t code = 0;
    tNetworkSocket socket;
    socket.handleRequest(data + 3, static_cast<uint32_t>(size - 3), reply.data(), capacity, &replyLength, command, 0,
                         statusBuffer.data(), kStatusBufferSize, &code);
    if (replyLength > capacity)
        std::abort();
    // Whatever a peer had connected is undone, so that every input meets the same machine.
    if (command == static_cast<uint32_t>(tNetworkCommand::kConnectImmediateByIndex))
        static_cast<void>(qbsim_installSampleMachine());
    return 0;
}
