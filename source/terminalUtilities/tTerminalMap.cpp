// A device's terminal table.

#include "source/terminalUtilities/tTerminalMap.h"

#include "qbskw/topography.h"
#include "source/common/status/tDescribedError.h"
#include "source/common/text/wideText.h"
#include "source/skwFacade/tSKWFacade.h"
#include "source/topography/topographyRecord.h"

namespace nQBSKW230 {

// Answers questions about one device from a topography record that loadForDevice fetches and the
// wrapper then holds together with the device's mask. Loading comes first: before it there is no
// record to answer from. Names go through findUnmasked to an identifier, and the flag and group
// queries start from an identifier's vertex. The queries are const and leave the map as it is,
// while a successful load replaces the record, the mask and the cache reference.
tTerminalMap::tTerminalMap() = default;

tTerminalMap::~tTerminalMap() = default;

// Works on locals and touches the members last, so an early return leaves the device loaded before
// still usable.
void tTerminalMap::loadForDevice(const tGUID& device, uint32_t remote, const std::string& host, tStatus2& status)
{
    if (status.isError())
        return;
    // The local reference holds the device in the cache while its record is fetched; it becomes the map's only when
    // everything worked, and otherwise gives its count back when it goes.
    tDeviceTopographyReference local;
    // For another host's device `local` stays empty, since this host's cache has nothing to hold
    // for it.
    if (remote == 0)
        local.setDevice(device, status);

    tOwned<nQBSKW210::iTopography> topography;
    uint32_t deviceMask = 0;
    if (tRemotableFacadeHandle facade = getRemotableFacade(remote, host, status))
        facade->getTopography(topography, device, deviceMask, status);
    if (status.isError())
        return;
    // A fetch that reports success but delivers no object still counts as a failure.
    if (!topography) {
        setError(status, kStatusWrongClass);
        return;
    }

    // The record stays valid as long as the map holds it: through the cache for a local device, and through the
    // topography object itself for another host's.
    tTopographyRecord record = shareRecord(std::move(topography), status);
    if (status.isError())
        return;
    // Loading a device again can bring the very record that the wrapper already holds. The wrapper
    // then gets its own share back, and only the mask can differ.
    if (record.get() != wrapper_.information())
        wrapper_.setTopographyInformation(std::move(record), deviceMask, status);
    else
        wrapper_.setTopographyInformation(wrapper_.record(), deviceMask, status);
    // The old reference may be what keeps the old record valid, so it must not be replaced before
    // the wrapper has taken the new record.
    if (status.isError())
        return;

    // The map's earlier count is given back; another host's device is held by no count of this host's cache.
    deviceReference_ = std::move(local);
}

// Both name lookups, for identifiers and for canonical names, pass through here, so a masked
// terminal is hidden from them in the same way.
tTerminalIdentifier tTerminalMap::findUnmasked(const std::string& name, tStatus2& status) const
{
    return wrapper_.findUnmaskedTerminal(name, status);
}

void tTerminalMap::getTerminalIdentifier(const std::string& name, tTerminalIdentifier& out, tStatus2& status) const
{
    if (status.isError())
        return;
    out = findUnmasked(name, status);
}

void tTerminalMap::getTerminalName(const tTerminalIdentifier& id, std::string& out, tStatus2& status) const
{
    guarded(status, [&] {
        const char* name = wrapper_.getTerminalName(id, status);
        // A std::string cannot be assigned from a null pointer, so a missing name becomes the
        // empty string.
        out = name ? name : "";
    });
}

uint32_t tTerminalMap::getTerminalNameCount() const
{
    const tTopographyInformation* information = wrapper_.information();
    return information ? information->nameCount : 0;
}

bool tTerminalMap::isTerminalUnmasked(uint32_t vertex, tStatus2& status) const
{
    return !status.isError() && wrapper_.isUnmasked(vertex);
}

// The flag queries share this test. A vertex without a record has no flags, and a `flag` with
// several bits matches when one of them is set. The mask is not tested here; isTerminalUnmasked
// answers that separately.
bool tTerminalMap::hasFlag(uint32_t vertex, uint32_t flag, const tStatus2& status) const
{
    if (status.isError())
        return false;
    const tVertexRecord* record = wrapper_.vertex(vertex);
    return record && (record->flags & flag) != 0;
}

bool tTerminalMap::isPublic(uint32_t vertex, tStatus2& status) const
{
    return hasFlag(vertex, nQBSKW210::kVertexFlagPublic, status);
}

bool tTerminalMap::isAdvanced(uint32_t vertex, tStatus2& status) const
{
    return hasFlag(vertex, nQBSKW210::kVertexFlagAdvanced, status);
}

bool tTerminalMap::isAlwaysFalse(uint32_t, tStatus2&) const
{
    return false;
}

bool tTerminalMap::hasFlag0x01(uint32_t vertex, tStatus2& status) const
{
    return hasFlag(vertex, nQBSKW210::kVertexFlagProducer, status);
}

bool tTerminalMap::isSource(uint32_t vertex, tStatus2& status) const
{
    return hasFlag(vertex, nQBSKW210::kVertexFlagSource, status);
}

bool tTerminalMap::isDestination(uint32_t vertex, tStatus2& status) const
{
    return hasFlag(vertex, nQBSKW210::kVertexFlagDestination, status);
}

std::u16string& tTerminalMap::getCanonicalName(const std::string& name, std::u16string& out, tStatus2& status) const
{
    if (status.isError())
        return out;
    const tTerminalIdentifier id = findUnmasked(name, status);
    if (status.isError())
        return out;
    if (id == kNoTerminal) {
        tDescribedError(status).text(kUsageTypeTerminalString, name).set(kStatusTerminalNotFound);
        return out;
    }
    guarded(status, [&] {
        // The name is widened into a local and moved only on success, so a failed conversion
        // leaves `out` untouched.
        std::u16string canonical;
        widenString(std::string(wrapper_.primaryName(id.vertex)), canonical, status.code());
        if (!status.isError())
            out = std::move(canonical);
    });
    return out;
}

std::u16string& tTerminalMap::getCanonicalNameWide(const std::u16string& name, std::u16string& out,
                                                   tStatus2& status) const
{
    if (status.isError())
        return out;
    // A failed conversion needs no check of its own, because getCanonicalName returns at once
    // under an error.
    std::string narrow;
    narrowString(name, narrow, status.code());
    return getCanonicalName(narrow, out, status);
}

bool tTerminalMap::isTerminalInGroup(uint32_t vertex, const std::string& group, tStatus2& status) const
{
    if (status.isError())
        return false;
    // A negative index means that no group has this name. It must be ruled out before it is used
    // to index `groups`.
    const int32_t found = wrapper_.findTerminalGroup(group, status);
    const tTopographyInformation* information = wrapper_.information();
    if (found < 0 || !information)
        return false;
    const nQBSKW210::tTerminalGroupRecord& record = information->groups[found];
    // A linear search that compares only the first value of each member with the vertex; an empty
    // group gives false.
    for (uint32_t member = 0; member < record.memberCount; ++member) {
        if (record.members[member].first == vertex)
            return true;
    }
    return false;
}

} // namespace nQBSKW230
