/*
 * Looks up terminals, groups and vertices directly in one topography record, which a wrapper holds
 * together with a device mask. A name is found by binary search in the name table, then turned
 * into an identifier: the entry's vertex plus its position among that vertex's names. Turning an
 * identifier back into text repeats the same count over the same table, so the two directions must
 * count alike. Installing a record also caches a pointer to its trailer flag, which has to change
 * along with the record.
 */
#include "source/topography/tTopographyInformationWrapper.h"

#include "platform/vos/text.h"

namespace nQBSKW230 {
namespace {

std::string_view textOf(const char* text)
{
    // A string_view must not be built from a null pointer, so a null name compares as an empty
    // one.
    return text ? std::string_view(text) : std::string_view();
}

} // namespace

int32_t findNameEntry(const tTopographyInformation& information, std::string_view name)
{
    // Signed bounds, so that a miss below entry 0 ends the search instead of wrapping.
    int64_t low = 0;
    // Widened before the subtraction: an empty table gives -1 and the loop never runs, where
    // unsigned arithmetic would wrap.
    int64_t high = static_cast<int64_t>(information.nameCount) - 1;
    while (low <= high) {
        const int64_t probe = (low + high) / 2;
        const int order = vosStriCmp(textOf(information.names[probe].name), name);
        if (order == 0)
            return static_cast<int32_t>(probe);
        if (order < 0)
            low = probe + 1;
        else
            high = probe - 1;
    }
    return -1;
}

int32_t findGroupEntry(const tTopographyInformation& information, std::string_view name)
{
    // Groups are scanned from the front, so their order doesn't matter and the lowest index wins
    // among duplicates.
    for (uint32_t group = 0; group < information.groupCount; ++group)
        if (vosStriCmp(textOf(information.groups[group].name), name) == 0)
            return static_cast<int32_t>(group);
    return -1;
}

uint32_t aliasOrdinalOf(const tTopographyInformation& information, uint32_t entry)
{
    // `entry` must be below nameCount; it isn't checked here. With entries of vertices 7, 3, 7, 7,
    // entry 3 gives ordinal 2.
    const uint32_t vertex = information.names[entry].vertex;
    uint32_t ordinal = 0;
    for (uint32_t earlier = 0; earlier < entry; ++earlier)
        ordinal += information.names[earlier].vertex == vertex;
    return ordinal;
}

tTopographyInformationWrapper::tTopographyInformationWrapper(const tTopographyInformation* information, uint32_t mask,
                                                             tStatus2& status)
    : tTopographyInformationWrapper(borrowRecord(information), mask, status)
{}

tTopographyInformationWrapper::tTopographyInformationWrapper(tTopographyRecord record, uint32_t mask, tStatus2& status)
{
    // setTopographyInformation returns at once under an error, so the record and mask are stored
    // here. trailerFlag_ stays null, and trailerFlag() then answers 1.
    if (status.isError()) {
        record_ = std::move(record);
        mask_ = mask;
        return;
    }
    setTopographyInformation(std::move(record), mask, status);
}

void tTopographyInformationWrapper::setTopographyInformation(const tTopographyInformation* information, uint32_t mask,
                                                             tStatus2& status)
{
    setTopographyInformation(borrowRecord(information), mask, status);
}

void tTopographyInformationWrapper::setTopographyInformation(tTopographyRecord record, uint32_t mask, tStatus2& status)
{
    if (status.isError())
        return;
    if (!record) {
        setError(status, kStatusNullPointer);
        return;
    }
    // Set before the same-record exit below, so that a call with the same record still changes the
    // mask.
    mask_ = mask;
    // The record already held keeps its owner: a borrowed pointer to it must not let that owner go.
    if (record.get() == record_.get() && record.use_count() == 0)
        return;
    record_ = std::move(record);
    // The cached pointer came from the previous record; without this reset, a record of an older
    // version would keep reading it.
    trailerFlag_ = nullptr;
    if (const nQBSKW210::tTopographyVersionBlock* block = record_->versionBlock) {
        if (block->version >= nQBSKW210::kVersionWithTrailerFlag)
            trailerFlag_ = block->trailerFlag;
    }
}

tTerminalIdentifier tTopographyInformationWrapper::findTerminal(std::string_view name, tStatus2& status) const
{
    if (status.isError() || !record_)
        return kNoTerminal;
    const int32_t entry = findNameEntry(*record_, name);
    if (entry < 0)
        return kNoTerminal;
    const auto index = static_cast<uint32_t>(entry);
    return {record_->names[index].vertex, aliasOrdinalOf(*record_, index)};
}

tTerminalIdentifier tTopographyInformationWrapper::findUnmaskedTerminal(std::string_view name, tStatus2& status) const
{
    const tTerminalIdentifier found = findTerminal(name, status);
    // The comparison with kNoTerminal comes first, so a miss never reaches the mask test.
    return found != kNoTerminal && isUnmasked(found.vertex) ? found : kNoTerminal;
}

bool tTopographyInformationWrapper::isUnmasked(uint32_t index) const
{
    const tVertexRecord* found = vertex(index);
    return found && isInTerminalSet(found->terminalSetMask, mask_);
}

int32_t tTopographyInformationWrapper::findTerminalGroup(std::string_view name, tStatus2& status) const
{
    if (status.isError() || !record_)
        return -1;
    return findGroupEntry(*record_, name);
}

void tTopographyInformationWrapper::getTerminalNames(uint32_t vertex, std::vector<std::string>& out,
                                                     tStatus2& status) const
{
    guarded(status, [&] {
        for (uint32_t entry = 0; record_ && entry < record_->nameCount; ++entry)
            if (record_->names[entry].vertex == vertex)
                out.emplace_back(textOf(record_->names[entry].name));
    });
}

const char* tTopographyInformationWrapper::getTerminalName(const tTerminalIdentifier& id, tStatus2& status) const
{
    if (status.isError())
        return nullptr;
    uint32_t ordinal = 0;
    for (uint32_t entry = 0; record_ && entry < record_->nameCount; ++entry) {
        const nQBSKW210::tTerminalNameEntry& name = record_->names[entry];
        // The ordinal advances only on entries of this vertex, as in aliasOrdinalOf. For vertices
        // 7, 3, 7 and the identifier {7, 1}, entry 0 counts as 0, entry 1 is skipped and entry 2
        // matches. A null name still uses up its ordinal, so its identifier ends as not found. The
        // returned text belongs to the record and must not outlive it.
        if (name.vertex == id.vertex && ordinal++ == id.aliasOrdinal && name.name)
            return name.name;
    }
    setError(status, kStatusTerminalNotFound);
    return nullptr;
}

const tVertexRecord* tTopographyInformationWrapper::vertex(uint32_t index) const
{
    return record_ && index < record_->vertexCount ? &record_->vertices[index] : nullptr;
}

std::string_view tTopographyInformationWrapper::primaryName(uint32_t index) const
{
    const tVertexRecord* found = vertex(index);
    return found ? textOf(found->name) : std::string_view();
}

} // namespace nQBSKW230
