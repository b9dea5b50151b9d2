// Decompressing a device topography against inflating its blob alone: reading the stream into the record's tables
// must cost no more than the inflation does.

#include "benchmarks/tRatio.h"
#include "qbskw/decompressor.h"
#include "simulator/machine/topographyWriter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>

namespace nBenchmarks {
namespace {

using nQBSIM::fourCC;

/// A device of `vertexCount` vertices as a large chassis module would have: named terminals with an alias each, about
/// four edges per vertex, a switch setting with two options for most vertices, and a few groups.
nQBSIM::tCompressedTopography largeDevice(uint32_t vertexCount)
{
    std::mt19937 random(vertexCount);
    std::uniform_int_distribution<uint32_t> vertex(1, vertexCount - 1);
    nQBSIM::tTopographyBuilder device;
    for (uint32_t index = 1; index < vertexCount; ++index) {
        const uint32_t flags = index % 3 ? 0x36 : 0x00;
        const uint32_t added = device.addVertex(
            {"Terminal" + std::to_string(index), flags, index, fourCC("trig"), fourCC("pxi "), index % 8});
        device.addAlias(added, "Alias_" + std::to_string(index));
    }
    device.beginComponent();
    for (uint32_t index = 1; index < vertexCount; ++index) {
        for (int edge = 0; edge < 4; ++edge)
            device.addEdge(index, vertex(random), static_cast<uint16_t>(1 + edge));
        if (index % 5 == 0)
            continue;
        if (index % 16 == 0)
            device.beginComponent();
        device.addSetting(index, {{vertex(random), 1}, {vertex(random), 0}}, index % 4);
    }
    for (int group = 0; group < 8; ++group)
        device.addGroup("Group" + std::to_string(group), {{vertex(random), 0}, {vertex(random), 0}});
    return device.compress(nQBSIM::kTopographyVersionWithExtraPairs);
}

void decompressTopography(benchmark::State& state)
{
    const nQBSIM::tCompressedTopography topography = largeDevice(static_cast<uint32_t>(state.range(0)));
    const char* const sets[] = {nullptr};
    for (auto _ : state) {
        void* handle = nullptr;
        int32_t status = 0;
        const nQBSKW210::tTopographyInformation* record = nQBSKW230::tDecompressor::decompressTopography(
            nQBVOS::tRZVersion(topography.version), topography.decompressedSize, topography.blob.data(),
            static_cast<uint32_t>(topography.blob.size()), topography.ids.data(),
            static_cast<uint32_t>(topography.ids.size()), sets, handle, status);
        benchmark::DoNotOptimize(record);
        nQBSKW230::tDecompressor::cleanupTopographyDecompression(record, handle, status);
        if (status != 0)
            state.SkipWithError("the topography did not decompress");
    }
}

void inflateOnly(benchmark::State& state)
{
    const nQBSIM::tCompressedTopography topography = largeDevice(static_cast<uint32_t>(state.range(0)));
    std::vector<uint8_t> buffer(topography.decompressedSize);
    for (auto _ : state) {
        uLongf size = topography.decompressedSize;
        const int result =
            uncompress(buffer.data(), &size, topography.blob.data(), static_cast<uLong>(topography.blob.size()));
        benchmark::DoNotOptimize(buffer.data());
        if (result != Z_OK)
            state.SkipWithError("the blob did not inflate");
    }
}

BENCHMARK(decompressTopography)->Arg(200)->Arg(2000)->Arg(20000);
BENCHMARK(inflateOnly)->Arg(2000);

const tRatio ratio("decompressTopography/2000", "inflateOnly/2000", 2.0);
// How the cost grows with the device: tenfold the vertices should cost about tenfold the time.
const tRatio smallGrowth("decompressTopography/2000", "decompressTopography/200");
const tRatio largeGrowth("decompressTopography/20000", "decompressTopography/2000");

} // namespace
} // namespace nBenchmarks
