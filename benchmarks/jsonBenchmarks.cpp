// The in-place JSON kit against a general JSON library on the same document, and appends into a buffer with little and
// with very much free space, which must cost the same.

#include "benchmarks/tRatio.h"
#include "source/common/json/jsonParse.h"
#include "source/common/json/jsonPut.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace nBenchmarks {
namespace {

/// A terminal list of the kind the coordinator exchanges: nested objects and arrays, escapes, numbers and literals.
const std::string& terminalDocument()
{
    static const std::string document = [] {
        std::string text = R"({"translator":"yblator_terminals","terminals":[)";
        for (int i = 0; i < 2000; ++i) {
            const std::string n = std::to_string(i);
            text += (i ? "," : "");
            text += R"({"name":"/Dev)" + std::to_string(i % 7) + "/PFI" + n +
                    R"(","device":"{5d1a0000-0000-4000-8000-000000000001}","index":)" + n + R"(,"aliases":["PXI_Trig)" +
                    std::to_string(i % 8) + R"(","Line)" + n +
                    R"("],"routable":true,"inverted":false,"group":null,"rate":1.25e6,)"
                    R"("note":"a \"quoted\" \\ path \u00e9\t)" +
                    n + R"("})";
        }
        return text + "]}";
    }();
    return document;
}

void jsonCheck(benchmark::State& state)
{
    const char* text = terminalDocument().c_str();
    for (auto _ : state) {
        const char* end = nQBSKW230::jsonParseValue(nQBSKW230::jsonValueParsers, text, nullptr);
        if (!end)
            state.SkipWithError("the document did not parse");
        benchmark::DoNotOptimize(end);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * terminalDocument().size()));
}
BENCHMARK(jsonCheck);

void jsonCheckReference(benchmark::State& state)
{
    const std::string& text = terminalDocument();
    for (auto _ : state) {
        const bool accepted = nlohmann::json::accept(text);
        if (!accepted)
            state.SkipWithError("the document was not accepted");
        benchmark::DoNotOptimize(accepted);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(jsonCheckReference);

const tRatio kCheck("jsonCheck", "jsonCheckReference", 0.5);

constexpr int kMembers = 1024;
/// Each member below is `"member":"a value of some length"` and a comma: 34 bytes.
constexpr size_t kMemberSize = 34;

/// Appends the members to "{}" at its closing brace, in a buffer of `freeSpace` bytes beyond what they need.
void appendMembers(benchmark::State& state, size_t freeSpace)
{
    std::vector<char> buffer(4 + kMembers * kMemberSize + freeSpace, 0);
    buffer.back() = nQBSKW230::kJsonBufferEnd;
    for (auto _ : state) {
        std::memset(buffer.data(), 0, 4 + kMembers * kMemberSize);
        std::memcpy(buffer.data(), "{}", 2);
        char* pos = buffer.data() + 1;
        for (int i = 0; i < kMembers && pos; ++i)
            pos = nQBSKW230::jsonPutString(pos, "member", "a value of some length");
        if (!pos)
            state.SkipWithError("a member did not fit");
        benchmark::DoNotOptimize(pos);
    }
}

void jsonAppendTight(benchmark::State& state)
{
    appendMembers(state, 0);
}
BENCHMARK(jsonAppendTight);

void jsonAppendRoomy(benchmark::State& state)
{
    appendMembers(state, 64 << 20);
}
BENCHMARK(jsonAppendRoomy);

const tRatio kAppend("jsonAppendRoomy", "jsonAppendTight", 1.5);

} // namespace
} // namespace nBenchmarks
