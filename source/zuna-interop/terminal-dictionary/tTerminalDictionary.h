// The terminal dictionary of a plug-in session: every terminal name of one device, primary names and aliases, with
// the attributes that the routing coordinator asks for. It is where the topography's own vocabulary (bus codes, raw
// bus lines, vertex flags) becomes the coordinator's: bus type names, the bus names of a compact chassis's slots,
// star-trigger controller lines and the ownership of shared trigger buses.
//
// A dictionary is built once, by the thread that makes the session, and only read afterwards; it has no lock.

#pragma once

#include "source/common/vocabulary.h"
#include "source/skwFacade/iSKWPrivateFacadeProxy.h"
// For hasHFSuffix, the rule by which a name ending in "HF" keeps its own terminal index.
#include "source/skwFacade/routeRedirection.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nQBSKW230 {

enum tTerminalVisibility : uint32_t
{
    kTerminalPublic = 0,
    kTerminalAdvanced = 1,
    kTerminalPrivate = 2
};

/// The bus that a terminal lies on; empty texts and line -1 for a terminal on none.
struct BusData
{
    /// Copies the texts and the line. When a copy fails it sets kStatusMemoryFull and leaves no bus: empty texts and
    /// line 0.
    void assign(std::string_view name, std::string_view type, int32_t line, tStatus2& status);

    std::string busName;
    std::string busType;
    int32_t busLine = -1;
};

/// One terminal name of the device.
class TerminalData
{
public:
    /// Copies the texts. An entry whose copies failed, or that is made with an error in the status, has empty bus
    /// texts and line 0; a failed copy sets kStatusMemoryFull.
    TerminalData(std::string_view name, uint32_t index, tTerminalVisibility visibility, std::string_view busName,
                 std::string_view busType, int32_t busLine, std::string_view canonicalName, bool isMaskedOut,
                 bool isOwned, bool bounceOffInput, tStatus2& status);

    std::string name;
    /// The vertex in the device's topography; never 0.
    uint32_t index = 0;
    tTerminalVisibility visibility = kTerminalPrivate;
    BusData bus;
    /// The vertex's primary name.
    std::string canonicalName;
    bool isMaskedOut = false;
    /// The name is not the vertex's primary name.
    bool isAlias = false;
    /// False for a terminal on a bus that devices share.
    bool isOwned = true;
    /// The terminal may take a bounce-off input; only a terminal on a bus can.
    bool allowBounceOff = false;

    /// The terminal lies on a bus outside the device.
    bool isExternal() const { return !bus.busType.empty(); }
};

class tTerminalDictionary
{
public:
    using tEntries = std::vector<std::unique_ptr<TerminalData>>;

    tTerminalDictionary() = default;
    tTerminalDictionary(const tTerminalDictionary&) = delete;
    tTerminalDictionary& operator=(const tTerminalDictionary&) = delete;

    /// In build order: by vertex, and each vertex's names in the order of the topography's name table. The entries
    /// stay where they are for the dictionary's life.
    const tEntries& entries() const { return entries_; }

    /// The device's terminal remap list: which terminal index stands for which.
    const std::vector<tTerminalRemapPair>& remap() const { return remap_; }

    const tGUID& device() const { return device_; }

    /// Whether the interconnect manager lists the device among the owners of the VSYN trigger bus; asked only when the
    /// device has a VSYN terminal.
    bool vsynOwned() const { return vsynOwned_; }

    /// The first entry of exactly that name (case counts); null when none.
    const TerminalData* findByName(std::string_view name) const;

    /// The first entry of that terminal index that is not an alias; null when none.
    const TerminalData* findPrimaryByIndex(uint32_t index) const;

private:
    friend void buildTerminalDictionary(tTerminalDictionary& dictionary, const char* deviceGuidText, tStatus2& status);
    friend class tDictionaryBuilder;

    /// Appends an entry and indexes it; a failure sets kStatusMemoryFull and adds nothing.
    void add(std::unique_ptr<TerminalData> entry, tStatus2& status);

    tEntries entries_;
    std::vector<tTerminalRemapPair> remap_;
    tGUID device_;
    bool vsynOwned_ = false;
    std::unordered_map<std::string_view, size_t> byName_;
    std::unordered_map<uint32_t, size_t> primaryByIndex_;
};

/// Fills an empty dictionary for the device whose GUID text the coordinator gave. Does nothing when the status holds
/// an error, and stops at the first failure, leaving what was built so far.
void buildTerminalDictionary(tTerminalDictionary& dictionary, const char* deviceGuidText, tStatus2& status);

/// The first entry whose name is exactly the `length` bytes at `name`; null when none, and for a null name.
const TerminalData* findTerminalDataByName(const tTerminalDictionary& dictionary, const char* name, size_t length);

/// The terminal index that stands for an entry: its own when its name ends in "HF"; otherwise, when the remap list
/// names the entry's index, the index of the first primary entry of the index it maps to; otherwise its own.
uint32_t terminalIndexForName(const tTerminalDictionary& dictionary, const TerminalData& entry);

// The steps of the build, which tests call on their own too.

/// Exactly three slot names, one per chassis port: the name of the first chassis-internal connection that joins the
/// device, for the device's port in it (empty for a port outside 0 to 2). Failures of the connection lookup become
/// statuses.
void getChassisSlotNames(const tGUID& device, std::vector<std::string>& slotNames, tStatus2& status);

/// The bus name and line of a compact chassis's trigger line `rawLine`: for the chassis itself, the slot's bus name and
/// the line within the slot; for a module, no bus name and the module's own line. Both stay as they are when no owner
/// of the bus knows the device.
void resolveCompactChassisTriggerBus(const tGUID& device, uint32_t rawLine, std::string& busName, int32_t& busLine,
                                     tStatus2& status);

/// Whether the device owns the VSYN trigger bus; false when the status holds an error.
bool isVsynBusOwner(const tGUID& device, tStatus2& status);

} // namespace nQBSKW230
