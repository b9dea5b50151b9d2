// The route settings: their copies, their setters and their external form, which supervisors built apart from this
// library read from the bytes alone (docs/serialised-settings.md).

#include "source/routeExperts/tRoutePrimitiveSettings.h"

#include "source/routeExperts/settingsExternalForm.h"

namespace nQBSKW220 {

using namespace nQBSKW230;

namespace {

// Holds the value of a route request and converts it to and from a byte form whose layout depends
// on its own first word. `writeExternal` refuses values that the form cannot carry, then writes
// the base part, the packed word, the items that the word announces, and a tail; `readExternal`
// takes them in the same order, collects them in `tReadRoute` and hands them over with
// `applyRead`. The destinations live in four parallel lists that must keep one length, since the
// form carries a single count for them. Setters report to the caller's status, while `assign` also
// keeps copying failures in the object.
const tClassRegistration<tRoutePrimitiveSettings> routeSettingsClass;

// The packed word: the attribute mode in bits 8-15, three flags in bits 24-26, the signal modifiers in the rest.
constexpr uint32_t kAttributeModeShift = 8;
// A word of 0x01000205, for example, holds attribute mode 2 in bits 8-15, the preferred trigger
// group flag in bit 24, and signal modifiers 0x05.
constexpr uint32_t kAttributeModeMask = 0xFF;
constexpr uint32_t kHasPreferredTriggerGroupBit = 1u << 24;
constexpr uint32_t kDestinationsOnSourceDeviceBit = 1u << 25;
constexpr uint32_t kBounceOffPreferredTriggerGroupBit = 1u << 26;
// `writeExternal` tests the modifiers against the class's constant while the reader unpacks with
// the constants here; if the two drifted apart, a modifier could pass the test and still land in
// another field.
static_assert(tRoutePrimitiveSettings::kReservedModifierBits ==
              (kAttributeModeMask << kAttributeModeShift | kHasPreferredTriggerGroupBit |
               kDestinationsOnSourceDeviceBit | kBounceOffPreferredTriggerGroupBit));

// The reader and the writer both ask this function and the next one whether an ID is in the data.
// A mode added to one of them changes the form for both sides at once, but supervisors built
// separately would still expect the old layout.
bool writesAttributeID(uint32_t mode)
{
    return mode == kAttributeModeDestination || mode == kAttributeModeDestinationAndPolarity ||
           mode == kAttributeModeSource || mode == kAttributeModeSourceAndPolarity;
}

// The two functions overlap: a mode with "AndPolarity" carries both IDs, the attribute ID first,
// the polarity-only mode carries one, and a mode named in neither function carries none.
bool writesPolarityAttributeID(uint32_t mode)
{
    return mode == kAttributeModeDestinationAndPolarity || mode == kAttributeModeSourceAndPolarity ||
           mode == kAttributeModePolarityOnly;
}

// Compares each destination's device with the source's and stops at the first that differs. An
// empty list answers false, so a route without destinations never claims that they share the
// source device.
bool allOnSourceDevice(const tRoutePrimitiveSettings::tFields& fields)
{
    const uint32_t count = fields.destinationDevices.size();
    for (uint32_t i = 0; i < count; ++i) {
        if (!(fields.destinationDevices[i] == fields.sourceDevice))
            return false;
    }
    return count > 0;
}

/// What one reading found; it replaces the settings' fields only when the whole form read.
struct tReadRoute
{
    uint32_t word = 0;
    int32_t attributeID = kNoAttribute;
    int32_t polarityAttributeID = kNoAttribute;
    // Stands when the word's flag says that no name follows, which is how the writer stores a
    // route without a preferred group.
    std::string preferredTriggerGroupName{kAnyTriggerGroup};
    tGUID sourceDevice;
    tTerminalIdentifier sourceTerminal;
    // Not always filled from the data: when the word says that the destinations are on the source
    // device, it is filled with copies of `sourceDevice`.
    std::vector<tGUID> destinationDevices;
    std::vector<tTerminalIdentifier> destinationTerminals;
    int32_t descriptiveID = 0;
    std::u16string descriptiveName;
    std::string passthroughTerminalGroupName;
    std::string sourceURI;
    uint32_t sourceCoordinatorFlag = 0;
    std::vector<std::string> destinationURIs;
    std::vector<uint32_t> destinationCoordinatorFlags;
};

// The vertex comes before the alias ordinal, as `writeExternal` writes them for source and
// destinations alike; swapping the two calls would still read without an error and give wrong
// terminals.
tTerminalIdentifier readTerminal(iObjectReader& reader, int32_t& code)
{
    tTerminalIdentifier terminal;
    terminal.vertex = reader.readU32(code);
    terminal.aliasOrdinal = reader.readU32(code);
    return terminal;
}

/// Items 2 to 11 of the form, which every writer of it wrote.
void readRequiredPart(iObjectReader& reader, t210DeviceTopographies& topographies, tReadRoute& read, int32_t& code)
{
    // The word has to be read first, because it alone tells which of the following items are
    // present.
    read.word = reader.readU32(code);
    const uint32_t mode = read.word >> kAttributeModeShift & kAttributeModeMask;
    if (writesAttributeID(mode))
        read.attributeID = reader.readI32(code);
    if (writesPolarityAttributeID(mode))
        read.polarityAttributeID = reader.readI32(code);
    if (read.word & kHasPreferredTriggerGroupBit)
        read.preferredTriggerGroupName = reader.readString(code);
    read.sourceDevice.readExternal(reader, code);
    read.sourceTerminal = readTerminal(reader, code);

    // One count serves devices and terminals. It is taken as a claim only: `readCounted` grows its
    // list by what was really read, so a count of a million followed by two elements allocates for
    // two and ends in an error.
    const uint32_t count = reader.readU32(code);
    if (!(read.word & kDestinationsOnSourceDeviceBit))
        read.destinationDevices =
            readCounted<tGUID>(count, code, [&](int32_t& itemCode) { return readGUID(reader, itemCode); });
    read.destinationTerminals = readCounted<tTerminalIdentifier>(
        count, code, [&](int32_t& itemCode) { return readTerminal(reader, itemCode); });
    // The devices of destinations on the source device are not in the data; there are as many as were read.
    if (read.word & kDestinationsOnSourceDeviceBit && code == 0)
        read.destinationDevices.assign(read.destinationTerminals.size(), read.sourceDevice);
    topographies.readExternal(reader, code);
}

/// The groups that later writers added, each of which may be missing from older data.
void readOptionalPart(iObjectReader& reader, tReadRoute& read, int32_t& code)
{
    // Each group has a code of its own, so the end of the data in one group does not count as a
    // failure of the whole form.
    const int32_t descriptive = readPart([&](int32_t& group) {
        read.descriptiveID = reader.readI32(group);
        read.descriptiveName = reader.readWString(group);
    });
    // A group counts as a whole. If the data ends after the ID 7 but before the name, the ID goes
    // back to 0 rather than standing without its name.
    if (!optionalPart(descriptive, code)) {
        read.descriptiveID = 0;
        read.descriptiveName.clear();
    }
    const int32_t passthrough =
        readPart([&](int32_t& group) { read.passthroughTerminalGroupName = reader.readString(group); });
    if (!optionalPart(passthrough, code))
        read.passthroughTerminalGroupName.clear();

    // The tail carries no count of its own; the number of URI and flag pairs follows from the
    // terminals already read.
    const size_t count = read.destinationTerminals.size();
    const int32_t coordinator = readPart([&](int32_t& group) {
        read.sourceURI = reader.readString(group);
        // The form stores the flag as a signed number, and the cast undoes the one in
        // `writeExternal`, so all 32 bits survive the round trip.
        read.sourceCoordinatorFlag = static_cast<uint32_t>(reader.readI32(group));
        for (size_t i = 0; i < count && group == 0; ++i) {
            read.destinationURIs.push_back(reader.readString(group));
            read.destinationCoordinatorFlags.push_back(static_cast<uint32_t>(reader.readI32(group)));
        }
    });
    if (!optionalPart(coordinator, code)) {
        read.sourceURI.clear();
        read.sourceCoordinatorFlag = 0;
        // Filling up to `count` keeps these lists as long as the device and terminal lists. With
        // three destinations and data that ends after the second URI, all three get an empty URI
        // and flag 0, and the source URI is dropped too.
        read.destinationURIs.assign(count, std::string());
        read.destinationCoordinatorFlags.assign(count, 0);
    }
}

/// Hands what was read to the settings' fields.
void applyRead(tReadRoute& read, tRoutePrimitiveSettings::tFields& f, int32_t& code)
{
    // A fresh status, so that only failures of the lists are seen here; the outcome goes to `code`
    // afterwards.
    tStatus2 lists;
    // The lists come before the single fields because they need memory. When they fail, the return
    // below leaves the single fields as they were, and `resizeTogether` has kept the lists at one
    // length.
    resizeTogether(static_cast<uint32_t>(read.destinationTerminals.size()), lists, f.destinationDevices,
                   f.destinationTerminals, f.destinationURIs, f.destinationCoordinatorFlags);
    f.destinationDevices.assign(read.destinationDevices, lists);
    f.destinationTerminals.assign(read.destinationTerminals, lists);
    f.destinationURIs.assign(read.destinationURIs, lists);
    f.destinationCoordinatorFlags.assign(read.destinationCoordinatorFlags, lists);
    setError(code, lists.code());
    if (isError(code))
        return;
    // Takes the word apart with the masks it was packed with. From 0x02000301 come modifiers 0x01,
    // attribute mode 3 and the flag for destinations on the source device.
    f.signalModifiers = read.word & ~tRoutePrimitiveSettings::kReservedModifierBits;
    f.attributeMode = read.word >> kAttributeModeShift & kAttributeModeMask;
    f.hasPreferredTriggerGroup = read.word & kHasPreferredTriggerGroupBit ? 1 : 0;
    f.destinationsOnSourceDevice = read.word & kDestinationsOnSourceDeviceBit ? 1 : 0;
    f.bounceOffPreferredTriggerGroup = read.word & kBounceOffPreferredTriggerGroupBit ? 1 : 0;
    f.attributeID = read.attributeID;
    f.polarityAttributeID = read.polarityAttributeID;
    f.preferredTriggerGroupName = std::move(read.preferredTriggerGroupName);
    f.sourceDevice = read.sourceDevice;
    f.sourceTerminal = read.sourceTerminal;
    f.descriptiveID = read.descriptiveID;
    f.descriptiveName = std::move(read.descriptiveName);
    f.passthroughTerminalGroupName = std::move(read.passthroughTerminalGroupName);
    f.sourceURI = std::move(read.sourceURI);
    f.sourceCoordinatorFlag = read.sourceCoordinatorFlag;
}

} // namespace

// The fields sit behind a pointer, so a const method can still change them; `writeExternal` does
// so for one derived flag.
tRoutePrimitiveSettings::tRoutePrimitiveSettings() : fields_(std::make_unique<tFields>()) {}

tRoutePrimitiveSettings::~tRoutePrimitiveSettings() = default;

tObject* tRoutePrimitiveSettings::create(int32_t& status)
{
    return tClassRegistration<tRoutePrimitiveSettings>::create(status);
}

// Copies field by field and keeps failures in this object's own construction status before passing
// them to the caller, so a partly copied object stays recognisable. `clone` relies on this method
// too: a field added to `tFields` must be added here or clones will lack it.
void tRoutePrimitiveSettings::assign(const tRoutePrimitiveSettings& other, tStatus2& status)
{
    if (status.isError())
        return;
    tFields& mine = *fields_;
    const tFields& theirs = *other.fields_;
    // Assigning an object to itself copies nothing, but a construction failure that it already
    // holds is still reported below.
    if (&other != this) {
        tPrimitiveSettings::operator=(other);
        guarded(mine.constructionStatus, [&] {
            mine.sourceDevice = theirs.sourceDevice;
            mine.sourceTerminal = theirs.sourceTerminal;
            mine.sourceURI = theirs.sourceURI;
            mine.sourceCoordinatorFlag = theirs.sourceCoordinatorFlag;
            // One length is set for all four lists, taken from the source's devices, before any
            // contents are copied.
            resizeTogether(theirs.destinationDevices.size(), mine.constructionStatus, mine.destinationDevices,
                           mine.destinationTerminals, mine.destinationURIs, mine.destinationCoordinatorFlags);
            mine.destinationDevices.assign(theirs.destinationDevices, mine.constructionStatus);
            mine.destinationTerminals.assign(theirs.destinationTerminals, mine.constructionStatus);
            mine.destinationURIs.assign(theirs.destinationURIs, mine.constructionStatus);
            mine.destinationCoordinatorFlags.assign(theirs.destinationCoordinatorFlags, mine.constructionStatus);
            mine.signalModifiers = theirs.signalModifiers;
            mine.attributeMode = theirs.attributeMode;
            mine.hasPreferredTriggerGroup = theirs.hasPreferredTriggerGroup;
            mine.destinationsOnSourceDevice = theirs.destinationsOnSourceDevice;
            mine.bounceOffPreferredTriggerGroup = theirs.bounceOffPreferredTriggerGroup;
            mine.preferredTriggerGroupName = theirs.preferredTriggerGroupName;
            mine.passthroughTerminalGroupName = theirs.passthroughTerminalGroupName;
            mine.attributeID = theirs.attributeID;
            mine.polarityAttributeID = theirs.polarityAttributeID;
            mine.descriptiveID = theirs.descriptiveID;
            mine.descriptiveName = theirs.descriptiveName;
            mine.deviceTopographies.assign(theirs.deviceTopographies, mine.constructionStatus);
        });
        // A source that was itself incompletely built passes its failure on, so its copy does not
        // look complete.
        mine.constructionStatus.merge(theirs.constructionStatus);
    }
    status.merge(mine.constructionStatus);
}

tObject* tRoutePrimitiveSettings::clone(int32_t& status) const
{
    return cloneThroughClass(*this, status);
}

// All refusals happen before the first write, so settings that cannot be expressed add no bytes to
// the stream. The order of the writes is the format: `readRequiredPart` and `readOptionalPart`
// take the items back in exactly this order.
void tRoutePrimitiveSettings::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    if (isError(status))
        return;
    const tFields& f = *fields_;
    // Either value would spill into the other fields of the packed word, and a reader would take it apart wrongly.
    if (f.signalModifiers & kReservedModifierBits || f.attributeMode > kAttributeModeMask) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    // The form counts the destinations once, by their devices; shorter lists would be read past their ends.
    const uint32_t count = f.destinationDevices.size();
    if (f.destinationTerminals.size() != count || f.destinationURIs.size() != count ||
        f.destinationCoordinatorFlags.size() != count) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    // The setters do not maintain this flag, so it is worked out here from the devices as they now
    // are. It decides whether the device list is written at all, and a stale 1 would make a reader
    // give each destination the source's device.
    f.destinationsOnSourceDevice = allOnSourceDevice(f) ? 1 : 0;
    // Attribute mode 2, modifiers 0x05 and a preferred trigger group give 0x200 | 0x05 |
    // 0x01000000 = 0x01000205. The checks above make sure that no part overlaps another.
    const uint32_t word = f.attributeMode << kAttributeModeShift | f.signalModifiers |
                          (f.hasPreferredTriggerGroup ? kHasPreferredTriggerGroupBit : 0) |
                          (f.destinationsOnSourceDevice ? kDestinationsOnSourceDeviceBit : 0) |
                          (f.bounceOffPreferredTriggerGroup ? kBounceOffPreferredTriggerGroupBit : 0);

    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(word, status);
    // The items under these conditions have no marker of their own in the data; a reader knows of
    // them only through the word.
    if (writesAttributeID(f.attributeMode))
        writer.writeI32(f.attributeID, status);
    if (writesPolarityAttributeID(f.attributeMode))
        writer.writeI32(f.polarityAttributeID, status);
    if (word & kHasPreferredTriggerGroupBit)
        writer.writeString(f.preferredTriggerGroupName, status);
    f.sourceDevice.writeExternal(writer, status);
    writer.writeU32(f.sourceTerminal.vertex, status);
    writer.writeU32(f.sourceTerminal.aliasOrdinal, status);

    writer.writeU32(count, status);
    // With the shared-device flag the loop ends before its first pass, and the terminals follow
    // the count directly.
    for (uint32_t i = 0; i < count && !(word & kDestinationsOnSourceDeviceBit); ++i)
        f.destinationDevices[i].writeExternal(writer, status);
    for (uint32_t i = 0; i < count; ++i) {
        writer.writeU32(f.destinationTerminals[i].vertex, status);
        writer.writeU32(f.destinationTerminals[i].aliasOrdinal, status);
    }
    f.deviceTopographies.writeExternal(writer, status);

    // From here on comes the tail that readers treat as optional. A new item belongs after the
    // last one, since readers tell older data only by where it ends.
    writer.writeI32(f.descriptiveID, status);
    writer.writeWString(f.descriptiveName, status);
    writer.writeString(f.passthroughTerminalGroupName, status);
    writer.writeString(f.sourceURI, status);
    writer.writeI32(static_cast<int32_t>(f.sourceCoordinatorFlag), status);
    // No count is written again; the reader uses the number of destination terminals.
    for (uint32_t i = 0; i < count; ++i) {
        writer.writeString(f.destinationURIs[i], status);
        writer.writeI32(static_cast<int32_t>(f.destinationCoordinatorFlags[i]), status);
    }
}

// Reads in three stages, each under its own code and each run only if the one before did not fail:
// the required part, the optional tail, and handing over what was collected.
void tRoutePrimitiveSettings::readExternal(iObjectReader& reader, int32_t& status)
{
    if (isError(status))
        return;
    tFields& f = *fields_;
    tStatus2 idStatus;
    // Reading the base part can replace the primitive ID, so the present one is kept for the case
    // that a later stage fails.
    const uint32_t previousID = getRuntimePrimitiveID(idStatus);
    tReadRoute read;
    read.attributeID = f.attributeID; // modes without attribute IDs keep the ones held
    read.polarityAttributeID = f.polarityAttributeID;

    // Data that ends within this stage is an error, whereas in the tail below it only means older
    // data.
    int32_t code = requiredPart(readPart([&](int32_t& part) {
        tPrimitiveSettings::readExternal(reader, part);
        readRequiredPart(reader, f.deviceTopographies, read, part);
    }));
    if (!isError(code))
        code = readPart([&](int32_t& tail) { readOptionalPart(reader, read, tail); });
    if (!isError(code))
        code = readPart([&](int32_t& applying) { applyRead(read, f, applying); });
    // Uses `idStatus` rather than the caller's status, so that putting the ID back does not depend
    // on the failure being reported.
    if (isError(code))
        setRuntimePrimitiveID(previousID, idStatus);
    setError(status, code);
}

void tRoutePrimitiveSettings::setSource(const tGUID& device, const tTerminalIdentifier& terminal, std::string_view uri,
                                        uint32_t coordinatorFlag, tStatus2& status, uint32_t local)
{
    guarded(status, [&] {
        tFields& f = *fields_;
        // The URI is copied first because it may need memory; if that fails, the device, terminal
        // and flag of the former source are still in place.
        f.sourceURI = uri;
        f.sourceDevice = device;
        f.sourceTerminal = terminal;
        f.sourceCoordinatorFlag = coordinatorFlag;
    });
    // A topography is asked for only when the caller says that the devices are local and the flag
    // does not assign this one to the coordinator.
    if (local && coordinatorFlag == 0)
        fields_->deviceTopographies.addDevice(device, status);
}

void tRoutePrimitiveSettings::setDestination(const tGUID& device, const tTerminalIdentifier& terminal,
                                             std::string_view uri, uint32_t coordinatorFlag, tStatus2& status,
                                             uint32_t local)
{
    tFields& f = *fields_;
    guarded(status, [&] {
        // Copied before the lists are touched, so running out of memory here leaves the former
        // destinations as they were.
        std::string copy(uri);
        f.destinationDevices.resize(1, status);
        f.destinationTerminals.resize(1, status);
        f.destinationURIs.resize(1, status);
        f.destinationCoordinatorFlags.resize(1, status);
        // The resizes report through the status, so it has to be tested before element 0 is used:
        // a list that could not grow may have none.
        if (status.isError())
            return;
        f.destinationDevices[0] = device;
        f.destinationTerminals[0] = terminal;
        // Swapping needs no memory, so this step cannot fail after the device and terminal have
        // been replaced.
        f.destinationURIs[0].swap(copy);
        f.destinationCoordinatorFlags[0] = coordinatorFlag;
    });
    if (local && coordinatorFlag == 0)
        f.deviceTopographies.addDevice(device, status);
}

void tRoutePrimitiveSettings::setDestinations(const std::vector<tGUID>& devices,
                                              const std::vector<tTerminalIdentifier>& terminals,
                                              const std::vector<std::string>& uris,
                                              const std::vector<uint32_t>& coordinatorFlags, tStatus2& status,
                                              uint32_t local)
{
    if (status.isError())
        return;
    // Three devices with only two URIs, for example, are refused before anything changes, because
    // the lists are read by one common index.
    if (terminals.size() != devices.size() || uris.size() != devices.size() ||
        coordinatorFlags.size() != devices.size()) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    tFields& f = *fields_;
    // Replaces the former destinations as a whole; shorter input cuts all four lists alike.
    resizeTogether(static_cast<uint32_t>(devices.size()), status, f.destinationDevices, f.destinationTerminals,
                   f.destinationURIs, f.destinationCoordinatorFlags);
    f.destinationDevices.assign(devices, status);
    f.destinationTerminals.assign(terminals, status);
    f.destinationURIs.assign(uris, status);
    f.destinationCoordinatorFlags.assign(coordinatorFlags, status);
    // Decides device by device: with flags 0, 1, 0 the first and third devices get a topography
    // and the second does not. The loop stops at the first error.
    for (size_t i = 0; local && i < devices.size() && !status.isError(); ++i) {
        if (coordinatorFlags[i] == 0)
            f.deviceTopographies.addDevice(devices[i], status);
    }
}

void tRoutePrimitiveSettings::setDestinationURI(uint32_t index, std::string_view uri, tStatus2& status)
{
    // Valid indexes run from 0 to the count minus one, so with two destinations index 2 gives
    // kStatusInvalidArgument. The method replaces a URI and never adds a destination.
    if (!status.isError() && index >= fields_->destinationURIs.size())
        setError(status, kStatusInvalidArgument);
    guarded(status, [&] { fields_->destinationURIs[index] = uri; });
}

// The value is stored unchecked. A reserved bit such as 0x100 is noticed only in `writeExternal`,
// which then fails with kStatusInvalidArgument.
void tRoutePrimitiveSettings::setSignalModifiers(uint32_t modifiers, tStatus2& status)
{
    if (!status.isError())
        fields_->signalModifiers = modifiers;
}

// Both IDs are kept whatever the mode, but only those that the mode calls for are written. A mode
// above 255 is accepted here and refused when writing.
void tRoutePrimitiveSettings::setAttributes(uint32_t attributeMode, int32_t attributeID, int32_t polarityAttributeID,
                                            tStatus2& status)
{
    if (status.isError())
        return;
    fields_->attributeMode = attributeMode;
    fields_->attributeID = attributeID;
    fields_->polarityAttributeID = polarityAttributeID;
}

void tRoutePrimitiveSettings::setPreferredTriggerGroupName(std::string_view name, tStatus2& status)
{
    guarded(status, [&] {
        fields_->preferredTriggerGroupName = name;
        // The flag follows from the name and decides whether the name is written. Setting the name
        // back to kAnyTriggerGroup clears it, and a reader then falls back to that same name.
        fields_->hasPreferredTriggerGroup = name == kAnyTriggerGroup ? 0 : 1;
    });
}

// Unlike the preferred trigger group this name has no flag; it is written even when empty.
void tRoutePrimitiveSettings::setPassthroughTerminalGroupName(std::string_view name, tStatus2& status)
{
    guarded(status, [&] { fields_->passthroughTerminalGroupName = name; });
}

// Any value other than 0 counts as set. The number itself does not survive the external form: 4 is
// written as one bit and read back as 1.
void tRoutePrimitiveSettings::setBounceOffPreferredTriggerGroup(uint32_t value, tStatus2& status)
{
    if (!status.isError())
        fields_->bounceOffPreferredTriggerGroup = value;
}

void tRoutePrimitiveSettings::setDescriptive(int32_t id, std::u16string_view name, tStatus2& status)
{
    guarded(status, [&] {
        // The name may need memory and goes first, so that a failure does not pair a new ID with
        // the old name.
        fields_->descriptiveName = name;
        fields_->descriptiveID = id;
    });
}

const tGUID& tRoutePrimitiveSettings::sourceDevice() const
{
    return fields_->sourceDevice;
}

tTerminalIdentifier tRoutePrimitiveSettings::sourceTerminal() const
{
    return fields_->sourceTerminal;
}

const std::string& tRoutePrimitiveSettings::sourceURI() const
{
    return fields_->sourceURI;
}

uint32_t tRoutePrimitiveSettings::sourceCoordinatorFlag() const
{
    return fields_->sourceCoordinatorFlag;
}

// The device list speaks for all four lists, which is valid as long as they keep one length.
uint32_t tRoutePrimitiveSettings::destinationCount() const
{
    return fields_->destinationDevices.size();
}

// No range check is made here or in the other accessors that take an index; the caller keeps
// `index` below `destinationCount()`.
const tGUID& tRoutePrimitiveSettings::destinationDevice(uint32_t index) const
{
    return fields_->destinationDevices[index];
}

tTerminalIdentifier tRoutePrimitiveSettings::destinationTerminal(uint32_t index) const
{
    return fields_->destinationTerminals[index];
}

// Refers to the stored string itself, so a caller that needs the text beyond the next change of
// the destinations must copy it.
const std::string& tRoutePrimitiveSettings::destinationURI(uint32_t index) const
{
    return fields_->destinationURIs[index];
}

uint32_t tRoutePrimitiveSettings::destinationCoordinatorFlag(uint32_t index) const
{
    return fields_->destinationCoordinatorFlags[index];
}

uint32_t tRoutePrimitiveSettings::signalModifiers() const
{
    return fields_->signalModifiers;
}

uint32_t tRoutePrimitiveSettings::attributeMode() const
{
    return fields_->attributeMode;
}

uint32_t tRoutePrimitiveSettings::hasPreferredTriggerGroup() const
{
    return fields_->hasPreferredTriggerGroup;
}

// Tells what the last write, read or copy found, not what the present devices would give: after
// `setSource` or `setDestination` it keeps its value until the settings are written.
uint32_t tRoutePrimitiveSettings::destinationsOnSourceDevice() const
{
    return fields_->destinationsOnSourceDevice;
}

uint32_t tRoutePrimitiveSettings::bounceOffPreferredTriggerGroup() const
{
    return fields_->bounceOffPreferredTriggerGroup;
}

const std::string& tRoutePrimitiveSettings::preferredTriggerGroupName() const
{
    return fields_->preferredTriggerGroupName;
}

const std::string& tRoutePrimitiveSettings::passthroughTerminalGroupName() const
{
    return fields_->passthroughTerminalGroupName;
}

// Has a meaning only under a mode that carries an attribute ID; under other modes it is whatever
// was last set or read.
int32_t tRoutePrimitiveSettings::attributeID() const
{
    return fields_->attributeID;
}

int32_t tRoutePrimitiveSettings::polarityAttributeID() const
{
    return fields_->polarityAttributeID;
}

int32_t tRoutePrimitiveSettings::descriptiveID() const
{
    return fields_->descriptiveID;
}

const std::u16string& tRoutePrimitiveSettings::descriptiveName() const
{
    return fields_->descriptiveName;
}

const t210DeviceTopographies& tRoutePrimitiveSettings::deviceTopographies() const
{
    return fields_->deviceTopographies;
}

// `assign` gathers its copying failures here, including those taken over from the source. Failures
// of the setters and of `readExternal` go to the caller's status instead.
const tStatus2& tRoutePrimitiveSettings::constructionStatus() const
{
    return fields_->constructionStatus;
}

} // namespace nQBSKW220
