// Builds a small graph from arbitrary bytes (edges that leave it, costs of 0 and of 65535, any entry limits, any source
// and target) and runs the cheapest-path search over it. The search must read nothing outside its arrays and, where
// the reference is there, fill every row exactly as the plain recipe does.
//
// Input: vertex count, source, target (255 for none), whether to use entry limits; then for each vertex its edge
// count (0 to 7) and three bytes per edge (target, cost, spare), and one entry-limit byte per vertex. Missing bytes are
// zero.

#include "source/routingEngine/shortestPaths.h"
#include "tests/routingEngine/recipe.h"

#include <cstdlib>
#include <vector>

namespace {

class tBytes
{
public:
    tBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t next() { return offset_ < size_ ? data_[offset_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

/// A byte as a cost: the extremes are worth meeting more often than a uniform spread would.
uint16_t costOf(uint8_t byte)
{
    return byte == 255 ? 0xFFFF : byte == 254 ? 0 : byte % 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBytes bytes(data, size);
    const uint32_t count = 1 + bytes.next() % 64;
    const auto source = static_cast<int32_t>(bytes.next() % count);
    const uint8_t targetByte = bytes.next();
    const int32_t target = targetByte == 255 ? nQBSKW230::kNoTarget : static_cast<int32_t>(targetByte % (count + 2));
    const bool withLimits = bytes.next() & 1;

    std::vector<std::vector<uint16_t>> pools(count);
    std::vector<nQBSKW210::tU16List> lists(count);
    for (uint32_t v = 0; v < count; ++v) {
        const uint32_t edges = bytes.next() % 8;
        for (uint32_t k = 0; k < edges; ++k) {
            const uint16_t to = bytes.next() % (count + 3);
            const uint16_t cost = costOf(bytes.next());
            pools[v].insert(pools[v].end(), {to, cost, bytes.next()});
        }
        // An exact-size pool, so that the address sanitizer sees a read past its last edge.
        pools[v].shrink_to_fit();
        if (edges)
            lists[v] = {pools[v].data(), static_cast<uint16_t>(edges)};
    }
    std::vector<int32_t> limits(count);
    for (int32_t& limit : limits)
        limit = static_cast<int32_t>(bytes.next() % (count + 2)) - 2;

    nQBSKW230::tStatus2 status;
    std::vector<nQBSKW230::tPathRow> rows(count);
    const int32_t* used = withLimits ? limits.data() : nullptr;
    nQBSKW230::findShortestPaths(lists.data(), static_cast<int32_t>(count), source, rows.data(), status, target, used);
    if (status.code() != 0)
        std::abort();
#ifdef QB_HAS_SEARCH_RECIPE
    const auto expected = nTest::recipeSearch(lists.data(), count, static_cast<uint32_t>(source), target, used);
    for (uint32_t v = 0; v < count; ++v) {
        if (rows[v].predecessor != expected[v].predecessor || rows[v].distance != expected[v].distance ||
            (rows[v].predecessor != nQBSKW230::kNoPredecessor && rows[v].edgeIndex != expected[v].edgeIndex))
            std::abort();
    }
#endif
    return 0;
}
