// The terminal-operation settings: their copies, their setters and their external form, which supervisors built apart
// from this library read from the bytes alone (docs/serialised-settings.md).

#include "source/runtimeTerminalOperation/tTerminalOperationPrimitiveSettings.h"

#include "source/routeExperts/settingsExternalForm.h"

namespace nQBSKW230 {

namespace {

const tClassRegistration<tTerminalOperationPrimitiveSettings> terminalOperationSettingsClass;

using tFields = tTerminalOperationPrimitiveSettings::tFields;

/// Makes the list `count` copies of `value`.
template <class T>
void assignFilled(tProbablyOnlyN<T>& list, uint32_t count, const T& value, tStatus2& status)
{
    list.resize(count, status);
    guarded(status, [&] {
        for (uint32_t i = 0; i < list.size(); ++i)
            list[i] = value;
    });
}

bool listsAgree(const tFields& f)
{
    const uint32_t count = f.devices.size();
    return f.terminalNames.size() == count && f.terminalURIs.size() == count && f.coordinatorFlags.size() == count;
}

/// What one reading found; it replaces the settings' fields only when the whole form read.
struct tReadTerminalOperation
{
    int32_t whatToDo = kNoTerminalOperationFlavor;
    std::vector<tGUID> devices;
    std::vector<std::string> names;
    uint32_t errorOnReservationFailure = 1;
    int32_t descriptiveID = 0;
    std::u16string descriptiveName;
    std::vector<std::string> uris;
    std::vector<uint32_t> coordinatorFlags;
};

/// Items 2 to 9 of the form, which every writer of it wrote.
void readRequiredPart(iObjectReader& reader, t210DeviceTopographies& topographies, tReadTerminalOperation& read,
                      int32_t& code)
{
    read.whatToDo = reader.readI32(code);
    const uint32_t count = reader.readU32(code);
    read.devices = readCounted<tGUID>(count, code, [&](int32_t& item) { return readGUID(reader, item); });
    read.names = readCounted<std::string>(count, code, [&](int32_t& item) { return reader.readString(item); });
    read.errorOnReservationFailure = reader.readU32(code);
    read.descriptiveID = reader.readI32(code);
    read.descriptiveName = reader.readWString(code);
    topographies.readExternal(reader, code);
}

/// The URIs and flags, which data written before they existed lacks: then every terminal has none.
void readOptionalPart(iObjectReader& reader, tReadTerminalOperation& read, int32_t& code)
{
    const size_t count = read.devices.size();
    const int32_t tail = readPart([&](int32_t& part) {
        for (size_t i = 0; i < count && part == 0; ++i) {
            read.uris.push_back(reader.readString(part));
            read.coordinatorFlags.push_back(static_cast<uint32_t>(reader.readI32(part)));
        }
    });
    if (!optionalPart(tail, code)) {
        read.uris.assign(count, std::string());
        read.coordinatorFlags.assign(count, 0);
    }
}

void applyRead(tReadTerminalOperation& read, tFields& f, int32_t& code)
{
    tStatus2 lists;
    resizeTogether(static_cast<uint32_t>(read.devices.size()), lists, f.devices, f.terminalNames, f.terminalURIs,
                   f.coordinatorFlags);
    f.devices.assign(read.devices, lists);
    f.terminalNames.assign(read.names, lists);
    f.terminalURIs.assign(read.uris, lists);
    f.coordinatorFlags.assign(read.coordinatorFlags, lists);
    setError(code, lists.code());
    if (isError(code))
        return;
    f.whatToDo = static_cast<tTerminalOperationFlavor>(read.whatToDo);
    f.errorOnReservationFailure = read.errorOnReservationFailure;
    f.descriptiveID = read.descriptiveID;
    f.descriptiveName = std::move(read.descriptiveName);
}

} // namespace

tTerminalOperationPrimitiveSettings::tTerminalOperationPrimitiveSettings() : fields_(std::make_unique<tFields>()) {}

tTerminalOperationPrimitiveSettings::~tTerminalOperationPrimitiveSettings() = default;

tObject* tTerminalOperationPrimitiveSettings::create(int32_t& status)
{
    return tClassRegistration<tTerminalOperationPrimitiveSettings>::create(status);
}

void tTerminalOperationPrimitiveSettings::assign(const tTerminalOperationPrimitiveSettings& other, tStatus2& status)
{
    if (status.isError())
        return;
    tFields& mine = *fields_;
    const tFields& theirs = *other.fields_;
    if (&other != this) {
        tPrimitiveSettings::operator=(other);
        guarded(mine.constructionStatus, [&] {
            mine.whatToDo = theirs.whatToDo;
            resizeTogether(theirs.devices.size(), mine.constructionStatus, mine.devices, mine.coordinatorFlags,
                           mine.terminalURIs, mine.terminalNames);
            mine.devices.assign(theirs.devices, mine.constructionStatus);
            mine.coordinatorFlags.assign(theirs.coordinatorFlags, mine.constructionStatus);
            mine.terminalURIs.assign(theirs.terminalURIs, mine.constructionStatus);
            mine.terminalNames.assign(theirs.terminalNames, mine.constructionStatus);
            mine.errorOnReservationFailure = theirs.errorOnReservationFailure;
            mine.descriptiveID = theirs.descriptiveID;
            mine.descriptiveName = theirs.descriptiveName;
            mine.deviceTopographies.assign(theirs.deviceTopographies, mine.constructionStatus);
        });
        mine.constructionStatus.merge(theirs.constructionStatus);
    }
    status.merge(mine.constructionStatus);
}

tObject* tTerminalOperationPrimitiveSettings::clone(int32_t& status) const
{
    return cloneThroughClass(*this, status);
}

void tTerminalOperationPrimitiveSettings::writeExternal(iObjectWriter& writer, int32_t& status) const
{
    if (isError(status))
        return;
    const tFields& f = *fields_;
    // The form counts the terminals once, by their devices; shorter lists would be read past their ends.
    if (!listsAgree(f)) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    const uint32_t count = f.devices.size();
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeI32(f.whatToDo, status);
    writer.writeU32(count, status);
    for (uint32_t i = 0; i < count; ++i)
        f.devices[i].writeExternal(writer, status);
    for (uint32_t i = 0; i < count; ++i)
        writer.writeString(f.terminalNames[i], status);
    writer.writeU32(f.errorOnReservationFailure, status);
    writer.writeI32(f.descriptiveID, status);
    writer.writeWString(f.descriptiveName, status);
    f.deviceTopographies.writeExternal(writer, status);
    for (uint32_t i = 0; i < count; ++i) {
        writer.writeString(f.terminalURIs[i], status);
        writer.writeI32(static_cast<int32_t>(f.coordinatorFlags[i]), status);
    }
}

void tTerminalOperationPrimitiveSettings::readExternal(iObjectReader& reader, int32_t& status)
{
    if (isError(status))
        return;
    tFields& f = *fields_;
    tStatus2 idStatus;
    const uint32_t previousID = getRuntimePrimitiveID(idStatus);
    tReadTerminalOperation read;
    int32_t code = requiredPart(readPart([&](int32_t& part) {
        tPrimitiveSettings::readExternal(reader, part);
        readRequiredPart(reader, f.deviceTopographies, read, part);
    }));
    if (!isError(code))
        code = readPart([&](int32_t& tail) { readOptionalPart(reader, read, tail); });
    if (!isError(code))
        code = readPart([&](int32_t& applying) { applyRead(read, f, applying); });
    if (isError(code))
        setRuntimePrimitiveID(previousID, idStatus);
    setError(status, code);
}

void tTerminalOperationPrimitiveSettings::setSingleTerminal(const tGUID& device, std::string_view name,
                                                            tStatus2& status, uint32_t addToDeviceTopographies)
{
    tFields& f = *fields_;
    guarded(status, [&] {
        std::string copy(name);
        // Cutting to one element allocates nothing, so the four lists stay of one length.
        f.devices.resize(1, status);
        f.terminalNames.resize(1, status);
        f.terminalURIs.resize(1, status);
        f.coordinatorFlags.resize(1, status);
        f.devices[0] = device;
        f.terminalNames[0].swap(copy);
        f.terminalURIs[0].clear();
        f.coordinatorFlags[0] = 0;
    });
    if (addToDeviceTopographies)
        f.deviceTopographies.addDevice(device, status);
}

void tTerminalOperationPrimitiveSettings::setSingleTerminalURI(std::string_view uri, uint32_t coordinatorFlag,
                                                               tStatus2& status)
{
    tFields& f = *fields_;
    if (f.devices.empty())
        return;
    guarded(status, [&] {
        std::string copy(uri);
        f.terminalURIs.resize(1, status);
        f.coordinatorFlags.resize(1, status);
        f.terminalURIs[0].swap(copy);
        f.coordinatorFlags[0] = coordinatorFlag;
    });
}

void tTerminalOperationPrimitiveSettings::setTerminalLists(const std::vector<tGUID>& devices,
                                                           const std::vector<std::string>& names, tStatus2& status)
{
    if (status.isError())
        return;
    if (devices.size() != names.size()) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    tFields& f = *fields_;
    const auto count = static_cast<uint32_t>(devices.size());
    resizeTogether(count, status, f.devices, f.terminalNames, f.terminalURIs, f.coordinatorFlags);
    f.devices.assign(devices, status);
    f.terminalNames.assign(names, status);
    assignFilled(f.terminalURIs, count, std::string(), status);
    assignFilled(f.coordinatorFlags, count, uint32_t(0), status);
}

void tTerminalOperationPrimitiveSettings::setTerminalURIs(const std::vector<std::string>& uris,
                                                          const std::vector<uint32_t>& coordinatorFlags,
                                                          tStatus2& status)
{
    if (status.isError())
        return;
    if (uris.size() != fields_->devices.size() || coordinatorFlags.size() != uris.size()) {
        setError(status, kStatusInvalidArgument);
        return;
    }
    fields_->terminalURIs.assign(uris, status);
    fields_->coordinatorFlags.assign(coordinatorFlags, status);
}

void tTerminalOperationPrimitiveSettings::setWhatToDo(tTerminalOperationFlavor flavor, tStatus2& status)
{
    if (!status.isError())
        fields_->whatToDo = flavor;
}

void tTerminalOperationPrimitiveSettings::setErrorOnReservationFailure(uint32_t value, tStatus2& status)
{
    if (!status.isError())
        fields_->errorOnReservationFailure = value;
}

void tTerminalOperationPrimitiveSettings::setDescriptive(int32_t id, std::u16string_view name, tStatus2& status)
{
    guarded(status, [&] {
        fields_->descriptiveName = name;
        fields_->descriptiveID = id;
    });
}

tTerminalOperationFlavor tTerminalOperationPrimitiveSettings::whatToDo() const
{
    return fields_->whatToDo;
}

uint32_t tTerminalOperationPrimitiveSettings::terminalCount() const
{
    return fields_->devices.size();
}

const tGUID& tTerminalOperationPrimitiveSettings::device(uint32_t index) const
{
    return fields_->devices[index];
}

const std::string& tTerminalOperationPrimitiveSettings::terminalName(uint32_t index) const
{
    return fields_->terminalNames[index];
}

const std::string& tTerminalOperationPrimitiveSettings::terminalURI(uint32_t index) const
{
    return fields_->terminalURIs[index];
}

uint32_t tTerminalOperationPrimitiveSettings::coordinatorFlag(uint32_t index) const
{
    return fields_->coordinatorFlags[index];
}

uint32_t tTerminalOperationPrimitiveSettings::errorOnReservationFailure() const
{
    return fields_->errorOnReservationFailure;
}

int32_t tTerminalOperationPrimitiveSettings::descriptiveID() const
{
    return fields_->descriptiveID;
}

const std::u16string& tTerminalOperationPrimitiveSettings::descriptiveName() const
{
    return fields_->descriptiveName;
}

const t210DeviceTopographies& tTerminalOperationPrimitiveSettings::deviceTopographies() const
{
    return fields_->deviceTopographies;
}

const tStatus2& tTerminalOperationPrimitiveSettings::constructionStatus() const
{
    return fields_->constructionStatus;
}

} // namespace nQBSKW230
