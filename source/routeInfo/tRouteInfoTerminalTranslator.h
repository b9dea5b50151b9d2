// The terminals and routes of one route information table: which of the device's vertices, or of the partner
// terminals that stand in for them, are its sources and destinations, the table of routes between them, and their
// names. It keeps the topography of every device it names, so that it never has to fetch one again.

#pragma once

#include "qbskw/graphState.h"
#include "qbskw/skwFacade.h"
#include "source/common/vocabulary.h"
#include "source/routeInfo/tRouteRowFiller.h"
#include "source/topography/tTopographyInformationWrapper.h"

#include <deque>
#include <span>
#include <string_view>
#include <vector>

namespace nQBSKW230 {

/// A source or destination of the table.
struct tRouteInfoTerminal
{
    /// The vertex of the table device's graph that the searches use.
    uint32_t vertex = 0;
    /// The device that the terminal belongs to: the table device, or a device wired to it.
    tGUID device;
    /// The terminal's vertex in its own device's topography, where its flags, mask and name are read.
    uint32_t terminalVertex = 0;
};

/// One row of the table: a cell per destination. The cells' routes and element ids share one pool, since the table of
/// a large device has hundreds of thousands of cells.
class tRouteInfoRow
{
public:
    size_t size() const { return cells_.size(); }

    /// From the destination back to the source, both included; empty when there is no route.
    std::span<const uint32_t> routeVertices(size_t column) const
    {
        const tCell& cell = cells_[column];
        return std::span(values_).subspan(cell.first, cell.routeCount);
    }

    std::span<const uint32_t> elementIds(size_t column) const
    {
        const tCell& cell = cells_[column];
        return std::span(values_).subspan(cell.first + cell.routeCount, cell.elementCount);
    }

    /// Empty cells. Throws std::bad_alloc.
    void assign(size_t columns);

    /// Throws std::bad_alloc.
    void setCell(size_t column, std::span<const uint32_t> route, std::span<const uint32_t> elementIds);

private:
    struct tCell
    {
        uint32_t first = 0;
        uint32_t routeCount = 0;
        uint32_t elementCount = 0;
    };

    std::vector<uint32_t> values_;
    std::vector<tCell> cells_;
};

/// Which of the table's terminal lists a name is read from.
enum class tTerminalList
{
    kSources,
    kDestinations,
};

class tRouteInfoTerminalTranslator
{
public:
    /// Forgets the device: its topographies, terminals and table.
    void clear();

    /// The device's topography, fetched through `facade` the first time it is asked for and kept from then on.
    const tTopographyInformationWrapper* fetchTopography(const tGUID& device, iSKWRemotableFacade& facade,
                                                         tStatus2& status);

    /// Starts over for a table device whose topography was fetched here and whose graph state is `state`: collects
    /// the partner terminals of the associated devices, then the sources and destinations. The state must live until
    /// the translator is cleared.
    void collectTerminals(const nQBSKW210::tGraphState& state, const tGUID& tableDevice,
                          const std::vector<tGUID>& associatedDevices, iSKWRemotableFacade& facade, tStatus2& status);

    /// Computes the table unless it is built. A failure leaves it unbuilt, to be tried again.
    void build(tStatus2& status);

    const std::vector<tRouteInfoRow>& table() const { return table_; }
    const std::vector<tRouteInfoTerminal>& sources() const { return sources_; }
    const std::vector<tRouteInfoTerminal>& destinations() const { return destinations_; }

    /// The terminal at `index` of a list; null with kStatusIndexOutOfRange beyond it.
    const tRouteInfoTerminal* terminalAt(tTerminalList list, uint32_t index, tStatus2& status) const;

    /// The primary name of a terminal in its own device's topography.
    std::string_view terminalName(const tRouteInfoTerminal& terminal, tStatus2& status) const;

    /// The primary name of a vertex of the table device; empty with kStatusIndexOutOfRange for vertex 0 and for
    /// vertices the device lacks.
    std::string_view vertexName(uint32_t vertex, tStatus2& status) const;

private:
    struct tDeviceTopography
    {
        tGUID device;
        tTopographyInformationWrapper topography;
    };

    const tTopographyInformationWrapper* topographyOf(const tGUID& device) const;
    void collectPartnerTerminals(const std::vector<tGUID>& associatedDevices, iSKWRemotableFacade& facade,
                                 tStatus2& status);
    void addPartnerTerminals(const tGUID& device, const std::vector<tPartnerTerminalPair>& pairs,
                             iSKWRemotableFacade& facade, tStatus2& status);
    void classify(const tRouteInfoTerminal& terminal, tStatus2& status);

    /// Each wrapper holds its record, and with it the topography object that owns the record. A deque, so that the
    /// wrappers handed out stay where they are.
    std::deque<tDeviceTopography> devices_;
    const nQBSKW210::tGraphState* state_ = nullptr;
    tGUID tableDevice_;
    bool built_ = false;
    std::vector<tRouteInfoRow> table_;
    /// By vertex; terminals of one vertex stand in reverse order of their arrival.
    std::vector<tRouteInfoTerminal> partnerTerminals_;
    std::vector<tRouteInfoTerminal> sources_;
    std::vector<tRouteInfoTerminal> destinations_;
};

} // namespace nQBSKW230
