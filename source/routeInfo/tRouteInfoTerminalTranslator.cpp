// The terminals of a route information table and the table itself.

#include "source/routeInfo/tRouteInfoTerminalTranslator.h"

#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
#include "source/topography/topographyRecord.h"

#include <algorithm>

namespace nQBSKW230 {

// Works out which terminals are the rows and columns of a route table, computes the routes between
// them and looks up their names. The order of calls matters: fetchTopography for the table device,
// collectTerminals, then build; the name lookups read the topographies kept on the way.
// collectTerminals drops the old table and lists but keeps the topographies, while clear drops
// those too, and with them every pointer handed out. The graph state is only borrowed, so it has
// to live until then.
void tRouteInfoTerminalTranslator::clear()
{
    state_ = nullptr;
    tableDevice_ = tGUID();
    built_ = false;
    table_.clear();
    partnerTerminals_.clear();
    sources_.clear();
    destinations_.clear();
    devices_.clear();
}

const tTopographyInformationWrapper* tRouteInfoTerminalTranslator::topographyOf(const tGUID& device) const
{
    // Null means that the device was never fetched or that its fetch failed; nothing is fetched
    // from here.
    const auto found = std::ranges::find(devices_, device, &tDeviceTopography::device);
    return found == devices_.end() ? nullptr : &found->topography;
}

const tTopographyInformationWrapper*
tRouteInfoTerminalTranslator::fetchTopography(const tGUID& device, iSKWRemotableFacade& facade, tStatus2& status)
{
    if (status.isError())
        return nullptr;
    if (const tTopographyInformationWrapper* known = topographyOf(device))
        return known;
    tOwned<nQBSKW210::iTopography> topography;
    uint32_t deviceMask = 0;
    facade.getTopography(topography, device, deviceMask, status);
    // A call that succeeds without delivering an object is turned into an error here.
    if (!status.isError() && !topography)
        setError(status, kStatusWrongClass);
    tTopographyRecord record = shareRecord(std::move(topography), status);
    return guarded(status, [&]() -> const tTopographyInformationWrapper* {
        tTopographyInformationWrapper wrapper(std::move(record), deviceMask, status);
        // The wrapper's constructor reports through the status. A wrapper that failed is not kept,
        // so the next request for the device fetches it again.
        if (status.isError())
            return nullptr;
        return &devices_.emplace_back(tDeviceTopography{device, std::move(wrapper)}).topography;
    });
}

void tRouteInfoTerminalTranslator::collectTerminals(const nQBSKW210::tGraphState& state, const tGUID& tableDevice,
                                                    const std::vector<tGUID>& associatedDevices,
                                                    iSKWRemotableFacade& facade, tStatus2& status)
{
    if (status.isError())
        return;
    state_ = &state;
    tableDevice_ = tableDevice;
    // Without this reset, build would return at once and leave the new terminals without a table.
    built_ = false;
    table_.clear();
    partnerTerminals_.clear();
    sources_.clear();
    destinations_.clear();
    // This has to come before the loop, which reads the partner list. If it fails, the loop does
    // not start and both terminal lists stay empty.
    collectPartnerTerminals(associatedDevices, facade, status);

    // Where partner terminals meet a vertex, they stand in for it; the partner list is sorted by vertex.
    auto partner = partnerTerminals_.begin();
    // Vertex 0 is left out, as the name lookups refuse it. One pass merges both sequences: with
    // partners at 3, 3 and 7, vertices 1, 2 and 4 to 6 are classified as themselves, 3 twice
    // through its partners and 7 once.
    for (uint32_t v = 1; v < state.vertexCount() && !status.isError(); ++v) {
        while (partner != partnerTerminals_.end() && partner->vertex < v)
            ++partner;
        if (partner == partnerTerminals_.end() || partner->vertex != v) {
            classify({v, tableDevice_, v}, status);
            continue;
        }
        // The vertex itself is not classified even when classify rejects all of its partner
        // terminals.
        for (; partner != partnerTerminals_.end() && partner->vertex == v; ++partner)
            classify(*partner, status);
    }
}

void tRouteInfoTerminalTranslator::collectPartnerTerminals(const std::vector<tGUID>& associatedDevices,
                                                           iSKWRemotableFacade& facade, tStatus2& status)
{
    for (const tGUID& device : associatedDevices) {
        tGUID partner;
        std::vector<tPartnerTerminalPair> pairs;
        facade.getPartnerTerminals(device, partner, pairs, status);
        if (status.isError())
            return;
        // An associated device may be wired to some device other than this one; its pairs then
        // number another device's vertices and must not be mixed in.
        if (partner == tableDevice_ && !pairs.empty())
            addPartnerTerminals(device, pairs, facade, status);
    }
}

void tRouteInfoTerminalTranslator::addPartnerTerminals(const tGUID& device,
                                                       const std::vector<tPartnerTerminalPair>& pairs,
                                                       iSKWRemotableFacade& facade, tStatus2& status)
{
    const tTopographyInformationWrapper* topography = fetchTopography(device, facade, status);
    if (!topography)
        return;
    guarded(status, [&] {
        for (const tPartnerTerminalPair& pair : pairs) {
            // A pair that names no vertex of the partner's own topography describes nothing that could be read.
            if (pair.partnerTerminal >= topography->vertexCount())
                continue;
            // The first position not below the vertex keeps the list sorted for the merge in
            // collectTerminals. Inserting 5 into 2, 5, 9 puts it at index 1, ahead of the 5
            // already there.
            const auto before =
                std::ranges::lower_bound(partnerTerminals_, pair.terminal, {}, &tRouteInfoTerminal::vertex);
            partnerTerminals_.insert(before, {pair.terminal, device, pair.partnerTerminal});
        }
    });
}

void tRouteInfoTerminalTranslator::classify(const tRouteInfoTerminal& terminal, tStatus2& status)
{
    // Flags and mask come from the terminal's own device. The table device's topography must be
    // fetched beforehand, or its own vertices are all dropped here without an error.
    const tTopographyInformationWrapper* topography = topographyOf(terminal.device);
    const tVertexRecord* record = topography ? topography->vertex(terminal.terminalVertex) : nullptr;
    if (!record || !isVisibleTerminal(*record, topography->mask()))
        return;
    if (record->flags & nQBSKW210::kVertexFlagSource)
        guarded(status, [&] { sources_.push_back(terminal); });
    // Not an alternative to the test above: a terminal with both flags becomes a row and a column.
    if (record->flags & nQBSKW210::kVertexFlagDestination)
        guarded(status, [&] { destinations_.push_back(terminal); });
}

void tRouteInfoRow::assign(size_t columns)
{
    // Offsets in the cells count from the start of the pool, so both are emptied together.
    values_.clear();
    cells_.assign(columns, {});
}

void tRouteInfoRow::setCell(size_t column, std::span<const uint32_t> route, std::span<const uint32_t> elementIds)
{
    // The offset is the pool's size before the inserts below, so the cell is written first. With
    // 10 values in the pool, a route of 4 and 2 ids give {10, 4, 2}: the route is at 10 to 13, the
    // ids at 14 and 15. Offsets stay right when the pool reallocates.
    cells_[column] = {static_cast<uint32_t>(values_.size()), static_cast<uint32_t>(route.size()),
                      static_cast<uint32_t>(elementIds.size())};
    values_.insert(values_.end(), route.begin(), route.end());
    values_.insert(values_.end(), elementIds.begin(), elementIds.end());
}

void tRouteInfoTerminalTranslator::build(tStatus2& status)
{
    // There is nothing to do before collectTerminals has supplied a state, or while the table is
    // current.
    if (status.isError() || built_ || !state_)
        return;
    tRouteRowFiller filler(*state_, status);
    std::vector<uint32_t> destinations;
    guarded(status, [&] {
        table_.assign(sources_.size(), {});
        destinations.reserve(destinations_.size());
        for (const tRouteInfoTerminal& destination : destinations_)
            destinations.push_back(destination.vertex);
    });
    for (size_t i = 0; i < sources_.size() && !status.isError(); ++i)
        fillRouteRow(filler, sources_[i].vertex, destinations, table_[i], status);
    // A failure part-way leaves some rows unfilled, so the whole table goes and built_ stays
    // false.
    if (status.isError())
        table_.clear();
    else
        built_ = true;
}

const tRouteInfoTerminal* tRouteInfoTerminalTranslator::terminalAt(tTerminalList list, uint32_t index,
                                                                   tStatus2& status) const
{
    if (status.isError())
        return nullptr;
    const std::vector<tRouteInfoTerminal>& terminals = list == tTerminalList::kSources ? sources_ : destinations_;
    if (index >= terminals.size()) {
        setError(status, kStatusIndexOutOfRange);
        return nullptr;
    }
    // The pointer goes into the list itself and is good only until the next collectTerminals or
    // clear.
    return &terminals[index];
}

std::string_view tRouteInfoTerminalTranslator::terminalName(const tRouteInfoTerminal& terminal, tStatus2& status) const
{
    if (status.isError())
        return {};
    const tTopographyInformationWrapper* topography = topographyOf(terminal.device);
    // The name belongs to terminalVertex in the terminal's own device, not to `vertex`, which
    // numbers the table device's graph.
    if (!topography || !topography->vertex(terminal.terminalVertex) || terminal.terminalVertex == 0) {
        setError(status, kStatusIndexOutOfRange);
        return {};
    }
    return topography->primaryName(terminal.terminalVertex);
}

std::string_view tRouteInfoTerminalTranslator::vertexName(uint32_t vertex, tStatus2& status) const
{
    if (status.isError())
        return {};
    // Routes run through the table device's graph, so their vertices are named from its topography
    // alone.
    const tTopographyInformationWrapper* topography = topographyOf(tableDevice_);
    if (vertex == 0 || !topography || vertex >= topography->vertexCount()) {
        setError(status, kStatusIndexOutOfRange);
        return {};
    }
    return topography->primaryName(vertex);
}

} // namespace nQBSKW230
