// The 2.1 graph state: the per-vertex arrays, the reservation snapshot and the name lookups over the record.

#include "platform/vos/text.h"
#include "qbskw/graphState.h"
#include "source/topography/tTopographyInformationWrapper.h"

#include <algorithm>
#include <new>

namespace nQBSKW210 {
namespace {

// Without a vertex array no vertex starts free, so the constructor then marks them all closed.
bool startsFree(const tTopographyInformation& information, uint32_t vertex)
{
    return information.vertices && (information.vertices[vertex].flags & kVertexFlagInitiallyFree);
}

} // namespace

// The two allocations can fail independently, so each group of arrays is filled only when it was
// obtained. Construction itself reports nothing; integrateSnapshot checks for the arrays again
// before using them.
tGraphState::tGraphState(const tTopographyInformation& information, uint32_t mask)
    : mask_(mask), information_(information)
{
    allocate();
    const uint32_t count = vertexCount();
    if (hasArrays()) {
        for (uint32_t v = 0; v < count; ++v) {
            values_[v] = startsFree(information_, v) ? kVertexFree : kVertexClosed;
            chosenOptions_[v] = kNoOption;
            driveCounts_[v] = 0;
        }
    }
    if (initialFree_) {
        for (uint32_t v = 0; v < count; ++v)
            initialFree_[v] = startsFree(information_, v) ? 1 : 0;
    }
}

tGraphState::tGraphState(const tGraphState& other) : mask_(other.mask_), information_(other.information_)
{
    allocate();
    const size_t count = vertexCount();
    // The copy keeps a group of arrays only when both objects have it. Otherwise it gives up its
    // own block, which is still uninitialised, so that nobody reads unset values.
    if (hasArrays() && other.hasArrays()) {
        std::copy_n(other.values_, count, values_);
        std::copy_n(other.chosenOptions_, count, chosenOptions_);
        std::copy_n(other.driveCounts_, count, driveCounts_);
    } else {
        delete[] values_;
        // All three pointers lead into the block just freed and must be cleared together; the null
        // values_ also turns the destructor's delete into a no-op.
        values_ = nullptr;
        chosenOptions_ = nullptr;
        driveCounts_ = nullptr;
    }
    if (initialFree_ && other.initialFree_) {
        std::copy_n(other.initialFree_, count, initialFree_);
    } else {
        delete[] initialFree_;
        initialFree_ = nullptr;
    }
}

tGraphState::~tGraphState()
{
    delete[] values_;
    delete[] initialFree_;
}

void tGraphState::allocate()
{
    const size_t count = vertexCount();
    // One block holds three arrays: with 4 vertices, the values take elements 0 to 3, the chosen
    // options 4 to 7 and the drive counts 8 to 11. Only values_, the start of the block, may be
    // passed to delete[].
    if (int32_t* block = new (std::nothrow) int32_t[3 * count]) {
        values_ = block;
        chosenOptions_ = block + count;
        driveCounts_ = reinterpret_cast<uint32_t*>(block + 2 * count);
    }
    initialFree_ = new (std::nothrow) uint32_t[count];
}

uint32_t tGraphState::integrateSnapshot(const std::vector<int32_t>& snapshot)
{
    if (!hasArrays() || snapshot.size() != information_.settingCount)
        return 0;
    // This must come before the check of the settings pointer, so that a graph without settings
    // accepts an empty snapshot.
    if (snapshot.empty())
        return 1;
    if (!information_.settings)
        return 0;
    const auto names = [&](uint32_t setting) {
        const tSettingRecord& record = information_.settings[setting];
        const auto option = static_cast<uint32_t>(snapshot[setting]);
        return record.vertex < vertexCount() && record.options && option < record.optionCount;
    };
    // Every selection is checked before the first write, so an option or vertex out of range
    // leaves the arrays untouched. A negative entry selects nothing and is skipped in both passes.
    for (uint32_t i = 0; i < information_.settingCount; ++i) {
        if (snapshot[i] >= 0 && !names(i))
            return 0;
    }
    for (uint32_t i = 0; i < information_.settingCount; ++i) {
        if (snapshot[i] < 0)
            continue;
        const tSettingRecord& record = information_.settings[i];
        const uint32_t vertex = record.vertex;
        const auto value = static_cast<int32_t>(record.options[snapshot[i]].value);
        chosenOptions_[vertex] = snapshot[i];
        // Settings may share a vertex when they agree on its value. A closed vertex given value 3
        // holds 3 with one drive; a second setting with 3 raises the count to 2, while one with 4
        // ends the call with 0 and earlier writes stay.
        if (values_[vertex] != kVertexFree && values_[vertex] != kVertexClosed && values_[vertex] != value)
            return 0;
        values_[vertex] = value;
        ++driveCounts_[vertex];
    }
    return 1;
}

int tGraphState::findTerminal(const char* name) const
{
    if (!name || !information_.names || !information_.vertices)
        return -1;
    const int32_t entry = nQBSKW230::findNameEntry(information_, name);
    if (entry < 0)
        return -1;
    const uint32_t vertex = information_.names[entry].vertex;
    // A terminal outside the sets in mask_ gives the same -1 as an unknown name.
    if (vertex >= vertexCount() || !nQBSKW230::isInTerminalSet(information_.vertices[vertex].terminalSetMask, mask_))
        return -1;
    return static_cast<int>(vertex);
}

int tGraphState::findTerminalGroup(const char* name) const
{
    if (!name || !information_.groups)
        return -1;
    return nQBSKW230::findGroupEntry(information_, name);
}

void tGraphState::getComponentIdentifier(uint32_t setting, uint32_t& component, uint32_t& indexInComponent) const
{
    // When a check fails, both outputs keep the values the caller gave them.
    if (setting >= information_.settingCount || !information_.settings || !information_.componentBases)
        return;
    component = information_.settings[setting].component;
    // Settings are numbered across the whole graph, so setting 7 of a component whose base is 5
    // has index 2 within it.
    indexInComponent = setting - information_.componentBases[component];
}

int32_t findTerminalSetBitPosition(const tTopographyInformation& information, const char* name)
{
    if (!name || !information.terminalSetNames)
        return -1;
    // A null pointer ends the list, and the position of the first match is the bit number: the
    // third name gives 2.
    for (int32_t bit = 0; information.terminalSetNames[bit]; ++bit) {
        if (nQBVOS::vosStriCmp(information.terminalSetNames[bit], name) == 0)
            return bit;
    }
    return -1;
}

} // namespace nQBSKW210
