// The connectivity table of the 2.1 interface: for one device's graph state, the cheapest route from every source
// terminal to every destination terminal, with the path elements each route crosses. The routes are those of the
// topography as it starts, whatever the state holds.
//
// A table serves one thread at a time. The operations that take a status do nothing when it already holds an error.

#pragma once

#include "platform/status/tStatus2.h"
#include "qbskw/export.h"
#include "qbskw/graphState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQBSKW210 {

/// One cell: a route from a source to a destination.
struct tMetaData
{
    /// The route's vertices from the destination back to the source, both included; empty when there is none.
    std::vector<uint32_t> routeVertices;
    /// The distinct non-zero ids of the route's inner vertices, other than the source's and the destination's, from
    /// the destination's side.
    std::vector<uint32_t> elementIds;
};

/// A row per source terminal, a cell per destination terminal.
using tConnectivityRows = std::vector<std::vector<tMetaData>>;

class QBSKW_API tMetaDataTerminalConnectivityTable
{
public:
    tMetaDataTerminalConnectivityTable();
    tMetaDataTerminalConnectivityTable(const tMetaDataTerminalConnectivityTable&) = delete;
    tMetaDataTerminalConnectivityTable& operator=(const tMetaDataTerminalConnectivityTable&) = delete;
    ~tMetaDataTerminalConnectivityTable();

    /// Binds the table to `state`, which must outlive the binding, and lists its source and destination terminals:
    /// the visible vertices of the state's device variant. Any table built before is dropped. Want of memory gives
    /// kStatusMemoryFull and leaves the terminals found before it.
    void initialize(const tGraphState& state, nQBHASK100::tStatus2& status);

    /// The table, built on the first call after binding. A build that fails, for want of memory, gives an empty
    /// table and is tried again by the next call. Unbound, the table is empty.
    const tConnectivityRows& getTable();

    /// The primary name of a row's source, a column's destination, or of any vertex of the bound record, `out` left
    /// alone on failure. kStatusIndexOutOfRange for an index beyond the rows or columns, for vertex 0, for a vertex
    /// beyond the record, and for everything while unbound; kStatusMemoryFull.
    void getSourceTerminalName(uint32_t index, std::string& out, nQBHASK100::tStatus2& status) const;
    void getDestinationTerminalName(uint32_t index, std::string& out, nQBHASK100::tStatus2& status) const;
    void getTerminalName(uint32_t vertex, std::string& out, nQBHASK100::tStatus2& status) const;

    /// The range of terminal numbers: 1 to the number of names of the bound record (0 when unbound). Neither
    /// touches the status.
    uint32_t getFirstTerminalInclusive(nQBHASK100::tStatus2& status) const;
    uint32_t getLastTerminalInclusive(nQBHASK100::tStatus2& status) const;

private:
    void nameOf(const std::vector<uint32_t>& vertices, uint32_t index, std::string& out,
                nQBHASK100::tStatus2& status) const;
    void build();

    const tGraphState* state_ = nullptr;
    bool built_ = false;
    tConnectivityRows table_;
    std::vector<uint32_t> sources_;
    std::vector<uint32_t> destinations_;
};

} // namespace nQBSKW210
