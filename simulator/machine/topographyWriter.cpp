/*
 * Turns a device described by vertices, edges, settings and pairs into a deflated byte stream and
 * the id table that the stream indexes. The builder only collects entries as they are added;
 * stream() then sorts the names and works out every index and offset, encode() lays the result out
 * as bytes, and compressBytes() deflates them. The sections carry no tags or lengths in bytes, so
 * a reader finds each one only by reading those before it, and their order and conditions must
 * stay exactly as they are.
 */
#include "simulator/machine/topographyWriter.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace nQBSIM {
namespace {

class tByteWriter
{
public:
    void u8(uint8_t value) { bytes.push_back(value); }
    void u16(uint16_t value) { little(value, 2); }
    void u32(uint32_t value) { little(value, 4); }
    // Every count in the stream goes through here and takes 32 bits, except the 16-bit count of a
    // single list.
    void count(size_t value) { u32(static_cast<uint32_t>(value)); }
    void text(const std::string& value)
    {
        count(value.size());
        bytes.insert(bytes.end(), value.begin(), value.end());
    }

    std::vector<uint8_t> bytes;

private:
    // Writes the lowest byte first whatever the host's byte order: u32(0x01004011) gives 11 40 00
    // 01.
    void little(uint32_t value, int size)
    {
        for (int byte = 0; byte < size; ++byte)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * byte)));
    }
};

void writeLists(tByteWriter& out, const tTopographyStream::tLists& lists)
{
    out.count(lists.pool.size());
    for (uint16_t item : lists.pool)
        out.u16(item);
    out.count(lists.lists.size());
    for (const tTopographyStream::tList& list : lists.lists) {
        // An empty list takes two bytes and any other takes six, so the records cannot be reached
        // by multiplying an index.
        out.u16(list.count);
        if (list.count != 0)
            out.u32(list.offset);
    }
}

void writePairs(tByteWriter& out, const std::vector<tTopographyStream::tPair>& pairs)
{
    out.count(pairs.size());
    for (const tTopographyStream::tPair& pair : pairs) {
        out.u32(pair.first);
        out.u32(pair.second);
    }
}

void writeSettings(tByteWriter& out, const std::vector<tTopographyStream::tSetting>& settings)
{
    out.count(settings.size());
    // Two passes: the options of all settings come first, as one run, and the fixed parts of the
    // settings follow. The number of settings is written once and serves both.
    for (const tTopographyStream::tSetting& setting : settings) {
        out.count(setting.options.size());
        for (const tTopographyStream::tOption& option : setting.options) {
            out.u32(option.value);
            out.u8(option.flag);
        }
    }
    for (const tTopographyStream::tSetting& setting : settings) {
        out.u32(setting.selector);
        out.u32(setting.component);
        out.u32(setting.vertex);
        // The byte tells whether a link word follows, so a link to setting 0 stays distinct from
        // no link.
        out.u8(setting.link ? 1 : 0);
        if (setting.link)
            out.u32(static_cast<uint32_t>(*setting.link));
        out.u32(setting.optionCount);
        if (setting.optionCount != 0)
            out.u32(setting.firstOption);
    }
}

/// The order that lookups binary-search in: bytes compared unsigned, ASCII letters folded to lower case.
bool comesBefore(std::string_view a, std::string_view b)
{
    // Folding to lower case also decides where punctuation falls: '_' (0x5F) sorts before 'a'
    // (0x61), so "Line_" precedes "LineA", although an unfolded 'A' (0x41) would come first. The
    // cast to unsigned char puts bytes from 0x80 up after ASCII even where char is signed.
    const auto fold = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    return std::ranges::lexicographical_compare(a, b, {}, fold, fold);
}

uint16_t edgeVertex(uint32_t vertex)
{
    // The adjacency pool holds u16 items, so a plain cast would turn vertex 65536 into vertex 0.
    if (vertex > UINT16_MAX)
        throw std::out_of_range("an edge's vertex must fit in 16 bits");
    return static_cast<uint16_t>(vertex);
}

} // namespace

std::vector<uint8_t> tTopographyStream::encode(uint32_t version) const
{
    tByteWriter out;
    out.count(componentBases.size());
    for (uint32_t base : componentBases)
        out.u32(base);
    out.count(names.size());
    for (const tName& name : names) {
        out.text(name.text);
        out.u32(name.vertex);
    }
    out.count(vertices.size());
    // The count above includes vertex 0, but the records start at 1: three terminals give a count
    // of 4 and three records of seven words, 28 bytes each.
    for (size_t index = 1; index < vertices.size(); ++index) {
        const tVertex& v = vertices[index];
        for (uint32_t word : {v.flags, v.idIndex, v.nameIndex, v.kindIndex, v.busIndex, v.busLine, v.terminalSetMask})
            out.u32(word);
    }
    writeLists(out, adjacency);
    writeLists(out, secondary);
    writeSettings(out, settings);
    writePairs(out, pairs);
    // Without pairs even the group count is left out, so groups that have no members leave no
    // trace in such a stream.
    if (!pairs.empty()) {
        out.count(groups.size());
        for (const tGroup& group : groups) {
            out.text(group.name);
            out.u32(group.firstPair);
            out.u32(group.memberCount);
        }
    }
    // A stream of version 0x01004009 goes straight to the trailer, and any extra pairs are left
    // out.
    if (version >= kTopographyVersionWithExtraPairs)
        writePairs(out, extraPairs);
    out.u8(trailer);
    // A member of a local is not moved implicitly on return, so without std::move the whole buffer
    // would be copied.
    return std::move(out.bytes);
}

std::vector<uint8_t> compressBytes(const std::vector<uint8_t>& bytes)
{
    // compressBound gives the worst-case size, so the buffer suffices even for bytes that do not
    // shrink. compress() then replaces size with the length it used, and the blob is cut to that.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> blob(size);
    if (compress(blob.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK)
        throw std::runtime_error("zlib could not deflate a topography");
    blob.resize(size);
    return blob;
}

// The entry for vertex 0 takes the first slot, so the first addVertex returns 1 and indexes in
// vertices_ are vertex numbers.
tTopographyBuilder::tTopographyBuilder() : vertices_(1) {}

uint32_t tTopographyBuilder::addVertex(const tTerminal& terminal)
{
    vertices_.push_back({terminal, {}, {}, {}});
    return static_cast<uint32_t>(vertices_.size() - 1);
}

void tTopographyBuilder::addAlias(uint32_t vertex, std::string alias)
{
    // at() throws std::out_of_range for a vertex that was not added yet; addEdge does the same for
    // its starting vertex, and addSecondaryItem for its own.
    vertices_.at(vertex).aliases.push_back(std::move(alias));
}

void tTopographyBuilder::addEdge(uint32_t from, uint32_t to, uint16_t cost, uint16_t extra)
{
    std::vector<uint16_t>& edges = vertices_.at(from).edges;
    // The three values go in together, which keeps the length a multiple of 3, as stream() relies
    // on. If edgeVertex throws, nothing has been inserted. The target need not exist yet, so edges
    // can point to vertices added later.
    edges.insert(edges.end(), {edgeVertex(to), cost, extra});
}

void tTopographyBuilder::addSecondaryItem(uint32_t vertex, uint16_t item)
{
    vertices_.at(vertex).secondary.push_back(item);
}

uint32_t tTopographyBuilder::beginComponent()
{
    // A component's base is the index its first setting will get: with two settings in the first
    // component, the second one's base is 2.
    componentBases_.push_back(static_cast<uint32_t>(settings_.size()));
    return static_cast<uint32_t>(componentBases_.size() - 1);
}

uint32_t tTopographyBuilder::addSetting(uint32_t vertex, std::vector<tTopographyStream::tOption> options,
                                        uint32_t selector, std::optional<uint32_t> link)
{
    // With no component begun, the index computed below would wrap round to 0xFFFFFFFF.
    if (componentBases_.empty())
        throw std::logic_error("a setting needs a component");
    tTopographyStream::tSetting setting;
    setting.options = std::move(options);
    setting.selector = selector;
    setting.component = static_cast<uint32_t>(componentBases_.size() - 1);
    setting.vertex = vertex;
    if (link)
        setting.link = static_cast<int32_t>(*link);
    settings_.push_back(std::move(setting));
    return static_cast<uint32_t>(settings_.size() - 1);
}

void tTopographyBuilder::addGroup(std::string name, const std::vector<tTopographyStream::tPair>& members)
{
    groups_.push_back({std::move(name), members});
}

void tTopographyBuilder::addExtraPair(uint32_t first, uint32_t second)
{
    extraPairs_.push_back({first, second});
}

tTopographyStream tTopographyBuilder::stream(std::vector<uint32_t>& ids) const
{
    ids.clear();
    // Returns the position of a value in the id table, appending it on first sight, so equal
    // values share one entry. A first terminal with id 0, kind "ukwn" and bus 0 gives a table of
    // two entries and the indexes 0, 1 and 0.
    const auto idIndex = [&](uint32_t value) {
        const auto found = std::ranges::find(ids, value);
        if (found != ids.end())
            return static_cast<uint32_t>(found - ids.begin());
        ids.push_back(value);
        return static_cast<uint32_t>(ids.size() - 1);
    };

    tTopographyStream stream;
    for (uint32_t vertex = 1; vertex < vertices_.size(); ++vertex) {
        stream.names.push_back({vertices_[vertex].terminal.name, vertex});
        for (const std::string& alias : vertices_[vertex].aliases)
            stream.names.push_back({alias, vertex});
    }
    // Stable, so that a vertex's primary name stays ahead of aliases that compare equal to it.
    std::ranges::stable_sort(stream.names, comesBefore, &tTopographyStream::tName::text);

    stream.vertices.resize(vertices_.size());
    for (uint32_t vertex = 1; vertex < vertices_.size(); ++vertex) {
        const tTerminal& terminal = vertices_[vertex].terminal;
        // Name indexes are positions in the sorted list, so this search has to follow the sort. It
        // compares the text exactly, case included, and so passes over an alias that differs from
        // the primary name only in case.
        const auto primary = std::ranges::find_if(stream.names, [&](const tTopographyStream::tName& name) {
            return name.vertex == vertex && name.text == terminal.name;
        });
        // A braced list is evaluated left to right, so id, kind and bus enter the id table in that
        // order on every compiler.
        stream.vertices[vertex] = {
            terminal.flags,          idIndex(terminal.id),  static_cast<uint32_t>(primary - stream.names.begin()),
            idIndex(terminal.kind),  idIndex(terminal.bus), terminal.busLine,
            terminal.terminalSetMask};
    }

    // Vertex 0 is included, so that a list's index is its vertex number. Each offset is the pool's
    // size before the vertex's own items go in, hence push_back before insert. If vertex 1 has two
    // edges and vertex 2 has one, their lists are {2, 0} and {1, 6}: counts in edges, offsets in
    // u16 items.
    for (const tVertexEntry& vertex : vertices_) {
        stream.adjacency.lists.push_back(
            {static_cast<uint16_t>(vertex.edges.size() / 3), static_cast<uint32_t>(stream.adjacency.pool.size())});
        stream.adjacency.pool.insert(stream.adjacency.pool.end(), vertex.edges.begin(), vertex.edges.end());
        stream.secondary.lists.push_back(
            {static_cast<uint16_t>(vertex.secondary.size()), static_cast<uint32_t>(stream.secondary.pool.size())});
        stream.secondary.pool.insert(stream.secondary.pool.end(), vertex.secondary.begin(), vertex.secondary.end());
    }

    stream.componentBases = componentBases_;
    uint32_t options = 0;
    // Taken by copy, because the run of options is filled in here and the builder must stay
    // unchanged. Settings with 2, 0 and 3 options get firstOption 0, 2 and 2.
    for (tTopographyStream::tSetting setting : settings_) {
        setting.optionCount = static_cast<uint32_t>(setting.options.size());
        setting.firstOption = options;
        options += setting.optionCount;
        stream.settings.push_back(std::move(setting));
    }

    for (const tGroupEntry& group : groups_) {
        // firstPair is read before the members are appended, so it points at the group's own first
        // pair.
        stream.groups.push_back(
            {group.name, static_cast<uint32_t>(stream.pairs.size()), static_cast<uint32_t>(group.members.size())});
        stream.pairs.insert(stream.pairs.end(), group.members.begin(), group.members.end());
    }
    stream.extraPairs = extraPairs_;
    stream.trailer = trailer_;
    return stream;
}

tCompressedTopography tTopographyBuilder::compress(uint32_t version) const
{
    tCompressedTopography compressed;
    compressed.version = version;
    // stream() fills compressed.ids as it assigns the indexes, so blob and table belong together
    // and must come from the same call.
    const std::vector<uint8_t> bytes = stream(compressed.ids).encode(version);
    // This is the size before deflating, which record() passes to the decompressor along with the
    // blob.
    compressed.decompressedSize = static_cast<uint32_t>(bytes.size());
    compressed.blob = compressBytes(bytes);
    return compressed;
}

} // namespace nQBSIM
