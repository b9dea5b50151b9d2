// Hands arbitrary replies to the private-facade proxy. The first byte picks the method; the rest is what the
// kernel-side service answers, size word included, to the first sending and to a second one. Every reply must give a
// result: no crash, no exception, no read beyond the bytes received and no vector sized from a count that they cannot
// hold.

#include "platform/object/objectStreams.h"
#include "simulator/kernel/kernelService.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"

#include <algorithm>

namespace {

using namespace nQBSKW230;
using tProxy = iSKWPrivateFacadeProxy;

/// Larger needs only test how much memory there is, which is not the point here.
constexpr uint32_t kLargestNeed = 64 * 1024;

class tSettings : public tDerives<tSettings, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nFuzz::tSettings"};

    void writeExternal(iObjectWriter& writer, int32_t& status) const override { writer.writeU32(0, status); }
    void readExternal(iObjectReader& reader, int32_t& status) override { reader.readU32(status); }
};

void callMethod(uint8_t method, tStatus2& status)
{
    const tGUID device(tPlainGUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
    std::vector<tDeviceIdRecord> records;
    std::vector<tGUID> devices;
    uint32_t value = 0;
    switch (method % 24) {
    case 0:
        return tProxy::resetTerminalFloating(device, 1, status);
    case 1:
        return tProxy::resetTerminalDefault(device, 1, status);
    case 2:
        return tProxy::deviceOperation(device, status);
    case 3:
        return tProxy::connectImmediate(device, 1, device, 2, 0, tSettings(), status);
    case 4:
        return tProxy::disconnectImmediate(device, 1, device, 2, status);
    case 5: {
        std::vector<int32_t> values;
        return tProxy::getReservationSnapshot(device, values, status);
    }
    case 6:
        tProxy::getDeviceTreeNode(device, status);
        return;
    case 7:
        tProxy::getDeviceChangeCounter(1, status);
        return;
    case 9: {
        tTopographyDescription description;
        return tProxy::getTopographyDescription(device, description, status);
    }
    case 10:
        return tProxy::queryTerminalPath1(device, 1, device, 2, 0, records, value, status);
    case 11:
        return tProxy::queryTerminalPath0(device, 1, device, 2, 0, records, value, status);
    case 12: {
        std::vector<tDeviceConnectionRecord> connections;
        return tProxy::getConnections(device, devices, connections, status);
    }
    case 13: {
        std::vector<tTerminalRemapPair> pairs;
        return tProxy::getTerminalRemap(device, pairs, status);
    }
    case 14:
        return tProxy::getAllDevices(devices, status);
    case 15:
        return tProxy::isCompactChassisDevice(device, value, status);
    case 16:
        tProxy::shouldRedirectDevicePair(device, device, status);
        return;
    case 17:
        tProxy::getTriggerBusMask(device, status);
        return;
    case 18:
        tProxy::isSimulatedDevice(device, status);
        return;
    case 19:
        return tProxy::waitForDeviceRemovals(records, status);
    case 20:
        return tProxy::acknowledgeDeviceRemoval({device, 1, 0}, status);
    case 21:
        return tProxy::beginRemovalWatch(status);
    case 22:
        return tProxy::cancelRemovalWait(status);
    default:
        tProxy::registerDemotionDevice(device, status);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const tClassRegistration<tSettings> settingsClass;
    if (size == 0)
        return 0;
    std::vector<uint8_t> reply(data + 1, data + size);
    if (reply.size() >= 4) {
        uint32_t need = reply[0] | reply[1] << 8 | reply[2] << 16 | uint32_t(reply[3]) << 24;
        need = need > kLargestNeed ? need % kLargestNeed : need;
        for (size_t i = 0; i < 4; ++i)
            reply[i] = static_cast<uint8_t>(need >> (8 * i));
    }
    nQBSIM::iKernelService& service = nQBSIM::kernelService();
    service.reset();
    // The same bytes answer a second sending too, so that no reply reaches the simulated machine itself.
    service.queueReply(reply);
    service.queueReply(reply);
    tStatus2 status;
    callMethod(data[0], status);
    return 0;
}
