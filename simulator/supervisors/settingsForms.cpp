// Reading the three settings forms from their bytes: little-endian numbers, texts as a count and their units, GUIDs as
// a U32, two U16 and eight bytes, with no tags between the items.

#include "simulator/supervisors/settingsForms.h"

#include "platform/runtime/controlParameterBlocks.h"
#include "platform/vos/status.h"
#include "platform/vos/statusCodes.h"

namespace nQBSIM {

namespace {

constexpr uint32_t kModifierMask = 0xF8FF00FF;
constexpr uint32_t kPreferredGroupBit = 1u << 24;
constexpr uint32_t kOnSourceDeviceBit = 1u << 25;
constexpr uint32_t kBounceBit = 1u << 26;
constexpr uint32_t kAttributeModeShift = 8;
constexpr uint32_t kAttributeModeMask = 0xFF;
constexpr uint32_t kInitialBlockSize = 256;

/// Reads the items in order. Once the data ends (a number or text that the remaining bytes cannot hold), every later
/// read gives 0 or an empty text, so that a form is read straight down and tested once.
class tFormReader
{
public:
    explicit tFormReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool ended() const { return ended_; }

    uint32_t u32() { return static_cast<uint32_t>(number(4)); }
    int32_t i32() { return static_cast<int32_t>(u32()); }

    tPlainGUID guid()
    {
        tPlainGUID guid;
        guid.data1 = u32();
        guid.data2 = static_cast<uint16_t>(number(2));
        guid.data3 = static_cast<uint16_t>(number(2));
        for (uint8_t& byte : guid.data4)
            byte = static_cast<uint8_t>(number(1));
        return guid;
    }

    std::string text()
    {
        const uint32_t count = u32();
        const uint8_t* units = take(count);
        return units ? std::string(reinterpret_cast<const char*>(units), count) : std::string();
    }

    std::u16string wideText()
    {
        const uint32_t count = u32();
        // The count is checked against the bytes before anything is made of it.
        const uint8_t* units = take(size_t(count) * 2);
        std::u16string value;
        for (uint32_t i = 0; units && i < count; ++i)
            value += static_cast<char16_t>(units[2 * i] | units[2 * i + 1] << 8);
        return value;
    }

    void skip(size_t count) { take(count); }

    /// The embedded device-topography set, whose entries a reader drops.
    void skipDeviceTopographies()
    {
        const uint32_t headerSize = u32();
        skip(headerSize > 4 ? headerSize - 4 : 0);
        const uint32_t count = u32();
        for (uint32_t i = 0; i < count && !ended_; ++i) {
            guid();
            u32();
        }
    }

private:
    const uint8_t* take(size_t count)
    {
        if (ended_ || count > bytes_.size() - position_) {
            ended_ = true;
            return nullptr;
        }
        const uint8_t* taken = bytes_.data() + position_;
        position_ += count;
        return taken;
    }

    uint64_t number(size_t size)
    {
        const uint8_t* bytes = take(size);
        uint64_t value = 0;
        for (size_t i = 0; bytes && i < size; ++i)
            value |= uint64_t(bytes[i]) << (8 * i);
        return value;
    }

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    bool ended_ = false;
};

void readAttributeIDs(tFormReader& in, uint32_t mode, int32_t& attributeID, int32_t& polarityAttributeID,
                      bool polarityAlone)
{
    if (mode >= 4 && mode <= 7)
        attributeID = in.i32();
    if (mode == 5 || mode == 7 || (polarityAlone && mode == 8))
        polarityAttributeID = in.i32();
}

/// Runs the read on a copy, which replaces the request only when the whole form was there.
template <class tRequest, class tRead>
int32_t readInto(std::span<const uint8_t> bytes, tRequest& request, tRead&& read)
{
    int32_t code = 0;
    nQBVOS::guarded(code, [&] {
        tFormReader in(bytes);
        tRequest copy = request;
        if (!read(in, copy)) {
            nQBVOS::setError(code, nQBVOS::kStatusEndOfData);
            return;
        }
        request = std::move(copy);
    });
    return code;
}

bool readRoute(tFormReader& in, tRouteRequest& r)
{
    r.primitiveID = in.u32();
    const uint32_t word = in.u32();
    r.signalModifiers = word & kModifierMask;
    r.attributeMode = word >> kAttributeModeShift & kAttributeModeMask;
    r.bounceOffPreferredTriggerGroup = (word & kBounceBit) != 0;
    readAttributeIDs(in, r.attributeMode, r.attributeID, r.polarityAttributeID, true);
    r.preferredTriggerGroup = (word & kPreferredGroupBit) ? in.text() : "Triggerx";
    r.source = {in.guid(), in.u32(), in.u32()};

    const uint32_t count = in.u32();
    std::vector<tPlainGUID> devices;
    for (uint32_t i = 0; i < count && !(word & kOnSourceDeviceBit) && !in.ended(); ++i) {
        const tPlainGUID device = in.guid();
        if (!in.ended())
            devices.push_back(device);
    }
    r.destinations.clear();
    for (uint32_t i = 0; i < count && !in.ended(); ++i) {
        const uint32_t vertex = in.u32();
        const uint32_t alias = in.u32();
        if (!in.ended())
            r.destinations.push_back({(word & kOnSourceDeviceBit) ? r.source.device : devices[i], vertex, alias});
    }
    in.skipDeviceTopographies();
    if (in.ended())
        return false;

    // The optional groups, each all or nothing. Once the data has ended every later read is empty, so the groups
    // after the end take their defaults as well.
    const int32_t descriptiveID = in.i32();
    std::u16string descriptiveName = in.wideText();
    r.descriptiveID = in.ended() ? 0 : descriptiveID;
    r.descriptiveName = in.ended() ? std::u16string() : std::move(descriptiveName);
    std::string passthrough = in.text();
    r.passthroughTerminalGroup = in.ended() ? std::string() : std::move(passthrough);
    std::vector<tRouteEnd> ends{r.source};
    ends.insert(ends.end(), r.destinations.begin(), r.destinations.end());
    for (tRouteEnd& end : ends) {
        end.uri = in.text();
        end.coordinatorFlag = in.i32();
    }
    if (!in.ended()) {
        r.source = ends.front();
        r.destinations.assign(ends.begin() + 1, ends.end());
    }
    return true;
}

bool readTerminalOperation(tFormReader& in, tTerminalOperationRequest& r)
{
    r.primitiveID = in.u32();
    r.flavor = in.i32();
    const uint32_t count = in.u32();
    r.terminals.clear();
    for (uint32_t i = 0; i < count && !in.ended(); ++i) {
        const tPlainGUID device = in.guid();
        if (!in.ended())
            r.terminals.push_back({device});
    }
    for (tOperationTerminal& terminal : r.terminals)
        terminal.name = in.text();
    r.errorOnReservationFailure = in.u32();
    r.descriptiveID = in.i32();
    r.descriptiveName = in.wideText();
    in.skipDeviceTopographies();
    if (in.ended())
        return false;

    // The tail is all or nothing: cut anywhere, every URI stays empty and every flag 0.
    std::vector<tOperationTerminal> withURIs = r.terminals;
    for (tOperationTerminal& terminal : withURIs) {
        terminal.uri = in.text();
        terminal.coordinatorFlag = in.i32();
    }
    if (!in.ended())
        r.terminals = std::move(withURIs);
    return true;
}

void readMembers(tFormReader& in, std::vector<tWiredOrEnd>& members)
{
    const uint32_t count = in.u32();
    members.clear();
    for (uint32_t i = 0; i < count && !in.ended(); ++i) {
        tWiredOrEnd member{in.guid()};
        member.name = in.text();
        member.kind = in.u32();
        if (!in.ended())
            members.push_back(std::move(member));
    }
}

bool readWiredOr(tFormReader& in, tWiredOrRequest& r)
{
    r.primitiveID = in.u32();
    r.attributeMode = in.u32();
    r.wiredOrMode = in.u32();
    readAttributeIDs(in, r.attributeMode, r.attributeID, r.polarityAttributeID, false);
    in.skipDeviceTopographies();
    readMembers(in, r.sources);
    readMembers(in, r.destinations);
    if (in.ended())
        return false;

    const int32_t descriptiveID = in.i32();
    std::u16string descriptiveName = in.wideText();
    r.descriptiveID = in.ended() ? 0 : descriptiveID;
    r.descriptiveName = in.ended() ? std::u16string() : std::move(descriptiveName);
    // Without the group name, the request keeps the one it had.
    std::string groupName = in.text();
    if (!in.ended())
        r.groupName = std::move(groupName);
    return true;
}

} // namespace

int32_t readRouteRequest(std::span<const uint8_t> bytes, tRouteRequest& request)
{
    return readInto(bytes, request, readRoute);
}

int32_t readTerminalOperationRequest(std::span<const uint8_t> bytes, tTerminalOperationRequest& request)
{
    return readInto(bytes, request, readTerminalOperation);
}

int32_t readWiredOrRequest(std::span<const uint8_t> bytes, tWiredOrRequest& request)
{
    return readInto(bytes, request, readWiredOr);
}

int32_t externalFormOf(const nQBTEV100::iPrimitiveSettings& settings, std::vector<uint8_t>& bytes)
{
    const auto* form = nQBLYX100::classCast<nQBLYX100::iExternalizable>(&settings);
    if (!form)
        return nQBVOS::kStatusWrongClass;
    int32_t code = 0;
    nQBVOS::guarded(code, [&] {
        nQBHASK100::tStatus2 made;
        nQBTEV100::tGrowableControlParameterBlock block(kInitialBlockSize, made);
        code = made.code();
        form->writeExternal(block, code);
        if (!nQBVOS::isError(code))
            bytes.assign(block.getBufferPtr(), block.getBufferPtr() + block.getBufferSize());
    });
    return nQBVOS::isError(code) ? code : 0;
}

} // namespace nQBSIM
