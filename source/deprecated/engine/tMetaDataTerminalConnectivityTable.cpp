// The 2.1 connectivity table: the terminals of a bound graph state, and its table of routes, built on first use.

#include "qbskw/connectivityTable.h"
#include "source/routeInfo/tRouteRowFiller.h"
#include "source/topography/tTopographyInformationWrapper.h"

namespace nQBSKW210 {
namespace {

/// The vertex's record, or null for one the record does not have.
const tVertexRecord* vertexOf(const tTopographyInformation& information, uint32_t vertex)
{
    // The bound is tested before the address is formed, so any number may be passed in: with a
    // vertexCount of 5, vertex 4 is the last that gives a record and 5 gives null.
    return information.vertices && vertex < information.vertexCount ? &information.vertices[vertex] : nullptr;
}

} // namespace

tMetaDataTerminalConnectivityTable::tMetaDataTerminalConnectivityTable() = default;
tMetaDataTerminalConnectivityTable::~tMetaDataTerminalConnectivityTable() = default;

// Keeps a pointer to the state, not a copy, so the state must outlive its use here. An error on
// entry leaves the former contents untouched; past that point everything derived from the former
// state is dropped before the lists are filled again.
void tMetaDataTerminalConnectivityTable::initialize(const tGraphState& state, tStatus2& status)
{
    if (status.isError())
        return;
    state_ = &state;
    sources_.clear();
    destinations_.clear();
    table_.clear();
    built_ = false;
    const tTopographyInformation& information = state.information();
    // Vertex 0 is skipped, as getTerminalName refuses it too. A count of 0 or 1 therefore gives
    // two empty lists.
    for (uint32_t vertex = 1; vertex < information.vertexCount && !status.isError(); ++vertex) {
        const tVertexRecord* record = vertexOf(information, vertex);
        if (!record || !nQBSKW230::isVisibleTerminal(*record, state.mask()))
            continue;
        // The two flags are tested independently, so a vertex that carries both appears in both
        // lists.
        if (record->flags & kVertexFlagSource)
            guarded(status, [&] { sources_.push_back(vertex); });
        if (record->flags & kVertexFlagDestination)
            guarded(status, [&] { destinations_.push_back(vertex); });
    }
}

const tConnectivityRows& tMetaDataTerminalConnectivityTable::getTable()
{
    // Without a state there is nothing to build from, and the table is returned as it stands. The
    // reference is to the member itself, so a later initialize empties what the caller holds.
    if (!built_ && state_)
        build();
    return table_;
}

void tMetaDataTerminalConnectivityTable::build()
{
    tStatus2 status; // the table has no way to report: a failed build is tried again by the next call
    // Row i belongs to sources_[i]. The rows are all made before any is filled, and the loop below
    // takes its bound from them.
    guarded(status, [&] { table_.assign(sources_.size(), {}); });
    nQBSKW230::tRouteRowFiller filler(*state_, status);
    for (size_t row = 0; row < table_.size() && !status.isError(); ++row) {
        nQBSKW230::tCellRow<tMetaData> cells{table_[row]};
        nQBSKW230::fillRouteRow(filler, sources_[row], destinations_, cells, status);
    }
    // A build that fails halfway is emptied, so callers see either one row for each source or no
    // rows at all, not a mixture of filled and blank ones.
    built_ = !status.isError();
    if (!built_)
        table_.clear();
}

void tMetaDataTerminalConnectivityTable::getSourceTerminalName(uint32_t index, std::string& out, tStatus2& status) const
{
    nameOf(sources_, index, out, status);
}

void tMetaDataTerminalConnectivityTable::getDestinationTerminalName(uint32_t index, std::string& out,
                                                                    tStatus2& status) const
{
    nameOf(destinations_, index, out, status);
}

void tMetaDataTerminalConnectivityTable::nameOf(const std::vector<uint32_t>& vertices, uint32_t index, std::string& out,
                                                tStatus2& status) const
{
    if (status.isError())
        return;
    // The index is a position in the list, not a vertex: with vertices {3, 7}, index 1 names
    // vertex 7 and index 2 is out of range.
    if (index >= vertices.size()) {
        setError(status, kStatusIndexOutOfRange);
        return;
    }
    getTerminalName(vertices[index], out, status);
}

void tMetaDataTerminalConnectivityTable::getTerminalName(uint32_t vertex, std::string& out, tStatus2& status) const
{
    if (status.isError())
        return;
    const tVertexRecord* record = state_ ? vertexOf(state_->information(), vertex) : nullptr;
    if (vertex == 0 || !record) {
        setError(status, kStatusIndexOutOfRange);
        return;
    }
    // A record without a name gives an empty string and no error; assigning a null pointer to a
    // std::string would be undefined.
    guarded(status, [&] { out = record->name ? record->name : ""; });
}

uint32_t tMetaDataTerminalConnectivityTable::getFirstTerminalInclusive(tStatus2&) const
{
    return 1;
}

uint32_t tMetaDataTerminalConnectivityTable::getLastTerminalInclusive(tStatus2&) const
{
    // The bounds are inclusive and the first is fixed at 1, so the 0 returned without a state
    // describes an empty range.
    return state_ ? state_->information().nameCount : 0;
}

} // namespace nQBSKW210
