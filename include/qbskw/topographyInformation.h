// A decompressed device topography: the record that the topography classes hand out and that every reader of a device's
// routing graph works on. The record and its tables are immutable; they belong to whoever made them (see
// qbskw/decompressor.h for the records the decompressor makes), and any number of threads may read them at once.
//
// The records are laid out with 4-byte packing, so a pointer may stand on a 4-byte boundary; readers copy fields out
// rather than take their addresses.

#pragma once

#include <cstdint>

namespace nQBSKW210 {

#pragma pack(push, 4)

/// One name of a vertex: its primary name or an alias. The name table lists them in case-insensitive order.
struct tTerminalNameEntry
{
    const char* name;
    uint32_t vertex;
};

/// The bits of `tVertexRecord::flags`.
enum tVertexFlag : uint32_t
{
    kVertexFlagProducer = 0x01, ///< meaningful to the topography's producer only
    kVertexFlagSource = 0x02,   ///< may be the source of a route
    kVertexFlagDestination = 0x04,
    kVertexFlagAdvanced = 0x08, ///< visible to advanced users
    kVertexFlagPublic = 0x10,   ///< visible to everyone; with neither visibility bit the vertex is private
    kVertexFlagInitiallyFree = 0x20,
    kVertexVisibility = kVertexFlagAdvanced | kVertexFlagPublic, ///< both bits clear: private
};

/// `terminalSetMask` of a vertex that exists on every variant of its device.
inline constexpr uint32_t kEveryTerminalSet = 0xFFFFFFFF;

/// A vertex: a terminal or an internal point of the graph. Vertex 0 is all zero, with no name, and never a terminal.
struct tVertexRecord
{
    uint32_t flags;
    uint32_t id;
    const char* name; ///< the primary name; null for vertex 0 only
    uint32_t kind;    ///< four-character code
    uint32_t bus;     ///< four-character code
    uint32_t busLine;
    uint32_t terminalSetMask;
};

/// A run of a u16 pool. In the adjacency lists every item is three u16: target vertex, cost and a producer's value.
struct tU16List
{
    const uint16_t* items; ///< null when `count` is 0
    uint16_t count;        ///< items, not u16 words
};

/// One choice of a switch setting: the value its driven vertex takes.
struct tSettingOption
{
    uint32_t value;
    uint32_t isSet;
};

/// A switch setting that drives one vertex.
struct tSettingRecord
{
    uint32_t selector;
    uint32_t component; ///< index into `componentBases`
    uint32_t vertex;
    uint32_t hasLink;
    const tSettingRecord* link; ///< another record of the same table, or null
    uint32_t optionCount;
    const tSettingOption* options; ///< null when `optionCount` is 0
    const void* reserved;
};

struct tMemberPair
{
    uint32_t first; ///< a vertex, in group members
    uint32_t second;
};

/// A named terminal group: a run of the pair pool.
struct tTerminalGroupRecord
{
    const char* name;
    const tMemberPair* members;
    uint32_t memberCount;
};

struct tPairList
{
    uint32_t count;
    const tMemberPair* pairs; ///< null when `count` is 0
};

/// Versions of the topography format from which the version block's later fields are present.
inline constexpr uint32_t kVersionWithTrailerFlag = 0x0100400C;
inline constexpr uint32_t kVersionWithExtraPairs = 0x01004011;

/// The stream's version and the fields that later versions added. Readers take the trailer flag as 1 and the extra
/// pairs as empty when `version` predates them.
struct tTopographyVersionBlock
{
    uint32_t version;
    const void* reserved;
    const uint32_t* trailerFlag;
    const tPairList* extraPairs;
};

struct tTopographyInformation
{
    const tTerminalNameEntry* names;
    const tVertexRecord* vertices;
    uint32_t nameCount;
    const tU16List* adjacency; ///< the edges leaving each vertex, `vertexCount` records
    uint32_t vertexCount;
    const tU16List* secondaryLists; ///< `vertexCount` records
    const tSettingRecord* settings;
    const uint32_t* componentBases; ///< for each component, its first setting record
    uint32_t groupCount;
    const tTerminalGroupRecord* groups;
    uint32_t settingCount;
    const tTopographyVersionBlock* versionBlock;
    const char* const* terminalSetNames; ///< null-terminated; a name's index is its bit in the terminal-set masks
};

#pragma pack(pop)

} // namespace nQBSKW210
