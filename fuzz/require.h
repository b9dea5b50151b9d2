// The check of every fuzz target: one that fails ends the run as a crash, which the fuzzer keeps as a finding and a
// replay reports as a failed test.

#pragma once

#include <cstdlib>

namespace nFuzz {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace nFuzz
