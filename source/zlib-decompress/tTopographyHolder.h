// Owns everything a decompressed topography record points at, the record included, so that one delete frees it all.
// The callers of the decompressor keep it as an opaque handle.

#pragma once

#include "qbskw/topographyInformation.h"

#include <vector>

namespace nQBSKW230 {

struct tTopographyHolder
{
    nQBSKW210::tTopographyInformation record{};
    nQBSKW210::tTopographyVersionBlock versionBlock{};
    nQBSKW210::tPairList extraPairList{};
    uint32_t trailerFlag = 0;

    // The texts of the names and of the group names, each followed by a NUL. Each is sized once before it is filled,
    // since the tables point into it.
    std::vector<char> nameText;
    std::vector<char> groupText;

    std::vector<uint32_t> componentBases;
    std::vector<nQBSKW210::tTerminalNameEntry> names;
    std::vector<nQBSKW210::tVertexRecord> vertices;
    std::vector<uint16_t> adjacencyPool;
    std::vector<nQBSKW210::tU16List> adjacency;
    std::vector<uint16_t> secondaryPool;
    std::vector<nQBSKW210::tU16List> secondaryLists;
    std::vector<nQBSKW210::tSettingOption> options;
    std::vector<nQBSKW210::tSettingRecord> settings;
    std::vector<nQBSKW210::tMemberPair> pairs;
    std::vector<nQBSKW210::tTerminalGroupRecord> groups;
    std::vector<nQBSKW210::tMemberPair> extraPairs;
};

} // namespace nQBSKW230
