// Lists the terminals of the simulated sample machine, then draws one device's route table: which of its sources can
// be routed to which of its destinations. It uses only what the shipped libraries export, as a driver would.

#include "qbskw/routeInfoTable.h"
#include "qbskw/terminalQueries.h"
#include "simulator/machine/sampleMachine.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using nQBHASK100::tStatus2;
using namespace nQBSKW220;

struct tDevice
{
    const char16_t* name;
    nQBLYX100::tPlainGUID id;
};

/// The boards of the sample machine, by the identifiers that the machine gives them.
const tDevice kDevices[] = {
    {u"Digitizer", {0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}}},
    {u"Generator", {0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}}},
    {u"LegacyBoard", {0x5D1A0000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x21}}},
};

/// Every selector's "no test": any visibility, either direction, either state of the producer's flag.
constexpr uint32_t kAnyVisibility = 3;
constexpr uint32_t kBothDirections = 2;
constexpr uint32_t kEitherProducerFlag = 2;

/// The width of each of the matrix's columns, and of a line of text.
constexpr int kColumnWidth = 3;
constexpr size_t kLineWidth = 100;

/// Terminal names are ASCII; anything else is shown as "?".
std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

/// Tells what failed, and returns true, when the status holds an error.
bool failed(const tStatus2& status, const char* what)
{
    if (!status.isError())
        return false;
    std::fprintf(stderr, "%s failed: status %d at %s:%u\n", what, static_cast<int>(status.code()), status.file(),
                 static_cast<unsigned>(status.line()));
    return true;
}

/// Prints the device's terminals as a paragraph no wider than a line.
bool listTerminals(const tDevice& device)
{
    tStatus2 status;
    std::vector<std::u16string> names;
    QueryTerminals(device.name, device.id, kAnyVisibility, kBothDirections, kEitherProducerFlag, names, status);
    if (failed(status, "QueryTerminals"))
        return false;

    std::printf("%s: %zu terminals\n", narrow(device.name).c_str(), names.size());
    std::string line = " ";
    for (const std::u16string& name : names) {
        const std::string text = narrow(name);
        if (line.size() + 1 + text.size() > kLineWidth) {
            std::printf("%s\n", line.c_str());
            line = " ";
        }
        line += " " + text;
    }
    std::printf("%s\n", line.c_str());
    return true;
}

/// The terminal of a row or a column, without the device's name when it is the table's own.
std::string terminalOf(tRouteInfoTable& table, tRouteInfoU32ID selection, tRouteInfoStringID id, uint32_t index,
                       const std::string& prefix, tStatus2& status)
{
    std::u16string name;
    table.setU32(selection, index, status);
    table.getString(id, name, status);
    std::string text = narrow(name);
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

/// Prints one device's route table: a row for each source, a numbered column for each destination, and an "x" where a
/// route exists. The columns are named beneath the matrix.
bool printRouteTable(const tDevice& device)
{
    tStatus2 status;
    tRouteInfoTable table(status);
    table.initialize(status);
    table.setString(kRouteInfoDevice, device.name, status);
    const uint32_t rows = table.getU32(kRouteInfoRowCount, status);
    const uint32_t columns = table.getU32(kRouteInfoColumnCount, status);
    if (failed(status, "Reading the route table"))
        return false;

    const std::string prefix = "/" + narrow(device.name) + "/";
    std::printf("\nRoutes of %s: %u sources (rows) by %u destinations (columns), x where a route exists\n",
                prefix.substr(0, prefix.size() - 1).c_str(), static_cast<unsigned>(rows),
                static_cast<unsigned>(columns));
    std::vector<std::string> sources(rows);
    size_t labelWidth = 0;
    for (uint32_t row = 0; row < rows; ++row) {
        sources[row] = terminalOf(table, kRouteInfoSelectedRow, kRouteInfoSource, row, prefix, status);
        labelWidth = std::max(labelWidth, sources[row].size() + 1);
    }
    std::printf("%*s", static_cast<int>(labelWidth), "");
    for (uint32_t column = 0; column < columns; ++column)
        std::printf("%*u", kColumnWidth, static_cast<unsigned>(column + 1));
    std::printf("\n");

    for (uint32_t row = 0; row < rows; ++row) {
        table.setU32(kRouteInfoSelectedRow, row, status);
        std::printf("%-*s", static_cast<int>(labelWidth), sources[row].c_str());
        for (uint32_t column = 0; column < columns; ++column) {
            table.setU32(kRouteInfoSelectedColumn, column, status);
            const bool routed = table.getU32(kRouteInfoHasRoute, status) == 1;
            std::printf("%*s", kColumnWidth, routed ? "x" : ".");
        }
        std::printf("\n");
    }
    if (failed(status, "Reading the routes"))
        return false;

    std::string legend = "Columns:";
    for (uint32_t column = 0; column < columns; ++column) {
        const std::string entry =
            std::to_string(column + 1) + " " +
            terminalOf(table, kRouteInfoSelectedColumn, kRouteInfoDestination, column, prefix, status);
        if (legend.size() + 2 + entry.size() > kLineWidth) {
            std::printf("%s\n", legend.c_str());
            legend = "        ";
        }
        legend += "  " + entry;
    }
    std::printf("%s\n", legend.c_str());
    return !failed(status, "Naming the route table's columns");
}

} // namespace

int main()
{
    if (const int32_t code = qbsim_installSampleMachine(); code < 0) {
        std::fprintf(stderr, "qbsim_installSampleMachine failed: status %d\n", static_cast<int>(code));
        return 1;
    }
    std::printf("Terminals of the sample machine\n");
    for (const tDevice& device : kDevices) {
        if (!listTerminals(device))
            return 1;
    }
    return printRouteTable(kDevices[0]) ? 0 : 1;
}
