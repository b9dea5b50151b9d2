// Writes device topographies in the compressed form that topography classes hand to the routing library's
// decompressor, so that the sample devices can be described as data. It is written from the byte format alone and
// shares no code with the library's reader, so that a mistake in either one shows.
//
// Two levels: `tTopographyStream` is the stream as it stands, every count and index explicit, for tests that need a
// stream damaged in one place; `tTopographyBuilder` describes a device by names and vertices and works the indexes out.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nQBSIM {

/// The four-character code that kinds and buses use: the first character in the top byte.
constexpr uint32_t fourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

/// The version from which a stream carries the extra pair section.
inline constexpr uint32_t kTopographyVersionWithExtraPairs = 0x01004011;

struct tTopographyStream
{
    struct tName
    {
        std::string text;
        uint32_t vertex = 0;
    };
    /// The id, kind and bus fields are indexes into the caller's id table; the name is an index into `names`.
    struct tVertex
    {
        uint32_t flags = 0;
        uint32_t idIndex = 0;
        uint32_t nameIndex = 0;
        uint32_t kindIndex = 0;
        uint32_t busIndex = 0;
        uint32_t busLine = 0;
        uint32_t terminalSetMask = 0xFFFFFFFF;
    };
    /// `offset` counts u16 items of the pool and is written only when `count` is not 0.
    struct tList
    {
        uint16_t count = 0;
        uint32_t offset = 0;
    };
    struct tLists
    {
        std::vector<uint16_t> pool;
        std::vector<tList> lists;
    };
    struct tOption
    {
        uint32_t value = 0;
        uint8_t flag = 1;
    };
    struct tSetting
    {
        std::vector<tOption> options; ///< what the option section holds for this setting
        uint32_t selector = 0;
        uint32_t component = 0;
        uint32_t vertex = 0;
        std::optional<int32_t> link;
        uint32_t optionCount = 0; ///< the setting's own run of the option pool
        uint32_t firstOption = 0;
    };
    struct tPair
    {
        uint32_t first = 0;
        uint32_t second = 0;
    };
    struct tGroup
    {
        std::string name;
        uint32_t firstPair = 0;
        uint32_t memberCount = 0;
    };

    std::vector<uint32_t> componentBases;
    std::vector<tName> names;
    /// Element 0 stands for vertex 0, which is not written; the vertex word is the vector's size.
    std::vector<tVertex> vertices;
    tLists adjacency; ///< three u16 per item: target, cost and a producer's value
    tLists secondary;
    std::vector<tSetting> settings;
    std::vector<tPair> pairs;
    std::vector<tGroup> groups;    ///< written only when there are pairs
    std::vector<tPair> extraPairs; ///< written only from kTopographyVersionWithExtraPairs
    uint8_t trailer = 1;

    /// The inflated bytes, as a stream of `version` lays them out.
    std::vector<uint8_t> encode(uint32_t version) const;
};

/// What a topography class keeps and hands to the decompressor.
struct tCompressedTopography
{
    std::vector<uint8_t> blob;
    uint32_t decompressedSize = 0;
    std::vector<uint32_t> ids;
    uint32_t version = 0;
};

/// Deflates `bytes` in the zlib format. Throws std::bad_alloc, or std::runtime_error should zlib refuse.
std::vector<uint8_t> compressBytes(const std::vector<uint8_t>& bytes);

/// Describes a device's topography by names. Vertex 0 is there from the start; every other vertex bears a primary name
/// and any aliases. Settings belong to the component begun last.
class tTopographyBuilder
{
public:
    struct tTerminal
    {
        std::string name;
        uint32_t flags = 0;
        uint32_t id = 0;
        uint32_t kind = fourCC("ukwn");
        uint32_t bus = 0;
        uint32_t busLine = 0;
        uint32_t terminalSetMask = 0xFFFFFFFF;
    };

    tTopographyBuilder();

    /// Returns the new vertex's index.
    uint32_t addVertex(const tTerminal& terminal);
    void addAlias(uint32_t vertex, std::string alias);
    void addEdge(uint32_t from, uint32_t to, uint16_t cost = 1, uint16_t extra = 0);
    void addSecondaryItem(uint32_t vertex, uint16_t item);

    /// Returns the new component's index; the settings added after it are its own.
    uint32_t beginComponent();
    /// Returns the setting's index. `link` is the index of another setting.
    uint32_t addSetting(uint32_t vertex, std::vector<tTopographyStream::tOption> options, uint32_t selector = 0,
                        std::optional<uint32_t> link = std::nullopt);

    void addGroup(std::string name, const std::vector<tTopographyStream::tPair>& members);
    void addExtraPair(uint32_t first, uint32_t second);
    void setTrailer(uint8_t trailer) { trailer_ = trailer; }

    /// The stream, with the names in the case-insensitive order that lookups need, and the id table that it indexes.
    tTopographyStream stream(std::vector<uint32_t>& ids) const;

    /// The stream of `version`, deflated.
    tCompressedTopography compress(uint32_t version) const;

private:
    struct tVertexEntry
    {
        tTerminal terminal;
        std::vector<std::string> aliases;
        std::vector<uint16_t> edges; ///< three u16 per edge, as the stream has them
        std::vector<uint16_t> secondary;
    };
    struct tGroupEntry
    {
        std::string name;
        std::vector<tTopographyStream::tPair> members;
    };

    std::vector<tVertexEntry> vertices_;
    std::vector<uint32_t> componentBases_;
    std::vector<tTopographyStream::tSetting> settings_;
    std::vector<tGroupEntry> groups_;
    std::vector<tTopographyStream::tPair> extraPairs_;
    uint8_t trailer_ = 1;
};

} // namespace nQBSIM
