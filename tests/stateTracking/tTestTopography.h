// A small topography record built in place, for the tests of graph and reservation state: vertices with their names,
// aliases, edges, settings, groups and terminal sets. The record points into the builder, which must outlive it.

#pragma once

#include "platform/vos/text.h"
#include "qbskw/topographyInformation.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace nTest {

class tTestTopography
{
public:
    /// Adds the next vertex (vertex 0 is there from the start) and returns its index.
    uint32_t addVertex(const char* name, uint32_t flags, uint32_t terminalSetMask = nQBSKW210::kEveryTerminalSet,
                       uint32_t id = 0)
    {
        vertices_.push_back({flags, id, text(name), 0, 0, 0, terminalSetMask});
        names_.push_back({vertices_.back().name, static_cast<uint32_t>(vertices_.size() - 1)});
        edges_.emplace_back();
        return static_cast<uint32_t>(vertices_.size() - 1);
    }

    void addAlias(const char* name, uint32_t vertex) { names_.push_back({text(name), vertex}); }

    void addEdge(uint32_t from, uint32_t to, uint16_t cost)
    {
        edges_[from].insert(edges_[from].end(), {static_cast<uint16_t>(to), cost, 0});
    }

    /// Adds a setting of `component` that drives `vertex` with one option per value; returns its index. The settings
    /// of one component must be added together.
    uint32_t addSetting(uint32_t component, uint32_t vertex, const std::vector<uint32_t>& optionValues)
    {
        while (componentBases_.size() <= component)
            componentBases_.push_back(static_cast<uint32_t>(settings_.size()));
        auto& options = options_.emplace_back();
        for (const uint32_t value : optionValues)
            options.push_back({value, 0});
        settings_.push_back({0, component, vertex, 0, nullptr, static_cast<uint32_t>(options.size()),
                             options.empty() ? nullptr : options.data(), nullptr});
        return static_cast<uint32_t>(settings_.size() - 1);
    }

    void addGroup(const char* name, const std::vector<uint32_t>& members)
    {
        auto& pairs = pairs_.emplace_back();
        for (const uint32_t member : members)
            pairs.push_back({member, 0});
        groups_.push_back({text(name), pairs.data(), static_cast<uint32_t>(pairs.size())});
    }

    void addTerminalSet(const char* name) { terminalSetNames_.push_back(text(name)); }

    /// The record as it stands; adding to the builder afterwards invalidates it.
    const nQBSKW210::tTopographyInformation& information()
    {
        std::ranges::sort(names_, [](const auto& a, const auto& b) { return nQBVOS::vosStriCmp(a.name, b.name) < 0; });
        lists_.clear();
        for (const auto& edges : edges_)
            lists_.push_back({edges.empty() ? nullptr : edges.data(), static_cast<uint16_t>(edges.size() / 3)});
        setNames_ = terminalSetNames_;
        setNames_.push_back(nullptr);
        information_ = {names_.data(),
                        vertices_.data(),
                        static_cast<uint32_t>(names_.size()),
                        lists_.data(),
                        static_cast<uint32_t>(vertices_.size()),
                        lists_.data(),
                        settings_.empty() ? nullptr : settings_.data(),
                        componentBases_.empty() ? nullptr : componentBases_.data(),
                        static_cast<uint32_t>(groups_.size()),
                        groups_.empty() ? nullptr : groups_.data(),
                        static_cast<uint32_t>(settings_.size()),
                        nullptr,
                        setNames_.data()};
        return information_;
    }

private:
    const char* text(const char* name) { return texts_.emplace_back(name).c_str(); }

    std::deque<std::string> texts_;
    std::vector<nQBSKW210::tVertexRecord> vertices_{nQBSKW210::tVertexRecord{}};
    std::vector<nQBSKW210::tTerminalNameEntry> names_;
    std::vector<std::vector<uint16_t>> edges_{1};
    std::vector<nQBSKW210::tU16List> lists_;
    std::deque<std::vector<nQBSKW210::tSettingOption>> options_;
    std::vector<nQBSKW210::tSettingRecord> settings_;
    std::vector<uint32_t> componentBases_;
    std::deque<std::vector<nQBSKW210::tMemberPair>> pairs_;
    std::vector<nQBSKW210::tTerminalGroupRecord> groups_;
    std::vector<const char*> terminalSetNames_;
    std::vector<const char*> setNames_;
    nQBSKW210::tTopographyInformation information_{};
};

} // namespace nTest
