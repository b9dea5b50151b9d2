// What a caller reads of a route information table and how it selects a cell: the counts, the selections, the
// selected cell's route and path elements, and the names of its terminals.

#pragma once

#include "platform/runtime/tDeviceIdentifierManager.h"
#include "qbskw/routeInfoTable.h"
#include "source/routeInfo/tRouteInfoTerminalTranslator.h"

#include <memory>
#include <string>

namespace nQBSKW230 {

/// Made for one device; the translator must hold a built table whenever a value is read.
class tRouteInfoTableViewerStrategy
{
public:
    /// The viewer of the translator's device, named `deviceName` (without a leading "/") on the session's host. The
    /// translator and the session must outlive it.
    static std::unique_ptr<tRouteInfoTableViewerStrategy>
    make(const tRouteInfoTerminalTranslator& translator, nQBTEV120::tDeviceIdentifierManager::tRemoteSession* session,
         std::u16string deviceName, tStatus2& status);

    uint32_t getU32(nQBSKW220::tRouteInfoU32ID id, tStatus2& status) const;
    void setU32(nQBSKW220::tRouteInfoU32ID id, uint32_t value, tStatus2& status);
    void getString(nQBSKW220::tRouteInfoStringID id, std::u16string& out, tStatus2& status) const;

private:
    tRouteInfoTableViewerStrategy(const tRouteInfoTerminalTranslator& translator,
                                  nQBTEV120::tDeviceIdentifierManager::tRemoteSession* session,
                                  std::u16string deviceName);

    uint32_t columnCount() const;
    /// The row of the selected cell, whose column is the selected one; null when there is no such cell.
    const tRouteInfoRow* selectedCell(tStatus2& status) const;
    uint32_t selectedCellValue(nQBSKW220::tRouteInfoU32ID id, tStatus2& status) const;
    std::u16string deviceNameOf(const tGUID& device, tStatus2& status) const;
    void terminalString(tTerminalList list, uint32_t index, std::u16string& out, tStatus2& status) const;
    void routeVertexString(std::u16string& out, tStatus2& status) const;

    const tRouteInfoTerminalTranslator& translator_;
    uint32_t selectedRouteVertex_ = 0;
    uint32_t selectedElement_ = 0;
    uint32_t selectedColumn_ = 0;
    uint32_t selectedRow_ = 0;
    nQBTEV120::tDeviceIdentifierManager::tRemoteSession* session_;
    std::u16string deviceName_;
};

} // namespace nQBSKW230
