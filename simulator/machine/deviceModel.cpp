#include "simulator/machine/deviceModel.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace nQBSIM {

namespace {

/// The settings of the model's topography, in the order of its setting table: one for each driven terminal, by vertex,
/// whose options are the terminal's drivers in the order of the routes. The topography and the kernel-side service both
/// take the settings from here, so that the service's reservation snapshot fits the table.
std::vector<tKernelSetting> settingsOf(const tDeviceModel& model)
{
    std::map<uint32_t, std::vector<uint32_t>> drivers;
    for (const tModelRoute& route : model.routes)
        drivers[model.vertexOf(route.to)].push_back(model.vertexOf(route.from));
    std::vector<tKernelSetting> settings;
    for (auto& [vertex, from] : drivers)
        settings.push_back({vertex, std::move(from)});
    return settings;
}

} // namespace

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
    for (const tModelRoute& route : routes)
        builder.addEdge(vertexOf(route.from), vertexOf(route.to));
    builder.beginComponent();
    for (const tKernelSetting& setting : settingsOf(*this)) {
        std::vector<tTopographyStream::tOption> options;
        for (const uint32_t driver : setting.drivers)
            options.push_back({driver, 1});
        builder.addSetting(setting.vertex, std::move(options));
    }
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
    device.settings = settingsOf(model);
    device.topographyVersion = model.version;
    return device;
}

} // namespace nQBSIM
