// The questions asked most often of a device's topography record: which vertex bears a terminal name, which group has a
// name, which names a vertex bears, and where the fields of later format versions are. Terminal lookups run on every
// route request, so they search the record in place and allocate nothing.

#pragma once

#include "qbskw/terminalIdentifier.h"
#include "qbskw/topographyInformation.h"
#include "source/common/vocabulary.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nQBSKW230 {

using nQBSKW210::tTopographyInformation;
using nQBSKW210::tVertexRecord;

/// A record and whatever keeps it alive: holding one holds the record's owner. A borrowed record keeps nothing alive.
using tTopographyRecord = std::shared_ptr<const tTopographyInformation>;

/// A record whose owner the caller keeps alive by other means. Null stays null.
inline tTopographyRecord borrowRecord(const tTopographyInformation* information)
{
    return tTopographyRecord(tTopographyRecord(), information);
}

/// Whether a vertex with terminal-set mask `vertexMask` exists on the device variant of `deviceMask`.
constexpr bool isInTerminalSet(uint32_t vertexMask, uint32_t deviceMask)
{
    return vertexMask == nQBSKW210::kEveryTerminalSet || (vertexMask & deviceMask) != 0;
}

/// Whether a vertex is a terminal that the device's route tables offer: on the variant of `deviceMask`, and public or
/// advanced.
constexpr bool isVisibleTerminal(const tVertexRecord& vertex, uint32_t deviceMask)
{
    return isInTerminalSet(vertex.terminalSetMask, deviceMask) && (vertex.flags & nQBSKW210::kVertexVisibility) != 0;
}

/// The entry of the name table that matches `name` case-insensitively, or -1. The table must be in the platform's
/// case-insensitive order; of two equal entries, either may be found.
int32_t findNameEntry(const tTopographyInformation& information, std::string_view name);

/// The first group whose name matches `name` case-insensitively, or -1.
int32_t findGroupEntry(const tTopographyInformation& information, std::string_view name);

/// How many entries before `entry` belong to the same vertex.
uint32_t aliasOrdinalOf(const tTopographyInformation& information, uint32_t entry);

/// Reads one record, which it does not own unless it was given a sharing one. An empty wrapper answers as a record
/// without names, groups or vertices. Each operation with a status does nothing when it already holds an error.
class tTopographyInformationWrapper
{
public:
    tTopographyInformationWrapper() = default;

    /// A null record is refused with kStatusNullPointer and leaves the wrapper empty. Under an error the wrapper
    /// still keeps the record and the mask, but not the fields of later versions.
    tTopographyInformationWrapper(const tTopographyInformation* information, uint32_t mask, tStatus2& status);
    tTopographyInformationWrapper(tTopographyRecord record, uint32_t mask, tStatus2& status);

    /// Reads `information` from now on, with the device's terminal-set mask `mask`. Given the record it already reads,
    /// only the mask changes; the record's owner, if it has one, stays held.
    void setTopographyInformation(const tTopographyInformation* information, uint32_t mask, tStatus2& status);
    void setTopographyInformation(tTopographyRecord record, uint32_t mask, tStatus2& status);

    const tTopographyInformation* information() const { return record_.get(); }
    const tTopographyRecord& record() const { return record_; }
    uint32_t mask() const { return mask_; }
    uint32_t vertexCount() const { return record_ ? record_->vertexCount : 0; }

    /// The record's trailer flag; 1 when its version predates the flag.
    uint32_t trailerFlag() const { return trailerFlag_ ? *trailerFlag_ : 1; }

    /// The vertex of a terminal name and which of its names it is, or kNoTerminal. The mask is not applied.
    tTerminalIdentifier findTerminal(std::string_view name, tStatus2& status) const;

    /// The same, with kNoTerminal also for a terminal that does not exist on this device variant.
    tTerminalIdentifier findUnmaskedTerminal(std::string_view name, tStatus2& status) const;

    /// Whether the vertex exists on this device variant; false for a vertex the record does not have.
    bool isUnmasked(uint32_t vertex) const;

    /// The first group of that name, or -1.
    int32_t findTerminalGroup(std::string_view name, tStatus2& status) const;

    /// Appends every name of the vertex, primary name and aliases, in name-table order.
    void getTerminalNames(uint32_t vertex, std::vector<std::string>& out, tStatus2& status) const;

    /// The text of the name that `id` identifies; null with kStatusTerminalNotFound when there is none.
    const char* getTerminalName(const tTerminalIdentifier& id, tStatus2& status) const;

    /// The vertex's record, or null when the record has no such vertex.
    const tVertexRecord* vertex(uint32_t index) const;

    /// The vertex's primary name; empty for vertex 0, which has none, and for a vertex the record does not have.
    std::string_view primaryName(uint32_t vertex) const;

private:
    tTopographyRecord record_;
    const uint32_t* trailerFlag_ = nullptr;
    uint32_t mask_ = 0;
};

} // namespace nQBSKW230
