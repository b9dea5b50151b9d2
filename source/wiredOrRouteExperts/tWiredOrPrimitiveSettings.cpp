// The wired-OR settings: their copies, their setters and their external form, which supervisors built apart from this
// library read from the bytes alone (docs/serialised-settings.md).

#include "source/wiredOrRouteExperts/tWiredOrPrimitiveSettings.h"

#include "source/routeExperts/settingsExternalForm.h"

namespace nQBSKW220 {

using namespace nQBSKW230;

namespace {

const tClassRegistration<tWiredOrPrimitiveSettings> wiredOrSettingsClass;

using tFields = tWiredOrPrimitiveSettings::tFields;

// True for the four modes that place an attribute at one end, with or without polarity. Writer and
// reader both ask here, so the answer is part of the external form: changing it for a mode shifts
// every item after the two modes in data already written.
bool writesAttributeID(uint32_t mode)
{
    return mode == kAttributeModeDestination || mode == kAttributeModeDestinationAndPolarity ||
           mode == kAttributeModeSource || mode == kAttributeModeSourceAndPolarity;
}

// The two modes accepted here are also accepted by writesAttributeID, so a polarity ID is always
// preceded by an attribute ID. kAttributeModeSource thus puts one ID into the form and
// kAttributeModeSourceAndPolarity puts two.
bool writesPolarityAttributeID(uint32_t mode)
{
    return mode == kAttributeModeDestinationAndPolarity || mode == kAttributeModeSourceAndPolarity;
}

// Writes the count and then device, name and kind for each member, in list order. An empty list is
// just a count of 0. The order has to stay that of readMembers, as nothing in the data marks where
// a member starts.
void writeMembers(const std::vector<tWiredOrMember>& members, iObjectWriter& writer, int32_t& status)
{
    writer.writeU32(static_cast<uint32_t>(members.size()), status);
    for (const tWiredOrMember& member : members) {
        member.device.writeExternal(writer, status);
        writer.writeString(member.localName, status);
        writer.writeU32(member.memberKind, status);
    }
}

std::vector<tWiredOrMember> readMembers(iObjectReader& reader, int32_t& code)
{
    const uint32_t count = reader.readU32(code);
    return readCounted<tWiredOrMember>(count, code, [&](int32_t& item) {
        // The three reads are separate statements because their order matters; as arguments of one
        // call they could run in any order.
        tWiredOrMember member;
        member.device.readExternal(reader, item);
        member.localName = reader.readString(item);
        member.memberKind = reader.readU32(item);
        return member;
    });
}

/// What one reading found; it replaces the settings' fields only when the whole form read.
struct tReadWiredOr
{
    uint32_t attributeMode = kAttributeModeUnset;
    uint32_t wiredOrMode = nQBSKW210::kDefaultWiredOrMode;
    // Both IDs are overwritten by readExternal with the ones the settings hold before reading
    // begins, so a mode that carries no ID leaves those in place.
    int32_t attributeID = kNoAttribute;
    int32_t polarityAttributeID = kNoAttribute;
    std::vector<tWiredOrMember> sources;
    std::vector<tWiredOrMember> destinations;
    int32_t descriptiveID = 0;
    std::u16string descriptiveName;
    std::string groupName;
};

/// Items 2 to 9 of the form, which every writer of it wrote.
void readRequiredPart(iObjectReader& reader, t210DeviceTopographies& topographies, tReadWiredOr& read, int32_t& code)
{
    // The mode has to be read before the IDs, since it alone tells whether none, one or two of
    // them follow. The whole sequence mirrors writeExternal from the attribute mode to the
    // destinations.
    read.attributeMode = reader.readU32(code);
    read.wiredOrMode = reader.readU32(code);
    if (writesAttributeID(read.attributeMode))
        read.attributeID = reader.readI32(code);
    if (writesPolarityAttributeID(read.attributeMode))
        read.polarityAttributeID = reader.readI32(code);
    topographies.readExternal(reader, code);
    read.sources = readMembers(reader, code);
    read.destinations = readMembers(reader, code);
}

/// The descriptive fields and the group name, each of which data written before it existed lacks.
void readOptionalPart(iObjectReader& reader, tReadWiredOr& read, int32_t& code)
{
    // ID and name count as one part. Data that ends after the ID would leave the ID set without
    // its name, so both go back to 0 and empty when optionalPart does not accept the pair.
    const int32_t descriptive = readPart([&](int32_t& part) {
        read.descriptiveID = reader.readI32(part);
        read.descriptiveName = reader.readWString(part);
    });
    if (!optionalPart(descriptive, code)) {
        read.descriptiveID = 0;
        read.descriptiveName.clear();
    }
    // Read into a local string first, so that a read that breaks off cannot damage the name
    // already held in read.groupName.
    std::string groupName;
    const int32_t group = readPart([&](int32_t& part) { groupName = reader.readString(part); });
    if (optionalPart(group, code))
        read.groupName.swap(groupName); // else the group name held stays
}

} // namespace

tWiredOrPrimitiveSettings::tWiredOrPrimitiveSettings() : fields_(std::make_unique<tFields>()) {}

// Defined here, where tFields is a complete type, because unique_ptr needs that to delete it;
// defaulted in the public header, it would not compile for callers that see only the forward
// declaration.
tWiredOrPrimitiveSettings::~tWiredOrPrimitiveSettings() = default;

tObject* tWiredOrPrimitiveSettings::create(int32_t& status)
{
    return tClassRegistration<tWiredOrPrimitiveSettings>::create(status);
}

// Copies everything but reports in two places: errors are first kept in this object's
// constructionStatus, where constructionStatus() can still show them later, and then merged into
// the caller's status. An error the other object holds from its own copying is carried along too.
void tWiredOrPrimitiveSettings::assign(const tWiredOrPrimitiveSettings& other, tStatus2& status)
{
    if (status.isError())
        return;
    tFields& mine = *fields_;
    const tFields& theirs = *other.fields_;
    // Assigning to itself copies nothing, yet the status held is still merged into the caller's
    // below.
    if (&other != this) {
        tPrimitiveSettings::operator=(other);
        guarded(mine.constructionStatus, [&] {
            mine.sources = theirs.sources;
            mine.destinations = theirs.destinations;
            mine.groupName = theirs.groupName;
            mine.wiredOrMode = theirs.wiredOrMode;
            mine.attributeMode = theirs.attributeMode;
            mine.attributeID = theirs.attributeID;
            mine.polarityAttributeID = theirs.polarityAttributeID;
            mine.descriptiveID = theirs.descriptiveID;
            mine.descriptiveName = theirs.descriptiveName;
            mine.deviceTopographies.assign(theirs.deviceTopographies, mine.constructionStatus);
        });
        mine.constructionStatus.merge(theirs.constructionStatus);
    }
    status.merge(mine.constructionStatus);
}

tObject* tWiredOrPrimitiveSettings::clone(int32_t& status) const
{
    return cloneThroughClass(*this, status);
}

// The sequence of writes is the external form, so each item must keep its place and width. With
// kAttributeModeDestination, attribute ID 5 and polarity ID 7, the form holds the two modes and
// then 5; the 7 is not written.
void tWiredOrPrimitiveSettings::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    if (isError(status))
        return;
    const tFields& f = *fields_;
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(f.attributeMode, status);
    writer.writeU32(f.wiredOrMode, status);
    if (writesAttributeID(f.attributeMode))
        writer.writeI32(f.attributeID, status);
    if (writesPolarityAttributeID(f.attributeMode))
        writer.writeI32(f.polarityAttributeID, status);
    f.deviceTopographies.writeExternal(writer, status);
    writeMembers(f.sources, writer, status);
    writeMembers(f.destinations, writer, status);
    // These three come last because readOptionalPart accepts data that ends before them. An item
    // moved from here to an earlier place would make such older data unreadable.
    writer.writeI32(f.descriptiveID, status);
    writer.writeWString(f.descriptiveName, status);
    writer.writeString(f.groupName, status);
}

void tWiredOrPrimitiveSettings::readExternal(iObjectReader& reader, int32_t& status)
{
    if (isError(status))
        return;
    tFields& f = *fields_;
    tStatus2 idStatus;
    // Taken before the base class reads, since that read may replace the ID. It is put back on
    // failure, so that the settings go on naming the primitive they named before. The separate
    // idStatus keeps these two calls out of the caller's result.
    const uint32_t previousID = getRuntimePrimitiveID(idStatus);
    tReadWiredOr read;
    read.attributeID = f.attributeID; // modes without attribute IDs keep the ones held
    read.polarityAttributeID = f.polarityAttributeID;
    int32_t code = requiredPart(readPart([&](int32_t& part) {
        read.groupName = f.groupName; // kept when the data has none
        tPrimitiveSettings::readExternal(reader, part);
        readRequiredPart(reader, f.deviceTopographies, read, part);
    }));
    // The tail is tried only after the required part has been read, because the reader's position
    // means nothing after a failure there.
    if (!isError(code))
        code = readPart([&](int32_t& tail) { readOptionalPart(reader, read, tail); });
    if (isError(code)) {
        setRuntimePrimitiveID(previousID, idStatus);
        setError(status, code);
        return;
    }
    // Moving allocates nothing.
    f.attributeMode = read.attributeMode;
    f.wiredOrMode = static_cast<nQBSKW210::tWiredOrMode>(read.wiredOrMode);
    f.attributeID = read.attributeID;
    f.polarityAttributeID = read.polarityAttributeID;
    f.sources = std::move(read.sources);
    f.destinations = std::move(read.destinations);
    f.descriptiveID = read.descriptiveID;
    f.descriptiveName = std::move(read.descriptiveName);
    f.groupName = std::move(read.groupName);
    // No error can be left in code at this point; whatever else the reading put there still
    // reaches the caller.
    setError(status, code);
}

// Appends without looking for duplicates, so the same member added twice is held and written
// twice. The copy allocates, hence guarded.
void tWiredOrPrimitiveSettings::addSource(const tWiredOrMember& member, tStatus2& status)
{
    guarded(status, [&] { fields_->sources.push_back(member); });
}

void tWiredOrPrimitiveSettings::addDestination(const tWiredOrMember& member, tStatus2& status)
{
    guarded(status, [&] { fields_->destinations.push_back(member); });
}

void tWiredOrPrimitiveSettings::clearSources(tStatus2& status)
{
    if (!status.isError())
        fields_->sources.clear();
}

void tWiredOrPrimitiveSettings::clearDestinations(tStatus2& status)
{
    if (!status.isError())
        fields_->destinations.clear();
}

void tWiredOrPrimitiveSettings::setWiredOrMode(nQBSKW210::tWiredOrMode mode, tStatus2& status)
{
    if (!status.isError())
        fields_->wiredOrMode = mode;
}

// Replaces mode and IDs together and does not check that they fit each other. An ID that the mode
// does not carry is still held and returned by its accessor, but writeExternal leaves it out.
void tWiredOrPrimitiveSettings::setAttributes(uint32_t attributeMode, int32_t attributeID, int32_t polarityAttributeID,
                                              tStatus2& status)
{
    if (status.isError())
        return;
    fields_->attributeMode = attributeMode;
    fields_->attributeID = attributeID;
    fields_->polarityAttributeID = polarityAttributeID;
}

void tWiredOrPrimitiveSettings::setDescriptive(int32_t id, std::u16string_view name, tStatus2& status)
{
    guarded(status, [&] {
        // The name goes first because copying it can throw; the ID then changes only once the name
        // has, and the two stay a pair.
        fields_->descriptiveName = name;
        fields_->descriptiveID = id;
    });
}

// The reference is to the list itself, not a copy. Adding or clearing sources, assigning or
// reading the settings invalidates iterators and element references taken from it.
const std::vector<tWiredOrMember>& tWiredOrPrimitiveSettings::sources() const
{
    return fields_->sources;
}

const std::vector<tWiredOrMember>& tWiredOrPrimitiveSettings::destinations() const
{
    return fields_->destinations;
}

const std::string& tWiredOrPrimitiveSettings::groupName() const
{
    return fields_->groupName;
}

nQBSKW210::tWiredOrMode tWiredOrPrimitiveSettings::wiredOrMode() const
{
    return fields_->wiredOrMode;
}

uint32_t tWiredOrPrimitiveSettings::attributeMode() const
{
    return fields_->attributeMode;
}

int32_t tWiredOrPrimitiveSettings::attributeID() const
{
    return fields_->attributeID;
}

int32_t tWiredOrPrimitiveSettings::polarityAttributeID() const
{
    return fields_->polarityAttributeID;
}

int32_t tWiredOrPrimitiveSettings::descriptiveID() const
{
    return fields_->descriptiveID;
}

const std::u16string& tWiredOrPrimitiveSettings::descriptiveName() const
{
    return fields_->descriptiveName;
}

const t210DeviceTopographies& tWiredOrPrimitiveSettings::deviceTopographies() const
{
    return fields_->deviceTopographies;
}

// Holds what went wrong in assign, for callers that had no status of their own to look at when the
// copy was made.
const tStatus2& tWiredOrPrimitiveSettings::constructionStatus() const
{
    return fields_->constructionStatus;
}

} // namespace nQBSKW220
