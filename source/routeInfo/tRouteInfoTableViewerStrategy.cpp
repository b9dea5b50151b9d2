// Reading a route information table through its selections.

#include "source/routeInfo/tRouteInfoTableViewerStrategy.h"

#include "platform/text/unicode.h"

namespace nQBSKW230 {

using namespace nQBSKW220;

namespace {

// Answers property reads and writes on a built route table. Four stored selections (row, column,
// element and route vertex) pick what is read: setU32 stores them, getU32 returns counts,
// selections or facts of the selected cell, and getString builds names of the form
// "/device/terminal". Selections are checked against the table when something is read through
// them, not when they are set. Errors travel in the status, and a read or write entered with an
// error does no work. A selection can itself be 0xFFFFFFFF, so only the status tells a failed read
// from a value.
constexpr uint32_t kNoValue = 0xFFFFFFFF;

/// "/device/terminal", the terminal's bytes widened one for one as terminal names are.
std::u16string qualifiedName(const std::u16string& device, std::string_view terminal)
{
    std::u16string name;
    // The 2 is for the slashes: "box" and "in0" need 3 + 3 + 2 = 8 characters.
    name.reserve(device.size() + terminal.size() + 2);
    name += u'/';
    name += device;
    name += u'/';
    name += nQBPLOV100::widened(terminal);
    return name;
}

} // namespace

tRouteInfoTableViewerStrategy::tRouteInfoTableViewerStrategy(
    const tRouteInfoTerminalTranslator& translator, nQBTEV120::tDeviceIdentifierManager::tRemoteSession* session,
    std::u16string deviceName)
    : translator_(translator), session_(session), deviceName_(std::move(deviceName))
{}

std::unique_ptr<tRouteInfoTableViewerStrategy>
tRouteInfoTableViewerStrategy::make(const tRouteInfoTerminalTranslator& translator,
                                    nQBTEV120::tDeviceIdentifierManager::tRemoteSession* session,
                                    std::u16string deviceName, tStatus2& status)
{
    // The constructor is private, so std::make_unique could not call it. A failed allocation ends
    // up in the status instead of leaving as an exception.
    return guarded(status, [&] {
        return std::unique_ptr<tRouteInfoTableViewerStrategy>(
            new tRouteInfoTableViewerStrategy(translator, session, std::move(deviceName)));
    });
}

uint32_t tRouteInfoTableViewerStrategy::columnCount() const
{
    // The first row speaks for all of them, since build gives each row one cell per destination.
    // Without sources there are no rows, so 0 sources and 5 destinations count as 0 columns.
    const auto& table = translator_.table();
    return table.empty() ? 0 : static_cast<uint32_t>(table.front().size());
}

const tRouteInfoRow* tRouteInfoTableViewerStrategy::selectedCell(tStatus2& status) const
{
    const auto& table = translator_.table();
    if (table.empty())
        setError(status, kStatusTableEmpty);
    else if (selectedRow_ >= table.size())
        setError(status, kStatusRowOutOfRange);
    else if (selectedColumn_ >= columnCount())
        setError(status, kStatusColumnOutOfRange);
    // An error that the status held on entry also gives null, so callers need to test only the
    // pointer.
    return status.isError() ? nullptr : &table[selectedRow_];
}

uint32_t tRouteInfoTableViewerStrategy::selectedCellValue(tRouteInfoU32ID id, tStatus2& status) const
{
    const tRouteInfoRow* row = selectedCell(status);
    if (!row)
        return kNoValue;
    const std::span<const uint32_t> elementIds = row->elementIds(selectedColumn_);
    const std::span<const uint32_t> route = row->routeVertices(selectedColumn_);
    switch (id) {
    case kRouteInfoElementCount:
        return static_cast<uint32_t>(elementIds.size());
    case kRouteInfoElementId:
        // Only this id depends on the element selection. A cell without elements fails here, yet
        // still reports its count of 0 above.
        if (selectedElement_ >= elementIds.size()) {
            setError(status, kStatusElementOutOfRange);
            return kNoValue;
        }
        return elementIds[selectedElement_];
    case kRouteInfoHasRoute:
        return route.empty() ? 0 : 1;
    default:
        // kRouteInfoRouteVertexCount is the one other id that getU32 passes on. Both ends count: a
        // route with one inner vertex gives 3, a cell without a route 0.
        return static_cast<uint32_t>(route.size());
    }
}

uint32_t tRouteInfoTableViewerStrategy::getU32(tRouteInfoU32ID id, tStatus2& status) const
{
    if (status.isError())
        return kNoValue;
    switch (id) {
    case kRouteInfoColumnCount:
        return columnCount();
    case kRouteInfoRowCount:
        return static_cast<uint32_t>(translator_.table().size());
    case kRouteInfoSelectedColumn:
        return selectedColumn_;
    case kRouteInfoSelectedRow:
        return selectedRow_;
    case kRouteInfoSelectedElement:
        return selectedElement_;
    case kRouteInfoSelectedRouteVertex:
        return selectedRouteVertex_;
    case kRouteInfoElementCount:
    case kRouteInfoElementId:
    case kRouteInfoHasRoute:
    case kRouteInfoRouteVertexCount:
        return selectedCellValue(id, status);
    }
    setError(status, kStatusUnknownTableProperty);
    return kNoValue;
}

void tRouteInfoTableViewerStrategy::setU32(tRouteInfoU32ID id, uint32_t value, tStatus2& status)
{
    if (status.isError())
        return;
    switch (id) {
    case kRouteInfoSelectedColumn:
        // Setting one selection leaves the others as they are. After a move to a cell with fewer
        // elements, the old element selection can be out of range until it is set again.
        selectedColumn_ = value;
        return;
    case kRouteInfoSelectedRow:
        selectedRow_ = value;
        return;
    case kRouteInfoSelectedElement:
        selectedElement_ = value;
        return;
    case kRouteInfoSelectedRouteVertex:
        selectedRouteVertex_ = value;
        return;
    case kRouteInfoColumnCount:
    case kRouteInfoRowCount:
    case kRouteInfoElementCount:
    case kRouteInfoElementId:
    case kRouteInfoHasRoute:
    case kRouteInfoRouteVertexCount:
        setError(status, kStatusTablePropertyReadOnly);
        return;
    }
    setError(status, kStatusUnknownTableProperty);
}

void tRouteInfoTableViewerStrategy::getString(tRouteInfoStringID id, std::u16string& out, tStatus2& status) const
{
    if (status.isError())
        return;
    const auto& table = translator_.table();
    switch (id) {
    case kRouteInfoDestination:
        if (table.empty())
            setError(status, kStatusTableEmpty);
        else if (selectedColumn_ >= columnCount())
            setError(status, kStatusColumnOutOfRange);
        // After an error above, terminalAt returns null and `out` keeps its text. The checks are
        // needed because terminalAt knows only the terminal lists: it would accept a destination
        // while the table is empty.
        terminalString(tTerminalList::kDestinations, selectedColumn_, out, status);
        return;
    case kRouteInfoSource:
        if (table.empty())
            setError(status, kStatusTableEmpty);
        else if (selectedRow_ >= table.size())
            setError(status, kStatusRowOutOfRange);
        // Row i of the table is filled from entry i of the sources, so the selected row is also
        // the index into that list.
        terminalString(tTerminalList::kSources, selectedRow_, out, status);
        return;
    case kRouteInfoRouteVertex:
        routeVertexString(out, status);
        return;
    case kRouteInfoDevice:
    case kRouteInfoHost:
        // This viewer does not serve these two ids; they end in the same error as an unknown one.
        break;
    }
    setError(status, kStatusUnknownTableProperty);
}

std::u16string tRouteInfoTableViewerStrategy::deviceNameOf(const tGUID& device, tStatus2& status) const
{
    // The name is looked up again for each terminal string, as nothing is kept here. Any of the
    // three steps can put an error in the status, which the caller has to check before it uses the
    // name.
    nQBTEV120::tDeviceIdentifier identifier(device, status);
    nQBTEV120::tDeviceIdentifierManager::queryDeviceIdentifierByDeviceGUID(session_, identifier, status);
    return identifier.getDeviceName(status);
}

void tRouteInfoTableViewerStrategy::terminalString(tTerminalList list, uint32_t index, std::u16string& out,
                                                   tStatus2& status) const
{
    const tRouteInfoTerminal* terminal = translator_.terminalAt(list, index, status);
    if (!terminal)
        return;
    const std::string_view name = translator_.terminalName(*terminal, status);
    // A terminal can belong to a device wired to the table device, so deviceName_ would be wrong
    // for it; its own GUID decides.
    const std::u16string device = deviceNameOf(terminal->device, status);
    guarded(status, [&] {
        std::u16string text = qualifiedName(device, name);
        // Tested only now, so that a failed name or device lookup leaves the caller's string
        // untouched instead of storing half a name.
        if (!status.isError())
            out = std::move(text);
    });
}

void tRouteInfoTableViewerStrategy::routeVertexString(std::u16string& out, tStatus2& status) const
{
    const tRouteInfoRow* row = selectedCell(status);
    if (!row)
        return;
    const std::span<const uint32_t> route = row->routeVertices(selectedColumn_);
    // This also catches a cell without a route, and it keeps the subtraction below from wrapping.
    // For the route {9, 5, 3}, selection 0 reads index 2, the source 3, and selection 2 reads the
    // destination 9.
    if (selectedRouteVertex_ >= route.size()) {
        setError(status, kStatusElementOutOfRange);
        return;
    }
    // The route runs from the destination back; the selection counts from the source.
    const std::string_view name = translator_.vertexName(route[route.size() - 1 - selectedRouteVertex_], status);
    // Route vertices are always the table device's own, so the stored name fits and no lookup is
    // needed.
    guarded(status, [&] { out = qualifiedName(deviceName_, name); });
}

} // namespace nQBSKW230
