// The stream's sections follow one another without alignment or padding. Every count is tested against the bytes that
// remain before a table is sized from it, and every index against what it selects before it is used, so that neither
// a damaged stream nor one that claims more than it holds can make the reader step outside its buffer or allocate far
// more than the stream's own size.

#include "source/zlib-decompress/topographyStream.h"

#include "source/zlib-decompress/tStreamReader.h"

#include <algorithm>
#include <cstring>

namespace nQBSKW230 {
namespace {

using namespace nQBSKW210;

// The fewest bytes that one item of each table takes in the stream.
constexpr uint64_t kNameBytes = 8;        // length and vertex
constexpr uint64_t kVertexBytes = 28;     // seven words
constexpr uint64_t kListBytes = 2;        // an empty list is its count alone
constexpr uint64_t kOptionBytes = 5;      // value and flag
constexpr uint64_t kSettingBytes = 17;    // four words and the link byte
constexpr uint64_t kOptionCountBytes = 4; // a setting's option count in the option section
constexpr uint64_t kPairBytes = 8;
constexpr uint64_t kGroupBytes = 12; // length, first pair and member count

constexpr uint32_t kAdjacencyItemWords = 3; // target, cost and the producer's value

class tStreamParser
{
public:
    tStreamParser(std::span<const uint8_t> stream, const tStreamContext& context, tTopographyHolder& holder)
        : reader_(stream), context_(context), holder_(holder)
    {}

    bool read()
    {
        return readComponents() && readNames() && readVertices() && readAdjacency() && nameVerticesExist() &&
               readSecondaryLists() && readOptions() && readSettings() && readPairs() && readGroups() &&
               readExtraPairs() && readTrailer();
    }

    void fillRecord();

private:
    template <class T>
    bool readCountedTable(std::vector<T>& table, uint64_t bytesEach)
    {
        const uint32_t count = reader_.u32();
        if (!reader_.fits(count, bytesEach))
            return false;
        table.resize(count);
        return true;
    }

    bool readComponents()
    {
        if (!readCountedTable(holder_.componentBases, sizeof(uint32_t)))
            return false;
        for (uint32_t& base : holder_.componentBases)
            base = reader_.u32();
        return true;
    }

    /// The bytes that `count` texts take once each has its NUL: a look ahead, so that the text pool is sized once and
    /// the tables can point into it. Each text is followed by `trailingBytes` of other fields.
    bool measureTexts(uint32_t count, uint32_t trailingBytes, size_t& size) const
    {
        tStreamReader ahead = reader_;
        uint64_t total = 0;
        for (uint32_t text = 0; text < count && !ahead.failed(); ++text) {
            const uint32_t length = ahead.u32();
            ahead.skip(length);
            ahead.skip(trailingBytes);
            total += uint64_t(length) + 1;
        }
        size = static_cast<size_t>(total);
        return !ahead.failed();
    }

    static const char* copyText(std::string_view text, char*& cursor)
    {
        const char* copy = cursor;
        std::memcpy(cursor, text.data(), text.size());
        cursor += text.size() + 1; // the pool came zero-filled, so the NUL is there
        return copy;
    }

    bool readNames()
    {
        size_t textSize = 0;
        if (!readCountedTable(holder_.names, kNameBytes) || !measureTexts(holder_.names.size(), 4, textSize))
            return false;
        holder_.nameText.resize(textSize);
        char* cursor = holder_.nameText.data();
        for (tTerminalNameEntry& entry : holder_.names) {
            entry.name = copyText(reader_.text(reader_.u32()), cursor);
            entry.vertex = reader_.u32();
        }
        return !reader_.failed();
    }

    bool readVertices()
    {
        vertexWord_ = reader_.u32();
        if (reader_.failed() || vertexWord_ == 0)
            return !reader_.failed();
        if (!reader_.fits(vertexWord_ - 1, kVertexBytes))
            return false;
        holder_.vertices.resize(vertexWord_); // vertex 0 stays all zero
        for (uint32_t index = 1; index < vertexWord_; ++index)
            if (!readVertex(holder_.vertices[index]))
                return false;
        return true;
    }

    bool readVertex(tVertexRecord& vertex)
    {
        vertex.flags = reader_.u32();
        const uint32_t id = reader_.u32();
        const uint32_t name = reader_.u32();
        const uint32_t kind = reader_.u32();
        const uint32_t bus = reader_.u32();
        vertex.busLine = reader_.u32();
        vertex.terminalSetMask = reader_.u32();
        const std::span<const uint32_t> ids = context_.ids;
        if (id >= ids.size() || kind >= ids.size() || bus >= ids.size() || name >= holder_.names.size())
            return false;
        vertex.id = ids[id];
        vertex.kind = ids[kind];
        vertex.bus = ids[bus];
        vertex.name = holder_.names[name].name;
        return true;
    }

    /// A pool of u16 and the lists that are runs of it, each `itemWords` long per counted item. `records` becomes at
    /// least `minimumRecords` long, the records beyond the stream's being empty lists.
    bool readLists(std::vector<uint16_t>& pool, std::vector<tU16List>& records, uint32_t itemWords,
                   size_t minimumRecords)
    {
        if (!readCountedTable(pool, sizeof(uint16_t)))
            return false;
        for (uint16_t& item : pool)
            item = reader_.u16();
        const uint32_t listCount = reader_.u32();
        if (!reader_.fits(listCount, kListBytes) || listCount > vertexWord_)
            return false;
        records.resize(std::max<size_t>(listCount, minimumRecords));
        for (uint32_t list = 0; list < listCount; ++list) {
            const uint16_t count = reader_.u16();
            if (count == 0)
                continue;
            const uint32_t offset = reader_.u32();
            if (reader_.failed() || uint64_t(offset) + uint64_t(count) * itemWords > pool.size())
                return false;
            records[list] = {pool.data() + offset, count};
        }
        return !reader_.failed();
    }

    bool readAdjacency()
    {
        if (!readLists(holder_.adjacencyPool, holder_.adjacency, kAdjacencyItemWords, 0))
            return false;
        const size_t vertexCount = holder_.adjacency.size();
        for (const tU16List& list : holder_.adjacency)
            for (uint32_t edge = 0; edge < list.count; ++edge)
                if (list.items[size_t{edge} * kAdjacencyItemWords] >= vertexCount)
                    return false;
        return true;
    }

    bool nameVerticesExist() const
    {
        return std::ranges::all_of(
            holder_.names, [&](const tTerminalNameEntry& entry) { return entry.vertex < holder_.adjacency.size(); });
    }

    /// Readers take this section to have one record per vertex, as the adjacency has; a stream with fewer gets empty
    /// lists for the rest rather than leave readers to step past the table.
    bool readSecondaryLists()
    {
        return readLists(holder_.secondaryPool, holder_.secondaryLists, 1, holder_.adjacency.size());
    }

    bool readOptions()
    {
        settingWord_ = reader_.u32();
        if (!reader_.fits(settingWord_, kOptionCountBytes))
            return false;
        for (uint32_t setting = 0; setting < settingWord_; ++setting) {
            const uint32_t count = reader_.u32();
            if (!reader_.fits(count, kOptionBytes))
                return false;
            for (uint32_t option = 0; option < count; ++option) {
                const uint32_t value = reader_.u32();
                holder_.options.push_back({value, reader_.u8() == 1});
            }
        }
        return true;
    }

    bool readSettings()
    {
        if (!reader_.fits(settingWord_, kSettingBytes))
            return false;
        holder_.settings.resize(settingWord_);
        for (tSettingRecord& setting : holder_.settings)
            if (!readSetting(setting))
                return false;
        return true;
    }

    bool readSetting(tSettingRecord& setting)
    {
        setting.selector = reader_.u32();
        setting.component = reader_.u32();
        setting.vertex = reader_.u32();
        if (reader_.u8() == 1) {
            const int32_t link = reader_.i32();
            if (link < 0 || static_cast<uint32_t>(link) >= settingWord_)
                return false;
            setting.hasLink = 1;
            setting.link = &holder_.settings[static_cast<uint32_t>(link)];
        }
        setting.optionCount = reader_.u32();
        if (setting.optionCount != 0) {
            const uint32_t first = reader_.u32();
            if (uint64_t(first) + setting.optionCount > holder_.options.size())
                return false;
            setting.options = holder_.options.data() + first;
        }
        return !reader_.failed() && setting.component < holder_.componentBases.size() &&
               setting.vertex < holder_.adjacency.size();
    }

    bool readPairs(std::vector<tMemberPair>& pairs)
    {
        if (!readCountedTable(pairs, kPairBytes))
            return false;
        for (tMemberPair& pair : pairs) {
            pair.first = reader_.u32();
            pair.second = reader_.u32();
        }
        return true;
    }

    bool readPairs() { return readPairs(holder_.pairs); }

    /// Present only when there are pairs for the groups to refer to.
    bool readGroups()
    {
        if (holder_.pairs.empty())
            return true;
        size_t textSize = 0;
        if (!readCountedTable(holder_.groups, kGroupBytes) || !measureTexts(holder_.groups.size(), 8, textSize))
            return false;
        holder_.groupText.resize(textSize);
        char* cursor = holder_.groupText.data();
        for (tTerminalGroupRecord& group : holder_.groups) {
            group.name = copyText(reader_.text(reader_.u32()), cursor);
            const uint32_t first = reader_.u32();
            group.memberCount = reader_.u32();
            if (reader_.failed() || uint64_t(first) + group.memberCount > holder_.pairs.size())
                return false;
            group.members = holder_.pairs.data() + first;
        }
        return true;
    }

    bool readExtraPairs() { return context_.version < kVersionWithExtraPairs || readPairs(holder_.extraPairs); }

    bool readTrailer()
    {
        holder_.trailerFlag = reader_.u8() == 1;
        return !reader_.failed();
    }

    tStreamReader reader_;
    const tStreamContext& context_;
    tTopographyHolder& holder_;
    uint32_t vertexWord_ = 0;
    uint32_t settingWord_ = 0;
};

template <class T>
const T* tableOf(const std::vector<T>& table)
{
    return table.empty() ? nullptr : table.data();
}

void tStreamParser::fillRecord()
{
    tTopographyHolder& h = holder_;
    h.extraPairList = {static_cast<uint32_t>(h.extraPairs.size()), tableOf(h.extraPairs)};
    h.versionBlock = {context_.version, nullptr, &h.trailerFlag, &h.extraPairList};
    h.record = {
        .names = tableOf(h.names),
        .vertices = tableOf(h.vertices),
        .nameCount = static_cast<uint32_t>(h.names.size()),
        .adjacency = tableOf(h.adjacency),
        .vertexCount = static_cast<uint32_t>(h.adjacency.size()),
        .secondaryLists = tableOf(h.secondaryLists),
        .settings = tableOf(h.settings),
        .componentBases = tableOf(h.componentBases),
        .groupCount = static_cast<uint32_t>(h.groups.size()),
        .groups = tableOf(h.groups),
        .settingCount = static_cast<uint32_t>(h.settings.size()),
        .versionBlock = &h.versionBlock,
        .terminalSetNames = context_.terminalSetNames,
    };
}

} // namespace

void readTopographyStream(std::span<const uint8_t> stream, const tStreamContext& context, tTopographyHolder& holder,
                          tStatus2& status)
{
    if (status.isError())
        return;
    tStreamParser parser(stream, context, holder);
    if (!parser.read()) {
        setError(status, kStatusMalformedData);
        return;
    }
    parser.fillRecord();
}

} // namespace nQBSKW230
