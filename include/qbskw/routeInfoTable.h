// The route information table: which terminals of a device can be routed to which, and how. Rows are the device's
// source terminals, columns its destination terminals, and each cell holds the cheapest route between the two: the
// vertices it passes and the identifiers of the path elements it crosses. Terminals of other devices that are wired to
// the device stand in for the device's own vertices where they meet it.
//
// A caller initializes the table, optionally names a host, names the device, and then reads counts, selects a row, a
// column, a path element or a route vertex with U32 values, and reads names as "/device/terminal" in UTF-16. The
// table is computed once, on the first read after the device was set.
//
// Every operation takes the caller's status last and does nothing when it already holds an error, returning
// 0xFFFFFFFF where it returns a value. A table belongs to one thread at a time. The codes are those of
// qbskw/statusCodes.h: a table without a device answers kStatusTableNotReady to everything but setting the host or
// the device.

#pragma once

#include "platform/status/tStatus2.h"
#include "qbskw/export.h"

#include <cstdint>
#include <string>

namespace nQBSKW230 {
class tRouteInfoTableImplementation;
} // namespace nQBSKW230

namespace nQBSKW220 {

/// The U32 values of a table. The selections can be set; every other value is read-only.
enum tRouteInfoU32ID : uint32_t
{
    kRouteInfoColumnCount = 0,         ///< destinations; 0 when there are no rows
    kRouteInfoRowCount = 1,            ///< sources
    kRouteInfoSelectedColumn = 2,      ///< selection
    kRouteInfoSelectedRow = 3,         ///< selection
    kRouteInfoElementCount = 4,        ///< path elements of the selected cell's route
    kRouteInfoSelectedElement = 5,     ///< selection
    kRouteInfoElementId = 6,           ///< the selected path element of the selected cell
    kRouteInfoHasRoute = 7,            ///< 1 when the selected cell has a route, else 0
    kRouteInfoRouteVertexCount = 8,    ///< vertices of the selected cell's route, both ends included
    kRouteInfoSelectedRouteVertex = 9, ///< selection, counted from the route's source
};

/// The string values of a table.
enum tRouteInfoStringID : uint32_t
{
    kRouteInfoDevice = 0,      ///< set: the device, with or without a leading "/"
    kRouteInfoDestination = 3, ///< get: the terminal of the selected column
    kRouteInfoSource = 4,      ///< get: the terminal of the selected row
    kRouteInfoRouteVertex = 5, ///< get: the selected vertex of the selected cell's route
    kRouteInfoHost = 6,        ///< set: the host of the device; empty for this host
};

class QBSKW_API tRouteInfoTable
{
public:
    /// A table that answers nothing until it is initialized; `status` is not used.
    explicit tRouteInfoTable(nQBHASK100::tStatus2& status);
    tRouteInfoTable(const tRouteInfoTable&) = delete;
    tRouteInfoTable& operator=(const tRouteInfoTable&) = delete;
    ~tRouteInfoTable();

    /// Makes the table ready for a host and a device, on this host until another is set. Initializing it again
    /// starts it afresh; when that fails, the table keeps what it had.
    void initialize(nQBHASK100::tStatus2& status);

    /// Sets the host or the device. A new host drops the device, which must then be set again; when the host cannot
    /// be reached, the table keeps its host and its device. Setting the device starts the table over for it, with
    /// every selection 0; when that fails (a device that the host does not know gives the device identifier manager's
    /// code), the table has no device. Any other id gives kStatusTableStringNotSupported.
    void setString(tRouteInfoStringID id, std::u16string value, nQBHASK100::tStatus2& status);

    /// Stores a selection without checking it. A value that is not a selection gives kStatusTablePropertyReadOnly,
    /// an id above kRouteInfoSelectedRouteVertex kStatusUnknownTableProperty.
    void setU32(tRouteInfoU32ID id, uint32_t value, nQBHASK100::tStatus2& status);

    /// The values of the selected cell need one: kStatusTableEmpty when there are no rows, kStatusRowOutOfRange or
    /// kStatusColumnOutOfRange for a selection beyond them, and for kRouteInfoElementId kStatusElementOutOfRange
    /// beyond the cell's path elements. An unknown id gives kStatusUnknownTableProperty.
    uint32_t getU32(tRouteInfoU32ID id, nQBHASK100::tStatus2& status);

    /// Writes "/device/terminal" to `out`, which is left alone on failure. The selections are tested as by `getU32`;
    /// a selected route vertex beyond the cell's route gives kStatusElementOutOfRange, and an id that cannot be read
    /// kStatusUnknownTableProperty.
    void getString(tRouteInfoStringID id, std::u16string& out, nQBHASK100::tStatus2& status);

private:
    nQBSKW230::tRouteInfoTableImplementation* implementation_ = nullptr;
};

} // namespace nQBSKW220
