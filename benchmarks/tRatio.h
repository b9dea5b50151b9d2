// Absolute times say little from one machine to the next, so every figure is a ratio of two benchmarks of one run.

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nBenchmarks {

/// Defining one at namespace scope adds a row to the closing table.
struct tRatio
{
    /// `subject` and `reference` are benchmark names as printed, such as "search/512". The run fails when the subject
    /// takes more than `limit` times as long as the reference.
    tRatio(std::string subject, std::string reference, std::optional<double> limit = std::nullopt);

    static std::vector<const tRatio*>& all();

    std::string subject;
    std::string reference;
    std::optional<double> limit;
};

} // namespace nBenchmarks
