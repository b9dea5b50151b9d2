// Builds a device's terminal dictionary from its topography, its chassis slots and the interconnect manager's view
// of the shared trigger buses.

#include "platform/interconnect/deviceInterconnect.h"
#include "qbskw/topography.h"
#include "source/SystemApi/chassisConnections.h"
#include "source/SystemApi/statusToHResult.h"
#include "source/common/status/Exception.h"
#include "source/skwFacade/tSKWFacade.h"
#include "source/topography/topographyRecord.h"
#include "source/zuna-interop/terminal-dictionary/tTerminalDictionary.h"

#include <algorithm>
#include <array>

namespace nQBSKW230 {
namespace {

using nQBFEN::busCode;
using nQBFEN_1_4::iDeviceInterconnectManager;
using nQBFEN_1_4::iInterconnect;

constexpr size_t kChassisSlots = 3;
constexpr uint32_t kTriggerKind = busCode("trig");
constexpr uint32_t kUnknownKind = busCode("ukwn");
constexpr uint32_t kBounceOffInputBit = 0x20;
/// On a star-trigger vertex, the raw line that stands for the star line itself rather than a controller line.
constexpr uint32_t kStarLineItself = 1000000;
constexpr std::string_view kSlotSyncBusType = "cBrick_Sync";
constexpr std::string_view kSyncSuffix = "_Sync";

struct tBusType
{
    uint32_t code;
    std::string_view name;
};

// Three codes share the name PXIe_DStar, so the name alone cannot tell which star bus a vertex is
// on; readTriggerBus takes that from the position in kDStarBuses.
constexpr std::array<tBusType, 8> kBusTypes{{
    {busCode("tpxi"), "PXI_Trig"},
    {busCode("tpxs"), "PXI_Star"},
    {busCode("pdsa"), "PXIe_DStar"},
    {busCode("pdsb"), "PXIe_DStar"},
    {busCode("pdsc"), "PXIe_DStar"},
    {busCode("tvsy"), "VSYN"},
    {busCode("twbd"), "WBXM_Digital"},
    {busCode("tcvl"), "cVEL_Trig"},
}};

/// The PXI Express star-trigger buses, in the order of their letters A, B and C.
constexpr std::array<uint32_t, 3> kDStarBuses{busCode("pdsa"), busCode("pdsb"), busCode("pdsc")};

// readTriggerBus uses the row it finds here without testing for the end, so every star bus type in
// kBusTypes needs a row in this table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kControllerTypes{{
    {"PXI_Star", "PXI_Star_Controller"},
    {"PXIe_DStar", "PXIe_DStar_Controller"},
}};

tTerminalVisibility visibilityOf(uint32_t flags)
{
    // Only the visibility bits are compared. Any combination other than exactly public or exactly
    // advanced, including none set, counts as private.
    switch (flags & nQBSKW210::kVertexVisibility) {
    case nQBSKW210::kVertexFlagPublic:
        return kTerminalPublic;
    case nQBSKW210::kVertexFlagAdvanced:
        return kTerminalAdvanced;
    default:
        return kTerminalPrivate;
    }
}

/// The bus attributes of a vertex, before its names are looked at.
struct tVertexBus
{
    std::string busName;
    std::string busType;
    // These defaults are what a vertex keeps when it is neither of the trigger nor of the unknown
    // kind: no bus, no line (-1), and owned by the device.
    int32_t busLine = -1;
    bool isOwned = true;
};

/// Releases an interconnect however the walk over it ends.
class tOpenInterconnect
{
public:
    tOpenInterconnect(iDeviceInterconnectManager& manager, iInterconnect* interconnect)
        : manager_(manager), interconnect_(interconnect)
    {}
    // A copy would release the same interconnect a second time.
    tOpenInterconnect(const tOpenInterconnect&) = delete;
    ~tOpenInterconnect()
    {
        // The release gets a code of its own, so its outcome cannot alter the result of the walk
        // that has just ended.
        int32_t ignored = 0;
        manager_.releaseInterconnect(interconnect_, ignored);
    }

    iInterconnect* operator->() const { return interconnect_; }

private:
    iDeviceInterconnectManager& manager_;
    iInterconnect* interconnect_;
};

/// The line of the device's member in the owner's interconnect that meets bus line `rawLine`; false when the device
/// is no member there or meets no such line.
bool findMemberLine(iDeviceInterconnectManager& manager, const std::string& owner, const tGUID& device,
                    uint32_t rawLine, uint32_t& memberLine, tStatus2& status)
{
    int32_t code = 0;
    tOpenInterconnect interconnect(manager, manager.openInterconnect(owner, code));
    setError(status, code);
    if (status.isError())
        return false;
    std::vector<const nQBFEN_1_4::iInterconnectMember*> members;
    interconnect->getMembers(members, code);
    for (const nQBFEN_1_4::iInterconnectMember* member : members) {
        // The error test comes first, so after a failure the remaining members are passed over
        // without further calls, and the code reaches the status after the loop.
        if (isError(code) || member->getDeviceGUID(code) != device)
            continue;
        std::vector<nQBFEN_1_4::tLinePair> pairs;
        interconnect->getLinePairs(*member, pairs, code);
        // Each pair holds the member's line first and the bus line second. With a pair (2, 13),
        // rawLine 13 gives memberLine 2.
        const auto found = std::ranges::find(pairs, rawLine, &nQBFEN_1_4::tLinePair::second);
        if (!isError(code) && found != pairs.end()) {
            memberLine = found->first;
            return true;
        }
    }
    // False has two meanings that the caller separates by the status: without an error the next
    // owner can be tried, with one the search has failed.
    setError(status, code);
    return false;
}

} // namespace

/// Turns one vertex after another into dictionary entries.
class tDictionaryBuilder
{
public:
    // The builder keeps references only, so the dictionary, the wrapper and the slot names must
    // all outlive it.
    tDictionaryBuilder(tTerminalDictionary& dictionary, const tTopographyInformationWrapper& wrapper,
                       const std::vector<std::string>& slotNames)
        : dictionary_(dictionary), wrapper_(wrapper), slotNames_(slotNames)
    {}

    void addVertex(uint32_t vertex, tStatus2& status);

private:
    void readTriggerBus(uint32_t bus, uint32_t rawLine, tVertexBus& attributes, tStatus2& status);
    void readSlotLine(std::string_view primaryName, tVertexBus& attributes) const;

    tTerminalDictionary& dictionary_;
    const tTopographyInformationWrapper& wrapper_;
    const std::vector<std::string>& slotNames_;
    // Set at the first VSYN vertex, so that the interconnect manager is asked once per build
    // however many such vertices there are.
    bool vsynAsked_ = false;
};

void tDictionaryBuilder::addVertex(uint32_t vertex, tStatus2& status)
{
    // The record is packed, so its fields are copied out rather than referred to.
    const tVertexRecord* record = wrapper_.vertex(vertex);
    if (!record)
        return setError(status, kStatusIndexOutOfRange);
    const uint32_t flags = record->flags;
    const uint32_t kind = record->kind;
    const uint32_t bus = record->bus;
    const uint32_t rawLine = record->busLine;
    const uint32_t setMask = record->terminalSetMask;

    // A masked-out vertex still gets its entries; they are only marked, and the isMaskedOut
    // attribute passes the mark on.
    const bool isMaskedOut = !isInTerminalSet(setMask, wrapper_.mask());
    const tTerminalVisibility visibility = visibilityOf(flags);
    const bool bounceOffInput = (flags & kBounceOffInputBit) != 0;
    const std::string_view primaryName = wrapper_.primaryName(vertex);

    tVertexBus attributes;
    guarded(status, [&] {
        if (kind == kTriggerKind)
            readTriggerBus(bus, rawLine, attributes, status);
        else if (kind == kUnknownKind)
            readSlotLine(primaryName, attributes);
    });
    if (status.isError())
        return;

    std::vector<std::string> names;
    wrapper_.getTerminalNames(vertex, names, status);
    for (const std::string& name : names) {
        // Tested at the top so that it covers both a failure to read the names and a failure to
        // add the previous entry.
        if (status.isError())
            return;
        // A name of the vertex's high-frequency or synchronisation form lies on no bus; the others keep the vertex's.
        const bool busless = hasHFSuffix(name) || (name.size() > kSyncSuffix.size() && name.ends_with(kSyncSuffix));
        // A busless name gets empty texts and line -1 but keeps the vertex's ownership and primary
        // name. One vertex can thus yield entries with and without a bus. The length test keeps a
        // name that is nothing but "_Sync" on its bus.
        const std::string_view noText;
        std::unique_ptr<TerminalData> entry = guarded(status, std::unique_ptr<TerminalData>(), [&] {
            return std::make_unique<TerminalData>(name, vertex, visibility, busless ? noText : attributes.busName,
                                                  busless ? noText : attributes.busType,
                                                  busless ? -1 : attributes.busLine, primaryName, isMaskedOut,
                                                  attributes.isOwned, bounceOffInput, status);
        });
        // The constructor can also report through the status, so an entry that exists may still be
        // unfit to add.
        if (entry && !status.isError())
            dictionary_.add(std::move(entry), status);
    }
}

void tDictionaryBuilder::readTriggerBus(uint32_t bus, uint32_t rawLine, tVertexBus& attributes, tStatus2& status)
{
    // Trigger lines count as not owned unless the device turns out to own the VSYN bus, the one
    // branch below that changes this.
    attributes.isOwned = false;
    const auto type = std::ranges::find(kBusTypes, bus, &tBusType::code);
    // A bus code without a row is an error for the whole dictionary, not a skipped vertex: it ends
    // addVertex and then the loop in buildTerminalDictionary.
    if (type == kBusTypes.end())
        return setError(status, kStatusInvalidArgument);
    attributes.busType = type->name;
    attributes.busLine = static_cast<int32_t>(rawLine);

    const auto dStar = std::ranges::find(kDStarBuses, bus);
    // For a bus that is not in kDStarBuses this is 3, which is no letter; the code below uses the
    // value only for the PXIe_DStar types.
    const uint32_t letter = static_cast<uint32_t>(dStar - kDStarBuses.begin());
    if (bus == busCode("tvsy")) {
        if (!vsynAsked_) {
            vsynAsked_ = true;
            dictionary_.vsynOwned_ = isVsynBusOwner(dictionary_.device(), status);
        }
        attributes.isOwned = dictionary_.vsynOwned_;
    } else if (bus == busCode("tcvl")) {
        // Replaces both name and line when an owner matches. If none does, the name stays empty
        // and the line stays the raw one set above.
        resolveCompactChassisTriggerBus(dictionary_.device(), rawLine, attributes.busName, attributes.busLine, status);
    } else if (bus == busCode("tpxs") || dStar != kDStarBuses.end()) {
        if (rawLine == kStarLineItself) {
            attributes.busLine = attributes.busType == "PXI_Star" ? 0 : static_cast<int32_t>(letter);
            return;
        }
        const auto controller = std::ranges::find(kControllerTypes, attributes.busType,
                                                  &std::pair<std::string_view, std::string_view>::first);
        attributes.busType = controller->second;
        // Controller lines of the three star buses are numbered across them, three to a raw line. Unsigned arithmetic,
        // so that a raw line beyond any real one wraps rather than overflows.
        if (attributes.busType == "PXIe_DStar_Controller")
            attributes.busLine = static_cast<int32_t>(3 * rawLine + letter);
    }
}

void tDictionaryBuilder::readSlotLine(std::string_view primaryName, tVertexBus& attributes) const
{
    int32_t port = 0;
    int32_t line = 0;
    // A primary name that is no port and line leaves the defaults untouched, which is a normal
    // outcome and no error.
    if (!parsePortAndLine(primaryName, port, line) || line < 0)
        return;
    attributes.busLine = line;
    // Only ports 0 to 2 have slots; any other port has no slot name.
    if (port < 0 || static_cast<size_t>(port) >= slotNames_.size() || slotNames_[port].empty())
        return;
    attributes.busType = kSlotSyncBusType;
    attributes.isOwned = false;
    attributes.busName = slotNames_[port];
}

void tTerminalDictionary::add(std::unique_ptr<TerminalData> entry, tStatus2& status)
{
    // Keeps the list and both lookup maps in step: the entry ends up in all that apply to it, or
    // in none of them.
    guarded(status, [&] {
        const size_t position = entries_.size();
        entries_.push_back(std::move(entry));
        const TerminalData& added = *entries_.back();
        bool named = false;
        try {
            // The first entry of a name wins. A later one with the same name is still listed by
            // the iterator but is not found by name.
            named = byName_.try_emplace(added.name, position).second;
            // Aliases are left out, so that an index leads to the vertex's primary entry. This is
            // the last step that can throw, hence the handler below has nothing to take out of
            // this map.
            if (!added.isAlias)
                primaryByIndex_.try_emplace(added.index, position);
        } catch (...) {
            // Only what this entry put in is taken out: an earlier entry of the same name keeps its place.
            if (named)
                byName_.erase(added.name);
            // Must come after the erase: `added` refers to the entry that this destroys, and the
            // erase still reads its name.
            entries_.pop_back();
            throw;
        }
    });
}

const TerminalData* tTerminalDictionary::findByName(std::string_view name) const
{
    // The maps hold positions rather than pointers, so they rely on entries_ only growing at its
    // end and not being reordered.
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : entries_[found->second].get();
}

const TerminalData* tTerminalDictionary::findPrimaryByIndex(uint32_t index) const
{
    const auto found = primaryByIndex_.find(index);
    return found == primaryByIndex_.end() ? nullptr : entries_[found->second].get();
}

void buildTerminalDictionary(tTerminalDictionary& dictionary, const char* deviceGuidText, tStatus2& status)
{
    // The null test applies only when no earlier error is held, so that the first error is the one
    // reported.
    if (!status.isError() && !deviceGuidText)
        return setError(status, kStatusNullPointer);
    guarded(status, [&] {
        const std::string text(deviceGuidText);
        int32_t code = 0;
        dictionary.device_.fromString(text, code);
        setError(status, code);
    });
    std::vector<std::string> slotNames;
    // Comes after the GUID was parsed, because the connections are matched against it, and before
    // the vertices, whose slot lines need the names.
    getChassisSlotNames(dictionary.device_, slotNames, status);

    tTopographyRecord record;
    uint32_t deviceMask = 0;
    guarded(status, [&] {
        tOwned<nQBSKW210::iTopography> topography;
        if (tRemotableFacadeHandle facade = getRemotableFacade(0, std::string(), status))
            facade->getTopography(topography, dictionary.device_, deviceMask, status);
        record = shareRecord(std::move(topography), status);
    });
    const tTopographyInformationWrapper wrapper(record, deviceMask, status);
    // Vertex 0 gets no entry, hence one less than the count; the test keeps an empty topography
    // from being taken below zero. The number is only a starting size, as a vertex may have
    // several names.
    guarded(status, [&] {
        if (wrapper.vertexCount() > 1)
            dictionary.entries_.reserve(wrapper.vertexCount() - 1);
    });
    iSKWPrivateFacadeProxy::getTerminalRemap(dictionary.device_, dictionary.remap_, status);
    // Stays false unless a VSYN vertex makes the builder ask the interconnect manager.
    dictionary.vsynOwned_ = false;

    tDictionaryBuilder builder(dictionary, wrapper, slotNames);
    // Stops at the first error and leaves the entries made so far in place, so the dictionary is
    // only fit for use when the status holds no error.
    for (uint32_t vertex = 1; vertex < wrapper.vertexCount() && !status.isError(); ++vertex)
        builder.addVertex(vertex, status);
}

const TerminalData* findTerminalDataByName(const tTerminalDictionary& dictionary, const char* name, size_t length)
{
    // The length bounds the name, so it need not end in a null character; a null name simply finds
    // nothing.
    return name ? dictionary.findByName(std::string_view(name, length)) : nullptr;
}

uint32_t terminalIndexForName(const tTerminalDictionary& dictionary, const TerminalData& entry)
{
    // A high-frequency name stands for its own vertex and is exempt from the remap.
    if (hasHFSuffix(entry.name))
        return entry.index;
    const auto pair = std::ranges::find(dictionary.remap(), entry.index, &tTerminalRemapPair::from);
    if (pair == dictionary.remap().end())
        return entry.index;
    // The remap is followed for one step, and only to a vertex that the dictionary has a primary
    // entry for. With a pair 5 to 9, index 5 becomes 9 if 9 has such an entry and stays 5
    // otherwise.
    return dictionary.findPrimaryByIndex(pair->to) ? pair->to : entry.index;
}

void getChassisSlotNames(const tGUID& device, std::vector<std::string>& slotNames, tStatus2& status)
{
    guarded(status, [&] {
        // Sized before the lookup, so that a device without any chassis connection still gets
        // three empty names, which readSlotLine takes as no slot.
        slotNames.assign(kChassisSlots, std::string());
        std::vector<tChassisConnection> connections;
        try {
            // The lookup reports by several kinds of exception; each is turned into a status here,
            // where its own code can still be kept.
            getChassisConnections(connections);
        } catch (const qberr::Exception& exception) {
            return setError(status, exception.status.code);
        } catch (tHResult result) {
            // The lookup speaks in results; a want of memory is still this library's memory-full status, so that the
            // session's callers see one code for it whichever step ran out.
            return setError(status, result == kResultOutOfMemory ? kStatusMemoryFull : result);
        } catch (const std::bad_alloc&) {
            return setError(status, kStatusMemoryFull);
        } catch (...) {
            return setError(status, kStatusSoftwareFault);
        }
        for (const tChassisConnection& connection : connections) {
            if (connection.deviceA() != device && connection.deviceB() != device)
                continue;
            // A connection can name the device at either end, and the port has to be taken from
            // the same end. Port 3 or above has no place in the list and is ignored.
            const uint32_t port = connection.deviceA() == device ? connection.portA() : connection.portB();
            if (port < kChassisSlots)
                slotNames[port] = connection.narrowName().view();
            return;
        }
    });
}

void resolveCompactChassisTriggerBus(const tGUID& device, uint32_t rawLine, std::string& busName, int32_t& busLine,
                                     tStatus2& status)
{
    int32_t code = 0;
    iDeviceInterconnectManager* manager = iDeviceInterconnectManager::getInstance(code);
    setError(status, code);
    guarded(status, [&] {
        std::vector<std::string> owners;
        manager->getBusOwners(nQBFEN::kTriggerBusKind, owners, code, nQBFEN::kChassisTriggerBus);
        setError(status, code);
        for (const std::string& owner : owners) {
            const tGUID chassis = parseChassisGUID(owner, status);
            if (status.isError())
                return;
            if (!chassis.isNull() && chassis == device) {
                // The braced upper-case text of the GUID; its characters are the same in every code page.
                busName = "{" + device.toString() + "}-Slot" + std::to_string((rawLine >> 3) + 1);
                busLine = static_cast<int32_t>(rawLine & 7);
                return;
            }
            uint32_t memberLine = 0;
            if (findMemberLine(*manager, owner, device, rawLine, memberLine, status)) {
                busName.clear();
                busLine = static_cast<int32_t>(memberLine & 7);
                return;
            }
            // Separates a failed search from a device that is not on this owner's bus; only the
            // latter goes on to the next owner.
            if (status.isError())
                return;
        }
    });
}

bool isVsynBusOwner(const tGUID& device, tStatus2& status)
{
    int32_t code = 0;
    iDeviceInterconnectManager* manager = iDeviceInterconnectManager::getInstance(code);
    setError(status, code);
    return guarded(status, false, [&] {
        const std::string text = device.toString();
        std::vector<std::string> owners;
        manager->getBusOwners(nQBFEN::kTriggerBusKind, owners, code, nQBFEN::kVsynBus);
        setError(status, code);
        // A failed query also answers false, so the status has to be checked before the answer is
        // taken to mean that the device is not the owner.
        return !status.isError() && std::ranges::find(owners, text) != owners.end();
    });
}

} // namespace nQBSKW230
