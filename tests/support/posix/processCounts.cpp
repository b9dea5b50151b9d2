#include "tests/support/processCounts.h"

#include <filesystem>
#include <iterator>

namespace nTest {

namespace {

std::optional<size_t> entriesOf(const char* folder)
{
    std::error_code error;
    const std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    // The iterator's own descriptor is among them.
    const auto count = static_cast<size_t>(std::distance(entries, std::filesystem::directory_iterator()));
    return count;
}

} // namespace

std::optional<size_t> openDescriptors()
{
    return entriesOf("/proc/self/fd");
}

std::optional<size_t> runningThreads()
{
    return entriesOf("/proc/self/task");
}

} // namespace nTest
