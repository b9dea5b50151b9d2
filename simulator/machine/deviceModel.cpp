#include "simulator/machine/deviceModel.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace nQBSIM {

bool tDeviceModel::hasTerminal(std::string_view terminal) const
{
    return std::ranges::find(terminals, terminal, &tModelTerminal::name) != terminals.end();
}

uint32_t tDeviceModel::vertexOf(std::string_view terminal) const
{
    const auto found = std::ranges::find(terminals, terminal, &tModelTerminal::name);
    if (found == terminals.end())
        throw std::out_of_range("the model " + className + " has no terminal " + std::string(terminal));
    return static_cast<uint32_t>(found - terminals.begin()) + 1;
}

tCompressedTopography tDeviceModel::compress() const
{
    tTopographyBuilder builder;
    // Each terminal's id is its vertex index, which the builder hands out in order from 1.
    for (const tModelTerminal& terminal : terminals) {
        const auto next = static_cast<uint32_t>(&terminal - terminals.data()) + 1;
        const uint32_t vertex = builder.addVertex({terminal.name, terminal.flags, next, terminal.kind, terminal.bus,
                                                   terminal.busLine, terminal.terminalSetMask});
        for (const std::string& alias : terminal.aliases)
            builder.addAlias(vertex, alias);
    }
    std::map<uint32_t, std::vector<tTopographyStream::tOption>> drivers;
    for (const tModelRoute& route : routes) {
        const uint32_t from = vertexOf(route.from);
        const uint32_t to = vertexOf(route.to);
        builder.addEdge(from, to);
        drivers[to].push_back({from, 1});
    }
    builder.beginComponent();
    for (auto& [vertex, options] : drivers)
        builder.addSetting(vertex, std::move(options));
    for (const tModelGroup& group : groups) {
        std::vector<tTopographyStream::tPair> members;
        for (const std::string& member : group.members)
            members.push_back({vertexOf(member), 0});
        builder.addGroup(group.name, members);
    }
    return builder.compress(version);
}

tKernelDevice kernelDevice(const tDeviceModel& model, const tCompressedTopography& topography, const tPlainGUID& id)
{
    tKernelDevice device;
    device.id = id;
    device.topographyClass = model.className;
    device.topography = topography.blob;
    device.vertexCount = static_cast<uint32_t>(model.terminals.size()) + 1;
    for (const tModelRoute& route : model.routes)
        device.switches.push_back({model.vertexOf(route.from), model.vertexOf(route.to)});
    device.topographyVersion = model.version;
    return device;
}

} // namespace nQBSIM
