// Hands arbitrary inflated topography streams to the decompressor, then walks whatever it accepted as every reader of a
// record would and looks terminals up in it. A refused stream must come back as a status; an accepted one must have
// no pointer or index that leads outside its tables.
//
// Input: one byte of options, then the stream. Bit 0 of the options picks a format version with the extra pair
// section, bits 1 to 3 pad the stream with zeros (a blob that inflates to fewer bytes than announced), and bits 4 to 7
// give the length of the id table.

#include "fuzz/require.h"
#include "platform/vos/text.h"
#include "qbskw/decompressor.h"
#include "source/topography/tTopographyInformationWrapper.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

using namespace nQBSKW210;

using nFuzz::require;

/// Reads every table entry through its pointer, so that the address sanitizer sees any that leads astray.
uint64_t walk(const tTopographyInformation& record)
{
    uint64_t sum = 0;
    for (uint32_t entry = 0; entry < record.nameCount; ++entry) {
        require(record.names[entry].vertex < record.vertexCount);
        sum += static_cast<unsigned char>(record.names[entry].name[0]);
    }
    for (uint32_t vertex = 0; vertex < record.vertexCount; ++vertex) {
        const tVertexRecord& v = record.vertices[vertex];
        sum += v.flags + (v.name ? static_cast<unsigned char>(v.name[0]) : 0);
        const tU16List edges = record.adjacency[vertex];
        for (uint32_t edge = 0; edge < edges.count; ++edge) {
            require(edges.items[edge * 3] < record.vertexCount);
            sum += edges.items[edge * 3 + 2];
        }
        const tU16List second = record.secondaryLists[vertex];
        for (uint32_t item = 0; item < second.count; ++item)
            sum += second.items[item];
    }
    for (uint32_t index = 0; index < record.settingCount; ++index) {
        const tSettingRecord& setting = record.settings[index];
        require(setting.vertex < record.vertexCount);
        sum += record.componentBases[setting.component];
        if (setting.hasLink)
            sum += setting.link->selector;
        for (uint32_t option = 0; option < setting.optionCount; ++option)
            sum += setting.options[option].value;
    }
    for (uint32_t group = 0; group < record.groupCount; ++group) {
        sum += static_cast<unsigned char>(record.groups[group].name[0]);
        for (uint32_t member = 0; member < record.groups[group].memberCount; ++member)
            sum += record.groups[group].members[member].first;
    }
    const tPairList extra = *record.versionBlock->extraPairs;
    for (uint32_t pair = 0; pair < extra.count; ++pair)
        sum += extra.pairs[pair].second;
    return sum + *record.versionBlock->trailerFlag;
}

/// Every name must lead back to itself, and every lookup must keep to the record.
void lookUp(const tTopographyInformation& record, std::string_view probe)
{
    nQBHASK100::tStatus2 status;
    const nQBSKW230::tTopographyInformationWrapper wrapper(&record, 0x1, status);
    for (uint32_t entry = 0; entry < record.nameCount; ++entry) {
        const nQBSKW230::tTerminalIdentifier found = wrapper.findTerminal(record.names[entry].name, status);
        if (found == nQBSKW230::kNoTerminal)
            continue; // a stream need not list its names in order, and then a search may miss
        const char* name = wrapper.getTerminalName(found, status);
        require(name && nQBVOS::vosStriCmp(name, record.names[entry].name) == 0);
        wrapper.primaryName(found.vertex);
        wrapper.isUnmasked(found.vertex);
    }
    wrapper.findUnmaskedTerminal(probe, status);
    wrapper.findTerminalGroup(probe, status);
    for (uint32_t group = 0; group < record.groupCount; ++group)
        require(wrapper.findTerminalGroup(record.groups[group].name, status) <= static_cast<int32_t>(group));
    std::vector<std::string> names;
    for (uint32_t vertex = 0; vertex < record.vertexCount && vertex < 64; ++vertex)
        wrapper.getTerminalNames(vertex, names, status);
    require(status.code() == 0 || status.code() == nQBVOS::kStatusMemoryFull);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const uint8_t options = data[0];
    const std::vector<uint8_t> stream(data + 1, data + size);
    const uint32_t version = options & 1 ? kVersionWithExtraPairs : kVersionWithTrailerFlag;
    const auto inflatedSize = static_cast<uint32_t>(stream.size() + ((options >> 1) & 7));
    const std::vector<uint32_t> ids(options >> 4, 0x74726967);
    const char* const sets[] = {"A", nullptr};

    uLongf compressedSize = compressBound(static_cast<uLong>(stream.size()));
    std::vector<uint8_t> blob(compressedSize);
    if (compress2(blob.data(), &compressedSize, stream.data(), static_cast<uLong>(stream.size()), 1) != Z_OK)
        return 0;

    void* handle = nullptr;
    int32_t status = 0;
    const tTopographyInformation* record = nQBSKW230::tDecompressor::decompressTopography(
        nQBVOS::tRZVersion(version), inflatedSize, blob.data(), static_cast<uint32_t>(compressedSize), ids.data(),
        static_cast<uint32_t>(ids.size()), sets, handle, status);
    require((record != nullptr) == (status == 0));
    require(status == 0 || status == nQBSKW230::kStatusMalformedData || status == nQBVOS::kStatusMemoryFull);
    if (!record)
        return 0;

    volatile uint64_t sum = walk(*record);
    (void)sum;
    const std::string_view probe(reinterpret_cast<const char*>(data), std::min<size_t>(size, 12));
    lookUp(*record, probe);
    nQBSKW230::tDecompressor::cleanupTopographyDecompression(record, handle, status);
    require(handle == nullptr && record == nullptr);
    return 0;
}
